// The Expert's search in the browser: the board library built with Emscripten, run by a Web
// Worker, answers positions while the page keeps drawing frames.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchChromium } from './lib/browser.js';
import { startPageServer } from './lib/servers.js';

const here = dirname(fileURLToPath(import.meta.url));
const bundle = process.env.GRIDLARK_WEB_BUNDLE || join(here, '../../build-web/web');
let pages, browser, page;

before(async () => {
  assert.ok(existsSync(join(bundle, 'gridlark-expert.wasm')), `no web bundle in ${bundle} (scripts/web-build)`);
  pages = await startPageServer(join(here, 'pages'), { '/bundle/': bundle });
  browser = await launchChromium();
  page = await browser.newPage();
  await page.goto(pages.url + 'expert.html');
});

after(async () => {
  await browser?.close();
  await pages?.stop();
});

const ask = (position, budgetMs) => page.evaluate(([p, b]) => window.ask(p, b), [position, budgetMs]);

test('the worker\'s search answers positions whose answer is known', async () => {
  const cases = [
    // A box with three sides must be taken: the capture comes first, at once.
    { position: '4x7 H-0-0 V-0-0 H-1-0', best: 'V-0-1', exact: false },
    // One line left: drawing it is the whole turn, and the value is proven.
    { position: allButOne('H-4-6'), best: 'H-4-6', exact: true },
  ];
  for (const c of cases) {
    const reply = await ask(c.position, 300);
    assert.equal(reply.error, undefined, c.position);
    assert.equal(reply.answer.found, true);
    assert.equal(reply.answer.best, c.best, c.position);
    assert.equal(reply.answer.turn[0], c.best);
    if (c.exact) assert.equal(reply.answer.exact, true, c.position);
  }
  const refused = await ask('4x7 H-9-9', 100);
  assert.match(refused.error, /./);
});

test('the page keeps drawing frames while the worker searches', async () => {
  // The empty board cannot be solved within the budget: the search runs all of it.
  const reply = await ask('4x7', 1500);
  assert.equal(reply.answer.found, true);
  assert.equal(reply.answer.exact, false);
  assert.ok(reply.framesMeanwhile >= 2, `only ${reply.framesMeanwhile} frames while the search ran`);
});

// Every line of the 4 x 7 board but one, in the one-line form.
function allButOne(left) {
  const lines = [];
  for (let r = 0; r <= 4; ++r) for (let c = 0; c < 7; ++c) lines.push(`H-${r}-${c}`);
  for (let r = 0; r < 4; ++r) for (let c = 0; c <= 7; ++c) lines.push(`V-${r}-${c}`);
  return '4x7 ' + lines.filter((l) => l !== left).join(' ');
}
