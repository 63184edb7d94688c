// SPDX-License-Identifier: GPL-2.0-or-later
// What the studio's tests share: the native programs run on real files in a folder of
// their own, and the studio core loaded under node.
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync, copyFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const binDir = process.env.LS_NATIVE_BIN_DIR;
export const corePath = process.env.LS_STUDIO_CORE;
export const pagePath = process.env.LS_STUDIO_PAGE;
export const TRUETYPE = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf';

export function loadCore() {
  const create = createRequire(import.meta.url)(corePath);
  return create();
}

export function workFolder() {
  const dir = mkdtempSync(join(tmpdir(), 'studio-test-'));
  return {
    dir,
    path: (name) => join(dir, name),
    read: (name) => new Uint8Array(readFileSync(join(dir, name))),
    write: (name, bytes) => writeFileSync(join(dir, name), bytes),
    copy: (from, to) => {
      copyFileSync(join(dir, from), join(dir, to));
      return 0;
    },
    // A native program, run in the folder; its exit status is the test's concern.
    run: (program, ...args) => {
      try {
        execFileSync(join(binDir, program), args, { cwd: dir, stdio: 'pipe', input: '' });
        return 0;
      } catch (error) {
        if (typeof error.status === 'number') return error.status;
        throw error;
      }
    },
    // What a native program writes on standard output.
    output: (program, ...args) =>
      execFileSync(join(binDir, program), args, { cwd: dir, stdio: 'pipe', input: '' }).toString(),
    // What a native program says on standard error, whatever its exit status.
    notes: (program, ...args) =>
      spawnSync(join(binDir, program), args, { cwd: dir, input: '' }).stderr.toString(),
    remove: () => rmSync(dir, { recursive: true, force: true }),
  };
}

// The lettersets every test can use, made by the programs themselves: a sample of each
// new-style form, its old style, one too wide for the old style, the largest that lsresize
// enlarges, two of 20 and 30 rows and one of 200 rows.
export function makeLettersets(folder) {
  folder.run('lssample', 'sample.kv');
  folder.run('lssample', 'long.kv', '--form', 'KWS');
  folder.run('lssample', 'kwv.kv', '--form', 'KWV');
  folder.run('lsoldstyle', 'sample.kv', 'sample.v2');
  folder.run('lssample', 'wide.kv', '--width', '300', '--height', '40');
  folder.run('lssample', 'big.kv', '--width', '320', '--height', '64');
  folder.run('lssample', 'rows20.kv', '--height', '20');
  folder.run('lssample', 'rows30.kv', '--height', '30');
  folder.run('lssample', 'rows200.kv', '--width', '120', '--height', '200');
  folder.write('junk.kv', new TextEncoder().encode('junk, not a letterset\n'));
}

export function sameBytes(a, b) {
  return a.length === b.length && a.every((x, i) => x === b[i]);
}
