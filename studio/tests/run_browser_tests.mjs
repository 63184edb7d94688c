// SPDX-License-Identifier: GPL-2.0-or-later
// Runs the page's tests in Debian's Chromium, or skips them (exit 77) saying what is missing.
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const chromium = process.env.LS_CHROMIUM ?? '/usr/bin/chromium';
const missing = [
  [chromium, 'Chromium (Debian package chromium)'],
  [join(here, '..', 'node_modules', 'playwright-core'), 'playwright-core (npm ci in studio/)'],
  [process.env.LS_STUDIO_PAGE ?? '', 'the page (cmake --build --preset web)'],
  [join(process.env.LS_NATIVE_BIN_DIR ?? '', 'lsresize'), 'the native programs (the native build)'],
].filter(([path]) => !path || !existsSync(path));
if (missing.length > 0) {
  console.log(`skipped: no ${missing.map(([, what]) => what).join(', no ')}`);
  process.exit(77);
}
const run = spawnSync(process.execPath, ['--test', join(here, 'browser.test.mjs')],
  { stdio: 'inherit', env: { ...process.env, LS_CHROMIUM: chromium } });
process.exit(run.status ?? 1);
