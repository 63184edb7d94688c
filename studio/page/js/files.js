// SPDX-License-Identifier: GPL-2.0-or-later
// Getting files in and out. Where the browser hands out file handles (Chromium, Edge), a
// letterset opened through one is saved back into it; a file from the file input or a drop
// without a handle is saved by download under its name.
export function canWriteFiles() {
  return typeof window.showOpenFilePicker === 'function';
}

export async function readFile(file) {
  return new Uint8Array(await file.arrayBuffer());
}

export function download(name, bytes, type = 'application/octet-stream') {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.style.display = 'none';
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

async function writeHandle(handle, bytes) {
  const stream = await handle.createWritable();
  await stream.write(bytes);
  await stream.close();
}

// Saves under the handle when there is one, else downloads. Returns the handle now held.
export async function save(name, handle, bytes) {
  if (handle && typeof handle.createWritable === 'function') {
    await writeHandle(handle, bytes);
    return handle;
  }
  download(name, bytes);
  return null;
}

// Asks for a new file where the browser can, else downloads; null when the user gave none.
export async function saveAs(name, bytes) {
  if (typeof window.showSaveFilePicker !== 'function') {
    download(name, bytes);
    return { handle: null, name };
  }
  let handle;
  try {
    handle = await window.showSaveFilePicker({ suggestedName: name });
  } catch (error) {
    if (error.name === 'AbortError') return null;
    throw error;
  }
  await writeHandle(handle, bytes);
  return { handle, name: handle.name };
}

export async function pickWithHandles() {
  try {
    const handles = await window.showOpenFilePicker({ multiple: true });
    return Promise.all(handles.map(async (handle) => ({ file: await handle.getFile(), handle })));
  } catch (error) {
    if (error.name === 'AbortError') return [];
    throw error;
  }
}

// The files of a drop, with their handles where the browser gives them. The items are
// only there while the event lasts, so everything is asked of them before the first wait.
export async function droppedFiles(dataTransfer) {
  const asked = [...dataTransfer.items]
    .filter((item) => item.kind === 'file')
    .map((item) => ({
      file: item.getAsFile(),
      handle: typeof item.getAsFileSystemHandle === 'function'
        ? item.getAsFileSystemHandle().catch(() => null) : Promise.resolve(null),
    }));
  return Promise.all(asked.map(async ({ file, handle }) => {
    const held = await handle;
    return { file, handle: held && held.kind === 'file' ? held : null };
  }));
}
