// SPDX-License-Identifier: GPL-2.0-or-later
// The page's frame: the file actions, the tabs, undo and redo, and the dot height kept up
// with the glyphs; the side panel, the grid, the editor and the sign are panels of their own.
import { $, act, app, say, setText, settledBytes, startStatus, tab } from './app.js';
import { codeLabel } from './codepage.js';
import { studioCore } from './core.js';
import {
  amendStep, canRedo, canUndo, createDocument, current, glyphOf, isDirty, markSaved, redo,
  undo,
} from './document.js';
import { dropSelection, fitEditor, renderEditor, startEditor } from './editor.js';
import { canWriteFiles, droppedFiles, pickWithHandles, readFile, save, saveAs } from './files.js';
import { cellOf, drawGridCell, markSelected, renderGrid, startGrid } from './grid.js';
import { renderValues, startPrograms } from './programs.js';
import { inkRows } from './shapes.js';
import { renderSign, startSign } from './sign.js';

// -- what is shown ---------------------------------------------------------------------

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

// The shown tab's name, marked when it holds a change, without building the tabs again.
function markTab() {
  const shown = $('tabs').children[app.active]?.firstChild;
  const t = tab();
  if (shown) setText(shown, (isDirty(t.doc) ? '• ' : '') + t.doc.name);
  else renderTabs();
}

// After a change of one glyph only its cell, the values and the editor are drawn again.
function renderGlyphChange(code) {
  const cell = cellOf(code);
  if (cell) drawGridCell(cell);
  renderValues();
  renderEditor();
  renderButtons();
  markTab();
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

// -- the dot height kept up with the glyphs -------------------------------------------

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

function startSaving() {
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
    buttons: renderButtons, renderAll, addTab,
    dotHeight: () => current(tab().doc).letterset.dotHeight };
  startStatus();
  startSign();
  startEditor();
  startGrid();
  startHistory();
  startPrograms();
  startSaving();
  startOpening();
  renderAll();
  say('Ready: open a letterset, start a new one or import a font.');
}
