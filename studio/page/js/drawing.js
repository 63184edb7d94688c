// SPDX-License-Identifier: GPL-2.0-or-later
// Glyphs on canvases: the small ones of the grid and the large one of the editor. Paper
// over each glyph's own used width (its left edge to its rightmost dot) down to the dot
// height, a lighter shade past it, dots in black. The files say where the space record's
// dot is, not how far the application steps from letter to letter, so no glyph is framed
// by the character spacing.
// Colours as the canvas stores them (RGBA bytes, little-endian words).
const rgba = (r, g, b) => (255 << 24) | (b << 16) | (g << 8) | r;
const PAPER = rgba(255, 255, 255);
const BEYOND = rgba(228, 228, 228);
const DOT = rgba(17, 17, 17);
const GRID = '#c8c8c8';
const DOT_HEIGHT_EDGE = '#d04040';
const SPACE_EDGE = '#4080c0';
const CURSOR = '#2060d0';

// The columns and rows a grid cell shows: the glyph's used width, down to the dot height
// or further where the glyph reaches below it.
export function cellSize(letterset, glyph) {
  const columns = Math.max(glyph ? glyph.width : 0, 1);
  const rows = Math.max(letterset.dotHeight, glyph ? glyph.rows : 0, 1);
  return { columns, rows };
}

// The room the editor and its tools (invert, flip) work in: at least as wide as a space,
// spacing + 1 dots, so that an empty glyph can be drawn, and as wide as the glyph.
export function editorSize(letterset, glyph) {
  const columns = Math.max(letterset.spacing + 1, glyph ? glyph.width : 0, 1);
  const rows = Math.max(letterset.dotHeight, glyph ? glyph.rows : 0, 1);
  return { columns, rows };
}

// One pixel a dot, written as a whole picture: a large letterset has tens of thousands of
// dots, far too many to draw one by one. The dots are read a byte at a time, and a byte
// with no dot costs nothing.
function dotPicture(letterset, glyph, columns, rows) {
  const picture = new ImageData(columns, rows);
  const pixels = new Uint32Array(picture.data.buffer);
  const boxColumns = Math.min(glyph ? glyph.width : 0, columns);
  const boxRows = Math.min(letterset.dotHeight, rows);
  for (let y = 0; y < rows; ++y) {
    const row = y * columns;
    if (y < boxRows) {
      pixels.fill(PAPER, row, row + boxColumns);
      pixels.fill(BEYOND, row + boxColumns, row + columns);
    } else {
      pixels.fill(BEYOND, row, row + columns);
    }
  }
  if (!glyph) return picture;
  const stride = (glyph.width + 7) >> 3;
  const width = Math.min(glyph.width, columns);
  const { bits } = glyph;
  for (let y = 0; y < Math.min(glyph.rows, rows); ++y) {
    const row = y * columns;
    const from = y * stride;
    for (let b = 0; b < stride; ++b) {
      const byte = bits[from + b];
      if (byte === 0) continue;
      for (let i = 0, x = b * 8; i < 8 && x < width; ++i, ++x)
        if (byte & (0x80 >> i)) pixels[row + x] = DOT;
    }
  }
  return picture;
}

// A grid cell's canvas at its size, a pixel a dot and shown `scale` times larger, not yet
// drawn: the grid draws a cell when it comes into view.
export function sizeCell(canvas, columns, rows, scale) {
  if (canvas.width !== columns) canvas.width = columns;
  if (canvas.height !== rows) canvas.height = rows;
  canvas.style.width = `${columns * scale}px`;
  canvas.style.height = `${rows * scale}px`;
}

// A grid cell drawn.
export function drawCell(canvas, letterset, glyph, columns, rows, scale) {
  sizeCell(canvas, columns, rows, scale);
  canvas.getContext('2d').putImageData(dotPicture(letterset, glyph, columns, rows), 0, 0);
}

let scratch = null;

// The editor: every dot a square with a grid line between, the dot height's edge in red,
// where a space would end (spacing + 1 dots) in blue, and the keyboard's cursor when it is
// in use.
export function drawEditor(canvas, letterset, glyph, columns, rows, scale, cursor) {
  const w = columns * scale;
  const h = rows * scale;
  if (canvas.width !== w || canvas.height !== h) {
    canvas.width = w;
    canvas.height = h;
  }
  scratch = scratch ?? document.createElement('canvas');
  scratch.width = columns;
  scratch.height = rows;
  scratch.getContext('2d').putImageData(dotPicture(letterset, glyph, columns, rows), 0, 0);
  const context = canvas.getContext('2d');
  context.imageSmoothingEnabled = false;
  context.drawImage(scratch, 0, 0, w, h);
  if (scale >= 6) {
    context.fillStyle = GRID;
    for (let x = 1; x < columns; ++x) context.fillRect(x * scale, 0, 1, h);
    for (let y = 1; y < rows; ++y) context.fillRect(0, y * scale, w, 1);
  }
  drawMarks(context, letterset, w, h, scale, cursor);
}

// What the editor last drew, so that an edit of a few dots redraws only those.
let shown = null;

// The marks over the dots: the edges of a space and of the dot height, and the cursor.
function drawMarks(context, letterset, w, h, scale, cursor) {
  context.fillStyle = SPACE_EDGE;
  context.fillRect((letterset.spacing + 1) * scale - 1, 0, 2, Math.min(h, letterset.dotHeight * scale));
  context.fillStyle = DOT_HEIGHT_EDGE;
  context.fillRect(0, letterset.dotHeight * scale - 1, w, 2);
  if (cursor) {
    context.strokeStyle = CURSOR;
    context.lineWidth = 2;
    context.strokeRect(cursor.x * scale + 1, cursor.y * scale + 1, scale - 2, scale - 2);
  }
}

const css = (word) => `rgb(${word & 255}, ${(word >> 8) & 255}, ${(word >> 16) & 255})`;

// One dot's square and the grid lines on its top and left, as the whole drawing has them.
function drawDot(context, letterset, glyph, x, y, scale) {
  const set = glyph && hasDotAt(glyph, x, y);
  const paper = glyph && x < glyph.width && y < letterset.dotHeight;
  context.fillStyle = css(set ? DOT : paper ? PAPER : BEYOND);
  context.fillRect(x * scale, y * scale, scale, scale);
  if (scale < 6) return;
  context.fillStyle = GRID;
  if (x > 0) context.fillRect(x * scale, y * scale, 1, scale);
  if (y > 0) context.fillRect(x * scale, y * scale, scale, 1);
}

function hasDotAt(glyph, x, y) {
  if (x >= glyph.width || y >= glyph.rows) return false;
  return (glyph.bits[y * ((glyph.width + 7) >> 3) + (x >> 3)] & (0x80 >> (x & 7))) !== 0;
}

// The dots that differ between two glyphs of the same width, within the box drawn; null
// when the change is too large to be worth drawing dot by dot.
function changedDots(before, after, columns, rows) {
  const dots = [];
  const stride = (after.width + 7) >> 3;
  const height = Math.min(Math.max(before.rows, after.rows), rows);
  for (let y = 0; y < height; ++y)
    for (let b = 0; b < stride; ++b) {
      const i = y * stride + b;
      const was = y < before.rows ? before.bits[i] : 0;
      const is = y < after.rows ? after.bits[i] : 0;
      if (was === is) continue;
      for (let bit = 0, x = b * 8; bit < 8 && x < columns; ++bit, ++x)
        if ((was ^ is) & (0x80 >> bit)) dots.push([x, y]);
      if (dots.length > 256) return null;
    }
  return dots;
}

// Only the dots that changed and the cursor's squares, when nothing else did; false when the
// whole editor must be drawn.
function drawChanges(canvas, letterset, glyph, columns, rows, scale, cursor) {
  const before = shown;
  if (!before || before.canvas !== canvas || before.letterset !== letterset ||
    before.columns !== columns || before.rows !== rows || before.scale !== scale ||
    !before.glyph || !glyph || before.glyph.width !== glyph.width ||
    canvas.width !== columns * scale || canvas.height !== rows * scale) return false;
  const dots = changedDots(before.glyph, glyph, columns, rows);
  if (!dots) return false;
  for (const c of [before.cursor, cursor])
    if (c && c.x < columns && c.y < rows) dots.push([c.x, c.y]);
  const context = canvas.getContext('2d');
  for (const [x, y] of dots) drawDot(context, letterset, glyph, x, y, scale);
  drawMarks(context, letterset, canvas.width, canvas.height, scale, cursor);
  return true;
}

// The editor as it stands; `overlay` (a selection drawn over it) makes the next drawing a
// whole one.
export function drawEditorPart(canvas, letterset, glyph, columns, rows, scale, cursor, overlay) {
  const fresh = !shown?.overlay && !overlay &&
    drawChanges(canvas, letterset, glyph, columns, rows, scale, cursor);
  if (!fresh) drawEditor(canvas, letterset, glyph, columns, rows, scale, cursor);
  shown = { canvas, letterset, glyph, columns, rows, scale, cursor, overlay };
}

// The dot under a point of the editor canvas, in its own pixels.
export function dotAt(canvas, scale, clientX, clientY) {
  const box = canvas.getBoundingClientRect();
  const x = Math.floor(((clientX - box.left) * (canvas.width / box.width)) / scale);
  const y = Math.floor(((clientY - box.top) * (canvas.height / box.height)) / scale);
  return { x, y };
}
