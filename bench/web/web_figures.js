#!/usr/bin/env node
// Figures, not a test: the game's page in Chromium beside the desktop build, in one run.
//  - load: navigation to the login screen shown, median of several fresh loads;
//  - frames: the time each frame of a whole match at the computer table took (the app's update
//    and the canvas draw, as the page records it) and the intervals between the browser's
//    animation frames, median and p99; the desktop build's frames of the same table (Cairo,
//    gridlark-desktop-frames) at the same pixel size right after;
//  - download: what a phone fetches to play (raw and gzip), and the Expert's worker on top.
// Needs build/ (scripts/build), build-web/ (scripts/web-build) and the browser tests' packages.
//
//   node bench/web/web_figures.js [--loads 5] [--desktop-frames build/bench/web/gridlark-desktop-frames]
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

import { launchChromium } from '../../tests/web/lib/browser.js';
import { GamePage, chooseLine, closesBox } from '../../tests/web/lib/gamePage.js';
import { startPageServer } from '../../tests/web/lib/servers.js';

const root = join(dirname(fileURLToPath(import.meta.url)), '../..');
const site = join(root, 'build-web/web/site');
const flag = (name, fallback) => (process.argv.includes(name) ? process.argv[process.argv.indexOf(name) + 1] : fallback);
const desktopFrames = flag('--desktop-frames', join(root, 'build/bench/web/gridlark-desktop-frames'));
const loads = Number(flag('--loads', 5));

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const p99 = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(s.length * 0.99))]; };
const ms = (x) => x.toFixed(2) + ' ms';

const shapes = [
  { name: 'desktop 960x640', viewport: { width: 960, height: 640 }, deviceScaleFactor: 1, hasTouch: false },
  { name: 'phone 412x915 @2.625', viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, hasTouch: true, isMobile: true },
];

async function loadTimes(browser, pages, shape) {
  const times = [];
  for (let i = 0; i < loads; ++i) {
    const context = await browser.newContext(shape);
    const page = await context.newPage();
    await page.goto(pages.url + 'index.html');
    const handle = await page.waitForFunction(
      () => window.gridlark && window.gridlark.ready() && window.gridlark.shown('Login with Guest') && performance.now(),
      null, { timeout: 60000, polling: 'raf' });
    times.push(await handle.jsonValue());
    await context.close();
  }
  return times;
}

// A whole match at the computer table (the Expert), the player drawing a free line each turn.
async function matchFrames(browser, pages, shape) {
  const context = await browser.newContext(shape);
  const page = await context.newPage();
  const game = new GamePage(page, !!shape.hasTouch);
  await game.open(pages.url + 'index.html?events=1');
  await game.tap('Login with Guest', { timeout: 30000 });
  await game.waitForText('Select Table');
  await game.tapNode('computerLevelButton');
  await game.waitForText('EXPERT');
  await game.tapNode('computerTable');
  const started = await game.waitForEvent('match-started', {}, 0, 20000);
  await page.evaluate(() => {
    window.gridlark.clearFrameTimes();
    window.rafGaps = [];
    let last = performance.now();
    const tick = (now) => { window.rafGaps.push(now - last); last = now; requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
  });
  const mySeat = started.event.fields.seat;
  const drawn = new Set();
  let seen = started.index + 1;
  for (;;) {
    const next = await game.waitForEvent(['turn-started', 'game-over', 'move-applied'], {}, seen, 60000);
    seen = next.index + 1;
    const e = next.event;
    if (e.event === 'game-over') break;
    if (e.event === 'move-applied') { drawn.add(e.fields.line); continue; }
    let mine = e.fields.seat === mySeat;
    while (mine) {
      const line = chooseLine(drawn);
      await game.tapNode(line);
      const applied = await game.waitForEvent('move-applied', { line }, seen, 15000);
      for (const ev of (await game.events()).slice(seen, applied.index + 1))
        if (ev.event === 'move-applied') drawn.add(ev.fields.line);
      seen = applied.index + 1;
      mine = closesBox(line, drawn) && drawn.size < 67;
    }
  }
  const frames = await page.evaluate(() => window.gridlark.frameTimes());
  const gaps = await page.evaluate(() => window.rafGaps.slice(1));
  const canvas = await page.evaluate(() => [document.getElementById('screen').width, document.getElementById('screen').height]);
  await context.close();
  return { frames, gaps, canvas };
}

function desktopFrameTimes(canvas, count) {
  const out = execFileSync(desktopFrames, [`${canvas[0]}x${canvas[1]}`, String(count)], { encoding: 'utf8' });
  return out.trim().split('\n').map(Number);
}

function downloads() {
  const files = ['index.html', 'shell.js', 'gridlark.js', 'gridlark.wasm', 'gridlark.data'];
  const worker = ['gridlark-expert-worker.js', 'gridlark-expert.js', 'gridlark-expert.wasm'];
  const size = (list) => list.reduce((t, f) => {
    const bytes = readFileSync(join(site, f));
    return { raw: t.raw + bytes.length, gzip: t.gzip + gzipSync(bytes, { level: 9 }).length };
  }, { raw: 0, gzip: 0 });
  return { page: size(files), worker: size(worker), each: files.concat(worker).map((f) => [f, readFileSync(join(site, f)).length]) };
}

const pages = await startPageServer(site);
const browser = await launchChromium();
try {
  for (const shape of shapes) {
    const load = await loadTimes(browser, pages, shape);
    console.log(`${shape.name}: login screen after ${ms(median(load))} (median of ${load.length} loads; ${load.map((x) => Math.round(x)).join(', ')})`);
    const m = await matchFrames(browser, pages, shape);
    const desk = desktopFrameTimes(m.canvas, m.frames.length);
    console.log(`${shape.name}: a whole match, canvas ${m.canvas[0]}x${m.canvas[1]} px, ${m.frames.length} frames`);
    console.log(`  browser frame (update + canvas draw): median ${ms(median(m.frames))}, p99 ${ms(p99(m.frames))}`);
    console.log(`  browser animation-frame interval:     median ${ms(median(m.gaps))}, p99 ${ms(p99(m.gaps))}`);
    console.log(`  desktop frame (update + Cairo draw):  median ${ms(median(desk))}, p99 ${ms(p99(desk))} (${desk.length} frames)`);
  }
  const d = downloads();
  console.log(`download to play: ${(d.page.raw / 1e6).toFixed(2)} MB raw, ${(d.page.gzip / 1e6).toFixed(2)} MB gzip; ` +
              `the Expert's worker adds ${(d.worker.raw / 1e3).toFixed(0)} kB raw, ${(d.worker.gzip / 1e3).toFixed(0)} kB gzip`);
  for (const [f, n] of d.each) console.log(`  ${f}: ${n} bytes`);
} finally {
  await browser.close();
  await pages.stop();
}
