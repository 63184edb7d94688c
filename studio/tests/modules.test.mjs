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
