// SPDX-License-Identifier: GPL-2.0-or-later
// What every panel of the page shares: the open lettersets in tabs, the one shown, the
// glyph clipboard, the status line with its history, and the timing of every action up to
// the frame that shows it.
import { studioCore } from './core.js';
import { current, editList, hasEdits, settle } from './document.js';

export const $ = (id) => document.getElementById(id);

// tabs: { doc, selected }; hooks: the redraws that one panel asks of the others.
export const app = { tabs: [], active: -1, clipboard: null, hooks: {} };

// A text set only when it differs: an edit that leaves a text as it was costs no layout.
export function setText(element, text) {
  if (element.textContent !== text) element.textContent = text;
}

export function tab() {
  return app.active >= 0 ? app.tabs[app.active] : null;
}

const HISTORY_SHOWN = 100;

// The last thing done on the status line; every line said is kept in the history.
export function say(text, problem = false) {
  const status = $('status');
  status.textContent = text;
  status.title = text;
  status.classList.toggle('problem', problem);
  const line = document.createElement('li');
  line.textContent = text;
  if (problem) line.className = 'problem';
  const history = $('history');
  history.prepend(line);
  while (history.children.length > HISTORY_SHOWN) history.lastChild.remove();
}

export function startStatus() {
  const show = $('show-history');
  show.addEventListener('click', () => {
    const open = $('history').hidden;
    $('history').hidden = !open;
    show.setAttribute('aria-expanded', String(open));
  });
}

// After the next frame is on the screen: laid out and painted, not only worked out.
export function shown() {
  if (document.hidden) return Promise.resolve();
  return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
}

// Every action is timed up to the frame that shows it, so that the tests can read how long
// a person waits.
export async function act(name, work) {
  const started = performance.now();
  try {
    await work();
  } catch (error) {
    say(`${name}: ${error.message}`, true);
  }
  await shown();
  document.body.dataset.lastAction = name;
  document.body.dataset.lastMs = (performance.now() - started).toFixed(2);
  document.body.dataset.actions = String(Number(document.body.dataset.actions ?? 0) + 1);
}

// A stroke of the editor, timed from its first pointer event to the frame that shows its
// last change, counted apart from the actions.
export async function strokeDone(name, started) {
  // The page's own work apart, so that the figure can be told from the wait for the frame.
  document.body.dataset.strokeWorkMs = (performance.now() - started).toFixed(2);
  await shown();
  document.body.dataset.strokeTool = name;
  document.body.dataset.strokeMs = (performance.now() - started).toFixed(2);
  document.body.dataset.strokes = String(Number(document.body.dataset.strokes ?? 0) + 1);
}

// The letterset's bytes with its changed glyphs in them; null, with the reason said, when
// they cannot be made. An old-style letterset that cannot hold them offers the "KWV" form.
export function settledBytes(doc, kwv = false) {
  if (!hasEdits(doc)) return current(doc).bytes;
  const made = studioCore().applyEdits(current(doc).bytes, editList(doc), kwv);
  if (!made.ok) {
    if (made.needsKwv) {
      $('kwv-reason').textContent = `${doc.name}: ${made.message}.`;
      $('kwv-offer').hidden = false;
    }
    say(`${doc.name}: ${made.message}`, true);
    return null;
  }
  settle(doc, made.bytes, studioCore().openLetterset(made.bytes));
  return made.bytes;
}

