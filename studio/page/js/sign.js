// SPDX-License-Identifier: GPL-2.0-or-later
// The sign: the text typed set in the letterset shown, live, by lssign's own work, and the
// files lssign writes for the same letterset, text and gap; the letterset as the TrueType
// font that `lsfont export OUT.ttf` writes with the same gap.
import { $, act, app, say, settledBytes, shown, tab } from './app.js';
import { studioCore } from './core.js';
import { baseName } from './document.js';
import { download } from './files.js';

const KINDS = ['svg', 'dxf', 'plt'];
const PREVIEW_ROWS = 64; // CSS pixels the preview's dot height aims at, within its pane
let previewUrl = null;

function makeSign(kind) {
  const t = tab();
  const bytes = t && settledBytes(t.doc);
  if (!bytes) return null;
  return studioCore().makeSign(bytes, $('sign-text').value, { kind, ...shapeOptions() });
}

// What the sign and the font share: the gap between letters, the outlines, the code page.
function shapeOptions() {
  return { gap: $('sign-gap').value.trim(), smooth: $('sign-smooth').checked,
    codePage: $('code-page').value };
}

function showPicture(made, dotHeight) {
  const image = $('sign-preview');
  if (previewUrl) URL.revokeObjectURL(previewUrl);
  previewUrl = URL.createObjectURL(new Blob([made.bytes], { type: 'image/png' }));
  const px = Math.max(1, Math.floor(PREVIEW_ROWS / Math.max(dotHeight, 1)));
  image.src = previewUrl;
  image.style.width = `${made.width * px}px`;
  image.style.height = `${made.height * px}px`;
  image.hidden = false;
}

// The preview and the spacing it followed, or why there is none; nothing goes to the status,
// which keeps the last action.
export function renderSign() {
  const t = tab();
  if (!t) return;
  const made = $('sign-text').value === '' ? null : makeSign('png');
  for (const kind of KINDS) $(`export-${kind}`).disabled = !made?.ok;
  if (!made?.ok) {
    $('sign-preview').hidden = true;
    $('sign-rule').textContent = made ? `No sign: ${made.message}`
      : 'Type a text to see it set in the letterset; the exports need one.';
    return;
  }
  showPicture(made, app.hooks.dotHeight());
  $('sign-rule').textContent = `${made.width} x ${made.height} dots: ${made.rule}`;
}

function exportSign(kind) {
  const made = makeSign(kind);
  if (!made) return;
  const t = tab();
  if (!made.ok) {
    say(`Export ${kind.toUpperCase()}: ${made.message}`, true);
    return;
  }
  const name = `${baseName(t.doc.name)}.${kind}`;
  download(name, made.bytes, kind === 'svg' ? 'image/svg+xml' : 'application/octet-stream');
  say(`${name}: written, ${made.width} x ${made.height} dots; ${made.rule}`);
}

function exportFont() {
  const t = tab();
  const bytes = t && settledBytes(t.doc);
  if (!bytes) return;
  const made = studioCore().exportTrueType(bytes, t.doc.name, shapeOptions());
  if (!made.ok) {
    say(`Export TrueType: ${made.message}`, true);
    return;
  }
  const name = `${baseName(t.doc.name)}.ttf`;
  download(name, made.bytes, 'font/ttf');
  say(`${name}: written, ${made.bytes.length} bytes; ${made.message}`);
}

// Each key press redraws the preview, timed to the frame that shows it.
async function typed(started) {
  renderSign();
  await shown();
  document.body.dataset.signMs = (performance.now() - started).toFixed(2);
  document.body.dataset.signs = String(Number(document.body.dataset.signs ?? 0) + 1);
}

export function startSign() {
  for (const id of ['sign-text', 'sign-gap']) {
    let started = 0;
    $(id).addEventListener('keydown', () => { started = performance.now(); });
    $(id).addEventListener('input', () => typed(started || performance.now()));
  }
  $('sign-smooth').addEventListener('change', () => renderSign());
  for (const kind of KINDS)
    $(`export-${kind}`).addEventListener('click', () =>
      act(`export ${kind}`, () => exportSign(kind)));
  $('export-ttf').addEventListener('click', () => act('export ttf', exportFont));
}
