#!/usr/bin/env node
// Serves a folder over HTTP on 127.0.0.1 only and prints its address.
//
//   node scripts/serve-site.mjs DIR [PORT] [--without NAME]...
//
// PORT 0 (the default) takes any free port. Every --without NAME answers 404 for that
// file as if it were not there. GET and HEAD only; nothing outside DIR is served; a
// malformed address is answered 400. A file with a compressed copy beside it (NAME.gz,
// made by build-site.sh, no older than NAME) is sent compressed to a client that
// accepts gzip; --without NAME hides both.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

const args = process.argv.slice(2);
const hidden = new Set();
const positional = [];
for (let i = 0; i < args.length; ++i) {
  if (args[i] === '--without' && i + 1 < args.length) hidden.add(args[++i]);
  else positional.push(args[i]);
}
if (positional.length < 1 || positional.length > 2) {
  process.stderr.write('usage: serve-site.mjs DIR [PORT] [--without NAME]...\n');
  process.exit(2);
}
const root = resolve(positional[0]);
const port = Number(positional[1] ?? 0);

const server = createServer(async (request, response) => {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405).end();
    return;
  }
  // A malformed address ("/%zz") is the client's error; the server goes on serving.
  let path;
  try {
    path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
  } catch {
    response.writeHead(400).end();
    return;
  }
  if (path.endsWith('/')) path += 'index.html';
  const file = normalize(join(root, path));
  const name = path.replace(/^\/+/, '');
  if (!file.startsWith(root + sep) || hidden.has(name)) {
    response.writeHead(404).end();
    return;
  }
  try {
    const info = await stat(file);
    if (!info.isFile()) throw new Error('not a file');
    const headers = {
      'Content-Type': types[extname(file)] ?? 'application/octet-stream',
      'Cache-Control': 'no-store',
      Vary: 'Accept-Encoding',
    };
    let body = null;
    if (/\bgzip\b/.test(request.headers['accept-encoding'] ?? '')) {
      const packed = await stat(`${file}.gz`).catch(() => null);
      if (packed && packed.isFile() && packed.mtimeMs >= info.mtimeMs) {
        body = await readFile(`${file}.gz`);
        headers['Content-Encoding'] = 'gzip';
      }
    }
    body ??= await readFile(file);
    headers['Content-Length'] = body.length;
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : body);
  } catch {
    response.writeHead(404).end();
  }
});

server.listen(port, '127.0.0.1', () => {
  process.stdout.write(`http://127.0.0.1:${server.address().port}/\n`);
});
