// The room server's WebSocket port from a real browser: Chromium's own WebSocket logs in and
// plays against a player on the TCP port, in one room, with the same frames.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { connect } from 'node:net';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchChromium } from './lib/browser.js';
import { RoomPlayer, seatAndStart } from './lib/roomPlayer.js';
import { startPageServer, startRoomServer } from './lib/servers.js';

const here = dirname(fileURLToPath(import.meta.url));
let room, pages, browser;

before(async () => {
  room = await startRoomServer(['--turn-time', '20']);
  pages = await startPageServer(join(here, 'pages'));
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await pages?.stop();
  if (room) assert.equal(await room.stop(), 0, room.log());
});

async function browserPlayer(name) {
  const page = await browser.newPage();
  const player = new RoomPlayer(name, {
    write: (text) => page.evaluate((t) => window.link.send(t), text),
    close: () => page.evaluate(() => window.link.close()),
  });
  await page.exposeFunction('fromServer', (text) => player.receive(text));
  await page.exposeFunction('serverClosed', (code) => { player.closeCode = code; player.transportClosed(); });
  await page.goto(pages.url + 'socket.html');
  await page.evaluate((url) => window.link.open(url), `ws://127.0.0.1:${room.wsPort}/`);
  return { page, player };
}

function tcpPlayer(name) {
  const socket = connect(room.port, '127.0.0.1');
  socket.setEncoding('utf8');
  const player = new RoomPlayer(name, { write: (text) => socket.write(text), close: () => socket.end() });
  socket.on('data', (text) => player.receive(text));
  socket.on('close', () => player.transportClosed());
  return new Promise((resolve) => socket.once('connect', () => resolve(player)));
}

test('a browser player and a TCP player play moves in one room', async () => {
  const { page, player: web } = await browserPlayer('Web');
  const desk = await tcpPlayer('Desk');
  const login = await web.login();
  assert.equal(login.body.playername, 'Web');
  await desk.login();
  const roomId = await seatAndStart(web, desk);
  const lines = ['H-0-0', 'H-0-2', 'H-0-4', 'H-0-6'];  // no box closes: the turn alternates
  for (const [i, line] of lines.entries()) {
    const mover = i % 2 === 0 ? web : desk;
    mover.sendHeaded(8, JSON.stringify({ moveData: line, roomid: roomId, currentturnplayerid: mover.playerId }));
    for (const p of [web, desk]) {
      const note = await p.waitFor('2', 8);
      assert.equal(note.body.movedata, line);
      assert.equal(note.body.sender, mover.playerId);
    }
  }
  desk.transport.close();
  await page.close();
});

test('a frame the server refuses closes the browser socket', async () => {
  const { page, player } = await browserPlayer('Broken');
  player.transport.write('0000{"a":]');
  await assert.rejects(player.waitFor('1', 0), /connection closed/);
  assert.notEqual(player.closeCode, 1000);  // no clean close: the server ended the link
  await page.close();
});
