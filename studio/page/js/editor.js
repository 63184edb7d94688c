// SPDX-License-Identifier: GPL-2.0-or-later
// The editor of one glyph: the canvas, the drawing tools, the selection, its zoom and the
// keyboard's cursor. Each dot is a square of a whole number of CSS pixels, the canvas's
// top-left corner the top-left corner of dot (0, 0); the size stays as it is for a whole
// stroke, so that the same pointer row lands on the same dot row.
import { $, act, app, say, setText, strokeDone, tab } from './app.js';
import { codeLabel } from './codepage.js';
import { closeStep, current, editGlyph, glyphOf } from './document.js';
import { drawEditorPart, editorSize } from './drawing.js';
import {
  cleared, flippedAcross, flippedDown, hasDot, glyphLimits, inverted, recoded, sameDots,
  shifted, withDot,
} from './glyph.js';
import {
  filled, movedPiece, normalBox, pieceOf, withLine, withoutPiece, withPiece, withRectangle,
} from './shapes.js';

const SIZES = [2, 3, 4, 5, 6, 8, 10, 12, 16, 20, 24, 32, 40, 48];
const TOOLS = ['pencil', 'line', 'rectangle', 'fill', 'select'];
// `mark`: where a line or rectangle drawn by the keys begins, until Space draws it.
const ed = { tool: 'pencil', px: 8, zoomed: false, drag: null, selection: null, cursor: null,
  anchor: null, mark: null };

// The box the editor shows: the glyph's room and one more row and column, so that a dot can
// be added past it.
export function editorBox() {
  const t = tab();
  const size = editorSize(current(t.doc).letterset, glyphOf(t.doc, t.selected));
  return { columns: Math.min(size.columns + 1, glyphLimits().dots),
    rows: Math.min(size.rows + 1, glyphLimits().rows) };
}

// The dot size that shows the whole glyph in the pane, kept until another glyph is shown or
// the zoom is asked for.
export function fitEditor() {
  ed.selection = null;
  if (ed.zoomed) return;
  const pane = document.querySelector('.editor-pane');
  const { columns, rows } = editorBox();
  const width = pane.clientWidth > 0 ? pane.clientWidth - 2 : 640;
  const height = pane.clientHeight > 0 ? pane.clientHeight - 2 : 480;
  const fit = Math.floor(Math.min(width / columns, height / rows));
  ed.px = Math.max(4, Math.min(32, fit));
}

function describeGlyph(letterset, glyph) {
  return `dot height ${letterset.dotHeight} (red), character spacing ${letterset.spacing} ` +
    `(a space is ${letterset.spacing + 1} dots wide, blue)` +
    (glyph ? `; this glyph ${glyph.rows} rows, ${glyph.width} dots wide` : '');
}

// The selection, or the box from a key-drawn shape's start to the cursor, dashed.
function drawSelection(canvas, scale) {
  const sel = ed.selection ?? (ed.mark && normalBox(ed.mark, ed.cursor ?? ed.mark));
  if (!sel) return;
  const context = canvas.getContext('2d');
  context.save();
  context.setLineDash([4, 3]);
  context.lineWidth = 2;
  context.strokeStyle = '#e07000';
  context.strokeRect(sel.left * scale + 1, sel.top * scale + 1, sel.columns * scale - 2,
    sel.rows * scale - 2);
  context.restore();
}

export function renderEditor() {
  const t = tab();
  const { letterset } = current(t.doc);
  const glyph = glyphOf(t.doc, t.selected);
  setText($('editor-title'), glyph ? `Glyph ${codeLabel(t.selected)}` : 'No glyph');
  setText($('editor-values'), describeGlyph(letterset, glyph));
  const { columns, rows } = editorBox();
  const px = ed.drag?.px ?? ed.px;
  const ratio = Math.max(1, Math.round(window.devicePixelRatio || 1));
  const canvas = $('editor');
  const overlay = Boolean(ed.selection || ed.mark);
  drawEditorPart(canvas, letterset, glyph, columns, rows, px * ratio, ed.cursor, overlay);
  drawSelection(canvas, px * ratio);
  canvas.style.width = `${columns * px}px`;
  canvas.style.height = `${rows * px}px`;
  canvas.dataset.dotPx = String(px);
  canvas.dataset.scale = String(px * ratio);
  for (const name of TOOLS) $(`tool-${name}`).setAttribute('aria-pressed', String(name === ed.tool));
  $('delete').disabled = !ed.selection;
  $('cut').disabled = !ed.selection;
  $('zoom-in').disabled = px >= SIZES.at(-1);
  $('zoom-out').disabled = px <= SIZES[0];
}

// A change of the glyph shown; `sameStep` adds it to the step begun by the stroke.
function change(make, sameStep, what) {
  const t = tab();
  const glyph = glyphOf(t.doc, t.selected);
  if (!glyph) return false;
  const changed = make(glyph);
  if (changed === glyph || sameDots(changed, glyph)) return false;
  editGlyph(t.doc, changed, sameStep, what);
  app.hooks.glyphChanged(t.selected);
  return true;
}

// A change made by a button or a key: one step, the dot height kept up with it.
export function changeGlyph(make, what) {
  if (!tab() || !change(make, false, what)) return;
  closeStep(tab().doc);
  app.hooks.edited(what);
}

function dotUnder(event) {
  const box = $('editor').getBoundingClientRect();
  const px = ed.drag?.px ?? ed.px;
  return { x: Math.floor((event.clientX - box.left) / px), y: Math.floor((event.clientY - box.top) / px) };
}

const inside = (sel, at) => sel && at.x >= sel.left && at.y >= sel.top &&
  at.x < sel.left + sel.columns && at.y < sel.top + sel.rows;

// What a stroke does as the pointer moves to `at`, from what it began with.
const strokes = {
  pencil: (d, at) => change((g) => withLine(g, editorBox(), d.last, at, d.on), true, 'pencil'),
  line: (d, at) => change(() => withLine(d.base, d.box, d.from, at, d.on), true, 'line'),
  rectangle: (d, at) => change(() => withRectangle(d.base, d.box, d.from, at, d.on, d.filled),
    true, 'rectangle'),
  select: (d, at) => {
    ed.selection = normalBox(d.from, at);
    renderEditor();
  },
  move: (d, at) => {
    const dx = at.x - d.from.x;
    const dy = at.y - d.from.y;
    ed.selection = { ...d.sel, left: d.sel.left + dx, top: d.sel.top + dy };
    if (!change(() => movedPiece(d.base, d.box, d.sel, dx, dy), true, 'move')) renderEditor();
  },
};

function beginStroke(event) {
  const t = tab();
  const glyph = t && glyphOf(t.doc, t.selected);
  if (!glyph) return;
  // No text selection or page scroll from the drag; the keys still come to the editor.
  event.preventDefault();
  $('editor').focus({ preventScroll: true });
  const started = performance.now();
  const at = dotUnder(event);
  const clears = event.button === 2 || event.shiftKey;
  const d = { px: ed.px, from: at, last: at, base: glyph, box: editorBox(), started };
  if (ed.tool === 'fill') {
    // Within the glyph's own room: the spare row and column past it are no region of it.
    const room = editorSize(current(t.doc).letterset, glyph);
    changeGlyph((g) => filled(g, room, at), 'fill');
    strokeDone('fill', started);
    return;
  }
  if (ed.tool === 'select') {
    d.tool = inside(ed.selection, at) ? 'move' : 'select';
    d.sel = ed.selection;
  } else {
    d.tool = ed.tool;
    d.on = ed.tool === 'pencil' ? !clears && !hasDot(glyph, at.x, at.y) : event.button !== 2;
    d.filled = event.shiftKey;
  }
  ed.drag = d;
  $('editor').setPointerCapture(event.pointerId);
  const first = d.tool === 'pencil'
    ? change((g) => withDot(g, at.x, at.y, d.on), false, 'pencil') : false;
  if (!first && d.tool !== 'pencil') strokes[d.tool](d, at);
  // Line, rectangle and move begin their step with their first change.
  if (d.tool === 'line' || d.tool === 'rectangle') d.begun = true;
  strokeDone(d.tool, started);
}

function moveStroke(event) {
  const d = ed.drag;
  if (!d) return;
  const started = performance.now();
  // Every sample the browser gathered since the last event, so a fast stroke keeps its path.
  const samples = event.getCoalescedEvents ? event.getCoalescedEvents() : [];
  for (const sample of samples.length > 0 ? samples : [event]) {
    const at = dotUnder(sample);
    if (at.x === d.last.x && at.y === d.last.y) continue;
    strokes[d.tool](d, at);
    d.last = at;
  }
  strokeDone(d.tool, started);
}

function endStroke() {
  const d = ed.drag;
  ed.drag = null;
  if (!d || !tab()) return;
  closeStep(tab().doc);
  if (d.tool !== 'select') app.hooks.edited(d.tool === 'move' ? 'move' : d.tool);
  renderEditor();
}

function announce(glyph) {
  const { x, y } = ed.cursor;
  $('editor-cursor').textContent =
    `row ${y}, column ${x}, ${glyph && hasDot(glyph, x, y) ? 'dot set' : 'no dot'}` +
    (ed.mark ? `; ${ed.tool} from ${where(ed.mark)}` : '');
}

function moveSelection(dx, dy) {
  const sel = ed.selection;
  const box = editorBox();
  ed.selection = { ...sel, left: sel.left + dx, top: sel.top + dy };
  changeGlyph((g) => movedPiece(g, box, sel, dx, dy), 'move');
  renderEditor();
}

// The cursor moved; with Select and Shift it draws the selection from where it began.
function moveCursor(dx, dy, extend) {
  const t = tab();
  const c = ed.cursor ?? { x: 0, y: 0 };
  ed.cursor = { x: Math.max(0, Math.min(glyphLimits().dots - 1, c.x + dx)),
    y: Math.max(0, Math.min(glyphLimits().rows - 1, c.y + dy)) };
  ed.anchor = extend ? ed.anchor ?? c : null;
  if (extend) ed.selection = normalBox(ed.anchor, ed.cursor);
  renderEditor();
  announce(glyphOf(t.doc, t.selected));
}

const clipboardKeys = { c: ['copy', () => copy()], x: ['cut', () => cut()], v: ['paste', () => paste()] };

function editorKey(event) {
  const t = tab();
  if (!t) return;
  const moves = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
  const key = event.key.toLowerCase();
  if ((event.ctrlKey || event.metaKey) && !event.altKey && clipboardKeys[key]) {
    const [what, work] = clipboardKeys[key];
    act(what, work);
  } else if (moves[event.key]) {
    const [dx, dy] = moves[event.key];
    const selecting = ed.tool === 'select';
    if (selecting && event.shiftKey) moveCursor(dx, dy, true);
    else if (selecting && ed.selection) moveSelection(dx, dy);
    else moveCursor(dx, dy, false);
  } else if (event.key === ' ' || event.key === 'Enter') {
    ed.cursor = ed.cursor ?? { x: 0, y: 0 };
    (keyTools[ed.tool] ?? turnDot)(ed.cursor, event.shiftKey);
  } else if ((event.key === 'Delete' || event.key === 'Backspace') && ed.selection) {
    deleteSelection();
  } else if (event.key === 'Escape' && (ed.selection || ed.mark)) {
    if (ed.mark) $('editor-cursor').textContent = `${ed.tool} dropped`;
    ed.selection = null;
    ed.mark = null;
    renderEditor();
  } else return;
  event.preventDefault();
}

function turnDot({ x, y }) {
  changeGlyph((g) => withDot(g, x, y, !hasDot(g, x, y)), 'dot');
  const t = tab();
  announce(glyphOf(t.doc, t.selected));
}

const where = ({ x, y }) => `row ${y}, column ${x}`;

// Line and rectangle by the keys: the first Space marks where the shape begins, the second
// draws it to the cursor, one step as the pointer's; Shift fills the rectangle.
function keyShape(name, make) {
  return (cursor, shift) => {
    const from = ed.mark;
    if (!from) {
      ed.mark = cursor;
      renderEditor();
      $('editor-cursor').textContent = `${name} from ${where(cursor)}: move, then Space to draw`;
      return;
    }
    ed.mark = null;
    const box = editorBox();
    changeGlyph((g) => make(g, box, from, cursor, shift), name);
    renderEditor();
    $('editor-cursor').textContent = `${name} drawn from ${where(from)} to ${where(cursor)}`;
  };
}

const keyTools = {
  line: keyShape('line', (g, box, from, to) => withLine(g, box, from, to, true)),
  rectangle: keyShape('rectangle', (g, box, from, to, shift) =>
    withRectangle(g, box, from, to, true, shift)),
  fill: (cursor) => {
    const t = tab();
    const room = editorSize(current(t.doc).letterset, glyphOf(t.doc, t.selected));
    changeGlyph((g) => filled(g, room, cursor), 'fill');
    $('editor-cursor').textContent = `filled from ${where(cursor)}`;
  },
};

function deleteSelection() {
  const sel = ed.selection;
  const box = editorBox();
  changeGlyph((g) => withoutPiece(g, box, sel), 'delete');
}

function cut() {
  if (!ed.selection) return;
  copy();
  deleteSelection();
}

function copy() {
  const t = tab();
  const glyph = t && glyphOf(t.doc, t.selected);
  if (!glyph) return;
  app.clipboard = ed.selection ? { piece: pieceOf(glyph, ed.selection) } : { glyph };
  app.hooks.buttons();
  say(ed.selection ? `${ed.selection.columns} x ${ed.selection.rows} dots of glyph ` +
    `${codeLabel(glyph.code)} copied` : `Glyph ${codeLabel(glyph.code)} copied`);
}

// A whole glyph replaces the one shown; a piece is set where the selection stands, else at
// the top-left corner, and stands selected.
function paste() {
  const clip = app.clipboard;
  if (!clip) return;
  if (clip.glyph) {
    changeGlyph((g) => recoded(clip.glyph, g.code), 'paste');
    return;
  }
  const left = ed.selection?.left ?? 0;
  const top = ed.selection?.top ?? 0;
  const box = editorBox();
  changeGlyph((g) => withPiece(g, box, clip.piece, left, top), 'paste');
  ed.selection = { left, top, columns: clip.piece.width || 1, rows: clip.piece.rows || 1 };
  renderEditor();
}

function zoomBy(step) {
  const at = SIZES.findIndex((s) => s >= ed.px);
  const next = SIZES[Math.max(0, Math.min(SIZES.length - 1, (at < 0 ? SIZES.length : at) + step))];
  ed.px = next;
  ed.zoomed = true;
  renderEditor();
  say(`Editor: ${next} pixels a dot`);
}

export function startEditor() {
  const canvas = $('editor');
  canvas.addEventListener('pointerdown', beginStroke);
  canvas.addEventListener('pointermove', moveStroke);
  canvas.addEventListener('pointerup', endStroke);
  canvas.addEventListener('pointercancel', endStroke);
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  canvas.addEventListener('keydown', editorKey);
  for (const name of TOOLS)
    $(`tool-${name}`).addEventListener('click', () => {
      ed.tool = name;
      ed.mark = null;
      if (name !== 'select') ed.selection = null;
      renderEditor();
    });
  $('zoom-in').addEventListener('click', () => act('zoom in', () => zoomBy(1)));
  $('zoom-out').addEventListener('click', () => act('zoom out', () => zoomBy(-1)));
  $('copy').addEventListener('click', () => act('copy', copy));
  $('cut').addEventListener('click', () => act('cut', cut));
  $('delete').addEventListener('click', () => act('delete', deleteSelection));
  $('paste').addEventListener('click', () => act('paste', paste));
  startGlyphTools();
}

// The tools of round one, each on the whole glyph within the box the editor shows.
function startGlyphTools() {
  const room = (g) => editorSize(current(tab().doc).letterset, g);
  const tools = {
    clear: ['clear', (g) => cleared(g)],
    invert: ['invert', (g) => inverted(g, room(g).columns, room(g).rows)],
    'flip-across': ['flip across', (g) => flippedAcross(g, room(g).columns)],
    'flip-down': ['flip down', (g) => flippedDown(g)],
    'shift-left': ['shift left', (g) => shifted(g, -1, 0)],
    'shift-right': ['shift right', (g) => shifted(g, 1, 0)],
    'shift-up': ['shift up', (g) => shifted(g, 0, -1)],
    'shift-down': ['shift down', (g) => shifted(g, 0, 1)],
  };
  for (const [id, [what, make]] of Object.entries(tools))
    $(id).addEventListener('click', () => act(what, () => {
      ed.selection = null;
      changeGlyph(make, what);
    }));
}

// The selection is the glyph's: another glyph or letterset starts without one.
export function dropSelection() {
  ed.selection = null;
  ed.anchor = null;
  ed.mark = null;
}
