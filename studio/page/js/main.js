// SPDX-License-Identifier: GPL-2.0-or-later
// The studio's start: the core first, then the controls.
import { loadCore } from './core.js';
import { startControls } from './controls.js';

const started = performance.now();
loadCore()
  .then(() => {
    startControls();
    document.body.dataset.ready = String(Math.round(performance.now() - started));
  })
  .catch((error) => {
    const status = document.getElementById('status');
    status.textContent = `The studio cannot start: ${error.message}`;
    status.classList.add('problem');
  });
