// SPDX-License-Identifier: GPL-2.0-or-later
// The side panel: the letterset's values, Set, the programs' buttons and the font import.
// Every program action says what it changed of the values a person sees.
import { $, act, app, say, setText, settledBytes, tab } from './app.js';
import { studioCore } from './core.js';
import {
  baseName, createDocument, current, glyphOf, hasEdits, replaceLetterset,
} from './document.js';
import { download, readFile } from './files.js';

function shownValues(doc) {
  const { letterset } = current(doc);
  if (!hasEdits(doc)) return letterset;
  let tallest = 0;
  let widest = 0;
  for (const glyph of letterset.glyphs) {
    const g = glyphOf(doc, glyph.code);
    tallest = Math.max(tallest, g.rows);
    widest = Math.max(widest, g.width);
  }
  return { ...letterset, tallest, widest };
}

export function renderValues() {
  const { doc } = tab();
  const v = shownValues(doc);
  const rows = [
    ['Form', v.form], ['Records', v.records], ['Dot height', v.dotHeight],
    ['Character spacing', v.spacing], ['Tallest glyph', v.tallest], ['Widest row', v.widest],
  ];
  if (v.form === 'old style') rows.push(['Cell width', v.cellWidth], ['Bands', v.bandCount]);
  const list = $('values');
  // Most edits change none of the values: the list is rewritten only where it differs.
  if (list.children.length !== rows.length * 2)
    list.replaceChildren(...rows.flatMap(() => [document.createElement('dt'),
      document.createElement('dd')]));
  rows.forEach(([name, value], i) => {
    setText(list.children[2 * i], name);
    setText(list.children[2 * i + 1], String(value));
  });
  $('spacing').value = String(v.spacing);
  $('dot-height').value = String(v.dotHeight);
}

// What a program changed of the values a person sees, in words.
function changesOf(before, after) {
  const parts = [];
  if (before.form !== after.form) parts.push(`the form ${before.form} became ${after.form}`);
  if (before.dotHeight !== after.dotHeight)
    parts.push(`dot height ${before.dotHeight} became ${after.dotHeight}` +
      (after.form === 'old style' && before.form !== 'old style'
        ? ': the old style counts bands of 8 rows' : ''));
  if (before.spacing !== after.spacing)
    parts.push(`character spacing ${before.spacing} became ${after.spacing}`);
  if (before.tallest !== after.tallest)
    parts.push(`the tallest glyph ${before.tallest} rows became ${after.tallest}`);
  return parts.length > 0 ? parts.join('; ') : 'the values are as they were';
}

// The name Save as offers after a change of style: the old style as ".v2", the new as ".kv".
function nameAfter(doc, before, after) {
  const old = (l) => l.form === 'old style';
  if (old(before) === old(after)) return '';
  doc.suggested = `${baseName(doc.name)}.${old(after) ? 'v2' : 'kv'}`;
  return `; Save as offers ${doc.suggested}`;
}

function takeResult(doc, bytes, what, said) {
  const before = current(doc).letterset;
  const after = studioCore().openLetterset(bytes);
  replaceLetterset(doc, bytes, after, what);
  app.hooks.renderAll();
  say(`${doc.name}: ${said ? `${said}; ` : ''}${what}: ${changesOf(before, after)}` +
    nameAfter(doc, before, after));
}

function runProgram(work, what) {
  const t = tab();
  if (!t) return;
  const bytes = settledBytes(t.doc);
  if (!bytes) return;
  const result = work(bytes);
  if (!result.ok) {
    say(`${t.doc.name}: ${result.message}`, true);
    return;
  }
  takeResult(t.doc, result.bytes, what, result.message);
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
  takeResult(t.doc, result.bytes, 'set', notes);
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
  const opened = studioCore().openLetterset(result.bytes);
  app.hooks.addTab(createDocument(name, result.bytes, opened, null, false));
  app.hooks.renderAll();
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
  app.hooks.renderAll();
  say(`${name}: written`);
}

export function startPrograms() {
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
}

