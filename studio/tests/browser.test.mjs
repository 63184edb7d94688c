// SPDX-License-Identifier: GPL-2.0-or-later
// The page in headless Chromium, opened from disk with the network off: it is driven by the
// names a person or a screen reader meets, and every file it saves is compared byte for
// byte with what the native programs write.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { basename, dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';
import { loadCore, makeLettersets, pagePath, sameBytes, TRUETYPE, workFolder } from './fixtures.mjs';

let browser;
let folder;
let core;
const requests = [];
const figures = {};

before(async () => {
  folder = workFolder();
  makeLettersets(folder);
  core = await loadCore();
  browser = await chromium.launch({
    executablePath: process.env.LS_CHROMIUM,
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
});

after(async () => {
  await browser?.close();
  folder?.remove();
  const out = join(dirname(pagePath), 'studio-figures.json');
  writeFileSync(out, `${JSON.stringify(figures, null, 2)}\n`);
  console.log(`figures (ms, bytes) in ${out}:\n${JSON.stringify(figures, null, 2)}`);
});

// A fresh page, offline, each test with its own browser profile state. `init`, with its
// argument, runs in the page before the page's own scripts.
async function openStudio(init = null, arg = undefined) {
  const context = await browser.newContext({ offline: true, acceptDownloads: true,
    viewport: { width: 1280, height: 900 } });
  context.on('request', (request) => requests.push(request.url()));
  if (init) await context.addInitScript(init, arg);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  const started = Date.now();
  await page.goto(pathToFileURL(pagePath).href);
  await page.waitForSelector('body[data-ready]', { timeout: 5000 });
  figures.readyMs = Math.max(figures.readyMs ?? 0, Date.now() - started);
  page.errors = errors;
  return page;
}

const button = (page, name) => page.getByRole('button', { name, exact: true });

async function expectVisible(locator) {
  assert.equal(await locator.isVisible(), true);
}

// Does what `act` says and waits for the page to finish the action it starts.
async function action(page, act) {
  const before = Number(await page.evaluate(() => document.body.dataset.actions ?? 0));
  await act();
  await page.waitForFunction((n) => Number(document.body.dataset.actions ?? 0) > n, before);
  return {
    status: await page.locator('#status').textContent(),
    ms: Number(await page.evaluate(() => document.body.dataset.lastMs)),
  };
}

async function open(page, ...names) {
  return action(page, () => page.getByLabel('Open letterset').setInputFiles(
    names.map((name) => folder.path(name))));
}

// The bytes of the download that `act` starts.
async function downloaded(page, act) {
  const [download] = await Promise.all([page.waitForEvent('download'), act()]);
  return { name: download.suggestedFilename(),
    bytes: new Uint8Array(readFileSync(await download.path())) };
}

const saved = (page) => downloaded(page, () => button(page, 'Save').click());

// Clicks dot (x, y) of the editor.
async function clickDot(page, x, y) {
  const editor = page.locator('#editor');
  const { scale, ratio } = await editor.evaluate((canvas) => ({
    scale: Number(canvas.dataset.scale), ratio: canvas.clientWidth / canvas.width }));
  return action(page, async () => {
    await editor.click({ position: { x: (x + 0.5) * scale * ratio, y: (y + 0.5) * scale * ratio } });
    await page.evaluate(() => {
      document.body.dataset.actions = String(Number(document.body.dataset.actions ?? 0) + 1);
    });
  });
}

function dotOf(bytes, code, x, y) {
  const glyph = core.openLetterset(bytes).glyphs.find((g) => g.code === code);
  const stride = (glyph.width + 7) >> 3;
  return x < glyph.width && y < glyph.rows &&
    (glyph.bits[y * stride + (x >> 3)] & (0x80 >> (x & 7))) !== 0;
}

describe('the same bytes as the programs', () => {
  const cases = [
    ['Enlarge', 'sample.kv', (p) => button(p, 'Enlarge').click(),
      (f) => f.run('lsresize', 'sample.kv', 'out.kv')],
    ['Reduce', 'long.kv', (p) => button(p, 'Reduce').click(),
      (f) => f.run('lsresize', 'long.kv', 'out.kv', 'R')],
    ['Old style', 'sample.kv', (p) => button(p, 'Old style').click(),
      (f) => f.run('lsoldstyle', 'sample.kv', 'out.v2') || f.copy('out.v2', 'out.kv')],
    ['Old style falls back to "KWV"', 'wide.kv', (p) => button(p, 'Old style').click(),
      (f) => f.run('lsoldstyle', 'wide.kv', 'out.v2') || f.copy('out.v2', 'out.kv')],
    ['Set', 'sample.kv', async (p) => {
      await p.getByLabel('Character spacing').fill('22');
      await p.getByLabel('Dot height', { exact: true }).fill('30');
      await button(p, 'Set').click();
    }, (f) => f.copy('sample.kv', 'out.kv') || f.run('lsspacing', 'out.kv', '22', '30')],
    ['Set on the old style', 'sample.v2', async (p) => {
      await p.getByLabel('Character spacing').fill('9');
      await button(p, 'Set').click();
    }, (f) => f.copy('sample.v2', 'out.kv') || f.run('lsspacing', 'out.kv', '9', '')],
  ];
  for (const [name, input, click, native] of cases) {
    test(name, async () => {
      const page = await openStudio();
      await open(page, input);
      const { status } = await action(page, () => click(page));
      assert.equal(native(folder), 0, name);
      const { bytes } = await saved(page);
      assert.ok(sameBytes(bytes, folder.read('out.kv')), `${name}: ${status}`);
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });
  }

  test('Import font by size and by dot height', async () => {
    const page = await openStudio();
    await page.getByLabel('Font file').setInputFiles(TRUETYPE);
    const cases = [
      // size, size in, code page, hinting, lsfont's options
      ['32', 'em', '437', true, ['--size', '32']],
      ['40', 'rows', '437', true, ['--dot-height', '40']],
      ['17', 'rows', '850', false, ['--dot-height', '17', '--codepage', '850', '--no-hinting']],
    ];
    for (const [size, unit, codePage, hinting, options] of cases) {
      const name = options.join(' ');
      await page.getByLabel('Size', { exact: true }).fill(size);
      await page.getByLabel('Size in').selectOption(unit);
      await page.getByLabel('Code page').selectOption(codePage);
      await page.getByLabel('Hinting').setChecked(hinting);
      const { status } = await action(page, () => button(page, 'Import font').click());
      assert.equal(folder.run('lsfont', 'import', TRUETYPE, 'font.kv', ...options), 0, name);
      const imported = await saved(page);
      assert.equal(imported.name, 'DejaVuSans.kv', name);
      assert.ok(sameBytes(imported.bytes, folder.read('font.kv')), `${name}: ${status}`);
    }
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  test('Export BDF and PNG sheet', async () => {
    const page = await openStudio();
    await open(page, 'sample.kv');
    const bdf = await downloaded(page, () => button(page, 'Export BDF').click());
    assert.equal(folder.run('lsfont', 'export', 'sample.kv', 'out.bdf'), 0);
    assert.equal(bdf.name, 'sample.bdf');
    assert.ok(sameBytes(bdf.bytes, folder.read('out.bdf')));
    const png = await downloaded(page, () => button(page, 'PNG sheet').click());
    assert.equal(folder.run('lsview', 'sample.kv', '--png', 'out.png'), 0);
    assert.ok(sameBytes(png.bytes, folder.read('out.png')));
    await page.context().close();
  });
});

describe('editing', () => {
  test('a dot survives save and reopen; undo and redo, by button and by key', async () => {
    const page = await openStudio();
    await open(page, 'sample.kv');
    const original = folder.read('sample.kv');
    const was = dotOf(original, 33, 0, 0);
    await clickDot(page, 0, 0);
    const edited = (await saved(page)).bytes;
    assert.equal(dotOf(edited, 33, 0, 0), !was);
    assert.equal(core.applyEdits(edited, [], false).ok, true);

    await action(page, () => button(page, 'Undo').click());
    assert.ok(sameBytes((await saved(page)).bytes, original));
    await action(page, () => button(page, 'Redo').click());
    assert.ok(sameBytes((await saved(page)).bytes, edited));
    await page.locator('#editor').focus();
    await page.keyboard.press('Control+z');
    assert.ok(sameBytes((await saved(page)).bytes, original));
    await page.keyboard.press('Control+y');
    assert.ok(sameBytes((await saved(page)).bytes, edited));

    folder.write('edited.kv', edited);
    await open(page, 'edited.kv');
    assert.equal(await page.getByRole('tab').count(), 2);
    const reopened = await page.evaluate(() => document.getElementById('editor').dataset.scale);
    assert.ok(Number(reopened) > 0);
    assert.ok(sameBytes((await saved(page)).bytes, edited));
    await page.context().close();
  });

  test('a glyph copied from one letterset and pasted into another', async () => {
    const page = await openStudio();
    await open(page, 'sample.kv', 'long.kv');
    await page.getByRole('tab', { name: 'sample.kv' }).click();
    await page.getByRole('option', { name: 'Glyph 65 A' }).click();
    await button(page, 'Copy').click();
    await page.getByRole('tab', { name: 'long.kv' }).click();
    await page.getByRole('option', { name: 'Glyph 66 B' }).click();
    await action(page, () => button(page, 'Paste').click());
    const pasted = core.openLetterset((await saved(page)).bytes).glyphs.find((g) => g.code === 66);
    const source = core.openLetterset(folder.read('sample.kv')).glyphs.find((g) => g.code === 65);
    assert.ok(sameBytes(pasted.bits, source.bits));
    await page.context().close();
  });
});

// Headless Chromium cannot drive the native file pickers: these stand in for them, with
// handles that keep every file the page writes, in the order written.
function standInPickers({ name, bytes }) {
  const written = [];
  window.studioWritten = written;
  const handle = (fileName, content) => ({
    kind: 'file',
    name: fileName,
    getFile: async () => new File([content], fileName),
    createWritable: async () => {
      const parts = [];
      return {
        write: async (data) => parts.push(...new Uint8Array(data)),
        close: async () => written.push({ name: fileName, bytes: parts }),
      };
    },
  });
  window.showOpenFilePicker = async () => [handle(name, new Uint8Array(bytes))];
  window.showSaveFilePicker = async ({ suggestedName }) => {
    if (window.studioAbortSave) throw new DOMException('The user aborted a request.', 'AbortError');
    window.studioSuggested = suggestedName;
    return handle('renamed.kv', new Uint8Array());
  };
}

const writtenFiles = async (page) => (await page.evaluate(() => window.studioWritten))
  .map(({ name, bytes }) => ({ name, bytes: new Uint8Array(bytes) }));

describe('where the browser hands out file handles', () => {
  test('Save writes back into the file opened, Save as into the one chosen', async () => {
    const page = await openStudio(standInPickers,
      { name: 'sample.kv', bytes: [...folder.read('sample.kv')] });
    const downloads = [];
    page.on('download', (download) => downloads.push(download.suggestedFilename()));
    await action(page, () => button(page, 'Open to save in place').click());
    assert.equal(await page.getByRole('tab').textContent(), 'sample.kv');

    await action(page, () => button(page, 'Enlarge').click());
    await action(page, () => button(page, 'Save').click());
    assert.equal(folder.run('lsresize', 'sample.kv', 'big-sample.kv'), 0);
    let written = await writtenFiles(page);
    assert.deepEqual(written.map((w) => w.name), ['sample.kv']);
    assert.ok(sameBytes(written[0].bytes, folder.read('big-sample.kv')));

    // A Save as given up writes nothing and leaves the change unsaved.
    await page.getByLabel('Character spacing').fill('30');
    await action(page, () => button(page, 'Set').click());
    await page.evaluate(() => { window.studioAbortSave = true; });
    await action(page, () => button(page, 'Save as').click());
    assert.equal((await writtenFiles(page)).length, 1);
    assert.equal(await page.getByRole('tab').textContent(), '• sample.kv');

    await page.evaluate(() => { window.studioAbortSave = false; });
    await action(page, () => button(page, 'Save as').click());
    assert.equal(await page.evaluate(() => window.studioSuggested), 'sample.kv');
    assert.equal(await page.getByRole('tab').textContent(), 'renamed.kv');
    assert.equal(folder.run('lsspacing', 'big-sample.kv', '30', ''), 0);
    written = await writtenFiles(page);
    assert.deepEqual(written.map((w) => w.name), ['sample.kv', 'renamed.kv']);
    assert.ok(sameBytes(written[1].bytes, folder.read('big-sample.kv')));

    // From now on Save goes to the file chosen.
    await clickDot(page, 0, 0);
    await action(page, () => button(page, 'Save').click());
    written = await writtenFiles(page);
    assert.deepEqual(written.map((w) => w.name), ['sample.kv', 'renamed.kv', 'renamed.kv']);
    assert.equal(dotOf(written[2].bytes, 33, 0, 0), !dotOf(written[1].bytes, 33, 0, 0));
    assert.deepEqual(downloads, []);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
});

describe('leaving the page', () => {
  // What was done before leaving, and whether the page asks first.
  const cases = [
    ['nothing changed', async () => {}, false],
    ['a dot changed', (page) => clickDot(page, 1, 1), true],
    ['a dot changed and saved', async (page) => {
      await clickDot(page, 1, 1);
      await saved(page);
    }, false],
    ['a dot changed and undone', async (page) => {
      await clickDot(page, 1, 1);
      await action(page, () => button(page, 'Undo').click());
    }, false],
    ['a letterset enlarged', (page) => action(page, () => button(page, 'Enlarge').click()), true],
  ];
  for (const [name, work, asks] of cases) {
    test(name, async () => {
      const page = await openStudio();
      await open(page, 'sample.kv');
      // A click first: Chromium asks only on a page that the user has touched.
      await page.getByRole('option', { name: 'Glyph 66 B' }).click();
      await work(page);
      const left = page.waitForEvent('close').then(() => null);
      const asked = page.waitForEvent('dialog');
      await page.close({ runBeforeUnload: true });
      const dialog = await Promise.race([left, asked]);
      assert.equal(dialog?.type() ?? null, asks ? 'beforeunload' : null, name);
      if (dialog) await dialog.dismiss();
      // A page closed while the context goes (Chromium under load) has nothing left to
      // check: what it asked is settled above.
      await page.context().close().catch(() => {});
    });
  }
});

describe('by keyboard', () => {
  test('Tab reaches every control, and each has a visible label', async () => {
    const page = await openStudio();
    await open(page, 'sample.kv', 'long.kv');
    // Undo, Redo and Paste are off until there is something for them to do.
    await clickDot(page, 0, 0);
    await clickDot(page, 1, 0);
    await action(page, () => button(page, 'Undo').click());
    await button(page, 'Copy').click();

    // From the top of the page, round once.
    await page.getByRole('heading', { name: 'Letterset studio' }).click();
    const seen = [];
    for (let i = 0; i < 120; ++i) {
      await page.keyboard.press('Tab');
      const id = await page.evaluate(() => {
        const el = document.activeElement;
        if (!el || el === document.body) return null;
        window.reachedCount = (window.reachedCount ?? 0) + 1;
        el.dataset.reached ??= String(window.reachedCount);
        return el.dataset.reached;
      });
      if (id === null || seen.includes(id)) break;
      seen.push(id);
    }

    // Every control shown and usable is reached, and a person can read what it is.
    const unreached = await page.evaluate(() => {
      const visibleText = (el) => (el && el.checkVisibility() ? el.innerText.trim() : '');
      const labelOf = (el) => {
        if (el.labels?.length) return [...el.labels].map(visibleText).join(' ').trim();
        const by = el.getAttribute('aria-labelledby');
        if (by) return by.split(' ').map((id) => visibleText(document.getElementById(id))).join(' ').trim();
        return visibleText(el);
      };
      return [...document.querySelectorAll('button, input, select, [tabindex]')]
        .filter((el) => el.checkVisibility() && !el.disabled && el.tabIndex >= 0)
        .map((el) => ({ id: el.id || el.outerHTML.slice(0, 60), reached: 'reached' in el.dataset,
          label: labelOf(el) }))
        .filter(({ reached, label }) => !reached || !label);
    });
    assert.deepEqual(unreached, []);

    const controls = [
      ...['Enlarge', 'Reduce', 'Old style', 'Save', 'Save as', 'Undo', 'Redo', 'Import font',
        'Export BDF', 'PNG sheet', 'Set'].map((name) => [name, button(page, name)]),
      ...['Open letterset', 'Font file', 'Size', 'Dot height', 'Character spacing']
        .map((name) => [name, page.getByLabel(name, { exact: true })]),
    ];
    for (const [name, control] of controls)
      assert.ok(await control.evaluate((el) => 'reached' in el.dataset), name);
    await page.context().close();
  });

  test('the grid is one stop, its glyphs chosen by the arrow keys', async () => {
    const page = await openStudio();
    await open(page, 'sample.kv');
    await page.getByRole('option', { name: 'Glyph 66 B' }).click();
    await page.keyboard.press('ArrowRight');
    assert.equal(await page.locator('#editor-title').textContent(), 'Glyph 67 C');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowLeft');
    assert.equal(await page.locator('#editor-title').textContent(), 'Glyph 65 A');
    const stops = await page.locator('#grid button:not([tabindex="-1"])').count();
    assert.equal(stops, 1);
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')),
      'Glyph 65 A');
    // Space on the editor's cursor turns a dot; Ctrl+Z takes it back.
    await page.locator('#editor').focus();
    await page.keyboard.press('Space');
    assert.equal(await button(page, 'Undo').isDisabled(), false);
    await page.keyboard.press('Control+z');
    assert.equal(await button(page, 'Undo').isDisabled(), true);
    await page.context().close();
  });
});

describe('an edited old-style letterset', () => {
  test('saved old style while its cells hold the edit, else in the "KWV" form when asked', async () => {
    const page = await openStudio();
    await open(page, 'sample.v2');
    await clickDot(page, 0, 0);
    const inside = (await saved(page)).bytes;
    assert.equal(core.openLetterset(inside).form, 'old style');
    assert.equal(dotOf(inside, 33, 0, 0), !dotOf(folder.read('sample.v2'), 33, 0, 0));

    const { cellWidth } = core.openLetterset(inside);
    for (let i = 0; i <= cellWidth; ++i) await button(page, 'Shift right').click();
    const { status } = await action(page, () => button(page, 'Save').click());
    assert.match(status, /the old style cannot hold code 33: its cells are/);
    const kwv = await downloaded(page, () => button(page, 'Save in the KWV form').click());
    assert.equal(core.openLetterset(kwv.bytes).form, 'KWV');
    await page.context().close();
  });
});

describe('refusals', () => {
  test('a refused spacing says why and changes nothing', async () => {
    const page = await openStudio();
    await open(page, 'sample.kv');
    await page.getByLabel('Character spacing').fill('abc');
    const { status } = await action(page, () => button(page, 'Set').click());
    assert.match(status, /character spacing: 'abc' is not a number: give a number from 0 to 255/);
    assert.equal(await button(page, 'Undo').isDisabled(), true);
    assert.ok(sameBytes((await saved(page)).bytes, folder.read('sample.kv')));
    await page.context().close();
  });

  test('a junk file gets the programs\' message and opens no tab', async () => {
    const page = await openStudio();
    const { status } = await open(page, 'junk.kv');
    assert.equal(status, "junk.kv: Incorrect letterset format: not a letterset: starts with 'junk'");
    assert.equal(await page.getByRole('tab').count(), 0);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
});

describe('on the largest letterset', () => {
  test('every action, timed in the page', async () => {
    const page = await openStudio();
    figures.pageBytes = readFileSync(pagePath).length;
    figures.openMs = (await open(page, 'big.kv')).ms;
    await clickDot(page, 3, 3);
    await page.waitForFunction(() => 'strokeMs' in document.body.dataset);
    figures.dotEditMs = Number(await page.evaluate(() => document.body.dataset.strokeMs));
    figures.saveMs = (await action(page, () => saved(page))).ms;
    figures.enlargeMs = (await action(page, () => button(page, 'Enlarge').click())).ms;
    await action(page, () => button(page, 'Undo').click());
    figures.oldStyleMs = (await action(page, () => button(page, 'Old style').click())).ms;
    await page.getByLabel('Font file').setInputFiles(TRUETYPE);
    await page.getByLabel('Size', { exact: true }).fill('200');
    figures.import200Ms = (await action(page, () => button(page, 'Import font').click())).ms;
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
});

// -- the editor's tools -------------------------------------------------------------------

// The dots of one glyph as lsview draws them with --ascii, read back from saved bytes.
function asciiGlyph(bytes, code) {
  folder.write('drawn.kv', bytes);
  const text = folder.output('lsview', 'drawn.kv', String(code), '--ascii');
  const lines = text.split('\n');
  const from = lines.findIndex((line) => /^Character .* rows$/.test(line)) + 1;
  const rows = [];
  for (let i = from; i < lines.length && /^[#.]+$/.test(lines[i]); ++i) rows.push(lines[i]);
  return rows;
}

// The set dots of a picture, as "x,y" strings: pictures of other widths compare alike.
function dotsOf(rows) {
  const dots = [];
  rows.forEach((row, y) => [...row].forEach((c, x) => c === '#' && dots.push(`${x},${y}`)));
  return dots.sort();
}

// The page's point of the middle of dot (x, y) of the editor.
async function dotPoint(page, x, y) {
  const editor = page.getByLabel('Glyph editor');
  const box = await editor.boundingBox();
  const px = Number(await editor.getAttribute('data-dot-px'));
  return { x: box.x + (x + 0.5) * px, y: box.y + (y + 0.5) * px };
}

const painted = (page) =>
  page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0))));

// A stroke through the dots given, one pointer sample each; Shift held when asked.
async function stroke(page, dots, shift = false) {
  const points = [];
  for (const [x, y] of dots) points.push(await dotPoint(page, x, y));
  if (shift) await page.keyboard.down('Shift');
  await page.mouse.move(points[0].x, points[0].y);
  await page.mouse.down();
  for (const p of points.slice(1)) await page.mouse.move(p.x, p.y, { steps: 1 });
  await page.mouse.up();
  if (shift) await page.keyboard.up('Shift');
  await painted(page);
}

const tool = (page, name) => button(page, name).click();

// A tool chosen and used by the keyboard alone: its button pressed with Enter, then the keys
// given pressed in the editor, each waited for to the frame.
async function keys(page, name, ...presses) {
  await button(page, name).focus();
  await page.keyboard.press('Enter');
  await page.getByLabel('Glyph editor').focus();
  for (const key of presses) {
    await page.keyboard.press(key);
    await painted(page);
  }
}

describe('drawing tools, read back with lsview', () => {
  // Each on glyph 103 g of the sample, cleared first: the tools pressed and strokes made,
  // and the dots lsview finds in what is saved.
  const cases = [
    ['a line', async (p) => {
      await tool(p, 'Line');
      await stroke(p, [[0, 0], [2, 3], [4, 2]]);
    }, ['#....', '.##..', '...##']],
    ['a rectangle', async (p) => {
      await tool(p, 'Rectangle');
      await stroke(p, [[0, 1], [4, 3]]);
    }, ['.....', '#####', '#...#', '#####']],
    ['a filled rectangle (Shift)', async (p) => {
      await tool(p, 'Rectangle');
      await stroke(p, [[1, 0], [3, 2]], true);
    }, ['.###', '.###', '.###']],
    ['a fill of the inside of a rectangle', async (p) => {
      await tool(p, 'Rectangle');
      await stroke(p, [[0, 0], [4, 4]]);
      await tool(p, 'Fill');
      await stroke(p, [[2, 2]]);
    }, ['#####', '#####', '#####', '#####', '#####']],
    ['a selection moved with the mouse', async (p) => {
      await tool(p, 'Rectangle');
      await stroke(p, [[0, 0], [1, 1]], true);
      await tool(p, 'Select');
      await stroke(p, [[0, 0], [1, 1]]);
      await stroke(p, [[0, 0], [2, 1], [3, 2]]);
    }, ['.....', '.....', '...##', '...##']],
    ['a selection moved with the arrow keys', async (p) => {
      await tool(p, 'Rectangle');
      await stroke(p, [[0, 0], [1, 0]], true);
      await tool(p, 'Select');
      await stroke(p, [[0, 0], [1, 0]]);
      await p.keyboard.press('ArrowDown');
      await p.keyboard.press('ArrowRight');
    }, ['...', '.##']],
    ['a selection made, cut and pasted by keys alone', async (p) => {
      await p.getByLabel('Glyph editor').focus();
      await p.keyboard.press('Space');
      await p.keyboard.press('ArrowRight');
      await p.keyboard.press('Space');
      await tool(p, 'Select');
      await p.getByLabel('Glyph editor').focus();
      await p.keyboard.press('ArrowLeft');
      await p.keyboard.press('Shift+ArrowRight');
      await action(p, () => p.keyboard.press('Control+x'));
      await p.keyboard.press('ArrowDown');
      await p.keyboard.press('ArrowDown');
      await action(p, () => p.keyboard.press('Control+v'));
    }, ['..', '..', '##']],
    ['a line by keys alone', async (p) => {
      await keys(p, 'Line', 'ArrowDown', 'Space', 'ArrowRight', 'ArrowRight', 'ArrowRight',
        'ArrowDown', 'Space');
    }, ['....', '##..', '..##']],
    ['a rectangle by keys alone', async (p) => {
      await keys(p, 'Rectangle', 'Space', 'ArrowRight', 'ArrowRight', 'ArrowDown', 'ArrowDown',
        'Space');
    }, ['###', '#.#', '###']],
    ['a filled rectangle by keys alone (Shift)', async (p) => {
      await keys(p, 'Rectangle', 'ArrowRight', 'Space', 'ArrowRight', 'ArrowDown',
        'Shift+Space');
    }, ['.##', '.##']],
    ['a fill by keys alone, inside a key-drawn rectangle, then undone by key', async (p) => {
      await keys(p, 'Rectangle', 'Space', 'ArrowRight', 'ArrowRight', 'ArrowRight',
        'ArrowDown', 'ArrowDown', 'ArrowDown', 'Space');
      await keys(p, 'Fill', 'ArrowLeft', 'ArrowLeft', 'ArrowUp', 'ArrowUp', 'Space');
      assert.match(await p.locator('#editor-cursor').textContent(), /^filled from row 1, column 1/);
      await keys(p, 'Fill', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'Space');
      await action(p, () => p.keyboard.press('Control+z'));
    }, ['####', '####', '####', '####']],
    ['a selection cut and pasted', async (p) => {
      await tool(p, 'Line');
      await stroke(p, [[0, 0], [0, 2]]);
      await tool(p, 'Select');
      await stroke(p, [[0, 0], [0, 2]]);
      await action(p, () => button(p, 'Cut').click());
      await stroke(p, [[3, 1], [3, 1]]);
      await action(p, () => button(p, 'Paste').click());
    }, ['....', '...#', '...#', '...#']],
  ];
  for (const [name, draw, expected] of cases) {
    test(name, async () => {
      const page = await openStudio();
      await open(page, 'sample.kv');
      await page.getByLabel('Go to').fill('g');
      await page.getByLabel('Go to').press('Enter');
      await action(page, () => button(page, 'Clear').click());
      await draw(page);
      const rows = asciiGlyph((await saved(page)).bytes, 103);
      assert.deepEqual(dotsOf(rows), dotsOf(expected), `${name}:\n${rows.join('\n')}`);
      assert.equal(await button(page, 'Line').getAttribute('aria-pressed'),
        String(name.startsWith('a line')));
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });
  }

  test('dots drawn one by one leave the editor as drawing it whole does', async () => {
    const page = await openStudio();
    await open(page, 'sample.kv');
    await page.getByLabel('Go to').fill('g');
    await page.getByLabel('Go to').press('Enter');
    const editor = page.getByLabel('Glyph editor');
    // Beside the blue edge of a space and the red one of the dot height, the cursor moved on.
    await editor.focus();
    await keys(page, 'Pencil', ...Array(4).fill('ArrowRight'), 'Space', 'ArrowRight', 'Space',
      ...Array(15).fill('ArrowDown'), 'ArrowLeft', 'ArrowLeft', 'Space', 'ArrowUp',
      'ArrowRight', 'Space', 'ArrowUp');
    const byDots = await editor.evaluate((canvas) => canvas.toDataURL());
    // A mark dropped: drawn whole again, twice.
    await keys(page, 'Line', 'Space', 'Escape');
    assert.equal(await editor.evaluate((canvas) => canvas.toDataURL()), byDots);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  test('a fast stroke of two samples sets every dot between them', async () => {
    const page = await openStudio();
    await open(page, 'sample.kv');
    await page.getByRole('option', { name: 'Glyph 77 M' }).click();
    const before = asciiGlyph(folder.read('sample.kv'), 77);
    await stroke(page, [[0, 0], [15, 0]]);
    const after = asciiGlyph((await saved(page)).bytes, 77);
    assert.deepEqual(after, ['#'.repeat(16), ...before.slice(1).map((r) => r.padEnd(16, '.'))]);
    await page.context().close();
  });

  test('the editor keeps its dot size through a stroke that widens the glyph', async () => {
    const page = await openStudio();
    await open(page, 'sample.kv');
    await page.getByRole('option', { name: 'Glyph 33 !' }).click();
    const px = await page.getByLabel('Glyph editor').getAttribute('data-dot-px');
    const start = await dotPoint(page, 0, 0);
    await page.mouse.move(start.x, start.y);
    await page.mouse.down();
    for (let x = 1; x <= 12; ++x) {
      const p = await dotPoint(page, x, 0);
      await page.mouse.move(p.x, p.y);
      assert.equal(await page.getByLabel('Glyph editor').getAttribute('data-dot-px'), px);
    }
    await page.mouse.up();
    const rows = asciiGlyph((await saved(page)).bytes, 33);
    assert.equal(rows[0], '#'.repeat(13));
    await page.context().close();
  });
});

describe('the rules the programs keep', () => {
  test('a taller glyph pasted raises the dot height, and undo takes both back', async () => {
    const page = await openStudio();
    await open(page, 'rows30.kv', 'rows20.kv');
    await page.getByRole('tab', { name: 'rows30.kv' }).click();
    await page.getByRole('option', { name: 'Glyph 65 A' }).click();
    await action(page, () => button(page, 'Copy').click());
    await page.getByRole('tab', { name: 'rows20.kv' }).click();
    await page.getByRole('option', { name: 'Glyph 66 B' }).click();
    const { status } = await action(page, () => button(page, 'Paste').click());
    assert.match(status, /glyph 66 B is 30 rows tall: dot height 20 became 30/);
    const raised = (await saved(page)).bytes;
    assert.match(folder.output('lsview', (folder.write('raised.kv', raised), 'raised.kv')),
      /Dot height: 30\n/);
    assert.equal(await page.locator('#values').getByText('30', { exact: true }).count() > 0, true);

    await page.getByRole('option', { name: 'Glyph 70 F' }).click();
    const undone = await action(page, () => button(page, 'Undo').click());
    assert.match(undone.status, /undid paste; dot height 20 became 30 on glyph 66 B/);
    assert.equal(await page.getByRole('option', { name: 'Glyph 66 B' })
      .getAttribute('aria-selected'), 'true');
    assert.ok(sameBytes((await saved(page)).bytes, folder.read('rows20.kv')));
    await page.context().close();
  });

  test('a dot drawn below an old-style cell adds a band of 8 rows and raises the dot height', async () => {
    const page = await openStudio();
    await open(page, 'sample.v2');
    await page.getByRole('option', { name: 'Glyph 66 B' }).click();
    await stroke(page, [[2, 16]]);
    assert.match(await page.locator('#status').textContent(),
      /glyph 66 B is 17 rows tall: dot height 16 became 17, the cells 2 bands of 8 rows became 3/);
    folder.write('grown.v2', (await saved(page)).bytes);
    assert.match(folder.output('lsview', 'grown.v2'), /Cell: 16 dots x 3 bands\nDot height: 17\n/);
    await page.context().close();
  });

  test('undo by key selects the glyph it changes and says so', async () => {
    const page = await openStudio();
    await open(page, 'sample.kv');
    await page.getByRole('option', { name: 'Glyph 65 A' }).click();
    await clickDot(page, 0, 0);
    await page.getByRole('option', { name: 'Glyph 66 B' }).click();
    await action(page, () => page.keyboard.press('Control+z'));
    assert.equal(await page.getByRole('option', { name: 'Glyph 65 A' })
      .getAttribute('aria-selected'), 'true');
    assert.equal(await page.locator('#editor-title').textContent(), 'Glyph 65 A');
    assert.match(await page.locator('#status').textContent(), /undid pencil on glyph 65 A/);
    await page.context().close();
  });

  test('Old style says what changed, and Save as offers the .v2 name', async () => {
    const page = await openStudio(standInPickers, { name: 'x', bytes: [] });
    await open(page, 'sample.kv');
    const { status } = await action(page, () => button(page, 'Old style').click());
    assert.match(status, /the form KWs became old style/);
    assert.match(status, /Save as offers sample\.v2/);
    await action(page, () => button(page, 'Save as').click());
    assert.equal(await page.evaluate(() => window.studioSuggested), 'sample.v2');

    // The programs' own change of the dot height, said with its reason.
    folder.run('lssample', 'rows48.kv', '--height', '48');
    await open(page, 'rows48.kv');
    const reduced = await action(page, () => button(page, 'Reduce').click());
    assert.match(reduced.status, /^rows48\.kv: reduced: dot height 48 became 24/);
    const converted = await action(page, () => button(page, 'Old style').click());
    assert.equal(folder.run('lsresize', 'rows48.kv', 'rows24.kv', 'R'), 0);
    assert.equal(folder.run('lsoldstyle', 'rows24.kv', 'rows24.v2'), 0);
    const { dotHeight } = core.openLetterset(folder.read('rows24.v2'));
    assert.match(converted.status, new RegExp(
      `dot height 24 became ${dotHeight}: the old style counts bands of 8 rows`));
    await page.context().close();
  });
});

describe('finding one\'s way', () => {
  test('Go to takes a character, a code or a 0x code; the grid takes a typed character', async () => {
    const page = await openStudio();
    await open(page, 'sample.kv');
    const selected = () => page.locator('#grid [aria-selected=true]').getAttribute('aria-label');
    for (const [typed, glyph] of [['g', 'Glyph 103 g'], ['0x41', 'Glyph 65 A'],
      ['66', 'Glyph 66 B'], ['7', 'Glyph 55 7']]) {
      await page.getByLabel('Go to').fill(typed);
      await page.getByLabel('Go to').press('Enter');
      assert.equal(await selected(), glyph, typed);
    }
    await page.getByLabel('Go to').fill('300');
    await page.getByLabel('Go to').press('Enter');
    assert.match(await page.locator('#status').textContent(), /Go to: '300' is no character/);
    await page.getByRole('option', { name: 'Glyph 55 7' }).focus();
    await page.keyboard.press('z');
    assert.equal(await selected(), 'Glyph 122 z');
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')),
      'Glyph 122 z');
    await page.context().close();
  });

  test('a tab closes, asking first when it holds a change', async () => {
    const page = await openStudio();
    await open(page, 'sample.kv', 'long.kv');
    await clickDot(page, 0, 0);
    const asked = [];
    page.on('dialog', (dialog) => {
      asked.push(dialog.message());
      return asked.length === 1 ? dialog.dismiss() : dialog.accept();
    });
    await action(page, () => button(page, 'Close long.kv').click());
    assert.equal(await page.getByRole('tab').count(), 2);
    await action(page, () => button(page, 'Close long.kv').click());
    assert.deepEqual(asked, Array(2).fill('long.kv has changes that are not saved. Close it?'));
    await action(page, () => button(page, 'Close sample.kv').click());
    assert.equal(await page.getByRole('tab').count(), 0);
    assert.equal(await button(page, 'Save').isDisabled(), true);
    await page.context().close();
  });

  test('New makes a blank letterset that saves and reads back', async () => {
    const page = await openStudio();
    await action(page, () => button(page, 'New').click());
    const { name, bytes } = await saved(page);
    assert.equal(name, 'new1.kv');
    folder.write('new1.kv', bytes);
    assert.match(folder.output('lsview', 'new1.kv'), /Records: 100 \(99 glyphs\)\nDot height: 20\n/);
    await page.context().close();
  });
});

describe('the sign', () => {
  test('set live in the preview, with the spacing lssign says it follows', async () => {
    const page = await openStudio();
    await open(page, 'sample.kv');
    assert.equal(await page.getByRole('img', { name: 'Sign preview' }).count(), 0);
    assert.equal(await button(page, 'Export SVG').isDisabled(), true);
    const before = Number(await page.evaluate(() => document.body.dataset.signs ?? 0));
    await page.getByLabel('Sign text').pressSequentially('Sign 40: the quick brown fox jumps over!');
    await page.waitForFunction((n) => Number(document.body.dataset.signs) >= n + 40, before);
    figures.signPreview40Ms = Number(await page.evaluate(() => document.body.dataset.signMs));
    await expectVisible(page.getByRole('img', { name: 'Sign preview' }));
    const note = folder.notes('lssign', 'sample.kv', 'said.svg',
      'Sign 40: the quick brown fox jumps over!');
    const rule = await page.locator('#sign-rule').textContent();
    assert.ok(note.includes(rule.replace(/^\d+ x \d+ dots: /, '')), `${rule}\n${note}`);
    await page.setViewportSize({ width: 1280, height: 720 });
    await page.getByLabel('Go to').fill('g');
    await page.getByLabel('Go to').press('Enter');
    await painted(page);
    await page.screenshot({ path: join(dirname(pagePath), 'studio-screenshot.png') });
    await page.getByLabel('Sign text').fill('Sign \u00e9\u00e9\u4e2d');
    assert.match(await page.locator('#sign-rule').textContent(), /^No sign: lacks "中"/);
    assert.equal(await button(page, 'Export DXF').isDisabled(), true);
    await page.context().close();
  });

  // The button, the gap and Smooth: each file as lssign (a sign) or lsfont (the font) writes
  // it for the same letterset, text and gap.
  const cases = [
    ['SVG', '', false], ['DXF', '3', false], ['PLT', '0', true], ['SVG', '7', true],
    ['TrueType', '', false], ['TrueType', '2', true],
  ];
  for (const [kind, gap, smooth] of cases) {
    const name = `Export ${kind} with the gap ${gap || 'by default'}${smooth ? ', smooth' : ''}`;
    test(name, async () => {
      const page = await openStudio();
      await open(page, 'long.kv');
      await page.getByLabel('Sign text').fill('Hello, sign-maker');
      await page.getByLabel('Gap').fill(gap);
      await page.getByLabel('Smooth').setChecked(smooth);
      const file = await downloaded(page, () => button(page, `Export ${kind}`).click());
      const ext = { SVG: 'svg', DXF: 'dxf', PLT: 'plt', TrueType: 'ttf' }[kind];
      assert.equal(file.name, `long.${ext}`);
      const options = [...(gap ? ['--gap', gap] : []), ...(smooth ? ['--smooth'] : [])];
      const args = kind === 'TrueType' ? ['lsfont', 'export', 'long.kv', 'out.ttf', ...options]
        : ['lssign', 'long.kv', `out.${ext}`, 'Hello, sign-maker', ...options];
      assert.equal(folder.run(...args), 0);
      assert.ok(sameBytes(file.bytes, folder.read(`out.${ext}`)), args.join(' '));
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });
  }

  test('a sign of an edited glyph has the edit in it', async () => {
    const page = await openStudio();
    await open(page, 'sample.kv');
    await page.getByRole('option', { name: 'Glyph 65 A' }).click();
    await clickDot(page, 0, 0);
    await page.getByLabel('Sign text').fill('AA');
    const file = await downloaded(page, () => button(page, 'Export SVG').click());
    folder.write('edited.kv', (await saved(page)).bytes);
    assert.equal(folder.run('lssign', 'edited.kv', 'out.svg', 'AA'), 0);
    assert.ok(sameBytes(file.bytes, folder.read('out.svg')));
    await page.context().close();
  });
});

describe('a sign maker\'s first minutes, at 1280x720', () => {
  test('g redrawn, part of it moved, undone, set in a sign and exported, the page never scrolled', async () => {
    const page = await openStudio();
    await page.setViewportSize({ width: 1280, height: 720 });
    await open(page, 'sample.kv');
    const said = [];
    const step = async (work) => {
      const { status } = await action(page, work);
      said.push(status);
      assert.equal(await page.evaluate(() => window.scrollY + window.scrollX), 0);
    };
    const drawn = async (work) => {
      await work();
      said.push(await page.locator('#status').textContent());
      assert.equal(await page.evaluate(() => window.scrollY + window.scrollX), 0);
    };
    await page.getByLabel('Go to').fill('g');
    await page.getByLabel('Go to').press('Enter');
    await step(() => button(page, 'Clear').click());
    await step(() => button(page, 'Zoom in').click());
    await drawn(async () => {
      await tool(page, 'Rectangle');
      await stroke(page, [[0, 0], [4, 4]]);
      await tool(page, 'Line');
      await stroke(page, [[0, 6], [4, 6]]);
      await tool(page, 'Fill');
      await stroke(page, [[2, 2]]);
      await tool(page, 'Select');
      await stroke(page, [[0, 6], [4, 6]]);
      await stroke(page, [[0, 6], [0, 7]]);
    });
    const moved = asciiGlyph((await saved(page)).bytes, 103);
    assert.deepEqual(dotsOf(moved), dotsOf(['#####', '#####', '#####', '#####', '#####', '.....',
      '.....', '#####']));
    await step(() => button(page, 'Undo').click());
    assert.match(said.at(-1), /undid move on glyph 103 g/);
    // Each step said something new, and the history keeps it: nothing happened without a word.
    await button(page, 'History').click();
    const history = await page.getByRole('list', { name: 'What the studio did' }).innerText();
    for (const line of said) assert.ok(history.includes(line), line);
    said.forEach((line, i) => assert.notEqual(line, said[i - 1], line));
    assert.equal(said[0], 'sample.kv: clear on glyph 103 g');
    assert.match(said[1], /^Editor: \d+ pixels a dot$/);
    // The keyboard's cursor is heard where it goes.
    await tool(page, 'Pencil');
    await page.getByLabel('Glyph editor').focus();
    await page.keyboard.press('ArrowRight');
    assert.equal(await page.locator('#editor-cursor').textContent(), 'row 0, column 1, dot set');
    await page.getByLabel('Sign text').fill('gag');
    const svg = await downloaded(page, () => button(page, 'Export SVG').click());
    const ttf = await downloaded(page, () => button(page, 'Export TrueType').click());
    assert.match(await page.locator('#status').textContent(), /^sample\.ttf: written/);
    // Under the name of the tab: the font's family is the letterset's file name.
    mkdirSync(folder.path('redrawn'), { recursive: true });
    folder.write('redrawn/sample.kv', (await saved(page)).bytes);
    assert.equal(folder.run('lssign', 'redrawn/sample.kv', 'out.svg', 'gag'), 0);
    assert.equal(folder.run('lsfont', 'export', 'redrawn/sample.kv', 'out.ttf'), 0);
    assert.ok(sameBytes(svg.bytes, folder.read('out.svg')));
    assert.ok(sameBytes(ttf.bytes, folder.read('out.ttf')));
    assert.equal(await page.evaluate(() => window.scrollY + window.scrollX), 0);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
});

describe('one screen', () => {
  const named = ['New', 'Save', 'Save as', 'Undo', 'Redo', 'Pencil', 'Line', 'Rectangle', 'Fill',
    'Select', 'Zoom in', 'Zoom out', 'Clear', 'Copy', 'Paste', 'Enlarge', 'Set', 'Export SVG',
    'Export DXF', 'Export PLT', 'Export TrueType'];
  for (const [width, height] of [[1280, 720], [1024, 768]]) {
    test(`at ${width}x${height} every tool is in view and the page does not scroll`, async () => {
      const page = await openStudio();
      await page.setViewportSize({ width, height });
      // Before a letterset: nothing to edit shows, and what cannot act says why.
      assert.equal(await button(page, 'Pencil').count(), 0);
      assert.equal(await button(page, 'Save').isDisabled(), true);
      assert.equal(await page.getByText('saving and editing need one').isVisible(), true);
      await open(page, 'rows200.kv', 'sample.kv', 'long.kv');
      const outside = [];
      const boxes = [...named.map((n) => [n, button(page, n)]),
        ['Open letterset', page.getByLabel('Open letterset')], ['Smooth', page.getByLabel('Smooth')],
        ['Glyph editor', page.locator('.editor-pane')]];
      for (const [name, control] of boxes) {
        const b = await control.boundingBox();
        if (!b || b.x < 0 || b.y < 0 || b.x + b.width > width || b.y + b.height > height)
          outside.push(name);
      }
      assert.deepEqual(outside, []);
      const scrolls = await page.evaluate(() => [document.documentElement.scrollHeight,
        document.documentElement.scrollWidth]);
      assert.deepEqual(scrolls, [height, width]);
      await page.context().close();
    });
  }
});

describe('thirty lettersets', () => {
  test('take one row of tabs and one line of status, each file in the history', async () => {
    const names = Array.from({ length: 30 }, (_, i) => `copy${i}.kv`);
    for (const name of names) folder.copy('sample.kv', name);
    const page = await openStudio();
    await page.setViewportSize({ width: 1280, height: 720 });
    const { status } = await open(page, ...names, 'junk.kv');
    assert.equal(status, '30 lettersets opened, 1 refused: see History');
    const [tabs, line] = await Promise.all(['#tabs', '#status'].map((id) =>
      page.locator(id).evaluate((el) => el.getBoundingClientRect().height)));
    assert.ok(tabs < 45 && line < 40, `tabs ${tabs} px, status ${line} px`);
    const history = await page.locator('#history').textContent();
    assert.ok(history.includes('copy29.kv: KWs, 100 records') &&
      history.includes("junk.kv: Incorrect letterset format"), history);
    await page.context().close();
  });
});

describe('at 200 % zoom', () => {
  test('the toolbars wrap and nothing is cut off at the sides', async () => {
    const context = await browser.newContext({ offline: true, viewport: { width: 640, height: 360 },
      deviceScaleFactor: 2 });
    const page = await context.newPage();
    await page.goto(pathToFileURL(pagePath).href);
    await page.waitForSelector('body[data-ready]', { timeout: 5000 });
    await open(page, 'sample.kv');
    const cut = await page.evaluate(() => [...document.querySelectorAll('button, input, select, canvas')]
      .filter((el) => el.checkVisibility())
      .map((el) => [el.id || el.getAttribute('aria-label') || el.textContent, el.getBoundingClientRect()])
      .filter(([, b]) => b.left < 0 || b.right > window.innerWidth)
      .map(([name]) => name));
    assert.deepEqual(cut, []);
    const px = Number(await page.getByLabel('Glyph editor').getAttribute('data-dot-px'));
    assert.ok(px >= 4, `${px} CSS pixels a dot`);
    await context.close();
  });
});

describe('a dark scheme', () => {
  test('follows prefers-color-scheme, the glyphs still black on paper', async () => {
    const context = await browser.newContext({ offline: true, colorScheme: 'dark' });
    const page = await context.newPage();
    await page.goto(pathToFileURL(pagePath).href);
    await page.waitForSelector('body[data-ready]', { timeout: 5000 });
    await open(page, 'sample.kv');
    const lightness = (colour) => colour.match(/\d+/g).slice(0, 3).map(Number)
      .reduce((a, b) => a + b, 0);
    const page_ = await page.evaluate(() => getComputedStyle(document.documentElement).backgroundColor);
    const text = await page.evaluate(() => getComputedStyle(document.body).color);
    assert.ok(lightness(page_) < 150 && lightness(text) > 500, `${page_} ${text}`);
    const paper = await page.getByLabel('Glyph editor').evaluate((canvas) =>
      [...canvas.getContext('2d').getImageData(2, 2, 1, 1).data.slice(0, 3)]);
    assert.deepEqual(paper, [255, 255, 255]);
    await context.close();
  });
});

describe('ready', () => {
  test('the median of five openings', async () => {
    const times = [];
    for (let i = 0; i < 5; ++i) {
      const context = await browser.newContext({ offline: true });
      const page = await context.newPage();
      const started = Date.now();
      await page.goto(pathToFileURL(pagePath).href);
      await page.waitForSelector('body[data-ready]', { timeout: 5000 });
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0))));
      times.push(Date.now() - started);
      await context.close();
    }
    figures.readyMedianMs = times.sort((a, b) => a - b)[2];
  });
});

describe('on a glyph of 200 rows', () => {
  test('a dot, a line, a fill and a move, timed in the page', async () => {
    const page = await openStudio();
    await open(page, 'rows200.kv');
    // The time of the stroke's last change: each pointer event counts a stroke when shown.
    const ms = async (work, events) => {
      const count = () => page.evaluate(() => Number(document.body.dataset.strokes ?? 0));
      const before = await count();
      await work();
      await page.waitForFunction((n) => Number(document.body.dataset.strokes ?? 0) >= n,
        before + events);
      const [frame, own] = await page.evaluate(() => [document.body.dataset.strokeMs,
        document.body.dataset.strokeWorkMs]);
      return { frameMs: Number(frame), workMs: Number(own) };
    };
    figures.rows200DotMs = await ms(() => stroke(page, [[5, 5]]), 1);
    await tool(page, 'Line');
    figures.rows200LineMs = await ms(() => stroke(page, [[0, 0], [30, 40]]), 2);
    await tool(page, 'Fill');
    figures.rows200FillMs = await ms(() => stroke(page, [[60, 100]]), 1);
    await tool(page, 'Select');
    await stroke(page, [[0, 0], [40, 40]]);
    figures.rows200MoveMs = await ms(() => stroke(page, [[10, 10], [12, 14]]), 2);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
});

describe('nothing leaves the computer', () => {
  test('the page asked for nothing but itself and what it made', () => {
    const page = pathToFileURL(pagePath).href;
    const foreign = requests.filter((url) => url !== page && !url.startsWith('blob:') &&
      !url.startsWith('data:'));
    assert.deepEqual(foreign, []);
    assert.ok(requests.includes(page), basename(page));
  });
});
