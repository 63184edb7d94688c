// SPDX-License-Identifier: GPL-2.0-or-later
// An open letterset and its history. A state holds the file's bytes as the programs made
// them, what the page read from them, and the glyphs changed since; each change pushes a
// new state, so undo and redo step through them. A state also records the step that made it:
// what it was and the glyph it changed, so that undo can show the glyph and say what it undid. The bytes of the changed glyphs are made
// only when they are needed: for saving and before a program works on the letterset.
const HISTORY_LIMIT = 200;

// `saved` false: a letterset the page made, which no file holds yet.
export function createDocument(name, bytes, letterset, handle = null, saved = true) {
  const state = { bytes, letterset, edits: new Map() };
  return { name, handle, history: [state], index: 0, saved: saved ? state : null };
}

export function current(doc) {
  return doc.history[doc.index];
}

export function glyphOf(doc, code) {
  const state = current(doc);
  return state.edits.get(code) ?? state.letterset.glyphs.find((g) => g.code === code) ?? null;
}

function push(doc, state) {
  current(doc).openStep = false;
  doc.history.splice(doc.index + 1);
  doc.history.push(state);
  if (doc.history.length > HISTORY_LIMIT) doc.history.shift();
  doc.index = doc.history.length - 1;
}

// A changed glyph, as a step of its own; `sameStep` adds it to the step that the last call
// made (the dots of one drag are undone together).
export function editGlyph(doc, glyph, sameStep = false, what = 'edit') {
  const state = current(doc);
  if (sameStep && state.openStep) {
    state.edits.set(glyph.code, glyph);
    return;
  }
  const edits = new Map(state.edits);
  edits.set(glyph.code, glyph);
  push(doc, { bytes: state.bytes, letterset: state.letterset, edits, openStep: true,
    step: { code: glyph.code, what } });
}

// The step that editGlyph started takes no more glyphs.
export function closeStep(doc) {
  current(doc).openStep = false;
}

// A letterset the programs made from this one (resized, converted, new values).
export function replaceLetterset(doc, bytes, letterset, what = 'change') {
  push(doc, { bytes, letterset, edits: new Map(), step: { code: null, what } });
}

// The last step made over again from new bytes (a glyph's edit that also raised the dot
// height), so that one undo takes back both.
export function amendStep(doc, bytes, letterset, what) {
  const state = current(doc);
  doc.history[doc.index] = { bytes, letterset, edits: new Map(),
    step: { code: state.step?.code ?? null, what } };
}

// What the current state's step was, for saying what an undo takes back.
export function lastStep(doc) {
  return current(doc).step ?? null;
}

export function hasEdits(doc) {
  return current(doc).edits.size > 0;
}

export function editList(doc) {
  return [...current(doc).edits.values()];
}

export function canUndo(doc) {
  return doc.index > 0;
}

export function canRedo(doc) {
  return doc.index < doc.history.length - 1;
}

// Both give the step they took back or made again, null when there was none.
export function undo(doc) {
  closeStep(doc);
  if (!canUndo(doc)) return null;
  const { step } = current(doc);
  --doc.index;
  return step ?? { code: null, what: 'change' };
}

export function redo(doc) {
  closeStep(doc);
  if (!canRedo(doc)) return null;
  ++doc.index;
  return current(doc).step ?? { code: null, what: 'change' };
}

export function isDirty(doc) {
  return current(doc) !== doc.saved;
}

export function markSaved(doc) {
  doc.saved = current(doc);
}

// The edits made part of the bytes, as a state of its own that the history need not keep
// apart from the one it replaces: it shows the same glyphs.
export function settle(doc, bytes, letterset) {
  const wasSaved = doc.saved === current(doc);
  const state = { bytes, letterset, edits: new Map(), step: current(doc).step };
  doc.history[doc.index] = state;
  if (wasSaved) doc.saved = state;
}

export function baseName(name) {
  const slash = Math.max(name.lastIndexOf('/'), name.lastIndexOf('\\'));
  const file = name.slice(slash + 1);
  const dot = file.lastIndexOf('.');
  return dot > 0 ? file.slice(0, dot) : file;
}
