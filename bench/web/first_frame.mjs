#!/usr/bin/env node
// How fast the browser build's pages start: the time from navigation to the first
// picture put on the canvas (the first putImageData, which works for sites built
// before the engine set its "tobrix-first-frame" performance mark too), and the
// bytes the server sent for it (headers and bodies, as sent: compressed where the file
// has a compressed copy), for the demo and Orbfall, on the desktop's viewport and a
// phone's (390x844, touch). Every load is a new browser profile with nothing cached,
// served from 127.0.0.1 by scripts/serve-site.mjs in headless Chromium. Prints each
// case's median, fastest and slowest of LOADS loads (5 unless given), and where the
// engine marks its start, the medians of the phases before the first frame. Then, as a
// floor for the machine, the same for two pages that do no more than a page must: a
// blank page that puts one 800x600 picture on a canvas from its own script, and one
// that first fetches and compiles the demo's code (as the demo's page does, streaming)
// and then puts the picture. Needs playwright-core (tests/web: npm ci) and the built
// site.
//
//   node bench/web/first_frame.mjs SITE_DIR [LOADS]
import { spawn } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, '../../tests/web/package.json'));
const { chromium } = require('playwright-core');

const site = process.argv[2];
const loads = Number(process.argv[3] ?? 5);
if (!site) {
  process.stderr.write('usage: first_frame.mjs SITE_DIR [LOADS]\n');
  process.exit(2);
}

const devices = {
  desktop: { viewport: { width: 1024, height: 768 } },
  phone: { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true },
};
const pages = { demo: '', orbfall: 'orbfall/' };

async function load(url, device) {
  const userDataDir = mkdtempSync(join(tmpdir(), 'tobrix-chromium-'));
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    ...device,
    args: [
      '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
    ],
  });
  try {
    const page = context.pages()[0] ?? (await context.newPage());
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    let bytes = 0;
    cdp.on('Network.loadingFinished', (e) => (bytes += e.encodedDataLength));
    await page.addInitScript(() => {
      const put = CanvasRenderingContext2D.prototype.putImageData;
      CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        if (!performance.getEntriesByName('first-put').length) performance.mark('first-put');
        return put.apply(this, args);
      };
    });
    await page.goto(url);
    const ms = await page.waitForFunction(() => {
      const mark = performance.getEntriesByName('first-put')[0];
      return mark ? mark.startTime : 0;
    }, null, { timeout: 60000, polling: 50 }).then((h) => h.jsonValue());
    // Where the time went, from the engine's marks (sites built before it set them
    // have none): until the program's main() (the page, the code compiled, the data
    // files), the program's start (its forms, the archive read and its surfaces made),
    // and its first frame.
    const phases = await page.evaluate(() => {
      const at = (name) => performance.getEntriesByName(name)[0]?.startTime;
      const main = at('tobrix-main'), started = at('tobrix-started'), put = at('first-put');
      if (main === undefined || started === undefined) return null;
      return { load: main, start: started - main, frame: put - started };
    });
    // Everything the page asked for at its start has arrived by its first frame.
    return { ms, bytes, phases };
  } finally {
    await context.close();
    rmSync(userDataDir, { recursive: true, force: true });
  }
}

// Serves dir on a free port of 127.0.0.1; resolves to the server and its address.
async function serve(dir) {
  const server = spawn(process.execPath, [join(here, '../../scripts/serve-site.mjs'), dir, '0'],
                       { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(text.trim());
    });
    server.on('exit', (code) => reject(new Error(`the server ended (${code})`)));
  });
  return { server, url };
}

// Loads each page LOADS times on each device and prints the medians.
async function measure(url, pagesToLoad) {
  for (const [deviceName, device] of Object.entries(devices))
    for (const [pageName, path] of Object.entries(pagesToLoad)) {
      const runs = [];
      for (let i = 0; i < loads; ++i) runs.push(await load(new URL(path, url).href, device));
      const times = runs.map((r) => r.ms).sort((a, b) => a - b);
      const median = times[Math.floor(times.length / 2)];
      const bytes = runs.map((r) => r.bytes).sort((a, b) => a - b)[Math.floor(runs.length / 2)];
      const medianOf = (key) => {
        const values = runs.map((r) => r.phases[key]).sort((a, b) => a - b);
        return values[Math.floor(values.length / 2)].toFixed(0);
      };
      const phases = runs.every((r) => r.phases)
        ? `; until main ${medianOf('load')} ms, start ${medianOf('start')} ms, ` +
          `first frame ${medianOf('frame')} ms`
        : '';
      console.log(`${pageName.padEnd(8)} ${deviceName.padEnd(8)} first frame ${median.toFixed(0)} ms ` +
                  `(${times[0].toFixed(0)}-${times[times.length - 1].toFixed(0)}), ${bytes} bytes` +
                  phases);
    }
}

// The floor pages, in a folder of their own beside a copy of the demo's code (and its
// compressed copy, so that it is sent as the demo's page gets it).
const picture = `var context = document.getElementById('screen').getContext('2d', { alpha: false });
    context.putImageData(new ImageData(800, 600), 0, 0);`;
const floorPage = (head, body) => `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>floor</title>${head}</head>
<body><canvas id="screen" width="800" height="600"></canvas>
<script>${body}</script></body></html>
`;
const floors = mkdtempSync(join(tmpdir(), 'tobrix-floor-'));
try {
  for (const name of ['tobrix.wasm', 'tobrix.wasm.gz'])
    if (existsSync(join(site, name))) copyFileSync(join(site, name), join(floors, name));
  mkdirSync(join(floors, 'blank'));
  writeFileSync(join(floors, 'blank/index.html'), floorPage('', picture));
  mkdirSync(join(floors, 'code'));
  writeFileSync(join(floors, 'code/index.html'), floorPage(
    "<script>var code = WebAssembly.compileStreaming(fetch('../tobrix.wasm'));</script>",
    `code.then(function () {\n    ${picture}\n  });`));

  const { server, url } = await serve(site);
  try {
    await measure(url, pages);
  } finally {
    server.kill();
  }
  const floor = await serve(floors);
  try {
    await measure(floor.url, { blank: 'blank/', code: 'code/' });
  } finally {
    floor.server.kill();
  }
} finally {
  rmSync(floors, { recursive: true, force: true });
}
