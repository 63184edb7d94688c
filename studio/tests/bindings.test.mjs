// SPDX-License-Identifier: GPL-2.0-or-later
// The bindings under node: each gives the bytes and the words of the program it stands for.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { loadCore, makeLettersets, sameBytes, workFolder } from './fixtures.mjs';

let core;
let folder;
before(async () => {
  core = await loadCore();
  folder = workFolder();
  makeLettersets(folder);
});
after(() => folder.remove());

function dot(glyph, x, y) {
  const stride = (glyph.width + 7) >> 3;
  return x < glyph.width && y < glyph.rows &&
    (glyph.bits[y * stride + (x >> 3)] & (0x80 >> (x & 7))) !== 0;
}

function withDot(glyph, x, y) {
  const width = Math.max(glyph.width, x + 1);
  const rows = Math.max(glyph.rows, y + 1);
  const stride = (width + 7) >> 3;
  const bits = new Uint8Array(rows * stride);
  for (let r = 0; r < rows; ++r)
    for (let c = 0; c < width; ++c)
      if (dot(glyph, c, r) || (c === x && r === y)) bits[r * stride + (c >> 3)] |= 0x80 >> (c & 7);
  return { code: glyph.code, rows, width, bits };
}

describe('opening', () => {
  test('every form and style, with its values', () => {
    for (const [file, form] of [['sample.kv', 'KWs'], ['long.kv', 'KWS'], ['kwv.kv', 'KWV'],
      ['sample.v2', 'old style']]) {
      const opened = core.openLetterset(folder.read(file));
      assert.equal(opened.ok, true, file);
      assert.equal(opened.form, form, file);
      assert.equal(opened.glyphs.length, 99, file);
      assert.equal(opened.glyphs[0].code, 33, file);
      assert.ok(opened.dotHeight > 0 && opened.tallest > 0 && opened.widest > 0, file);
    }
  });

  test('a file that is no letterset gets the programs\' words', () => {
    const cases = [
      [folder.read('junk.kv'), "Incorrect letterset format: not a letterset: starts with 'junk'"],
      [new Uint8Array([75, 87]), 'Incorrect letterset format: not a letterset: shorter than 8 bytes'],
      [folder.read('sample.kv').slice(0, 100),
        'Incorrect letterset format: a letterset cut short in its header'],
    ];
    for (const [bytes, message] of cases) {
      const opened = core.openLetterset(bytes);
      assert.equal(opened.ok, false);
      assert.equal(opened.message, message);
    }
  });
});

describe('the programs\' refusals', () => {
  test('lsresize and lsoldstyle read the "KWS" and "KWs" forms only', () => {
    const kwv = folder.read('kwv.kv');
    assert.match(core.resize(kwv, true).message, /"KWV" form: lsresize reads/);
    assert.match(core.oldStyle(folder.read('sample.v2')).message, /old style: lsoldstyle reads/);
  });

  test('the old style that cannot hold a letterset gives the "KWV" form and its line', () => {
    const converted = core.oldStyle(folder.read('wide.kv'));
    assert.equal(converted.ok, true);
    assert.equal(converted.message, 'Cannot use with KARVELO version 2');
    assert.equal(core.openLetterset(converted.bytes).form, 'KWV');
  });

  test('spacing values as lsspacing takes them on its command line', () => {
    const bytes = folder.read('sample.kv');
    const { tallest, spacing } = core.openLetterset(bytes);
    const cases = [
      ['abc', '', false, "character spacing: 'abc' is not a number: give a number from 0 to 255, or '' to keep it"],
      ['-5', '', false, "character spacing: '-5' is not a number"],
      ['256', '', false, 'character spacing: 256 is not from 0 to 255'],
      ['', '12abc', false, "dot height: '12abc' is not a number"],
      [' +20 ', '', true, 'character spacing 20, dot height'],
      ['', '1', true, `dot height 1 raised to ${tallest}, the height of the tallest glyph`],
      // A value given is written even when it is the letterset's own; none given, nothing.
      [String(spacing), '', true, `character spacing ${spacing}, dot height`],
      ['', '', false, ''],
    ];
    for (const [s, d, changed, note] of cases) {
      const result = core.changeSpacing(bytes, s, d);
      assert.equal(result.changed, changed, `${s} / ${d}`);
      if (note) assert.ok(result.notes.some((n) => n.startsWith(note)), result.notes.join('|'));
    }
  });

  test('font import refuses what lsfont refuses', () => {
    const junk = folder.read('junk.kv');
    const options = { size: '32', sizeIsDotHeight: false, codePage: '437', hinting: true };
    assert.equal(core.importFont(junk, { ...options, size: '12abc' }).message,
      'the size is a number of pixels per em from 1 to 2000');
    assert.equal(core.importFont(junk, { ...options, codePage: '1252' }).message,
      'the code pages are 437, 850 and latin1');
    assert.equal(core.importFont(junk, options).ok, false);
  });
});

describe('edited glyphs', () => {
  test('a dot set in each new-style form is kept, and every other record keeps its bytes', () => {
    for (const file of ['sample.kv', 'long.kv', 'kwv.kv']) {
      const bytes = folder.read(file);
      const opened = core.openLetterset(bytes);
      const glyph = opened.glyphs.find((g) => g.code === 65);
      const edited = withDot(glyph, glyph.width + 2, 0);
      const made = core.applyEdits(bytes, [edited], false);
      assert.equal(made.ok, true, file);
      const reopened = core.openLetterset(made.bytes);
      assert.equal(reopened.form, opened.form, file);
      for (const g of reopened.glyphs) {
        const before = opened.glyphs.find((o) => o.code === g.code);
        const expected = g.code === 65 ? edited : before;
        assert.equal(g.width, expected.width, `${file} ${g.code}`);
        assert.ok(sameBytes(g.bits, expected.bits), `${file} ${g.code}`);
      }
      // No edit: the same bytes.
      assert.ok(sameBytes(core.applyEdits(bytes, [], false).bytes, bytes), file);
    }
  });

  test('an old-style letterset stays old style while its cells hold the edit', () => {
    const bytes = folder.read('sample.v2');
    const opened = core.openLetterset(bytes);
    const glyph = opened.glyphs.find((g) => g.code === 65);
    const inside = withDot(glyph, 0, 0);
    const made = core.applyEdits(bytes, [inside], false);
    assert.equal(made.ok, true);
    const reopened = core.openLetterset(made.bytes);
    assert.equal(reopened.form, 'old style');
    assert.ok(dot(reopened.glyphs.find((g) => g.code === 65), 0, 0));

    const outside = withDot(glyph, opened.cellWidth + 3, 0);
    const refused = core.applyEdits(bytes, [outside], false);
    assert.equal(refused.ok, false);
    assert.equal(refused.needsKwv, true);
    assert.match(refused.message, /^the old style cannot hold code 65: its cells are/);
    const kwv = core.applyEdits(bytes, [outside], true);
    assert.equal(kwv.ok, true);
    const asKwv = core.openLetterset(kwv.bytes);
    assert.equal(asKwv.form, 'KWV');
    assert.ok(dot(asKwv.glyphs.find((g) => g.code === 65), opened.cellWidth + 3, 0));
  });

  test('an old-style glyph drawn below its cells grows them by a band of 8 rows', () => {
    const bytes = folder.read('sample.v2');
    const opened = core.openLetterset(bytes);
    const rows = 8 * opened.bandCount;
    const glyph = opened.glyphs.find((g) => g.code === 66);
    const made = core.applyEdits(bytes, [withDot(glyph, 2, rows)], false);
    assert.equal(made.ok, true, made.message);
    const grown = core.openLetterset(made.bytes);
    assert.deepEqual([grown.form, grown.bandCount, grown.dotHeight],
      ['old style', opened.bandCount + 1, rows + 1]);
    // Every other glyph keeps its dots, band for band.
    for (const g of opened.glyphs) {
      const now = grown.glyphs.find((n) => n.code === g.code);
      for (let y = 0; y < rows; ++y)
        for (let x = 0; x < g.width; ++x)
          assert.equal(dot(now, x, y), dot(g, x, y), `code ${g.code} at ${x}, ${y}`);
    }
    assert.ok(dot(grown.glyphs.find((g) => g.code === 66), 2, rows));
    folder.write('grown.v2', made.bytes);
    assert.match(folder.output('lsview', 'grown.v2'), new RegExp(`Dot height: ${rows + 1}\n`));
  });

  test('a glyph with no place or unsound rows is refused, the bytes untouched', () => {
    const bytes = folder.read('sample.kv');
    const cases = [
      [{ code: 200, rows: 1, width: 1, bits: new Uint8Array([0x80]) }, /code 200 has no record/],
      [{ code: 65, rows: 2, width: 9, bits: new Uint8Array([1, 2]) }, /rows are not whole/],
      [{ code: 65, rows: 256, width: 0, bits: new Uint8Array(0) }, /at most 255 rows of 320 dots/],
    ];
    for (const [glyph, message] of cases) {
      const made = core.applyEdits(bytes, [glyph], false);
      assert.equal(made.ok, false);
      assert.match(made.message, message);
    }
  });
});
