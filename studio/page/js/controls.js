// The page's frame: the file actions, the tabs, the values panel, the programs' buttons and
// undo and redo; the grid and the editor are panels of their own.
import { $, act, app, say, startStatus, tab } from './app.js';
import { codeLabel } from './codepage.js';
import { studioCore } from './core.js';
import {
  amendStep, baseName, canRedo, canUndo, createDocument, current, editList, glyphOf, hasEdits,
  isDirty, markSaved, redo, replaceLetterset, settle, undo,
} from './document.js';
import { dropSelection, fitEditor, renderEditor, startEditor } from './editor.js';
import {
  canWriteFiles, download, droppedFiles, pickWithHandles, readFile, save, saveAs,
} from './files.js';
import { cellOf, drawGridCell, markSelected, renderGrid, startGrid } from './grid.js';
import { inkRows } from './shapes.js';
import { renderSign, startSign } from './sign.js';

// -- what is shown ---------------------------------------------------------------------

function shownValues(doc) {
  const { letterset } = current(doc);
  if (!hasEdits(doc)) return letterset;
  let tallest = 0;
  let widest = 0;
  for (const glyph of letterset.glyphs) {
    const g = glyphOf(doc, glyph.code);
    tallest = Math.max(tallest, g.rows);
    widest = Math.max(widest, g.width);
  }
  return { ...letterset, tallest, widest };
}

function closeTab(i) {
  const { doc } = app.tabs[i];
  if (isDirty(doc) && !window.confirm(`${doc.name} has changes that are not saved. Close it?`))
    return;
  app.tabs.splice(i, 1);
  if (app.active >= app.tabs.length || app.active > i) app.active -= 1;
  if (app.active < 0 && app.tabs.length > 0) app.active = 0;
  dropSelection();
  renderAll();
  say(`${doc.name}: closed`);
}

function renderTabs() {
  $('tabs').replaceChildren(...app.tabs.map((t, i) => {
    const holder = document.createElement('span');
    holder.className = 'tab';
    const button = document.createElement('button');
    button.type = 'button';
    button.setAttribute('role', 'tab');
    button.setAttribute('aria-selected', String(i === app.active));
    button.textContent = (isDirty(t.doc) ? '• ' : '') + t.doc.name;
    button.addEventListener('click', () => {
      app.active = i;
      dropSelection();
      renderAll();
    });
    const close = document.createElement('button');
    close.type = 'button';
    close.className = 'close';
    close.textContent = '×';
    close.setAttribute('aria-label', `Close ${t.doc.name}`);
    close.addEventListener('click', () => act('close', () => closeTab(i)));
    holder.append(button, close);
    return holder;
  }));
  $('tabs').setAttribute('role', app.tabs.length > 0 ? 'tablist' : 'none');
}

function renderValues() {
  const { doc } = tab();
  const v = shownValues(doc);
  const rows = [
    ['Form', v.form], ['Records', v.records], ['Dot height', v.dotHeight],
    ['Character spacing', v.spacing], ['Tallest glyph', v.tallest], ['Widest row', v.widest],
  ];
  if (v.form === 'old style') rows.push(['Cell width', v.cellWidth], ['Bands', v.bandCount]);
  $('values').replaceChildren(...rows.flatMap(([name, value]) => {
    const dt = document.createElement('dt');
    dt.textContent = name;
    const dd = document.createElement('dd');
    dd.textContent = String(value);
    return [dt, dd];
  }));
  $('spacing').value = String(v.spacing);
  $('dot-height').value = String(v.dotHeight);
}

function renderButtons() {
  const t = tab();
  $('undo').disabled = !t || !canUndo(t.doc);
  $('redo').disabled = !t || !canRedo(t.doc);
  $('save').disabled = !t;
  $('save-as').disabled = !t;
  $('paste').disabled = !t || !app.clipboard;
  $('no-letterset').hidden = Boolean(t);
}

function renderAll() {
  const t = tab();
  for (const part of document.querySelectorAll('.needs-letterset')) part.hidden = !t;
  renderTabs();
  if (t) {
    if (!glyphOf(t.doc, t.selected)) t.selected = current(t.doc).letterset.glyphs[0]?.code ?? 0;
    renderValues();
    renderGrid();
    fitEditor();
    renderEditor();
    markSelected(t.selected);
    renderSign();
  }
  renderButtons();
}

// After a change of one glyph only its cell, the values and the editor are drawn again.
function renderGlyphChange(code) {
  const cell = cellOf(code);
  if (cell) drawGridCell(cell);
  renderValues();
  renderEditor();
  renderButtons();
  renderTabs();
}

function select(code) {
  const t = tab();
  t.selected = code;
  dropSelection();
  markSelected(code);
  fitEditor();
  renderEditor();
}

// -- opening ---------------------------------------------------------------------------

function addTab(doc) {
  app.tabs.push({ doc, selected: current(doc).letterset.glyphs[0]?.code ?? 0 });
  app.active = app.tabs.length - 1;
  dropSelection();
}

async function openFiles(entries) {
  const messages = [];
  let refused = 0;
  for (const { file, handle } of entries) {
    const bytes = await readFile(file);
    const opened = studioCore().openLetterset(bytes);
    if (!opened.ok) {
      messages.push(`${file.name}: ${opened.message}`);
      refused += 1;
      continue;
    }
    addTab(createDocument(file.name, bytes, opened, handle));
    messages.push(`${file.name}: ${opened.form}, ${opened.records} records`);
  }
  renderAll();
  // One line for many files: each file's own line goes to the history.
  if (messages.length <= 2) {
    say(messages.join('; '), refused > 0);
    return;
  }
  for (const message of messages) say(message, message.includes('Incorrect'));
  say(`${entries.length - refused} lettersets opened` +
    (refused > 0 ? `, ${refused} refused: see History` : ''), refused > 0);
}

// A letterset of nothing but blank glyphs, to draw in from the start.
function newLetterset() {
  const made = studioCore().blankLetterset(20);
  if (!made.ok) {
    say(`New: ${made.message}`, true);
    return;
  }
  const number = app.tabs.filter((t) => t.doc.name.startsWith('new')).length + 1;
  const name = `new${number}.kv`;
  addTab(createDocument(name, made.bytes, studioCore().openLetterset(made.bytes), null, false));
  renderAll();
  say(`${name}: a blank letterset, dot height 20; not saved yet`);
}

// -- the programs' work ------------------------------------------------------------------

// The letterset's bytes with its changed glyphs in them; null, with the reason said, when
// they cannot be made. An old-style letterset that cannot hold them offers the "KWV" form.
function settledBytes(doc, kwv = false) {
  if (!hasEdits(doc)) return current(doc).bytes;
  const made = studioCore().applyEdits(current(doc).bytes, editList(doc), kwv);
  if (!made.ok) {
    if (made.needsKwv) {
      $('kwv-reason').textContent = `${doc.name}: ${made.message}.`;
      $('kwv-offer').hidden = false;
    }
    say(`${doc.name}: ${made.message}`, true);
    return null;
  }
  settle(doc, made.bytes, studioCore().openLetterset(made.bytes));
  return made.bytes;
}

// What a program changed of the values a person sees, in words.
function changesOf(before, after) {
  const parts = [];
  if (before.form !== after.form) parts.push(`the form ${before.form} became ${after.form}`);
  if (before.dotHeight !== after.dotHeight)
    parts.push(`dot height ${before.dotHeight} became ${after.dotHeight}` +
      (after.form === 'old style' && before.form !== 'old style'
        ? ': the old style counts bands of 8 rows' : ''));
  if (before.spacing !== after.spacing)
    parts.push(`character spacing ${before.spacing} became ${after.spacing}`);
  if (before.tallest !== after.tallest)
    parts.push(`the tallest glyph ${before.tallest} rows became ${after.tallest}`);
  return parts.length > 0 ? parts.join('; ') : 'the values are as they were';
}

// The name Save as offers after a change of style: the old style as ".v2", the new as ".kv".
function nameAfter(doc, before, after) {
  const old = (l) => l.form === 'old style';
  if (old(before) === old(after)) return '';
  doc.suggested = `${baseName(doc.name)}.${old(after) ? 'v2' : 'kv'}`;
  return `; Save as offers ${doc.suggested}`;
}

function takeResult(doc, bytes, what, said) {
  const before = current(doc).letterset;
  const after = studioCore().openLetterset(bytes);
  replaceLetterset(doc, bytes, after, what);
  renderAll();
  say(`${doc.name}: ${said ? `${said}; ` : ''}${what}: ${changesOf(before, after)}` +
    nameAfter(doc, before, after));
}

function runProgram(work, what) {
  const t = tab();
  if (!t) return;
  const bytes = settledBytes(t.doc);
  if (!bytes) return;
  const result = work(bytes);
  if (!result.ok) {
    say(`${t.doc.name}: ${result.message}`, true);
    return;
  }
  takeResult(t.doc, result.bytes, what, result.message);
}

function setValues() {
  const t = tab();
  if (!t) return;
  const bytes = settledBytes(t.doc);
  if (!bytes) return;
  const result = studioCore().changeSpacing(bytes, $('spacing').value, $('dot-height').value);
  const notes = result.notes.join('; ');
  if (!result.ok) {
    say(`${t.doc.name}: ${notes}`, true);
    return;
  }
  if (!result.changed) {
    say(`${t.doc.name}: the values are as they were`);
    return;
  }
  takeResult(t.doc, result.bytes, 'set', notes);
}

// A glyph taller than the dot height raises it, in the same step as the edit, so that no
// file is saved with its dot height below its tallest glyph; true when it said so (or why it
// could not). The old style's cells grow by bands of 8 rows as the edit goes in, and its dot
// height with them.
function keepDotHeight(what) {
  const t = tab();
  const glyph = glyphOf(t.doc, t.selected);
  const before = current(t.doc).letterset;
  if (!glyph) return false;
  const rows = before.form === 'old style' ? inkRows(glyph) : glyph.rows;
  if (rows <= before.dotHeight) return false;
  let bytes = settledBytes(t.doc);
  if (!bytes) return true;
  let after = current(t.doc).letterset;
  if (after.dotHeight < rows) {
    const result = studioCore().changeSpacing(bytes, String(after.spacing), String(rows));
    if (!result.ok || !result.changed) {
      say(`${t.doc.name}: glyph ${codeLabel(glyph.code)} is ${rows} rows tall, ` +
        `above the dot height ${after.dotHeight}: ${result.notes.join('; ')}`, true);
      return true;
    }
    bytes = result.bytes;
    after = studioCore().openLetterset(bytes);
  }
  let raised = `dot height ${before.dotHeight} became ${after.dotHeight}`;
  if (after.bandCount !== before.bandCount)
    raised += `, the cells ${before.bandCount} bands of 8 rows became ${after.bandCount}`;
  amendStep(t.doc, bytes, after, `${what}; ${raised}`);
  renderValues();
  renderEditor();
  renderButtons();
  renderTabs();
  say(`${t.doc.name}: glyph ${codeLabel(glyph.code)} is ${rows} rows tall: ${raised}`);
  return true;
}

// A font is read as soon as it is chosen, and rendered once at a small size while the page
// waits: the first rendering on a page also readies the font code, which would otherwise
// double the time of the import asked for.
let chosenFont = null; // { file, bytes }

async function readyFont() {
  const file = $('font-file').files[0];
  chosenFont = file ? { file, bytes: await readFile(file) } : null;
  const font = chosenFont;
  if (font) setTimeout(() => studioCore().importFont(font.bytes, { size: '8',
    sizeIsDotHeight: false, codePage: '437', hinting: $('hinting').checked }), 0);
}

async function importFont() {
  const file = $('font-file').files[0];
  if (!file) {
    say('Import font: choose a font file first', true);
    return;
  }
  const bytes = chosenFont?.file === file ? chosenFont.bytes : await readFile(file);
  const result = studioCore().importFont(bytes, {
    size: $('size').value.trim(),
    sizeIsDotHeight: $('size-unit').value === 'rows',
    codePage: $('code-page').value,
    hinting: $('hinting').checked,
  });
  if (!result.ok) {
    say(`${file.name}: ${result.message}`, true);
    return;
  }
  const name = `${baseName(file.name)}.kv`;
  addTab(createDocument(name, result.bytes, studioCore().openLetterset(result.bytes), null, false));
  renderAll();
  say(`${name}: ${result.message}`);
}

function exportFile(kind) {
  const t = tab();
  if (!t) return;
  const bytes = settledBytes(t.doc);
  if (!bytes) return;
  const result = kind === 'bdf'
    ? studioCore().exportBdf(bytes, t.doc.name, $('code-page').value)
    : studioCore().pngSheet(bytes, 4);
  if (!result.ok) {
    say(`${t.doc.name}: ${result.message}`, true);
    return;
  }
  const name = `${baseName(t.doc.name)}.${kind}`;
  download(name, result.bytes, kind === 'bdf' ? 'application/x-font-bdf' : 'image/png');
  renderAll();
  say(`${name}: written`);
}

async function saveDocument(asNew, kwv = false) {
  const t = tab();
  if (!t) return;
  const bytes = settledBytes(t.doc, kwv);
  if (!bytes) return;
  $('kwv-offer').hidden = true;
  const { form } = current(t.doc).letterset;
  if (asNew) {
    const chosen = await saveAs(t.doc.suggested ?? t.doc.name, bytes);
    if (!chosen) return;
    t.doc.name = chosen.name;
    t.doc.handle = chosen.handle;
    delete t.doc.suggested;
  } else {
    t.doc.handle = await save(t.doc.name, t.doc.handle, bytes);
  }
  markSaved(t.doc);
  renderAll();
  const hint = !asNew && t.doc.suggested ? `; Save as offers ${t.doc.suggested} for its style` : '';
  say(`${t.doc.name}: saved, ${form}, ${bytes.length} bytes${hint}`);
}

// -- undo and redo: the buttons and the keys take this one path ------------------------

function stepHistory(back) {
  const t = tab();
  if (!t) return;
  const step = back ? undo(t.doc) : redo(t.doc);
  if (!step) {
    say(back ? 'Nothing to undo' : 'Nothing to redo');
    return;
  }
  if (step.code !== null && glyphOf(t.doc, step.code)) t.selected = step.code;
  dropSelection();
  renderAll();
  const where = step.code !== null ? ` on glyph ${codeLabel(step.code)}` : '';
  say(`${t.doc.name}: ${back ? 'undid' : 'redid'} ${step.what}${where}`);
}

function startHistory() {
  $('undo').addEventListener('click', () => act('undo', () => stepHistory(true)));
  $('redo').addEventListener('click', () => act('redo', () => stepHistory(false)));
  document.addEventListener('keydown', (event) => {
    if (!(event.ctrlKey || event.metaKey) || event.altKey) return;
    if (event.target.matches('input:not([type=file]):not([type=checkbox]):not([type=range]), select'))
      return; // the field's own undo
    const key = event.key.toLowerCase();
    if (key === 'z' && !event.shiftKey) act('undo', () => stepHistory(true));
    else if (key === 'y' || (key === 'z' && event.shiftKey)) act('redo', () => stepHistory(false));
    else return;
    event.preventDefault();
  });
}

function startPrograms() {
  const core = () => studioCore();
  $('enlarge').addEventListener('click', () =>
    act('enlarge', () => runProgram((b) => core().resize(b, true), 'enlarged')));
  $('reduce').addEventListener('click', () =>
    act('reduce', () => runProgram((b) => core().resize(b, false), 'reduced')));
  $('old-style').addEventListener('click', () =>
    act('old style', () => runProgram((b) => core().oldStyle(b), 'converted to the old style')));
  $('set').addEventListener('click', () => act('set', setValues));
  $('font-file').addEventListener('change', () => readyFont().catch(() => { chosenFont = null; }));
  $('import-font').addEventListener('click', () => act('import', importFont));
  $('export-bdf').addEventListener('click', () => act('bdf', () => exportFile('bdf')));
  $('png-sheet').addEventListener('click', () => act('png', () => exportFile('png')));
  $('save').addEventListener('click', () => act('save', () => saveDocument(false)));
  $('save-as').addEventListener('click', () => act('save as', () => saveDocument(true)));
  $('save-kwv').addEventListener('click', () => act('save', () => saveDocument(false, true)));
}

function startOpening() {
  $('open-letterset').addEventListener('change', (event) => act('open', async () => {
    // From the file input: saved by download, whatever else the browser offers.
    await openFiles([...event.target.files].map((file) => ({ file, handle: null })));
    event.target.value = '';
  }));
  if (canWriteFiles()) {
    $('open-in-place').hidden = false;
    $('open-in-place').addEventListener('click', () =>
      act('open', async () => openFiles(await pickWithHandles())));
  }
  $('new').addEventListener('click', () => act('new', newLetterset));
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    const entries = droppedFiles(event.dataTransfer);
    act('open', async () => openFiles(await entries));
  });
  window.addEventListener('beforeunload', (event) => {
    if (app.tabs.some((t) => isDirty(t.doc))) {
      event.preventDefault();
      event.returnValue = '';
    }
  });
}

export function startControls() {
  // Every edit says what it did; one that raised the dot height says that instead.
  const edited = (what) => {
    const t = tab();
    if (!keepDotHeight(what)) say(`${t.doc.name}: ${what} on glyph ${codeLabel(t.selected)}`);
    renderSign();
  };
  app.hooks = { glyphChanged: renderGlyphChange, edited, select,
    buttons: renderButtons, bytes: settledBytes,
    dotHeight: () => current(tab().doc).letterset.dotHeight };
  startStatus();
  startSign();
  startEditor();
  startGrid();
  startHistory();
  startPrograms();
  startOpening();
  renderAll();
  say('Ready: open a letterset, start a new one or import a font.');
}
