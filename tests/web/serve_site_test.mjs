// Checks scripts/serve-site.mjs with plain HTTP requests: what it answers for good,
// missing, hidden, escaping and malformed addresses, that it keeps serving after a
// malformed one, and which files it sends compressed.
//
//   node serve_site_test.mjs
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { gzipSync, gunzipSync } from 'node:zlib';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));

function get(url, path, headers = {}) {
  return new Promise((resolve, reject) => {
    const req = request(new URL(url), { path, method: 'GET', headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => {
        let data = Buffer.concat(chunks);
        const encoding = response.headers['content-encoding'] ?? '';
        if (encoding === 'gzip') data = gunzipSync(data);
        resolve({ status: response.statusCode, body: data.toString(), encoding,
                  type: response.headers['content-type'] });
      });
    });
    req.on('error', reject);
    req.end();
  });
}

const top = mkdtempSync(join(tmpdir(), 'tobrix-serve-'));
const site = join(top, 'site');
mkdirSync(site);
writeFileSync(join(site, 'index.html'), 'the page');
writeFileSync(join(site, 'gfx.tfx'), 'the archive');
writeFileSync(join(top, 'secret'), 'outside the site');
// Compressed copies: one as new as its file, one older (a stale copy), one of a hidden
// file.
writeFileSync(join(site, 'game.wasm'), 'the code');
writeFileSync(join(site, 'game.wasm.gz'), gzipSync('the code'));
writeFileSync(join(site, 'old.js'), 'the new script');
writeFileSync(join(site, 'old.js.gz'), gzipSync('the old script'));
utimesSync(join(site, 'old.js.gz'), new Date(2000, 0, 1), new Date(2000, 0, 1));
writeFileSync(join(site, 'gfx.tfx.gz'), gzipSync('the archive'));
writeFileSync(join(site, 'app.webmanifest'), '{}');

const server = spawn(
    process.execPath, [join(here, '../../scripts/serve-site.mjs'), site, '0', '--without', 'gfx.tfx'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
let failures = 0;
try {
  const url = await new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(text.trim());
    });
    server.on('exit', (code) => reject(new Error(`the server ended (${code})`)));
  });
  // In order: the malformed addresses come first, so the later answers show that the
  // server is still there.
  const cases = [
    ['/%zz', 400],
    ['/%E0%A4%A', 400],
    ['/index.html%', 400],
    ['/', 200, 'the page'],
    ['/index.html', 200, 'the page'],
    ['/missing.html', 404],
    ['/gfx.tfx', 404],
    ['/%2e%2e/secret', 404],
    ['/..%2fsecret', 404],
  ];
  for (const [path, status, body] of cases) {
    const answer = await get(url, path);
    const ok = answer.status === status && (body === undefined || answer.body === body);
    if (!ok) {
      ++failures;
      process.stderr.write(`GET ${path}: ${answer.status} "${answer.body}", expected ${status}\n`);
    }
  }
  // With and without gzip accepted: path, accepted, status, body, encoding sent, type.
  const gzip = { 'Accept-Encoding': 'gzip, deflate' };
  const encoded = [
    ['/game.wasm', gzip, 200, 'the code', 'gzip', 'application/wasm'],
    ['/game.wasm', {}, 200, 'the code', '', 'application/wasm'],
    ['/old.js', gzip, 200, 'the new script', ''],
    ['/gfx.tfx', gzip, 404],
    ['/index.html', gzip, 200, 'the page', ''],
    ['/app.webmanifest', gzip, 200, '{}', '', 'application/manifest+json'],
  ];
  for (const [path, headers, status, body, encoding, type] of encoded) {
    const answer = await get(url, path, headers);
    const ok = answer.status === status && (body === undefined || answer.body === body) &&
               (encoding === undefined || answer.encoding === encoding) &&
               (type === undefined || answer.type === type);
    if (!ok) {
      ++failures;
      process.stderr.write(`GET ${path} ${JSON.stringify(headers)}: ${JSON.stringify(answer)}\n`);
    }
  }
} catch (e) {
  ++failures;
  process.stderr.write(`${e.message}\n`);
} finally {
  server.kill();
  rmSync(top, { recursive: true, force: true });
}
if (failures) process.exit(1);
process.stdout.write('serve-site: ok\n');
