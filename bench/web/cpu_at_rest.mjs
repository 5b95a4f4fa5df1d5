#!/usr/bin/env node
// CPU use of the browser build in headless Chromium: a blank page, the demo standing
// still, and the demo walking (ArrowRight and ArrowLeft held in turn, three seconds
// each). The figure is user + system time of every process of the browser (read from
// /proc) over SECONDS, divided by the wall time; the frame rate is
// window.tobrixStatus.frames over the same time. Needs playwright-core
// (tests/web: npm ci) and the built site.
//
//   node bench/web/cpu_at_rest.mjs SITE_DIR [SECONDS]
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, '../../tests/web/package.json'));
const { chromium } = require('playwright-core');

const site = process.argv[2];
const seconds = Number(process.argv[3] ?? 15);
if (!site) {
  process.stderr.write('usage: cpu_at_rest.mjs SITE_DIR [SECONDS]\n');
  process.exit(2);
}
const hz = 100; // clock ticks per second of /proc/PID/stat on Linux

// Every process below this one except the web server: the browser and its helpers.
function browserTicks(serverPid) {
  const parent = new Map();
  const ticks = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parent.set(Number(name), Number(fields[1]));
      ticks.set(Number(name), Number(fields[11]) + Number(fields[12]));
    } catch {
      // the process ended meanwhile
    }
  }
  let total = 0;
  for (const [pid, t] of ticks) {
    if (pid === serverPid) continue;
    for (let p = parent.get(pid); p !== undefined && p > 1; p = parent.get(p)) {
      if (p === serverPid) break;
      if (p === process.pid) {
        total += t;
        break;
      }
    }
  }
  return total;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function measure(label, page, serverPid, during) {
  const f0 = await page.evaluate(() => (window.tobrixStatus ? window.tobrixStatus.frames : 0));
  const c0 = browserTicks(serverPid);
  const t0 = performance.now();
  await during();
  const c1 = browserTicks(serverPid);
  const t1 = performance.now();
  const f1 = await page.evaluate(() => (window.tobrixStatus ? window.tobrixStatus.frames : 0));
  const wall = (t1 - t0) / 1000;
  console.log(`${label.padEnd(6)} browser ${((c1 - c0) / hz / wall).toFixed(3)} cores, ` +
              `${((f1 - f0) / wall).toFixed(1)} frames/s`);
}

const server = spawn(process.execPath, [join(here, '../../scripts/serve-site.mjs'), site, '0'],
                     { stdio: ['ignore', 'pipe', 'inherit'] });
const url = await new Promise((resolve, reject) => {
  let text = '';
  server.stdout.on('data', (chunk) => {
    text += chunk;
    if (text.includes('\n')) resolve(text.trim());
  });
  server.on('exit', (code) => reject(new Error(`the server ended (${code})`)));
});
const userDataDir = mkdtempSync(join(tmpdir(), 'tobrix-chromium-'));
const context = await chromium.launchPersistentContext(userDataDir, {
  executablePath: '/usr/bin/chromium',
  headless: true,
  viewport: { width: 1024, height: 768 },
  args: [
    '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
  ],
});
try {
  const page = context.pages()[0] ?? (await context.newPage());
  await page.goto('about:blank');
  await sleep(3000);
  await measure('blank', page, server.pid, () => sleep(seconds * 1000));
  await page.goto(url);
  await page.waitForFunction(() => window.tobrixStatus && window.tobrixStatus.frames > 120,
                             null, { timeout: 60000 });
  await sleep(3000);
  await measure('rest', page, server.pid, () => sleep(seconds * 1000));
  await measure('walk', page, server.pid, async () => {
    const end = performance.now() + seconds * 1000;
    for (let key = 'ArrowRight'; performance.now() < end;
         key = key === 'ArrowRight' ? 'ArrowLeft' : 'ArrowRight') {
      await page.keyboard.down(key);
      await sleep(Math.min(3000, Math.max(0, end - performance.now())));
      await page.keyboard.up(key);
    }
  });
} finally {
  await context.close();
  rmSync(userDataDir, { recursive: true, force: true });
  server.kill();
}
