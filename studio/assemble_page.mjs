// SPDX-License-Identifier: GPL-2.0-or-later
// assemble_page.mjs PAGE_FOLDER CORE_SCRIPT OUT.html: one self-contained page. A page opened
// from disk may load no other file, not even its own modules, so the modules under js/ are
// pasted in the order of their imports, each in a scope of its own that hands on what it
// exports; the compiled core goes in as a classic script before them.
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [pageFolder, coreScript, output] = process.argv.slice(2);
if (!output) {
  console.error('usage: assemble_page.mjs PAGE_FOLDER CORE_SCRIPT OUT.html');
  process.exit(2);
}

const importStatement = /^import\s*\{([^}]*)\}\s*from\s*'\.\/([\w-]+)\.js';[ \t]*$/gm;
const exported = /^export\s+(?:async\s+)?(?:function\*?|const|let|class)\s+([A-Za-z_$][\w$]*)/;

function moduleParts(name) {
  const imports = [];
  const exports = [];
  // An import, over one line or several, becomes the names taken from the module's scope.
  const source = readFileSync(join(pageFolder, 'js', `${name}.js`), 'utf8').replace(
    importStatement, (_, names, from) => {
      imports.push(from);
      return `const {${names.replace(/\s+/g, ' ')}} = module_${from.replace(/-/g, '_')};`;
    });
  const lines = source.split('\n').map((line) => {
    if (/^\s*(import|export)\b/.test(line) && !exported.test(line))
      throw new Error(`${name}.js: cannot paste this line: ${line}`);
    const exp = line.match(exported);
    if (exp) {
      exports.push(exp[1]);
      return line.replace(/^export\s+/, '');
    }
    return line;
  });
  return { imports, exports, body: lines.join('\n') };
}

// Depth first from main.js: every module after the ones it imports, each once.
const order = [];
const parts = new Map();
function visit(name, path) {
  if (path.includes(name)) throw new Error(`import cycle: ${[...path, name].join(' -> ')}`);
  if (parts.has(name)) return;
  const part = moduleParts(name);
  parts.set(name, part);
  for (const dep of part.imports) visit(dep, [...path, name]);
  order.push(name);
}
visit('main', []);

const script = order
  .map((name) => {
    const { body, exports } = parts.get(name);
    return `const module_${name.replace(/-/g, '_')} = (() => {\n${body}\nreturn { ${exports.join(', ')} };\n})();`;
  })
  .join('\n');

// Nothing in a script may close its element early.
const inline = (text) => text.replace(/<\/script/gi, '<\\/script');
const html = readFileSync(join(pageFolder, 'index.html'), 'utf8');
const css = readFileSync(join(pageFolder, 'style.css'), 'utf8');
const core = readFileSync(coreScript, 'utf8');
const pieces = {
  '<!-- style -->': `<style>\n${css}</style>`,
  '<!-- core -->': `<script>\n${inline(core)}\n</script>`,
  '<!-- modules -->': `<script type="module">\n${inline(script)}\n</script>`,
};
let page = html;
for (const [mark, piece] of Object.entries(pieces)) {
  if (!page.includes(mark)) throw new Error(`index.html lacks ${mark}`);
  page = page.replace(mark, () => piece);
}
writeFileSync(output, page);
