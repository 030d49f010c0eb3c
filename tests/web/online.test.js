// An online match between the game in Chromium (on the room server's WebSocket port) and a
// desktop copy (on its TCP port), on one room server: both join the 1000 table, take turns
// until the board is full, and end with the same lines and the same winner.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

import { launchChromium } from './lib/browser.js';
import { GamePage, chooseLine } from './lib/gamePage.js';
import { startPageServer, startRoomServer } from './lib/servers.js';

const here = dirname(fileURLToPath(import.meta.url));
const site = process.env.GRIDLARK_WEB_SITE || join(here, '../../build-web/web/site');
let pages, browser, room;

before(async () => {
  assert.ok(existsSync(join(site, 'gridlark.wasm')), `no web page in ${site} (scripts/web-build)`);
  assert.ok(process.env.GRIDLARK_GAME_BIN, 'GRIDLARK_GAME_BIN names no desktop game');
  room = await startRoomServer();
  pages = await startPageServer(site);
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await pages?.stop();
  const status = await room?.stop();
  assert.equal(status, 0, `the room server ended with ${status}:\n${room?.log()}`);
});

// The desktop game, headless, its script on standard input and its events on standard output.
function startDesktopCopy(port) {
  const data = mkdtempSync(join(tmpdir(), 'gridlark-web-desktop-'));
  const child = spawn(process.env.GRIDLARK_GAME_BIN, [
    '--table', '1000', '--seats', '2', '--headless', '--realtime', '--quiet', '--data-dir', data,
    '--server', `127.0.0.1:${port}`, '--events', '-', '--script', '-'], { stdio: ['pipe', 'pipe', 'inherit'] });
  const events = [];
  const waiters = [];
  createInterface({ input: child.stdout }).on('line', (line) => {
    if (!line.startsWith('{')) return;
    events.push(JSON.parse(line));
    for (const w of waiters.splice(0)) w();
  });
  const exited = new Promise((done) => child.once('exit', (code, signal) => done(signal ? `signal ${signal}` : code)));
  return {
    events,
    send: (line) => child.stdin.write(line + '\n'),
    // Resolves with the first event matching, waiting for more lines as they come.
    async waitFor(match, timeoutMs = 30000) {
      const deadline = Date.now() + timeoutMs;
      for (;;) {
        const found = events.find(match);
        if (found) return found;
        if (Date.now() > deadline) throw new Error('the desktop copy never reported that event');
        await new Promise((wake) => { waiters.push(wake); setTimeout(wake, deadline - Date.now()); });
      }
    },
    async quit() {
      child.stdin.end('quit\n');
      const status = await exited;
      rmSync(data, { recursive: true, force: true });
      return status;
    },
  };
}

test('the browser and a desktop copy play a whole online match on one room server', { timeout: 240000 }, async () => {
  const page = await browser.newPage({ viewport: { width: 960, height: 640 } });
  const errors = [], logged = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => logged.push(m.text()));
  const web = new GamePage(page, false);
  let desktop;
  try {
    // The browser waits in the room first, so the desktop copy joins it before a system player does.
    await web.open(pages.url + `index.html?events=1&server=127.0.0.1:${room.wsPort}`);
    await web.tap('Login with Guest', { timeout: 30000 });
    await web.waitForText('Select Table');
    await web.tapNode('table1000');
    await web.tap('Play');  // two seats, as the dialog offers first
    await web.waitForEvent('room-joined', {}, 0, 30000);
    desktop = startDesktopCopy(room.port);
    const started = await web.waitForEvent('match-started', { online: 1 }, 0, 30000);
    const webSeat = started.event.fields.seat;
    const desktopStarted = await desktop.waitFor((e) => e.event === 'match-started');
    const desktopSeat = desktopStarted.fields.seat;
    assert.notEqual(webSeat, desktopSeat);

    // Each turn: the side whose seat the server named draws a free line; the next turn (or the
    // end) comes after the server has reported that line to the browser.
    const drawn = new Set();
    let seen = started.index + 1, over;
    for (;;) {
      const next = await web.waitForEvent(['turn-started', 'game-over'], {}, seen, 30000);
      if (next.event.event === 'game-over') { over = next.event; break; }
      const line = chooseLine(drawn);
      if (next.event.fields.seat === webSeat) await web.tapNode(line);
      else desktop.send(`tap-node ${line}`);
      const applied = await web.waitForEvent('move-applied', { line }, next.index, 30000);
      drawn.add(line);
      seen = applied.index + 1;
    }
    assert.equal(drawn.size, 4 * 8 + 5 * 7, 'the board is full');
    const desktopOver = await desktop.waitFor((e) => e.event === 'game-over');
    assert.equal(desktopOver.fields.winner, over.fields.winner);
    const desktopLines = new Set(desktop.events.filter((e) => e.event === 'move-applied').map((e) => e.fields.line));
    assert.deepEqual([...desktopLines].sort(), [...drawn].sort());
    assert.deepEqual(errors, []);
  } catch (e) {
    console.log('browser log:', logged.join('\n'));
    console.log('server log:', room.log());
    console.log('browser events:', JSON.stringify(await web.events().catch(() => [])));
    console.log('desktop events:', JSON.stringify(desktop?.events));
    await page.screenshot({ path: join(tmpdir(), 'gridlark-online-failed.png') }).catch(() => {});
    throw e;
  } finally {
    await page.close();
    if (desktop) assert.equal(await desktop.quit(), 0);
  }
});
