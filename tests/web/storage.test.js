// The game's settings in the browser's local storage: the same settings file as on the desktop,
// kept across page loads, and a damaged line costs only itself (the other settings stay, the file
// as it was is kept beside it).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchChromium } from './lib/browser.js';
import { GamePage } from './lib/gamePage.js';
import { startPageServer } from './lib/servers.js';

const here = dirname(fileURLToPath(import.meta.url));
const site = process.env.GRIDLARK_WEB_SITE || join(here, '../../build-web/web/site');
const settingsKey = 'gridlark:/data/UserDefault.txt';
let pages, browser;

before(async () => {
  assert.ok(existsSync(join(site, 'gridlark.wasm')), `no web page in ${site} (scripts/web-build)`);
  pages = await startPageServer(site);
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await pages?.stop();
});

async function loginAsGuest(page) {
  const game = new GamePage(page, false);
  await game.open(pages.url + 'index.html');
  await game.tap('Login with Guest', { timeout: 30000 });
  await game.waitForText('Select Table');
  return game;
}

test('the settings stay in local storage, and a damaged line costs only itself', { timeout: 120000 }, async () => {
  const context = await browser.newContext({ viewport: { width: 960, height: 640 } });
  try {
    const first = await context.newPage();
    await loginAsGuest(first);
    await first.close({ runBeforeUnload: true });  // the page keeps its data folder as it goes
    const second = await context.newPage();
    await second.goto(pages.url + 'shell.js');  // the same origin without the game: what the first kept
    const kept = await second.evaluate((k) => localStorage.getItem(k), settingsKey);
    assert.match(kept, /^gridlark-settings 1\n/);
    assert.match(kept, /\ni\tavailablechips\t50000\n/);

    // More chips than a new guest gets, and one line no reader can take.
    const damaged = kept.replace(/\ni\tavailablechips\t\d+\n/, '\ni\tavailablechips\t77000\n')
      .replace('\ns\tplayername\t', '\ni\tbroken\t1x\ns\tplayername\t');
    assert.notEqual(damaged, kept);
    await second.evaluate(([k, v]) => localStorage.setItem(k, v), [settingsKey, damaged]);
    await second.close();

    const third = await context.newPage();
    const game = await loginAsGuest(third);
    await game.waitForText('77K');
    const after = await third.evaluate(() => {
      window.gridlark.keep();
      return Object.fromEntries(Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)]));
    });
    assert.equal(after[settingsKey + '.corrupt'], damaged, 'the damaged file is kept as it was');
    assert.doesNotMatch(after[settingsKey], /broken/);
    assert.match(after[settingsKey], /\ni\tavailablechips\t77000\n/);
  } finally {
    await context.close();
  }
});
