// SPDX-License-Identifier: GPL-2.0-or-later
// What the drawing tools make of a glyph: lines, rectangles, fills and a moved piece. Each
// works on a copy of the dots as a plain map of the box the editor shows, so that a shape of
// many dots costs one new glyph, not one a dot.
import { glyphFrom, glyphLimits, hasDot } from './glyph.js';

// The dots of a glyph in a box of `columns` x `rows` (grown to hold the glyph), one byte a dot.
export function dotMap(glyph, columns, rows) {
  const w = Math.min(Math.max(columns, glyph.width), glyphLimits().dots);
  const h = Math.min(Math.max(rows, glyph.rows), glyphLimits().rows);
  const dots = new Uint8Array(w * h);
  for (let y = 0; y < glyph.rows; ++y)
    for (let x = 0; x < glyph.width; ++x) if (hasDot(glyph, x, y)) dots[y * w + x] = 1;
  return { w, h, dots, code: glyph.code, rows: glyph.rows };
}

// The glyph again: as many rows as it had, or down to the lowest dot set below them, as wide
// as its rightmost dot. Packed straight from the map: a fill of a large box sets every dot.
export function glyphOfMap(map) {
  const { w, h, dots } = map;
  let rows = map.rows;
  let width = 0;
  for (let y = 0; y < h; ++y)
    for (let x = w - 1; x >= 0; --x)
      if (dots[y * w + x]) {
        width = Math.max(width, x + 1);
        rows = Math.max(rows, y + 1);
        break;
      }
  rows = Math.min(rows, glyphLimits().rows);
  const stride = (width + 7) >> 3;
  const bits = new Uint8Array(rows * stride);
  for (let y = 0; y < Math.min(rows, h); ++y)
    for (let x = 0; x < width; ++x)
      if (dots[y * w + x]) bits[y * stride + (x >> 3)] |= 0x80 >> (x & 7);
  return { code: map.code, rows, width, bits };
}

function put(map, x, y, on) {
  if (x >= 0 && y >= 0 && x < map.w && y < map.h) map.dots[y * map.w + x] = on ? 1 : 0;
}

// The thinnest 8-connected line from one dot to the other, both ends included (Bresenham's).
export function linePoints(x0, y0, x1, y1) {
  const points = [];
  const dx = Math.abs(x1 - x0);
  const dy = -Math.abs(y1 - y0);
  const sx = x0 < x1 ? 1 : -1;
  const sy = y0 < y1 ? 1 : -1;
  let error = dx + dy;
  for (let x = x0, y = y0; ; ) {
    points.push([x, y]);
    if (x === x1 && y === y1) return points;
    const twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += sx;
    }
    if (twice <= dx) {
      error += dx;
      y += sy;
    }
  }
}

export function withLine(glyph, box, from, to, on) {
  const map = dotMap(glyph, box.columns, box.rows);
  for (const [x, y] of linePoints(from.x, from.y, to.x, to.y)) put(map, x, y, on);
  return glyphOfMap(map);
}

// The outline of the rectangle between two corners, or all of it when `filled`.
export function withRectangle(glyph, box, from, to, on, filled) {
  const map = dotMap(glyph, box.columns, box.rows);
  const [left, right] = [Math.min(from.x, to.x), Math.max(from.x, to.x)];
  const [top, bottom] = [Math.min(from.y, to.y), Math.max(from.y, to.y)];
  for (let y = top; y <= bottom; ++y)
    for (let x = left; x <= right; ++x)
      if (filled || y === top || y === bottom || x === left || x === right) put(map, x, y, on);
  return glyphOfMap(map);
}

// The region of dots alike to the one at `at`, joined side by side within the box, turned
// over. An explicit stack: a region may hold every dot of a 320 x 255 box.
export function filled(glyph, box, at) {
  const map = dotMap(glyph, box.columns, box.rows);
  const { w, h, dots } = map;
  if (at.x < 0 || at.y < 0 || at.x >= w || at.y >= h) return glyph;
  const was = dots[at.y * w + at.x];
  const stack = [at.y * w + at.x];
  dots[stack[0]] = 2;
  while (stack.length > 0) {
    const i = stack.pop();
    const x = i % w;
    const next = [x > 0 ? i - 1 : -1, x < w - 1 ? i + 1 : -1, i - w, i + w];
    for (const j of next)
      if (j >= 0 && j < w * h && dots[j] === was) {
        dots[j] = 2;
        stack.push(j);
      }
  }
  for (let i = 0; i < dots.length; ++i) if (dots[i] === 2) dots[i] = was ? 0 : 1;
  return glyphOfMap(map);
}

// A selection: the dots of a rectangle, `left`, `top`, `columns` wide and `rows` high.
export function normalBox(from, to) {
  const left = Math.max(0, Math.min(from.x, to.x));
  const top = Math.max(0, Math.min(from.y, to.y));
  return { left, top, columns: Math.max(from.x, to.x) - left + 1,
    rows: Math.max(from.y, to.y) - top + 1 };
}

// The piece of a glyph under a selection, as a glyph of its own.
export function pieceOf(glyph, sel) {
  return glyphFrom(glyph.code, sel.rows, sel.columns, (x, y) =>
    hasDot(glyph, sel.left + x, sel.top + y));
}

// The glyph with the selection's dots cleared.
export function withoutPiece(glyph, box, sel) {
  return withRectangle(glyph, box, { x: sel.left, y: sel.top },
    { x: sel.left + sel.columns - 1, y: sel.top + sel.rows - 1 }, false, true);
}

// The piece's dots set on the glyph with its top-left dot at (left, top); its blank dots
// leave the glyph's as they are. What falls past the top or left edge is lost.
export function withPiece(glyph, box, piece, left, top) {
  const map = dotMap(glyph, Math.max(box.columns, left + piece.width),
    Math.max(box.rows, top + piece.rows));
  for (let y = 0; y < piece.rows; ++y)
    for (let x = 0; x < piece.width; ++x) if (hasDot(piece, x, y)) put(map, left + x, top + y, true);
  return glyphOfMap(map);
}

// The selection's piece lifted and set down moved by (dx, dy).
export function movedPiece(glyph, box, sel, dx, dy) {
  const piece = pieceOf(glyph, sel);
  return withPiece(withoutPiece(glyph, box, sel), box, piece, sel.left + dx, sel.top + dy);
}

// The rows down to the lowest dot: how tall a glyph is where its rows are its cell's, as in
// the old style.
export function inkRows(glyph) {
  for (let y = glyph.rows - 1; y >= 0; --y)
    for (let x = 0; x < glyph.width; ++x) if (hasDot(glyph, x, y)) return y + 1;
  return 0;
}
