// Glyphs on canvases: the small ones of the grid and the large one of the editor. Paper
// inside the letterset's box (the character spacing across, the dot height down), a
// lighter shade past it, dots in black.
import { hasDot } from './glyph.js';

const PAPER = '#ffffff';
const BEYOND = '#e4e4e4';
const DOT = '#111111';
const GRID = '#c8c8c8';
const BOX_EDGE = '#d04040';
const CURSOR = '#2060d0';

// The columns and rows a cell shows: the box, or more where a glyph reaches past it.
export function cellSize(letterset, glyph) {
  const columns = Math.max(letterset.spacing + 1, glyph ? glyph.width : 0, 1);
  const rows = Math.max(letterset.dotHeight, glyph ? glyph.rows : 0, 1);
  return { columns, rows };
}

function paintDots(context, letterset, glyph, columns, rows, scale) {
  context.fillStyle = BEYOND;
  context.fillRect(0, 0, columns * scale, rows * scale);
  context.fillStyle = PAPER;
  context.fillRect(0, 0, Math.min(letterset.spacing + 1, columns) * scale,
    Math.min(letterset.dotHeight, rows) * scale);
  if (!glyph) return;
  context.fillStyle = DOT;
  for (let y = 0; y < glyph.rows; ++y)
    for (let x = 0; x < glyph.width; ++x)
      if (hasDot(glyph, x, y)) context.fillRect(x * scale, y * scale, scale, scale);
}

export function drawCell(canvas, letterset, glyph, columns, rows, scale) {
  canvas.width = columns * scale;
  canvas.height = rows * scale;
  paintDots(canvas.getContext('2d'), letterset, glyph, columns, rows, scale);
}

// The editor: every dot a square with a grid line between, the box's edges in red, and
// the keyboard's cursor when it is in use.
export function drawEditor(canvas, letterset, glyph, columns, rows, scale, cursor) {
  const w = columns * scale;
  const h = rows * scale;
  if (canvas.width !== w || canvas.height !== h) {
    canvas.width = w;
    canvas.height = h;
  }
  const context = canvas.getContext('2d');
  paintDots(context, letterset, glyph, columns, rows, scale);
  if (scale >= 6) {
    context.fillStyle = GRID;
    for (let x = 1; x < columns; ++x) context.fillRect(x * scale, 0, 1, h);
    for (let y = 1; y < rows; ++y) context.fillRect(0, y * scale, w, 1);
  }
  context.fillStyle = BOX_EDGE;
  context.fillRect((letterset.spacing + 1) * scale - 1, 0, 2, Math.min(h, letterset.dotHeight * scale));
  context.fillRect(0, letterset.dotHeight * scale - 1, Math.min(w, (letterset.spacing + 1) * scale), 2);
  if (cursor) {
    context.strokeStyle = CURSOR;
    context.lineWidth = 2;
    context.strokeRect(cursor.x * scale + 1, cursor.y * scale + 1, scale - 2, scale - 2);
  }
}

// The dot under a point of the editor canvas, in its own pixels.
export function dotAt(canvas, scale, clientX, clientY) {
  const box = canvas.getBoundingClientRect();
  const x = Math.floor(((clientX - box.left) * (canvas.width / box.width)) / scale);
  const y = Math.floor(((clientY - box.top) * (canvas.height / box.height)) / scale);
  return { x, y };
}
