// The game itself in Chromium: the page loads to the login screen, a guest logs in by touch,
// plays a whole match at the computer table (the Expert, searching in its worker) and sees the
// result; at a phone's shape (412 x 915, touch, the landscape game turned) and at 960 x 640 with
// the mouse. Screenshots of each screen go to $GRIDLARK_WEB_SHOTS (default build-web/shots), and
// no node the player needs may sit off the screen.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchChromium } from './lib/browser.js';
import { GamePage, chooseLine, closesBox } from './lib/gamePage.js';
import { startPageServer } from './lib/servers.js';

const here = dirname(fileURLToPath(import.meta.url));
const site = process.env.GRIDLARK_WEB_SITE || join(here, '../../build-web/web/site');
const shots = process.env.GRIDLARK_WEB_SHOTS || join(here, '../../build-web/shots');
const checker = join(here, '../layout/check-dump.awk');
let pages, browser;

before(async () => {
  assert.ok(existsSync(join(site, 'gridlark.wasm')), `no web page in ${site} (scripts/web-build)`);
  mkdirSync(shots, { recursive: true });
  pages = await startPageServer(site);
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await pages?.stop();
});

const shapes = [
  { name: 'phone', viewport: { width: 412, height: 915 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 },
  { name: 'desktop', viewport: { width: 960, height: 640 }, hasTouch: false, isMobile: false, deviceScaleFactor: 1 },
];

// The screenshot, and the node tree checked by the desktop layout tests' own checker (a node
// leaving the screen, the board under a seat panel or the result banner).
async function shot(game, shape, name) {
  const file = join(shots, `${shape.name}-${name}`);
  await game.page.screenshot({ path: file + '.png' });
  writeFileSync(file + '.dump', await game.page.evaluate(() => window.gridlark.dump()));
  const faults = execFileSync('awk', ['-v', `screen=${shape.name}-${name}`, '-f', checker, file + '.dump'], { encoding: 'utf8' });
  assert.equal(faults, '', faults);
}

// Plays the player's turns until the game is over: a free line on each of its turns (again
// after a line that closed a box). Returns the game-over event.
async function playWholeMatch(game, mySeat) {
  const drawn = new Set();
  let seen = 0, mover = -1;
  for (;;) {
    const events = await game.events();
    for (; seen < events.length; ++seen) {
      const e = events[seen];
      if (e.event === 'game-over') return e;
      if (e.event === 'turn-started') mover = e.fields.seat;
      if (e.event === 'move-applied') drawn.add(e.fields.line);
    }
    if (mover !== mySeat) {
      await game.waitForEvent(['turn-started', 'game-over'], {}, seen, 60000);
      continue;
    }
    const line = chooseLine(drawn);
    await game.tapNode(line);
    const applied = await game.waitForEvent('move-applied', { line }, seen, 15000);
    drawn.add(line);
    for (; seen <= applied.index; ++seen) {
      const e = (await game.events())[seen];
      if (e.event === 'move-applied') drawn.add(e.fields.line);
    }
    // A line that closes a box keeps the turn; otherwise the computer's turn-started comes next.
    if (!closesBox(line, drawn)) mover = -1;
  }
}

for (const shape of shapes.filter((s) => !process.env.GRIDLARK_WEB_SHAPE || s.name === process.env.GRIDLARK_WEB_SHAPE)) {
  test(`${shape.name}: a guest logs in and plays a whole match at the computer table`, { timeout: 240000 }, async () => {
    const context = await browser.newContext({
      viewport: shape.viewport, hasTouch: shape.hasTouch, isMobile: shape.isMobile,
      deviceScaleFactor: shape.deviceScaleFactor,
    });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    const game = new GamePage(page, shape.hasTouch);
    try {
      await game.open(pages.url + 'index.html?events=1');
      await game.waitForText('Login with Guest', 30000);
      const loadMs = await page.evaluate(() => performance.now());
      console.log(`${shape.name}: login screen ${Math.round(loadMs)} ms after navigation`);
      await shot(game, shape, '1-login');

      await game.tap('Login with Guest');
      await game.waitForText('Select Table');
      await shot(game, shape, '2-menu');

      await game.tapNode('computerLevelButton');  // the Expert: it moves within a second or two
      await game.waitForText('EXPERT');
      const from = (await game.events()).length;
      await game.tapNode('computerTable');
      const started = await game.waitForEvent('match-started', {}, from, 20000);
      const mySeat = started.event.fields.seat;
      await shot(game, shape, '3-match');

      const over = await playWholeMatch(game, mySeat);
      await game.waitForText('Free table: no chips won or lost', 15000);
      const winner = over.fields.winner;
      const title = winner === mySeat ? 'You win' : winner === -1 ? 'Draw' : 'wins';
      await game.waitForText(title);
      await shot(game, shape, '4-result');
      assert.deepEqual(errors, []);
    } catch (e) {
      await page.screenshot({ path: join(shots, `${shape.name}-failed.png`) }).catch(() => {});
      writeFileSync(join(shots, `${shape.name}-failed.dump`), await page.evaluate(() => window.gridlark.dump()).catch(() => ''));
      writeFileSync(join(shots, `${shape.name}-failed.events`), JSON.stringify(await game.events().catch(() => []), null, 1));
      throw e;
    } finally {
      await context.close();
    }
  });
}
