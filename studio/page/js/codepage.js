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
