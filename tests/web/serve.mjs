// A small static server for the web build: one folder on a loopback port, served as a real
// host would: the right type for every file of the page (its web app manifest and the
// WebAssembly among them), and each file asked again of the server before the browser reuses
// its copy (no-cache with an ETag: a rebuilt page is always the one served, an unchanged file
// is "not modified"). The offline copy's worker (sw.js) sits beside the page, so its scope is
// the page's folder. Used by scripts/play-web.sh and by the browser tests.
//
//   node serve.mjs FOLDER [PORT]       (PORT 0 or none: any free port; the URL is printed)
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
};

// Serves `root`; `extra` maps request paths to bodies (or functions giving them) served in
// place of files (a test's settings). Resolves to { server, url }.
export function serveFolder(root, port = 0, extra = {}) {
  const base = path.resolve(root);
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://localhost');
    const send = (status, type, body, headers = {}) => {
      res.writeHead(status, { 'Content-Type': type, 'Cache-Control': 'no-store', ...headers });
      res.end(body);
    };
    if (req.method !== 'GET' && req.method !== 'HEAD') return send(405, 'text/plain', 'GET only\n');
    if (Object.prototype.hasOwnProperty.call(extra, url.pathname)) {
      const body = extra[url.pathname];
      return send(200, TYPES[path.extname(url.pathname)] || 'application/octet-stream',
        typeof body === 'function' ? body() : body);
    }
    let rel;
    try {
      rel = decodeURIComponent(url.pathname);
    } catch {
      return send(400, 'text/plain', 'bad path\n');
    }
    if (rel.endsWith('/')) rel += 'index.html';
    // Only files inside the folder: no way out through '..' or a link's target.
    const file = path.resolve(base, '.' + rel);
    if (file !== base && !file.startsWith(base + path.sep)) return send(404, 'text/plain', 'not found\n');
    fs.realpath(file, (err, real) => {
      if (err || !(real === base || real.startsWith(base + path.sep))) return send(404, 'text/plain', 'not found\n');
      fs.readFile(real, (readErr, body) => {
        if (readErr) return send(404, 'text/plain', 'not found\n');
        const type = TYPES[path.extname(real)] || 'application/octet-stream';
        const etag = '"' + crypto.createHash('sha256').update(body).digest('hex').slice(0, 32) + '"';
        const headers = { 'Cache-Control': 'no-cache', ETag: etag };
        if (req.headers['if-none-match'] === etag) return send(304, type, '', headers);
        send(200, type, req.method === 'HEAD' ? '' : body, headers);
      });
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node serve.mjs FOLDER [PORT]');
    process.exit(2);
  }
  let served;
  try {
    served = await serveFolder(folder, Number(port || 0));
  } catch (e) {
    if (e.code !== 'EADDRINUSE') throw e;
    served = await serveFolder(folder, 0);  // that port is taken: any free one
  }
  const { url } = served;
  console.log(`Gumdrop Rush is served at ${url}  (Ctrl+C stops the server)`);
}
