// SPDX-License-Identifier: GPL-2.0-or-later
// The grid of a letterset's glyphs, one cell a glyph, and "Go to". The grid is one stop of
// the Tab key: the arrow keys, Home and End choose within it, and a typed character goes to
// its glyph.
import { $, app, say, tab } from './app.js';
import { codeLabel, codeOfText } from './codepage.js';
import { current, glyphOf } from './document.js';
import { cellSize, drawCell, sizeCell } from './drawing.js';

function zoom() {
  return Number($('zoom').value);
}

// A large letterset's cells are far more than a screen shows: each cell is sized at once
// and drawn when it comes into view, so opening or changing a letterset draws only what is
// seen.
const inView = new Set();
let cellWatch = null;

export function drawGridCell(cell) {
  const { doc } = tab();
  const code = Number(cell.dataset.code);
  const { letterset } = current(doc);
  const glyph = glyphOf(doc, code);
  const { columns, rows } = cellSize(letterset, glyph);
  const canvas = cell.querySelector('canvas');
  if (inView.has(cell)) {
    drawCell(canvas, letterset, glyph, columns, rows, zoom());
    cell.dataset.drawn = '';
  } else {
    sizeCell(canvas, columns, rows, zoom());
    delete cell.dataset.drawn;
  }
}

function watchCells() {
  const grid = $('grid');
  cellWatch = cellWatch ?? new IntersectionObserver((entries) => {
    if (!tab()) return;
    for (const { target, isIntersecting } of entries) {
      if (isIntersecting) inView.add(target);
      else inView.delete(target);
      if (isIntersecting && !('drawn' in target.dataset)) drawGridCell(target);
    }
  }, { root: grid, rootMargin: '200px' });
  cellWatch.disconnect();
  inView.clear();
  // The cells seen now are drawn before the page is shown; the watch takes the rest.
  const area = grid.getBoundingClientRect();
  const top = Math.max(area.top, 0) - 200;
  const bottom = Math.min(area.bottom, window.innerHeight) + 200;
  for (const cell of grid.children) {
    const box = cell.getBoundingClientRect();
    if (box.bottom >= top && box.top <= bottom) {
      inView.add(cell);
      drawGridCell(cell);
    }
    cellWatch.observe(cell);
  }
}

export function renderGrid() {
  const t = tab();
  const { letterset } = current(t.doc);
  $('grid').replaceChildren(...letterset.glyphs.map(({ code }) => {
    const cell = document.createElement('button');
    cell.type = 'button';
    cell.setAttribute('role', 'option');
    cell.dataset.code = String(code);
    cell.setAttribute('aria-label', `Glyph ${codeLabel(code)}`);
    cell.setAttribute('aria-selected', String(code === t.selected));
    cell.tabIndex = code === t.selected ? 0 : -1;
    const canvas = document.createElement('canvas');
    const label = document.createElement('span');
    label.textContent = codeLabel(code);
    cell.append(canvas, label);
    drawGridCell(cell);
    cell.addEventListener('click', () => app.hooks.select(code));
    return cell;
  }));
  watchCells();
}

export function cellOf(code) {
  return $('grid').querySelector(`[data-code="${code}"]`);
}

// The cell of the glyph chosen marked, and brought into the grid's view.
export function markSelected(code) {
  for (const cell of $('grid').children) {
    const chosen = Number(cell.dataset.code) === code;
    cell.setAttribute('aria-selected', String(chosen));
    cell.tabIndex = chosen ? 0 : -1;
  }
  cellOf(code)?.scrollIntoView({ block: 'nearest' });
}

// Goes to the glyph of a character or code; says so when the letterset has none.
function goTo(text, focusCell) {
  const t = tab();
  if (!t) return;
  const code = codeOfText(text);
  if (code === null) {
    say(`Go to: '${text}' is no character or code: give one character, a code from 0 to 255 or 0x and two hex digits`, true);
    return;
  }
  if (!glyphOf(t.doc, code)) {
    say(`Go to: ${t.doc.name} has no glyph for code ${code}`, true);
    return;
  }
  app.hooks.select(code);
  if (focusCell) cellOf(code)?.focus();
}

export function startGrid() {
  $('grid').addEventListener('keydown', (event) => {
    const steps = { ArrowLeft: -1, ArrowUp: -1, ArrowRight: 1, ArrowDown: 1 };
    const cells = [...$('grid').children];
    const at = cells.indexOf(event.target);
    if (at < 0) return;
    let to;
    if (event.key in steps) to = at + steps[event.key];
    else if (event.key === 'Home') to = 0;
    else if (event.key === 'End') to = cells.length - 1;
    else if (event.key.length === 1 && event.key !== ' ' && !event.ctrlKey && !event.metaKey &&
             !event.altKey) {
      event.preventDefault();
      goTo(event.key, true);
      return;
    } else return;
    event.preventDefault();
    const next = cells[Math.max(0, Math.min(cells.length - 1, to))];
    app.hooks.select(Number(next.dataset.code));
    next.focus();
  });
  $('go-to').addEventListener('keydown', (event) => {
    if (event.key !== 'Enter') return;
    event.preventDefault();
    goTo(event.target.value, false);
  });
  $('zoom').addEventListener('input', () => tab() && renderGrid());
}
