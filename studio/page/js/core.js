// SPDX-License-Identifier: GPL-2.0-or-later
// The programs' own work, compiled to WebAssembly (the script put before the page's
// modules defines createStudioCore). Every call takes a file's bytes and returns
// { ok, bytes, message } or what the program says in its place.
let core = null;

export async function loadCore() {
  // eslint-disable-next-line no-undef
  core = await createStudioCore();
  return core;
}

export function studioCore() {
  if (!core) throw new Error('the studio core is not loaded yet');
  return core;
}
