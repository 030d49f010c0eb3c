// The room server and a static page server for the browser tests, on loopback, stopped by the
// test that started them.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, sep } from 'node:path';

// Starts gridlark-server with a WebSocket port; resolves once it printed both ports. stop()
// resolves with its exit status (a sanitizer's report makes it non-zero).
export function startRoomServer(extraArgs = []) {
  const bin = process.env.GRIDLARK_SERVER_BIN;
  if (!bin) throw new Error('GRIDLARK_SERVER_BIN names no server program');
  const dataDir = mkdtempSync(join(tmpdir(), 'gridlark-web-test-'));
  const child = spawn(bin, ['--port', '0', '--ws-port', '0', '--bind', '127.0.0.1', '--data-dir', dataDir, ...extraArgs],
                      { stdio: ['ignore', 'ignore', 'pipe'] });
  let log = '';
  return new Promise((resolve, reject) => {
    child.stderr.on('data', (chunk) => {
      log += chunk;
      const tcp = /listening on [0-9.]+:(\d+)/.exec(log);
      const ws = /WebSocket on [0-9.]+:(\d+)/.exec(log);
      if (tcp && ws) resolve({
        port: Number(tcp[1]), wsPort: Number(ws[1]), log: () => log,
        stop: () => new Promise((done) => {
          child.once('exit', (code, signal) => {
            rmSync(dataDir, { recursive: true, force: true });
            done(signal ? `signal ${signal}` : code);
          });
          child.kill('SIGTERM');
        }),
      });
    });
    child.once('exit', (code) => reject(new Error(`gridlark-server ended (${code}) before listening:\n${log}`)));
  });
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png' };

// Serves the files of `folder` on 127.0.0.1 (a free port), and those of each `mounts` folder
// under its prefix ({'/bundle/': dir}); nothing outside them. Each path of `answers` is answered
// with the JSON its function gives (a look-up service's answer, say).
export function startPageServer(folder, mounts = {}, answers = {}) {
  const server = createServer((req, res) => {
    let path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (answers[path]) {
      res.writeHead(200, { 'Content-Type': 'application/json' }).end(JSON.stringify(answers[path]()));
      return;
    }
    let root = folder;
    for (const [prefix, dir] of Object.entries(mounts)) {
      if (path.startsWith(prefix)) { root = dir; path = path.slice(prefix.length - 1); }
    }
    const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
    if (!file.startsWith(normalize(root) + sep)) { res.writeHead(403).end(); return; }
    try {
      const body = readFileSync(file);
      res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' }).end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    stop: () => new Promise((done) => server.close(done)),
  })));
}
