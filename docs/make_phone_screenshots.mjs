#!/usr/bin/env node
// Takes the README's pictures of both pages on a phone: the built site served on
// 127.0.0.1, each page opened in headless Chromium on a 390x844 touch screen, touched
// once (the on-screen controls appear); then docs/phone-demo.png and
// docs/phone-orbfall.png. Needs playwright-core
// (tests/web: npm ci) and the built site (scripts/build-site.sh).
//
//   node docs/make_phone_screenshots.mjs SITE_DIR
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, '../tests/web/package.json'));
const { chromium } = require('playwright-core');

const site = process.argv[2];
if (!site) {
  process.stderr.write('usage: make_phone_screenshots.mjs SITE_DIR\n');
  process.exit(2);
}

const server = spawn(process.execPath, [join(here, '../scripts/serve-site.mjs'), site, '0'],
                     { stdio: ['ignore', 'pipe', 'inherit'] });
const userDataDir = mkdtempSync(join(tmpdir(), 'tobrix-chromium-'));
try {
  const url = await new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(text.trim());
    });
    server.on('exit', (code) => reject(new Error(`the server ended (${code})`)));
  });
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    viewport: { width: 390, height: 844 },
    deviceScaleFactor: 2,
    hasTouch: true,
    isMobile: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run'],
  });
  const page = context.pages()[0] ?? (await context.newPage());
  const frames = (n) => page.waitForFunction((m) => window.tobrixStatus.frames >= m, n,
                                             { timeout: 30000 });
  const more = async (n) => frames((await page.evaluate(() => window.tobrixStatus.frames)) + n);
  for (const [name, path] of [['demo', ''], ['orbfall', 'orbfall/']]) {
    await page.goto(new URL(path, url).href);
    await frames(30);
    await page.touchscreen.tap(2, 2);
    await more(10);
    await page.screenshot({ path: join(here, `phone-${name}.png`) });
  }
  await context.close();
} finally {
  rmSync(userDataDir, { recursive: true, force: true });
  server.kill();
}
