// SPDX-License-Identifier: GPL-2.0-or-later
// One glyph as the page edits it: `rows` rows of (width + 7) / 8 bytes, 8 dots a byte, the
// leftmost dot in the top bit, hanging from the top of the cell. Every change makes a new
// glyph, so that the undo history can keep the old one as it was.
import { studioCore } from './core.js';

// The largest glyph: { rows, dots }, as the programs hold them, read once the core is loaded.
let limits = null;
export function glyphLimits() {
  limits ??= studioCore().glyphLimits();
  return limits;
}

export function strideOf(glyph) {
  return (glyph.width + 7) >> 3;
}

export function hasDot(glyph, x, y) {
  if (x < 0 || y < 0 || x >= glyph.width || y >= glyph.rows) return false;
  return (glyph.bits[y * strideOf(glyph) + (x >> 3)] & (0x80 >> (x & 7))) !== 0;
}

// The glyph made from a test of every dot, `rows` rows down, as wide as its rightmost dot.
export function glyphFrom(code, rows, columns, dotAt) {
  rows = Math.min(Math.max(rows, 0), glyphLimits().rows);
  columns = Math.min(Math.max(columns, 0), glyphLimits().dots);
  let width = 0;
  for (let y = 0; y < rows; ++y)
    for (let x = columns - 1; x >= width; --x)
      if (dotAt(x, y)) {
        width = x + 1;
        break;
      }
  const stride = (width + 7) >> 3;
  const bits = new Uint8Array(rows * stride);
  for (let y = 0; y < rows; ++y)
    for (let x = 0; x < width; ++x)
      if (dotAt(x, y)) bits[y * stride + (x >> 3)] |= 0x80 >> (x & 7);
  return { code, rows, width, bits };
}

// A dot set or cleared; the glyph grows to take a dot below or right of it.
export function withDot(glyph, x, y, on) {
  if (x < 0 || y < 0 || x >= glyphLimits().dots || y >= glyphLimits().rows) return glyph;
  if (hasDot(glyph, x, y) === on) return glyph;
  const rows = Math.max(glyph.rows, y + 1);
  const columns = Math.max(glyph.width, x + 1);
  return glyphFrom(glyph.code, rows, columns, (cx, cy) =>
    cx === x && cy === y ? on : hasDot(glyph, cx, cy));
}

export function cleared(glyph) {
  return glyphFrom(glyph.code, glyph.rows, 0, () => false);
}

// Every dot of the box (the cell shown: its columns and rows) turned over.
export function inverted(glyph, columns, rows) {
  rows = Math.max(rows, glyph.rows);
  return glyphFrom(glyph.code, rows, columns, (x, y) => !hasDot(glyph, x, y));
}

// Mirrored left to right within the box's columns, or top to bottom within its rows.
export function flippedAcross(glyph, columns) {
  const w = Math.max(columns, glyph.width);
  return glyphFrom(glyph.code, glyph.rows, w, (x, y) => hasDot(glyph, w - 1 - x, y));
}

export function flippedDown(glyph) {
  return glyphFrom(glyph.code, glyph.rows, glyph.width, (x, y) =>
    hasDot(glyph, x, glyph.rows - 1 - y));
}

// Moved by one dot; what moves past the left or top edge is lost, and the glyph grows to
// the right and down.
export function shifted(glyph, dx, dy) {
  const rows = Math.max(glyph.rows + dy, 0);
  return glyphFrom(glyph.code, rows, glyph.width + Math.max(dx, 0), (x, y) =>
    hasDot(glyph, x - dx, y - dy));
}

export function sameDots(a, b) {
  if (a.rows !== b.rows || a.width !== b.width) return false;
  return a.bits.every((byte, i) => byte === b.bits[i]);
}

// A glyph's dots under another code, for pasting.
export function recoded(glyph, code) {
  return { code, rows: glyph.rows, width: glyph.width, bits: glyph.bits.slice() };
}
