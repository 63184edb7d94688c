// The controls: the open lettersets in tabs, the grid of glyphs, the editor of one glyph
// and the buttons that run the programs' work on the letterset shown.
import { codeLabel } from './codepage.js';
import { studioCore } from './core.js';
import {
  baseName, canRedo, canUndo, closeStep, createDocument, current, editGlyph, editList,
  glyphOf, hasEdits, isDirty, markSaved, redo, replaceLetterset, settle, undo,
} from './document.js';
import { cellSize, dotAt, drawCell, drawEditor, editorSize, sizeCell } from './drawing.js';
import {
  canWriteFiles, download, droppedFiles, pickWithHandles, readFile, save, saveAs,
} from './files.js';
import {
  cleared, flippedAcross, flippedDown, glyphLimits, hasDot, inverted, recoded, shifted, withDot,
} from './glyph.js';

const $ = (id) => document.getElementById(id);
const tabs = []; // { doc, selected }
let active = -1;
let clipboard = null;
let cursor = null; // the editor's keyboard cursor, once the keyboard is used
let drag = null;

function tab() {
  return active >= 0 ? tabs[active] : null;
}

function say(text, problem = false) {
  const status = $('status');
  status.textContent = text;
  status.classList.toggle('problem', problem);
}

// After the next frame is on the screen: laid out and painted, not only worked out.
function shown() {
  if (document.hidden) return Promise.resolve();
  return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
}

// Every action is timed up to the frame that shows it, so that the tests can read how long
// a person waits.
async function act(name, work) {
  const started = performance.now();
  try {
    await work();
  } catch (error) {
    say(`${name}: ${error.message}`, true);
  }
  await shown();
  document.body.dataset.lastAction = name;
  document.body.dataset.lastMs = (performance.now() - started).toFixed(2);
  document.body.dataset.actions = String(Number(document.body.dataset.actions ?? 0) + 1);
}

// -- what is shown ---------------------------------------------------------------------

function zoom() {
  return Number($('zoom').value);
}

function shownValues(doc) {
  const { letterset } = current(doc);
  let tallest = 0;
  let widest = 0;
  for (const glyph of letterset.glyphs) {
    const g = glyphOf(doc, glyph.code);
    tallest = Math.max(tallest, g.rows);
    widest = Math.max(widest, g.width);
  }
  return { ...letterset, tallest: hasEdits(doc) ? tallest : letterset.tallest,
    widest: hasEdits(doc) ? widest : letterset.widest };
}

function renderTabs() {
  const bar = $('tabs');
  bar.replaceChildren(...tabs.map((t, i) => {
    const button = document.createElement('button');
    button.type = 'button';
    button.setAttribute('role', 'tab');
    button.setAttribute('aria-selected', String(i === active));
    button.textContent = (isDirty(t.doc) ? '• ' : '') + t.doc.name;
    button.addEventListener('click', () => {
      active = i;
      renderAll();
    });
    return button;
  }));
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

// A large letterset's cells are far more than a screen shows: each cell is sized at once
// and drawn when it comes into view, so opening or changing a letterset draws only what is
// seen.
const inView = new Set();
let cellWatch = null;

function drawGridCell(button) {
  const { doc } = tab();
  const code = Number(button.dataset.code);
  const { letterset } = current(doc);
  const glyph = glyphOf(doc, code);
  const { columns, rows } = cellSize(letterset, glyph);
  const canvas = button.querySelector('canvas');
  if (inView.has(button)) {
    drawCell(canvas, letterset, glyph, columns, rows, zoom());
    button.dataset.drawn = '';
  } else {
    sizeCell(canvas, columns, rows, zoom());
    delete button.dataset.drawn;
  }
}

function watchCells() {
  cellWatch = cellWatch ?? new IntersectionObserver((entries) => {
    if (!tab()) return;
    for (const { target, isIntersecting } of entries) {
      if (isIntersecting) inView.add(target);
      else inView.delete(target);
      if (isIntersecting && !('drawn' in target.dataset)) drawGridCell(target);
    }
  }, { rootMargin: '200px' });
  cellWatch.disconnect();
  inView.clear();
  const grid = $('grid');
  // The cells seen now are drawn before the page is shown; the watch takes the rest.
  const area = grid.parentElement.getBoundingClientRect();
  const top = Math.max(area.top, 0) - 200;
  const bottom = Math.min(area.bottom, window.innerHeight) + 200;
  for (const button of grid.children) {
    const box = button.getBoundingClientRect();
    if (box.bottom >= top && box.top <= bottom) {
      inView.add(button);
      drawGridCell(button);
    }
    cellWatch.observe(button);
  }
}

function renderGrid() {
  const t = tab();
  const { letterset } = current(t.doc);
  $('grid').replaceChildren(...letterset.glyphs.map(({ code }) => {
    const button = document.createElement('button');
    button.type = 'button';
    button.dataset.code = String(code);
    button.setAttribute('aria-label', `Glyph ${codeLabel(code)}`);
    button.setAttribute('aria-pressed', String(code === t.selected));
    button.tabIndex = code === t.selected ? 0 : -1;
    const canvas = document.createElement('canvas');
    const label = document.createElement('span');
    label.textContent = codeLabel(code);
    button.append(canvas, label);
    drawGridCell(button);
    button.addEventListener('click', () => select(code));
    return button;
  }));
  watchCells();
}

function editorScale(letterset, glyph) {
  const { columns, rows } = editorSize(letterset, glyph);
  const fit = Math.floor(Math.min(640 / columns, 480 / rows));
  return Math.max(2, Math.min(24, fit));
}

function renderEditor() {
  const t = tab();
  const { letterset } = current(t.doc);
  const glyph = glyphOf(t.doc, t.selected);
  $('editor-title').textContent = glyph ? `Glyph ${codeLabel(t.selected)}` : 'No glyph';
  const size = editorSize(letterset, glyph);
  // Room for one more row and column, so a dot can be added past the glyph.
  const columns = Math.min(size.columns + 1, glyphLimits().dots);
  const rows = Math.min(size.rows + 1, glyphLimits().rows);
  $('editor-values').textContent = `dot height ${letterset.dotHeight} (red), character spacing ` +
    `${letterset.spacing} (a space is ${letterset.spacing + 1} dots wide, blue)` + (glyph ? `; this glyph ${glyph.rows} rows, ${glyph.width} dots wide` : '');
  const scale = editorScale(letterset, glyph);
  drawEditor($('editor'), letterset, glyph, columns, rows, scale, cursor);
  $('editor').dataset.scale = String(scale);
  return { columns, rows };
}

function renderButtons() {
  const t = tab();
  $('undo').disabled = !t || !canUndo(t.doc);
  $('redo').disabled = !t || !canRedo(t.doc);
  $('paste').disabled = !t || !clipboard;
}

function renderAll() {
  $('workspace').hidden = !tab();
  renderTabs();
  if (tab()) {
    const t = tab();
    if (!glyphOf(t.doc, t.selected)) t.selected = current(t.doc).letterset.glyphs[0]?.code ?? 0;
    renderValues();
    renderGrid();
    renderEditor();
  }
  renderButtons();
}

// After a change of one glyph only its cell and the editor are drawn again.
function renderGlyphChange(code) {
  const button = $('grid').querySelector(`button[data-code="${code}"]`);
  if (button) drawGridCell(button);
  renderEditor();
  renderButtons();
  renderTabs();
}

function select(code) {
  const t = tab();
  t.selected = code;
  for (const button of $('grid').children) {
    const chosen = Number(button.dataset.code) === code;
    button.setAttribute('aria-pressed', String(chosen));
    button.tabIndex = chosen ? 0 : -1;
  }
  renderEditor();
}

// The grid is one stop of the Tab key; the arrow keys, Home and End choose within it.
function startGrid() {
  $('grid').addEventListener('keydown', (event) => {
    const steps = { ArrowLeft: -1, ArrowUp: -1, ArrowRight: 1, ArrowDown: 1 };
    const buttons = [...$('grid').children];
    const at = buttons.indexOf(event.target);
    if (at < 0) return;
    let to;
    if (event.key in steps) to = at + steps[event.key];
    else if (event.key === 'Home') to = 0;
    else if (event.key === 'End') to = buttons.length - 1;
    else return;
    event.preventDefault();
    const next = buttons[Math.max(0, Math.min(buttons.length - 1, to))];
    select(Number(next.dataset.code));
    next.focus();
  });
}

// -- opening ---------------------------------------------------------------------------

function addTab(doc) {
  tabs.push({ doc, selected: current(doc).letterset.glyphs[0]?.code ?? 0 });
  active = tabs.length - 1;
}

async function openFiles(entries) {
  const messages = [];
  let refused = false;
  for (const { file, handle } of entries) {
    const bytes = await readFile(file);
    const opened = studioCore().openLetterset(bytes);
    if (!opened.ok) {
      messages.push(`${file.name}: ${opened.message}`);
      refused = true;
      continue;
    }
    addTab(createDocument(file.name, bytes, opened, handle));
    messages.push(`${file.name}: ${opened.form}, ${opened.records} records`);
  }
  renderAll();
  say(messages.join('; '), refused);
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

function runProgram(work, done) {
  const t = tab();
  if (!t) return;
  const bytes = settledBytes(t.doc);
  if (!bytes) return;
  const result = work(bytes);
  if (!result.ok) {
    say(`${t.doc.name}: ${result.message}`, true);
    return;
  }
  replaceLetterset(t.doc, result.bytes, studioCore().openLetterset(result.bytes));
  renderAll();
  say(`${t.doc.name}: ${result.message ?? done}`);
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
  replaceLetterset(t.doc, result.bytes, studioCore().openLetterset(result.bytes));
  renderAll();
  say(`${t.doc.name}: ${notes}`);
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
  if (asNew) {
    const chosen = await saveAs(t.doc.name, bytes);
    if (!chosen) return;
    t.doc.name = chosen.name;
    t.doc.handle = chosen.handle;
  } else {
    t.doc.handle = await save(t.doc.name, t.doc.handle, bytes);
  }
  markSaved(t.doc);
  renderAll();
  say(`${t.doc.name}: saved, ${bytes.length} bytes`);
}

// -- editing ---------------------------------------------------------------------------

function changeGlyph(change, sameStep = false) {
  const t = tab();
  if (!t) return;
  const glyph = glyphOf(t.doc, t.selected);
  if (!glyph) return;
  const changed = change(glyph);
  if (changed === glyph) return;
  editGlyph(t.doc, changed, sameStep);
  renderGlyphChange(t.selected);
}

function boxOf(glyph) {
  return editorSize(current(tab().doc).letterset, glyph);
}

function stepHistory(back) {
  const t = tab();
  if (!t) return;
  if (back) undo(t.doc);
  else redo(t.doc);
  renderAll();
}

function startEditor() {
  const canvas = $('editor');
  const dotUnder = (event) => {
    const { letterset } = current(tab().doc);
    return dotAt(canvas, editorScale(letterset, glyphOf(tab().doc, tab().selected)),
      event.clientX, event.clientY);
  };
  canvas.addEventListener('pointerdown', (event) => {
    if (!tab()) return;
    const started = performance.now();
    const { x, y } = dotUnder(event);
    const glyph = glyphOf(tab().doc, tab().selected);
    if (!glyph) return;
    drag = { on: !hasDot(glyph, x, y) };
    canvas.setPointerCapture(event.pointerId);
    changeGlyph((g) => withDot(g, x, y, drag.on));
    document.body.dataset.lastAction = 'dot';
    document.body.dataset.lastMs = (performance.now() - started).toFixed(2);
  });
  canvas.addEventListener('pointermove', (event) => {
    if (!drag) return;
    const { x, y } = dotUnder(event);
    changeGlyph((g) => withDot(g, x, y, drag.on), true);
  });
  const endDrag = () => {
    if (drag && tab()) closeStep(tab().doc);
    drag = null;
  };
  canvas.addEventListener('pointerup', endDrag);
  canvas.addEventListener('pointercancel', endDrag);
  canvas.addEventListener('keydown', (event) => {
    if (!tab()) return;
    const moves = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
    if (moves[event.key]) {
      const [dx, dy] = moves[event.key];
      cursor = cursor ?? { x: 0, y: 0 };
      cursor = { x: Math.max(0, Math.min(glyphLimits().dots - 1, cursor.x + dx)),
        y: Math.max(0, Math.min(glyphLimits().rows - 1, cursor.y + dy)) };
      renderEditor();
      event.preventDefault();
    } else if (event.key === ' ' || event.key === 'Enter') {
      cursor = cursor ?? { x: 0, y: 0 };
      const { x, y } = cursor;
      changeGlyph((g) => withDot(g, x, y, !hasDot(g, x, y)));
      event.preventDefault();
    }
  });
}

function startTools() {
  const tools = {
    clear: (g) => cleared(g),
    invert: (g) => {
      const box = boxOf(g);
      return inverted(g, box.columns, box.rows);
    },
    'flip-across': (g) => flippedAcross(g, boxOf(g).columns),
    'flip-down': (g) => flippedDown(g),
    'shift-left': (g) => shifted(g, -1, 0),
    'shift-right': (g) => shifted(g, 1, 0),
    'shift-up': (g) => shifted(g, 0, -1),
    'shift-down': (g) => shifted(g, 0, 1),
  };
  for (const [id, change] of Object.entries(tools))
    $(id).addEventListener('click', () => act(id, () => changeGlyph(change)));
  $('copy').addEventListener('click', () => {
    const t = tab();
    const glyph = t && glyphOf(t.doc, t.selected);
    if (!glyph) return;
    clipboard = glyph;
    renderButtons();
    say(`Glyph ${codeLabel(glyph.code)} copied`);
  });
  $('paste').addEventListener('click', () => act('paste', () => {
    if (clipboard) changeGlyph((g) => recoded(clipboard, g.code));
  }));
  $('undo').addEventListener('click', () => act('undo', () => stepHistory(true)));
  $('redo').addEventListener('click', () => act('redo', () => stepHistory(false)));
  document.addEventListener('keydown', (event) => {
    if (!(event.ctrlKey || event.metaKey) || event.altKey) return;
    if (event.target.matches('input:not([type=file]):not([type=checkbox]):not([type=range]), select'))
      return; // the field's own undo
    const key = event.key.toLowerCase();
    if (key === 'z' && !event.shiftKey) stepHistory(true);
    else if (key === 'y' || (key === 'z' && event.shiftKey)) stepHistory(false);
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
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    const entries = droppedFiles(event.dataTransfer);
    act('open', async () => openFiles(await entries));
  });
  $('zoom').addEventListener('input', () => tab() && renderGrid());
  window.addEventListener('beforeunload', (event) => {
    if (tabs.some((t) => isDirty(t.doc))) {
      event.preventDefault();
      event.returnValue = '';
    }
  });
}

export function startControls() {
  startEditor();
  startGrid();
  startTools();
  startPrograms();
  startOpening();
  renderAll();
  say('Ready: open a letterset or import a font.');
}
