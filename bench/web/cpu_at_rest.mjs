#!/usr/bin/env node
// CPU use of the browser build in headless Chromium: a blank page, the demo standing
// still, and the demo walking (ArrowRight and ArrowLeft held in turn, three seconds
// each). The figure is user + system time of every process of the browser (read from
// /proc) over SECONDS, divided by the wall time; the frame rate is
// window.tobrixStatus.frames over the same time. Needs playwright-core
// (tests/web: npm ci) and the built site. Each line ends with the three busiest
// threads of the browser over the same time, in cores.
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
// The total of their ticks, and the ticks of their threads by kind of process and
// thread name ("renderer:chromium" is the page's main thread).
function browserTicks(serverPid) {
  const parent = new Map();
  const ticks = new Map();
  const threads = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parent.set(Number(name), Number(fields[1]));
      ticks.set(Number(name), Number(fields[11]) + Number(fields[12]));
      const type = readFileSync(`/proc/${name}/cmdline`, 'utf8').match(/--type=([a-z-]+)/)?.[1] ?? 'browser';
      const perThread = [];
      for (const task of readdirSync(`/proc/${name}/task`)) {
        const line = readFileSync(`/proc/${name}/task/${task}/stat`, 'utf8');
        const f = line.slice(line.lastIndexOf(')') + 2).split(' ');
        perThread.push([`${type}:${line.slice(line.indexOf('(') + 1, line.lastIndexOf(')'))}`,
                        Number(f[11]) + Number(f[12])]);
      }
      threads.set(Number(name), perThread);
    } catch {
      // the process ended meanwhile
    }
  }
  let total = 0;
  const byThread = new Map();
  for (const [pid, t] of ticks) {
    if (pid === serverPid) continue;
    for (let p = parent.get(pid); p !== undefined && p > 1; p = parent.get(p)) {
      if (p === serverPid) break;
      if (p === process.pid) {
        total += t;
        for (const [thread, n] of threads.get(pid) ?? [])
          byThread.set(thread, (byThread.get(thread) ?? 0) + n);
        break;
      }
    }
  }
  return { total, byThread };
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
  // The three busiest threads (threads that ended meanwhile are left out).
  const busiest = [...c1.byThread].map(([name, n]) => [name, n - (c0.byThread.get(name) ?? 0)])
    .sort((a, b) => b[1] - a[1]).slice(0, 3)
    .map(([name, n]) => `${name} ${(n / hz / wall).toFixed(3)}`).join(', ');
  console.log(`${label.padEnd(6)} browser ${((c1.total - c0.total) / hz / wall).toFixed(3)} cores, ` +
              `${((f1 - f0) / wall).toFixed(1)} frames/s (${busiest})`);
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
