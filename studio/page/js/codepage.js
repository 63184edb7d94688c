// SPDX-License-Identifier: GPL-2.0-or-later
// The characters of a letterset's codes as the DOS machines showed them (code page 437).
const ABOVE_ASCII = { 127: '⌂', 128: 'Ç', 129: 'ü', 130: 'é', 131: 'â' };

export function characterOf(code) {
  if (code > 32 && code < 127) return String.fromCharCode(code);
  return ABOVE_ASCII[code] ?? '';
}

export function codeLabel(code) {
  const character = characterOf(code);
  return character ? `${code} ${character}` : `${code}`;
}

// The code that "Go to" reads in a character, a decimal code or a 0x code; null if none.
export function codeOfText(text) {
  if (text === ' ') return 32;
  const t = text.trim();
  if (/^0x[0-9a-f]{1,2}$/i.test(t)) return parseInt(t.slice(2), 16);
  if (/^[0-9]{2,3}$/.test(t)) return Number(t) <= 255 ? Number(t) : null;
  if ([...t].length !== 1) return null;
  if (t.charCodeAt(0) < 127) return t.charCodeAt(0);
  const found = Object.entries(ABOVE_ASCII).find(([, c]) => c === t);
  return found ? Number(found[0]) : null;
}
