// Checks scripts/serve-site.mjs with plain HTTP requests: what it answers for good,
// missing, hidden, escaping and malformed addresses, and that it keeps serving after a
// malformed one.
//
//   node serve_site_test.mjs
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));

function get(url, path) {
  return new Promise((resolve, reject) => {
    const req = request(new URL(url), { path, method: 'GET' }, (response) => {
      let body = '';
      response.on('data', (chunk) => (body += chunk));
      response.on('end', () => resolve({ status: response.statusCode, body }));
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
} catch (e) {
  ++failures;
  process.stderr.write(`${e.message}\n`);
} finally {
  server.kill();
  rmSync(top, { recursive: true, force: true });
}
if (failures) process.exit(1);
process.stdout.write('serve-site: ok\n');
