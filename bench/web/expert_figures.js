#!/usr/bin/env node
// Figures, not a test: the Expert's search speed in Chromium (WebAssembly in a Web Worker)
// beside the native build's, measured in one run on the same positions and budget, and the
// size of what a browser downloads for it. Needs build/ (gridlark-position) and build-web/
// (scripts/web-build) and the browser tests' npm packages.
//
//   node bench/web/expert_figures.js [--budget-ms 1000]
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

import { launchChromium } from '../../tests/web/lib/browser.js';
import { startPageServer } from '../../tests/web/lib/servers.js';

const root = join(dirname(fileURLToPath(import.meta.url)), '../..');
const bundle = join(root, 'build-web/web');
const positionTool = join(root, 'build/tools/position/gridlark-position');
const budgetMs = Number(process.argv[process.argv.indexOf('--budget-ms') + 1]) || 1000;

// Lines drawn in a fixed order that closes no box early, so each prefix is a quiet position.
const order = ['H-0-0', 'H-4-6', 'V-1-0', 'V-2-7', 'H-2-3', 'V-0-4', 'H-3-1', 'V-3-5', 'H-1-5', 'V-2-2',
               'H-0-3', 'H-4-2', 'V-1-6', 'V-3-1', 'H-2-6', 'V-0-2'];
const positions = [0, 8, 16].map((n) => order.slice(0, n));

// The grid text the native tool reads, for the 4 x 7 board.
function gridText(drawn) {
  const has = new Set(drawn);
  const rows = [];
  for (let r = 0; r <= 4; ++r) {
    let h = '';
    for (let c = 0; c < 7; ++c) h += '+' + (has.has(`H-${r}-${c}`) ? '--' : '  ');
    rows.push(h + '+');
    if (r === 4) break;
    let v = '';
    for (let c = 0; c <= 7; ++c) v += (has.has(`V-${r}-${c}`) ? '|' : ' ') + (c < 7 ? '  ' : '');
    rows.push(v);
  }
  return rows.join('\n') + '\n';
}

function native(drawn) {
  const out = execFileSync(positionTool, ['--level', 'expert', '--explain', '--budget-ms', String(budgetMs)],
                           { input: gridText(drawn) }).toString();
  return { nodes: Number(/nodes: (\d+)/.exec(out)[1]), ms: Number(/time: ([\d.]+) ms/.exec(out)[1]) };
}

const pages = await startPageServer(join(root, 'tests/web/pages'), { '/bundle/': bundle });
const browser = await launchChromium();
try {
  const page = await browser.newPage();
  await page.goto(pages.url + 'expert.html');
  await page.evaluate(() => window.ask('4x7', 50));  // the module's start and the search's tables
  console.log(`Expert search, ${budgetMs} ms a position, million nodes a second (one run, side by side)`);
  console.log('| lines drawn | native | Chromium (wasm, worker) | browser / native | frames drawn meanwhile |');
  console.log('|---|---|---|---|---|');
  for (const drawn of positions) {
    const n = native(drawn);
    const started = Date.now();
    const reply = await page.evaluate(([p, b]) => window.ask(p, b), [['4x7', ...drawn].join(' '), budgetMs]);
    const ms = Date.now() - started;
    const nativeRate = n.nodes / n.ms / 1000;
    const webRate = reply.answer.nodes / reply.answer.seconds / 1e6;
    console.log(`| ${drawn.length} | ${nativeRate.toFixed(2)} | ${webRate.toFixed(2)} | ${(webRate / nativeRate).toFixed(2)} | ` +
                `${reply.framesMeanwhile} in ${ms} ms |`);
  }
} finally {
  await browser.close();
  await pages.stop();
}
const size = (f) => readFileSync(join(bundle, f));
const files = ['gridlark-expert.wasm', 'gridlark-expert.js', 'expert-worker.js'];
const raw = files.reduce((s, f) => s + size(f).length, 0);
const gz = files.reduce((s, f) => s + gzipSync(size(f), { level: 9 }).length, 0);
console.log(`Download for the search: ${(raw / 1024).toFixed(1)} KiB, ${(gz / 1024).toFixed(1)} KiB gzipped (${files.join(', ')})`);
