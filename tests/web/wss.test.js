// The game in Chromium on wss://: with a certificate the room server's WebSocket port takes TLS,
// and the page uses it when its address asks for TLS (?tls=1) or the look-up's answer says
// "wss". A browser that does not trust the certificate, or a page set to TLS whose look-up
// offers none, never gets a plain link: the player is told the connection failed.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchChromium } from './lib/browser.js';
import { makeTestCertificate } from './lib/certificates.js';
import { GamePage } from './lib/gamePage.js';
import { startPageServer, startRoomServer } from './lib/servers.js';

const here = dirname(fileURLToPath(import.meta.url));
const site = process.env.GRIDLARK_WEB_SITE || join(here, '../../build-web/web/site');
const failed = 'Connection to the server is failed.';
let certificate, room, pages, trusting, doubting;
let lookupAnswer = {};

before(async () => {
  assert.ok(existsSync(join(site, 'gridlark.wasm')), `no web page in ${site} (scripts/web-build)`);
  certificate = makeTestCertificate();
  room = await startRoomServer(['--tls-port', '0', '--tls-cert', certificate.certFile, '--tls-key', certificate.keyFile]);
  pages = await startPageServer(site, {}, { '/lookup': () => lookupAnswer });
  trusting = await launchChromium([`--ignore-certificate-errors-spki-list=${certificate.spki}`]);
  doubting = await launchChromium();
});

after(async () => {
  await trusting?.close();
  await doubting?.close();
  await pages?.stop();
  if (room) assert.equal(await room.stop(), 0, room.log());
  certificate?.remove();
});

const count = (text) => room.log().split(text).length - 1;

// A guest on a fresh page (its own local storage) taps the 1000 table's Play.
async function guestAtTable(browser, query) {
  const context = await browser.newContext({ viewport: { width: 960, height: 640 } });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  const game = new GamePage(page, false);
  await game.open(pages.url + 'index.html?events=1&' + query);
  await game.tap('Login with Guest', { timeout: 30000 });
  await game.waitForText('Select Table');
  await game.tapNode('table1000');
  await game.tap('Play');
  return { game, errors, close: () => context.close() };
}

test('a page set to TLS, or sent there by the look-up, joins a room over wss://', { timeout: 120000 }, async () => {
  const cases = [
    { name: 'the page asks for TLS', query: () => `server=127.0.0.1:${room.wsPort}&tls=1` },
    { name: 'the look-up says wss', query: () => `lookup=${encodeURIComponent(pages.url + 'lookup')}`,
      answer: () => ({ address: '127.0.0.1', wsport: room.wsPort, wss: true }) },
  ];
  for (const c of cases) {
    if (c.answer) lookupAnswer = c.answer();
    const sealedBefore = count('WebSocket over TLS');
    const player = await guestAtTable(trusting, c.query());
    try {
      await player.game.waitForEvent('room-joined', {}, 0, 30000);
      assert.equal(count('WebSocket over TLS'), sealedBefore + 1, `${c.name}: the link is TLS\n${room.log()}`);
      assert.deepEqual(player.errors, [], c.name);
    } finally {
      await player.close();
    }
  }
});

test('a certificate the browser does not trust, or a look-up without TLS, is a failed connection', { timeout: 120000 }, async () => {
  const cases = [
    { name: 'an untrusted certificate', browser: () => doubting, query: () => `server=127.0.0.1:${room.wsPort}&tls=1`,
      reachesServer: true },
    { name: 'a look-up that names no TLS', browser: () => trusting,
      query: () => `lookup=${encodeURIComponent(pages.url + 'lookup')}&tls=1`,
      answer: () => ({ address: '127.0.0.1', wsport: room.wsPort }), reachesServer: false },
  ];
  for (const c of cases) {
    if (c.answer) lookupAnswer = c.answer();
    const opened = count('opened from');
    const sealed = count('WebSocket over TLS');
    const player = await guestAtTable(c.browser(), c.query());
    try {
      await player.game.waitForText(failed, 60000);
      const events = await player.game.events();
      assert.ok(!events.some((e) => e.event === 'room-joined'), `${c.name}: no room joined`);
      if (c.reachesServer) assert.ok(count('WebSocket over TLS') > sealed, `${c.name}: it tried TLS\n${room.log()}`);
      else assert.equal(count('opened from'), opened, `${c.name}: no plain link instead\n${room.log()}`);
    } finally {
      await player.close();
    }
  }
});
