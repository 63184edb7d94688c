// SPDX-License-Identifier: GPL-2.0-or-later
// The page's own modules under node: the glyph changes and the letterset's history.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
  cleared, flippedAcross, flippedDown, glyphFrom, hasDot, inverted, shifted, withDot,
} from '../page/js/glyph.js';
import {
  canRedo, canUndo, closeStep, createDocument, editGlyph, glyphOf, isDirty, markSaved, redo,
  replaceLetterset, settle, undo,
} from '../page/js/document.js';
import { amendStep } from '../page/js/document.js';
import { codeOfText } from '../page/js/codepage.js';
import {
  filled, inkRows, linePoints, movedPiece, withLine, withRectangle,
} from '../page/js/shapes.js';
import { loadCore as loadPageCore } from '../page/js/core.js';
import { loadCore } from './fixtures.mjs';

// The glyph's limits come from the compiled core, as on the page.
globalThis.createStudioCore = loadCore;
await loadPageCore();

// A glyph drawn as text: '#' a dot, '.' none.
function drawn(code, ...lines) {
  return glyphFrom(code, lines.length, Math.max(0, ...lines.map((l) => l.length)),
    (x, y) => lines[y][x] === '#');
}

function picture(glyph, columns = glyph.width) {
  const lines = [];
  for (let y = 0; y < glyph.rows; ++y) {
    let line = '';
    for (let x = 0; x < columns; ++x) line += hasDot(glyph, x, y) ? '#' : '.';
    lines.push(line);
  }
  return lines;
}

describe('glyph changes', () => {
  const L = drawn(65, '#..', '#..', '##.');
  const cases = [
    ['a dot set past the glyph grows it', withDot(L, 4, 3, true), 5,
      ['#....', '#....', '##...', '....#']],
    ['a dot cleared keeps the rows', withDot(L, 0, 0, false), 3, ['...', '#..', '##.']],
    ['cleared', cleared(L), 3, ['...', '...', '...']],
    ['inverted within the box', inverted(L, 3, 3), 3, ['.##', '.##', '..#']],
    ['flipped across the box', flippedAcross(L, 3), 3, ['..#', '..#', '.##']],
    ['flipped down', flippedDown(L), 3, ['##.', '#..', '#..']],
    ['shifted right', shifted(L, 1, 0), 3, ['.#.', '.#.', '.##']],
    ['shifted left loses the first column', shifted(L, -1, 0), 3, ['...', '...', '#..']],
    ['shifted down grows by a row', shifted(L, 0, 1), 3, ['...', '#..', '#..', '##.']],
    ['shifted up loses the top row', shifted(L, 0, -1), 3, ['#..', '##.']],
  ];
  for (const [name, glyph, columns, expected] of cases)
    test(name, () => assert.deepEqual(picture(glyph, columns), expected));

  test('the width is always the rightmost dot and the rows whole', () => {
    for (const [, glyph] of cases) {
      let rightmost = 0;
      for (let y = 0; y < glyph.rows; ++y)
        for (let x = 0; x < 8 * Math.ceil(glyph.width / 8); ++x)
          if (hasDot(glyph, x, y)) rightmost = Math.max(rightmost, x + 1);
      assert.equal(glyph.width, rightmost);
      assert.equal(glyph.bits.length, glyph.rows * ((glyph.width + 7) >> 3));
    }
  });

  test('no dot past the largest glyph the programs make: 320 dots, 255 rows', () => {
    assert.equal(withDot(L, 320, 0, true), L);
    assert.equal(withDot(L, 0, 255, true), L);
    const largest = withDot(L, 319, 254, true);
    assert.deepEqual([largest.width, largest.rows], [320, 255]);
  });

  test('a glyph is never changed in place', () => {
    const before = [...L.bits];
    withDot(L, 1, 1, true);
    inverted(L, 3, 3);
    assert.deepEqual([...L.bits], before);
  });
});

describe('drawing tools', () => {
  const box = { columns: 5, rows: 4 };
  const O = drawn(65, '###', '#.#', '###');
  const cases = [
    ['a steep line is 8-connected, one dot a row', withLine(drawn(65), box, { x: 0, y: 0 },
      { x: 1, y: 3 }, true), 2, ['#.', '#.', '.#', '.#']],
    ['a line cleared through a glyph', withLine(O, box, { x: 0, y: 1 }, { x: 2, y: 1 }, false), 3,
      ['###', '...', '###']],
    ['a rectangle outline from corners given either way', withRectangle(drawn(65), box,
      { x: 3, y: 2 }, { x: 0, y: 0 }, true, false), 4, ['####', '#..#', '####']],
    ['a fill of a hole', filled(O, box, { x: 1, y: 1 }), 3, ['###', '###', '###']],
    ['a fill of the outside reaches round the glyph', filled(O, box, { x: 4, y: 0 }), 5,
      ['#####', '#.###', '#####', '#####']],
    ['a fill of a set dot clears its region', filled(drawn(65, '##.', '..#'), box, { x: 0, y: 0 }),
      3, ['...', '..#']],
    ['a piece moved right and down, past the glyph', movedPiece(O, box,
      { left: 0, top: 0, columns: 2, rows: 1 }, 2, 3), 4, ['..#.', '#.#.', '###.', '..##']],
    ['a piece moved past the top edge is lost there', movedPiece(O, box,
      { left: 0, top: 2, columns: 3, rows: 1 }, 0, -3), 3, ['###', '#.#', '...']],
  ];
  for (const [name, glyph, columns, expected] of cases)
    test(name, () => assert.deepEqual(picture(glyph, columns), expected));

  test('a line has one dot a step of its longer side, each next to the one before', () => {
    for (const [x1, y1] of [[7, 3], [3, 7], [-5, 2], [0, -6], [6, 6]]) {
      const points = linePoints(0, 0, x1, y1);
      assert.equal(points.length, Math.max(Math.abs(x1), Math.abs(y1)) + 1);
      assert.deepEqual([points[0], points.at(-1)], [[0, 0], [x1, y1]]);
      points.slice(1).forEach(([x, y], i) => {
        const [px, py] = points[i];
        assert.ok(Math.max(Math.abs(x - px), Math.abs(y - py)) === 1, `${x1}, ${y1}`);
      });
    }
  });

  test('a glyph is as tall as its lowest dot where its rows are its cell\'s', () => {
    assert.equal(inkRows(drawn(65, '#', '.', '#', '.', '.')), 3);
    assert.equal(inkRows(drawn(65, '.', '.')), 0);
  });
});

describe('Go to', () => {
  const cases = [['g', 103], ['0x41', 65], ['0X7e', 126], ['66', 66], ['7', 55], [' ', 32],
    ['é', 130], ['300', null], ['ab', null], ['', null], ['0x', null]];
  for (const [text, code] of cases)
    test(`'${text}'`, () => assert.equal(codeOfText(text), code));
});

describe('the history', () => {
  const letterset = { glyphs: [drawn(33, '#'), drawn(34, '##')] };
  const made = () => createDocument('a.kv', new Uint8Array([1]), letterset);

  test('undo and redo step through the changes, a new change drops the redo', () => {
    const doc = made();
    editGlyph(doc, drawn(33, '.#'));
    editGlyph(doc, drawn(34, '#.#'));
    assert.deepEqual(picture(glyphOf(doc, 34)), ['#.#']);
    undo(doc);
    assert.deepEqual(picture(glyphOf(doc, 34)), ['##']);
    assert.deepEqual(picture(glyphOf(doc, 33)), ['.#']);
    undo(doc);
    assert.equal(canUndo(doc), false);
    assert.deepEqual(picture(glyphOf(doc, 33)), ['#']);
    redo(doc);
    assert.deepEqual(picture(glyphOf(doc, 33)), ['.#']);
    editGlyph(doc, drawn(33, '###'));
    assert.equal(canRedo(doc), false);
  });

  test('the dots of one drag are one step', () => {
    const doc = made();
    editGlyph(doc, drawn(33, '##'));
    editGlyph(doc, drawn(33, '###'), true);
    closeStep(doc);
    editGlyph(doc, drawn(33, '####'), true); // a closed step takes no more
    undo(doc);
    assert.deepEqual(picture(glyphOf(doc, 33)), ['###']);
    undo(doc);
    assert.deepEqual(picture(glyphOf(doc, 33)), ['#']);
  });

  test('each step says what it was and which glyph it changed', () => {
    const doc = made();
    editGlyph(doc, drawn(33, '.#'), false, 'pencil');
    replaceLetterset(doc, new Uint8Array([2]), letterset, 'enlarged');
    assert.deepEqual(undo(doc), { code: null, what: 'enlarged' });
    editGlyph(doc, drawn(34, '###'), false, 'paste');
    amendStep(doc, new Uint8Array([3]), letterset, 'paste; dot height 1 became 3');
    assert.deepEqual(undo(doc), { code: 34, what: 'paste; dot height 1 became 3' });
    assert.deepEqual(undo(doc), { code: 33, what: 'pencil' });
    assert.equal(undo(doc), null);
    assert.deepEqual(redo(doc), { code: 33, what: 'pencil' });
  });

  test('unsaved changes are known, also after undoing past a save', () => {
    const doc = made();
    assert.equal(isDirty(doc), false);
    editGlyph(doc, drawn(33, '##'));
    assert.equal(isDirty(doc), true);
    markSaved(doc);
    assert.equal(isDirty(doc), false);
    undo(doc);
    assert.equal(isDirty(doc), true);
    redo(doc);
    assert.equal(isDirty(doc), false);
    // Bytes made from the saved edits are still what was saved.
    settle(doc, new Uint8Array([2]), letterset);
    assert.equal(isDirty(doc), false);
    replaceLetterset(doc, new Uint8Array([3]), letterset);
    assert.equal(isDirty(doc), true);
    assert.equal(isDirty(createDocument('new.kv', new Uint8Array(), letterset, null, false)), true);
  });
});
