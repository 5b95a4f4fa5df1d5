// Plays the browser build in headless Chromium and checks what a player sees.
//
//   node browser_test.mjs CASE
//
// CASE is one of: loads, rest-frame, walk, missing-archive, key-held-error, two-errors,
// no-canvas, pages, orbfall, orbfall-missing-archive, audio, audio-fallback. The
// environment names the pieces: TOBRIX_SITE (the built site), TOBRIX_REPLAY,
// TOBRIX_TFXDUMP and TOBRIX_TFXPACK (the native tools), TOBRIX_ARCHIVE (the gfx.tfx the
// site and the tools read). Exits 0 when the case holds, 1 with the reason otherwise.
import { spawn, execFileSync } from 'node:child_process';
import {
  cpSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { PNG } from 'pngjs';

const here = dirname(fileURLToPath(import.meta.url));
const env = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set`);
  return value;
};

const kWidth = 800;
const kHeight = 600;
// The status overlay's five lines of text lie inside this rectangle (right and bottom
// exclusive); its frame-rate line differs between the browser and the replay.
const kOverlay = { left: 0, top: 0, right: 200, bottom: 64 };

function fail(message) {
  throw new Error(message);
}

// --- The site, served on 127.0.0.1 ---------------------------------------------------

async function serve(site, without = []) {
  const args = [join(here, '../../scripts/serve-site.mjs'), site, '0'];
  for (const name of without) args.push('--without', name);
  const child = spawn(process.execPath, args, { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let text = '';
    child.stdout.on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(text.trim());
    });
    child.on('exit', (code) => reject(new Error(`the server ended (${code})`)));
  });
  return { url, stop: () => child.kill() };
}

// --- The browser --------------------------------------------------------------------

// init, when given, runs in the page before its own scripts (as addInitScript).
async function openPage(url, init = null) {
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
  const page = context.pages()[0] ?? (await context.newPage());
  const problems = { console: [], failedRequests: [], pageErrors: [] };
  page.on('console', (m) => {
    if (m.type() === 'error') problems.console.push(m.text());
  });
  page.on('pageerror', (e) => problems.pageErrors.push(e.message));
  page.on('requestfailed', (r) => problems.failedRequests.push(r.url()));
  page.on('response', (r) => {
    if (r.status() >= 400) problems.failedRequests.push(`${r.status()} ${r.url()}`);
  });
  if (init) await context.addInitScript(init);
  await page.goto(url);
  const close = async () => {
    await context.close();
    rmSync(userDataDir, { recursive: true, force: true });
  };
  return { page, problems, close };
}

const status = (page) => page.evaluate(() => ({ ...window.tobrixStatus }));

async function waitForFrames(page, count) {
  await page.waitForFunction((n) => window.tobrixStatus.frames >= n, count, { timeout: 20000 });
}

// Waits until the program has run count more frames.
async function waitForMoreFrames(page, count) {
  await waitForFrames(page, (await status(page)).frames + count);
}

// Waits for count refreshes of the page: the time in which a running program would
// have run as many frames.
async function waitForRefreshes(page, count) {
  await page.evaluate((n) => new Promise((resolve) => {
    const step = () => (--n <= 0 ? resolve() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), count);
}

const errorOpen = (page) => page.evaluate(() => document.getElementById('error').open);

// Expects the error dialog open with this text, and no frame to run while it stays so.
async function expectModalError(page, message) {
  await page.waitForSelector('#error[open]', { timeout: 20000 });
  const text = await page.textContent('#error-text');
  if (text !== message) fail(`the dialog says "${text}", expected "${message}"`);
  const frames = (await status(page)).frames;
  await waitForRefreshes(page, 20);
  const later = (await status(page)).frames;
  if (later !== frames) fail(`${later - frames} frames ran while the error dialog was open`);
}

async function closeError(page) {
  await page.click('#error-ok');
  await page.waitForFunction(() => !document.getElementById('error').open);
}

// The canvas's pixels as RGBA bytes, 800 x 600.
async function readCanvas(page) {
  const base64 = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000)
      text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return btoa(text);
  });
  const bytes = Buffer.from(base64, 'base64');
  if (bytes.length !== kWidth * kHeight * 4) fail(`the canvas holds ${bytes.length} bytes`);
  return bytes;
}

// --- The native tools ---------------------------------------------------------------

// Calls use with a new empty folder, removed afterwards (once the promise that use
// returns, if any, has settled).
function withTempDir(use) {
  const dir = mkdtempSync(join(tmpdir(), 'tobrix-web-'));
  const remove = () => rmSync(dir, { recursive: true, force: true });
  let result;
  try {
    result = use(dir);
  } catch (e) {
    remove();
    throw e;
  }
  if (result instanceof Promise) return result.finally(remove);
  remove();
  return result;
}

// The replay's frames for a key script: PNG images by frame number, and the trace rows.
function replay(script, frames) {
  return withTempDir((dir) => {
    writeFileSync(join(dir, 'script.txt'), script);
    execFileSync(env('TOBRIX_REPLAY'), [
      '--archive', env('TOBRIX_ARCHIVE'), '--script', join(dir, 'script.txt'),
      '--trace', join(dir, 'trace.csv'), '--png-dir', dir,
    ]);
    const images = new Map();
    for (const n of frames) {
      const file = join(dir, `frame_${String(n).padStart(5, '0')}.png`);
      images.set(n, PNG.sync.read(readFileSync(file)));
    }
    const [header, ...rows] = readFileSync(join(dir, 'trace.csv'), 'utf8').trim().split('\n');
    const names = header.split(',');
    const trace = rows.map((r) => Object.fromEntries(r.split(',').map((v, i) => [names[i], v])));
    return { images, trace };
  });
}

// A copy of the site in a new folder, with files replaced: { name: contents }.
function withSiteCopy(replace, use) {
  return withTempDir(async (dir) => {
    const site = join(dir, 'site');
    cpSync(env('TOBRIX_SITE'), site, { recursive: true });
    for (const [name, contents] of Object.entries(replace)) writeFileSync(join(site, name), contents);
    await use(site);
  });
}

// The site's archive without the pictures of these names, packed by tfxpack.
function archiveWithout(names) {
  return withTempDir((dir) => {
    const pictures = join(dir, 'pictures');
    execFileSync(env('TOBRIX_TFXDUMP'), ['--export', pictures, env('TOBRIX_ARCHIVE')], {
      stdio: ['ignore', 'ignore', 'inherit'],
    });
    const manifest = JSON.parse(readFileSync(join(pictures, 'archive.json'), 'utf8'));
    const before = manifest.items.length;
    manifest.items = manifest.items.filter((item) => !names.includes(item.name));
    if (manifest.items.length !== before - names.length) fail(`the archive lacks one of ${names}`);
    writeFileSync(join(pictures, 'archive.json'), JSON.stringify(manifest));
    const out = join(dir, 'gfx.tfx');
    execFileSync(env('TOBRIX_TFXPACK'), [pictures, out], { stdio: ['ignore', 'ignore', 'inherit'] });
    return readFileSync(out);
  });
}

// The archive's pictures by name: size of a cell, key colour and RGBA pixels.
function pictures() {
  return withTempDir((dir) => {
    const archive = JSON.parse(
        execFileSync(env('TOBRIX_TFXDUMP'), ['--export', dir, env('TOBRIX_ARCHIVE')], {
          stdio: ['ignore', 'pipe', 'inherit'],
          maxBuffer: 1 << 26,
        }).toString());
    const byName = new Map();
    for (const item of archive.items) {
      if (!item.graphic) continue;
      const file = join(dir, `${String(item.index).padStart(3, '0')}.png`);
      byName.set(item.name, { ...item, png: PNG.sync.read(readFileSync(file)) });
    }
    return byName;
  });
}

// --- Comparing pictures -------------------------------------------------------------

// Whether two colours are the same on the 16-bit screen, which keeps 5, 6 and 5 bits of
// red, green and blue: within one step of those.
const same565 = (r1, g1, b1, r2, g2, b2) =>
  Math.abs(r1 - r2) <= 8 && Math.abs(g1 - g2) <= 4 && Math.abs(b1 - b2) <= 8;

// How many of the picture cell's opaque pixels the canvas shows at (left, top).
function cellMatch(canvas, picture, cell, left, top) {
  const { png, cellWidth, cellHeight } = picture;
  const columns = Math.max(1, Math.floor(png.width / cellWidth));
  const cx = (cell % columns) * cellWidth;
  const cy = Math.floor(cell / columns) * cellHeight;
  const key = picture.transparentColor;
  const keyR = key & 255, keyG = (key >> 8) & 255, keyB = (key >> 16) & 255;
  let opaque = 0, matching = 0;
  for (let y = 0; y < cellHeight; ++y)
    for (let x = 0; x < cellWidth; ++x) {
      const sx = left + x, sy = top + y;
      if (sx < 0 || sy < 0 || sx >= kWidth || sy >= kHeight) continue;
      const p = ((cy + y) * png.width + cx + x) * 4;
      const [r, g, b] = [png.data[p], png.data[p + 1], png.data[p + 2]];
      if (picture.transparent && same565(r, g, b, keyR, keyG, keyB)) continue;
      ++opaque;
      const q = (sy * kWidth + sx) * 4;
      if (same565(r, g, b, canvas[q], canvas[q + 1], canvas[q + 2])) ++matching;
    }
  return opaque ? matching / opaque : 0;
}

// The best share of matching pixels over the picture's cells, placed within four pixels
// of (left, top): the view is scrolled before the hero takes its step of the frame.
function bestMatch(canvas, picture, left, top) {
  const columns = Math.max(1, Math.floor(picture.png.width / picture.cellWidth));
  const rows = Math.max(1, Math.floor(picture.png.height / picture.cellHeight));
  let best = 0;
  for (let cell = 0; cell < columns * rows; ++cell)
    for (let dy = -2; dy <= 2; ++dy)
      for (let dx = -4; dx <= 4; ++dx)
        best = Math.max(best, cellMatch(canvas, picture, cell, left + dx, top + dy));
  return best;
}

// The horizontal distance by which row y of after shows row y of before moved left,
// searched from 1 to 400 pixels over the columns right of the overlay; -1 when none.
function leftShift(before, after, y) {
  const matches = (shift) => {
    for (let x = kOverlay.right; x + shift < kWidth; ++x) {
      const a = (y * kWidth + x + shift) * 4, b = (y * kWidth + x) * 4;
      if (before[a] !== after[b] || before[a + 1] !== after[b + 1] || before[a + 2] !== after[b + 2])
        return false;
    }
    return true;
  };
  if (matches(0)) return 0;
  for (let shift = 1; shift <= 400; ++shift) if (matches(shift)) return shift;
  return -1;
}

// --- The cases ----------------------------------------------------------------------

async function withSite(without, use, site = env('TOBRIX_SITE')) {
  const server = await serve(site, without);
  try {
    const browser = await openPage(server.url);
    try {
      await use(browser);
    } finally {
      await browser.close();
    }
  } finally {
    server.stop();
  }
}

function expectClean(problems) {
  const all = [...problems.console, ...problems.pageErrors, ...problems.failedRequests];
  if (all.length) fail(`the page reported problems:\n  ${all.join('\n  ')}`);
}

async function expectEndsOnEscape(page) {
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.tobrixStatus.ended, null, { timeout: 5000 });
  if (!(await page.isVisible('#ended'))) fail('the page does not say that the demo has ended');
  const frames = (await status(page)).frames;
  await waitForRefreshes(page, 20);
  if ((await status(page)).frames !== frames) fail('frames still run after the end');
}

const cases = {
  // The page loads cleanly and presents frames at about the display's rate.
  async loads() {
    await withSite([], async ({ page, problems }) => {
      await waitForFrames(page, 10);
      const first = await status(page);
      const started = Date.now();
      await page.waitForTimeout(2000);
      const second = await status(page);
      const rate = ((second.frames - first.frames) * 1000) / (Date.now() - started);
      if (rate < 20 || rate > 250) fail(`${rate.toFixed(1)} frames per second`);
      if (second.ended || second.errors.length) fail(`status ${JSON.stringify(second)}`);
      expectClean(problems);
    });
  },

  // At rest, the canvas shows the replay's first frame outside the overlay.
  async 'rest-frame'() {
    const expected = replay('1 -\n', [1]).images.get(1);
    await withSite([], async ({ page, problems }) => {
      await waitForFrames(page, 30);
      const canvas = await readCanvas(page);
      let differing = 0, firstAt = null;
      for (let y = 0; y < kHeight; ++y)
        for (let x = 0; x < kWidth; ++x) {
          if (x < kOverlay.right && y < kOverlay.bottom) continue;
          const p = (y * kWidth + x) * 4;
          const same = canvas[p] === expected.data[p] && canvas[p + 1] === expected.data[p + 1] &&
                       canvas[p + 2] === expected.data[p + 2];
          if (!same && differing++ === 0) firstAt = [x, y];
        }
      if (differing) fail(`${differing} pixels differ from the replay, the first at ${firstAt}`);
      expectClean(problems);
    });
  },

  // Holding the right arrow scrolls the scene and walks the hero to the right;
  // releasing it brings the hero to rest facing right; Esc ends the program.
  async walk() {
    const pics = pictures();
    const { trace } = replay('1 -\n', [1]);
    const heroTop = Math.trunc(Number(trace[0].Y));
    const walking = pics.get('tobrix_seeright_go');
    const resting = pics.get('tobrix_seeright_stop');
    if (!walking || !resting) fail('the archive lacks the right-facing hero');
    const heroLeft = (w) => kWidth / 2 - Math.trunc(w / 2);
    await withSite([], async ({ page, problems }) => {
      await waitForFrames(page, 30);
      const before = await readCanvas(page);
      await page.keyboard.down('ArrowRight');
      await waitForMoreFrames(page, 60);
      const during = await readCanvas(page);
      const skyRow = 20;
      const shift = leftShift(before, during, skyRow);
      if (shift <= 0) fail(`the sky did not move left (shift ${shift})`);
      const walk = bestMatch(during, walking, heroLeft(walking.cellWidth), heroTop);
      if (walk < 0.9) fail(`the hero does not show its right-facing walk (${walk.toFixed(2)})`);
      await page.keyboard.up('ArrowRight');
      // The hero comes to rest within 40 frames of the release.
      await waitForMoreFrames(page, 45);
      const after = await readCanvas(page);
      const rest = bestMatch(after, resting, heroLeft(resting.cellWidth), heroTop);
      if (rest < 0.9) fail(`the hero is not at rest facing right (${rest.toFixed(2)})`);
      await expectEndsOnEscape(page);
      expectClean(problems);
    });
  },

  // Without gfx.tfx the error dialog says so; the page still runs and Esc ends it.
  async 'missing-archive'() {
    await withSite(['gfx.tfx'], async ({ page, problems }) => {
      const message = 'Cannot open file gfx.tfx.';
      await page.waitForSelector('#error[open]', { timeout: 20000 });
      const text = await page.textContent('#error-text');
      if (text !== message) fail(`the dialog says "${text}"`);
      const shown = await status(page);
      if (JSON.stringify(shown.errors) !== JSON.stringify([message]))
        fail(`errors holds ${JSON.stringify(shown.errors)}`);
      if (!problems.console.includes(`error: ${message}`))
        fail(`the console lacks "error: ${message}": ${problems.console.join(' | ')}`);
      await closeError(page);
      const frames = shown.frames;
      await waitForFrames(page, frames + 10);
      await expectEndsOnEscape(page);
      const failed = problems.failedRequests.filter((r) => !r.endsWith('/gfx.tfx'));
      if (failed.length || problems.pageErrors.length)
        fail(`unexpected problems: ${[...failed, ...problems.pageErrors].join(' | ')}`);
    });
  },

  // A key held when an error appears and let go while the dialog is open is up once the
  // dialog is closed. Here the error comes from holding the key: the archive lacks the
  // hero's right-facing walk, so a key still taken for down would raise it again.
  async 'key-held-error'() {
    const message = "Image 'tobrix_seeright_go' not found.";
    const archive = archiveWithout(['tobrix_seeright_go']);
    await withSiteCopy({ 'gfx.tfx': archive }, (site) => withSite([], async ({ page, problems }) => {
      await waitForFrames(page, 30);
      await page.keyboard.down('ArrowRight');
      await expectModalError(page, message);
      await page.keyboard.up('ArrowRight');
      const frames = (await status(page)).frames;
      await page.click('#error-ok');
      // A key still taken for down raises the error again in the next frame.
      await page.waitForFunction(
          (n) => window.tobrixStatus.frames >= n || window.tobrixStatus.errors.length > 1,
          frames + 60, { timeout: 20000 });
      const after = await status(page);
      if (await errorOpen(page) || after.errors.length !== 1)
        fail(`the key still counts as held: errors ${JSON.stringify(after.errors)}`);
      await expectEndsOnEscape(page);
      if (problems.pageErrors.length || problems.failedRequests.length)
        fail(`unexpected problems: ${[...problems.failedRequests, ...problems.pageErrors].join(' | ')}`);
    }, site));
  },

  // Errors one after another are each shown, in order, and nothing runs while one is
  // open. The archive lacks the hero's picture that the scene starts it with (an error
  // at start-up) and the one its first frame takes (an error in every frame).
  async 'two-errors'() {
    const first = "Image 'tobrix_seeright_stop' not found.";
    const second = "Image 'tobrix_seeup_stop' not found.";
    const archive = archiveWithout(['tobrix_seeright_stop', 'tobrix_seeup_stop']);
    await withSiteCopy({ 'gfx.tfx': archive }, (site) => withSite([], async ({ page, problems }) => {
      // Each frame raises the next error at once, so the dialog is seen closed only
      // through the count of errors.
      const closeAndWaitForError = async (count) => {
        await page.click('#error-ok');
        await page.waitForFunction((n) => window.tobrixStatus.errors.length >= n, count);
      };
      await expectModalError(page, first);
      await closeAndWaitForError(2);
      await expectModalError(page, second);
      await closeAndWaitForError(3);
      await expectModalError(page, second);
      const shown = await status(page);
      if (JSON.stringify(shown.errors) !== JSON.stringify([first, second, second]))
        fail(`errors holds ${JSON.stringify(shown.errors)}`);
      if (problems.console.length !== 3 || problems.console[0] !== `error: ${first}`)
        fail(`the console holds ${problems.console.join(' | ')}`);
      if (problems.pageErrors.length || problems.failedRequests.length)
        fail(`unexpected problems: ${[...problems.failedRequests, ...problems.pageErrors].join(' | ')}`);
    }, site));
  },

  // An error before the program's loop starts (here: a page without the canvas) is
  // shown in the dialog and the page says that the program has ended.
  async 'no-canvas'() {
    const message = 'No display: the page has no canvas "screen" to draw on.';
    const html = readFileSync(join(env('TOBRIX_SITE'), 'index.html'), 'utf8');
    const without = html.replaceAll('id="screen"', 'id="picture"');
    if (without === html) fail('the page has no canvas "screen" to take away');
    await withSiteCopy({ 'index.html': without }, (site) => withSite([], async ({ page, problems }) => {
      await page.waitForSelector('#error[open]', { timeout: 20000 });
      const text = await page.textContent('#error-text');
      if (text !== message) fail(`the dialog says "${text}"`);
      await page.waitForFunction(() => window.tobrixStatus.ended, null, { timeout: 5000 });
      const shown = await status(page);
      if (JSON.stringify(shown.errors) !== JSON.stringify([message]))
        fail(`errors holds ${JSON.stringify(shown.errors)}`);
      await closeError(page);
      if (!(await page.isVisible('#ended'))) fail('the page does not say that the demo has ended');
      if (JSON.stringify(problems.console) !== JSON.stringify([`error: ${message}`]))
        fail(`the console holds ${problems.console.join(' | ')}`);
      if (problems.pageErrors.length || problems.failedRequests.length)
        fail(`unexpected problems: ${[...problems.failedRequests, ...problems.pageErrors].join(' | ')}`);
    }, site));
  },

  // Both programs' pages, made from the one template, hold to the contract with the
  // engine: the title filled in, the canvas "screen" with its 800x600 backing store,
  // the status kept, every data file in the program's working directory (folders
  // included) as the server sends it, and on Esc the program ended and the page saying
  // so, with no frame after.
  async pages() {
    // A page's data files: everything in its folder but the page, the program's script
    // and code, and the folders of other pages.
    const dataFiles = (folder, prefix = '') => readdirSync(folder, { withFileTypes: true })
      .flatMap((entry) => {
        const path = join(folder, entry.name);
        if (entry.isDirectory())
          return existsSync(join(path, 'index.html')) ? [] : dataFiles(path, `${prefix}${entry.name}/`);
        return /^index\.html$|\.(js|wasm)$/.test(entry.name) ? [] : [`${prefix}${entry.name}`];
      });
    const pages = [
      { path: '', title: 'Tobrix Engine beta build 0.03' },
      { path: 'orbfall/', title: 'Orbfall' },
    ].map((p) => ({ ...p, files: dataFiles(join(env('TOBRIX_SITE'), p.path)).sort() }));
    if (JSON.stringify(pages[0].files) !== '["gfx.tfx"]')
      fail(`the site's own data files are ${JSON.stringify(pages[0].files)}`);
    const server = await serve(env('TOBRIX_SITE'));
    try {
      for (const expected of pages) {
        const where = `/${expected.path}`;
        const { page, problems, close } = await openPage(new URL(expected.path, server.url).href);
        try {
          await waitForFrames(page, 10).catch(async () => {
            const all = [...problems.console, ...problems.pageErrors, ...problems.failedRequests];
            fail(`${where}: the program runs no frames: ${JSON.stringify(await status(page))} ${all.join(' | ')}`);
          });
          const seen = await page.evaluate(() => {
            const canvas = document.getElementById('screen');
            return {
              title: document.title,
              canvas: canvas ? [canvas.width, canvas.height] : null,
              status: window.tobrixStatus,
              placeholders: document.documentElement.outerHTML.match(/@TOBRIX_[A-Z_]*@/g),
              // The files the page put in place, with their sizes in the program's folder.
              files: tobrixFiles.map((f) => [f, Module.FS.analyzePath(f).exists ?
                                                   Module.FS.stat(f).size : -1]),
            };
          });
          if (seen.title !== expected.title) fail(`${where}: the title is "${seen.title}"`);
          if (seen.placeholders) fail(`${where}: the page still holds ${seen.placeholders}`);
          if (JSON.stringify(seen.canvas) !== '[800,600]')
            fail(`${where}: the canvas "screen" is ${JSON.stringify(seen.canvas)}`);
          const { frames, ended, errors } = seen.status;
          if (!(frames >= 10) || ended !== false || !Array.isArray(errors) || errors.length)
            fail(`${where}: the status is ${JSON.stringify(seen.status)}`);
          const names = seen.files.map(([f]) => f).sort();
          if (JSON.stringify(names) !== JSON.stringify(expected.files))
            fail(`${where}: the page loads ${JSON.stringify(names)}`);
          for (const [file, size] of seen.files) {
            const served = readFileSync(join(env('TOBRIX_SITE'), expected.path, file)).length;
            if (size !== served) fail(`${where}: ${file} holds ${size} bytes, the site ${served}`);
          }
          await expectEndsOnEscape(page);
          const message = await page.textContent('#ended p');
          if (message !== `${expected.title} has ended.`) fail(`${where}: the page says "${message}"`);
          expectClean(problems);
        } finally {
          await close();
        }
      }
    } finally {
      server.stop();
    }
  },

  // Orbfall without its archive: the error box says why and the game ends at once,
  // instead of running on with nothing to show.
  async 'orbfall-missing-archive'() {
    const server = await serve(env('TOBRIX_SITE'), ['orbfall/orbfall.tfx']);
    try {
      const { page, problems, close } = await openPage(new URL('orbfall/', server.url).href);
      try {
        await page.waitForSelector('#error[open]', { timeout: 20000 });
        const text = await page.textContent('#error-text');
        if (!/^cannot play the archive orbfall\.tfx: .+\.$/.test(text)) fail(`the dialog says "${text}"`);
        const shown = await status(page);
        if (JSON.stringify(shown.errors) !== JSON.stringify([text]))
          fail(`errors holds ${JSON.stringify(shown.errors)}`);
        await closeError(page);
        await page.waitForFunction(() => window.tobrixStatus.ended, null, { timeout: 5000 })
          .catch(() => fail('the game did not end'));
        const failed = problems.failedRequests.filter((r) => !r.endsWith('/orbfall.tfx'));
        if (failed.length || problems.pageErrors.length)
          fail(`unexpected problems: ${[...failed, ...problems.pageErrors].join(' | ')}`);
      } finally {
        await close();
      }
    } finally {
      server.stop();
    }
  },

  // The second game's page: the title screen, Space starts a run, P pauses it and
  // goes on, steering catches orbs (the score rises), the lives run out (game over)
  // with the best score kept, Space goes back to the title; Esc ends the program, and
  // the page loaded again shows the same best score (the page's storage). A run that
  // ends without an orb is followed by another, for at most two minutes.
  //
  // Keys are tapped as a player taps them: down and up at once, often within one frame
  // of the page. Every tap must count: the test waits for what it leads to and fails
  // when it does not come, and after every release it waits for the game to run a
  // frame before the next press, so that a release followed at once by a press cannot
  // be taken for a key held all along.
  async orbfall() {
    const server = await serve(env('TOBRIX_SITE'));
    try {
      const { page, problems, close } = await openPage(new URL('orbfall/', server.url).href);
      try {
        const game = () => page.evaluate(() => ({ ...window.orbfallStatus }));
        const waitForGame = async (what, test, arg) => page.waitForFunction(test, arg, { timeout: 20000 })
          .catch(async () => {
            fail(`waiting for ${what}: ${JSON.stringify(await game())} ${JSON.stringify(await status(page))} focus ${await page.evaluate(() => document.hasFocus())} ${[...problems.failedRequests, ...problems.pageErrors].join(' | ')}`);
          });
        const waitForPhase = (phase) => waitForGame(
          `the phase ${phase}`, (p) => window.orbfallStatus.phase === p, phase);
        const tap = async (key) => {
          await page.keyboard.press(key);
          await waitForMoreFrames(page, 1);
        };
        await waitForFrames(page, 10);
        await page.click('#screen'); // as a player would: the page takes the focus
        if ((await game()).phase !== 'title') fail(`the page starts in ${JSON.stringify(await game())}`);
        const deadline = Date.now() + 120000;
        let scored = 0;
        let best = (await game()).best;
        let pausedOnce = false;
        const moves = [['ArrowLeft'], ['ArrowRight', 'ArrowUp'], ['ArrowLeft', 'ArrowDown'], ['ArrowRight']];
        while (!scored) {
          if (Date.now() > deadline) fail('no run caught an orb in two minutes');
          await tap('Space');
          await waitForPhase('play');
          const start = await game();
          if (start.score !== 0 || start.lives !== 3) fail(`a run starts with ${JSON.stringify(start)}`);
          if (!pausedOnce) {
            // P stops the run where it stands and lets it go on.
            pausedOnce = true;
            await tap('p');
            await waitForGame('the pause', () => window.orbfallStatus.paused === true);
            const held = await game();
            await waitForMoreFrames(page, 30);
            const after = await game();
            if (after.phase !== 'play' || after.score !== held.score || after.lives !== held.lives)
              fail(`the paused run went on: ${JSON.stringify(held)} then ${JSON.stringify(after)}`);
            await tap('p');
            await waitForGame('the run to go on', () => window.orbfallStatus.paused === false);
          }
          for (let move = 0; (await game()).phase === 'play'; ++move) {
            if (Date.now() > deadline) fail(`the run did not end: ${JSON.stringify(await game())}`);
            const keys = moves[move % moves.length];
            for (const key of keys) await page.keyboard.down(key);
            await waitForMoreFrames(page, 40);
            for (const key of keys) await page.keyboard.up(key);
          }
          const over = await game();
          if (over.phase !== 'over' || over.lives !== 0) fail(`the run ended with ${JSON.stringify(over)}`);
          best = Math.max(best, over.score);
          if (over.best !== best) fail(`the best score is ${over.best} after ${JSON.stringify(over)}, not ${best}`);
          scored = over.score;
          // The game-over screen takes the key after a second.
          await waitForMoreFrames(page, 90);
          await tap('Space');
          await waitForPhase('title');
        }
        await expectEndsOnEscape(page);
        expectClean(problems);
        // The best score outlives the page.
        await page.reload();
        await waitForFrames(page, 10);
        if ((await game()).best !== best) fail(`after a reload the best score is ${(await game()).best}, not ${best}`);
        expectClean(problems);
      } finally {
        await close();
      }
    } finally {
      server.stop();
    }
  },

  // The sound of the second game's page, through the AudioWorklet that a page on
  // 127.0.0.1 (a secure context) has.
  async audio() {
    await playOrbfallAudio('worklet');
  },

  // The same where the browser has no AudioWorklet: the script processor node plays.
  async 'audio-fallback'() {
    await playOrbfallAudio('script-processor', () => {
      delete window.AudioWorkletNode;
    });
  },
};

// Opens Orbfall's page and checks window.tobrixAudio, the counters the back end keeps:
// no output before the first gesture; after a click, the expected output, fed as fast
// as it plays (frames mixed keep up with the time that passes, few underruns), the
// theme heard all along; then a run that plays effects over it (a pickup or a hit).
async function playOrbfallAudio(output, init = null) {
  const server = await serve(env('TOBRIX_SITE'));
  try {
    const { page, problems, close } = await openPage(new URL('orbfall/', server.url).href, init);
    try {
      const audio = () => page.evaluate(() => ({ ...window.tobrixAudio }));
      const game = () => page.evaluate(() => ({ ...window.orbfallStatus }));
      await waitForFrames(page, 10);
      const before = await audio();
      if (before.output !== 'none' || before.framesPulled !== 0)
        fail(`sound started before any gesture: ${JSON.stringify(before)}`);

      await page.click('#screen');
      await page.waitForFunction((o) => window.tobrixAudio.output === o, output, { timeout: 20000 })
        .catch(async () => fail(`the output is not ${output}: ${JSON.stringify(await audio())}`));
      // The theme fades in at once: half a second of it heard.
      await page.waitForFunction(() => window.tobrixAudio.framesAudible >= 22050, null,
        { timeout: 20000 }).catch(async () => fail(`no music heard: ${JSON.stringify(await audio())}`));
      const start = { ...(await audio()), at: await page.evaluate(() => performance.now()) };

      // A run, steered about until an effect has played: a pickup or a hit.
      const deadline = Date.now() + 120000;
      const moves = [['ArrowLeft'], ['ArrowRight'], ['ArrowLeft', 'ArrowUp'], ['ArrowRight', 'ArrowDown']];
      for (let attempt = 0; (await game()).phase !== 'play'; ++attempt) {
        if (attempt === 5) fail(`Space did not start a run: ${JSON.stringify(await game())}`);
        await page.keyboard.down('Space');
        await page.waitForFunction(() => window.orbfallStatus.phase === 'play', null, { timeout: 3000 })
          .catch(() => {});
        await page.keyboard.up('Space');
      }
      for (let move = 0; ; ++move) {
        const now = await game();
        if (now.score > 0 || now.lives < 3) break;
        if (now.phase !== 'play' || Date.now() > deadline)
          fail(`no effect played in the run: ${JSON.stringify(now)}`);
        const keys = moves[move % moves.length];
        for (const key of keys) await page.keyboard.down(key);
        await waitForMoreFrames(page, 30);
        for (const key of keys) await page.keyboard.up(key);
      }
      // A little more, so that the effect is mixed and played.
      await waitForMoreFrames(page, 30);

      const end = { ...(await audio()), at: await page.evaluate(() => performance.now()) };
      const pulled = end.framesPulled - start.framesPulled;
      const audible = end.framesAudible - start.framesAudible;
      const played = ((end.at - start.at) / 1000) * 44100;
      const report = JSON.stringify({ start, end });
      if (pulled < played * 0.5) fail(`${pulled} frames mixed in ${Math.round(played)} frames' time: ${report}`);
      if (audible < pulled * 0.9 || audible > pulled) fail(`${audible} of ${pulled} frames heard: ${report}`);
      if (!Number.isInteger(end.underruns) || end.underruns < 0) fail(`underruns: ${report}`);
      if (end.underruns * 128 > end.framesPulled / 4) fail(`the output ran dry too often: ${report}`);
      process.stdout.write(`${output}: ${pulled} frames mixed in ${(played / 44100).toFixed(1)} s, ${audible} heard, ${end.underruns} underruns\n`);
      expectClean(problems);
    } finally {
      await close();
    }
  } finally {
    server.stop();
  }
}

const name = process.argv[2];
if (!cases[name]) {
  process.stderr.write(`usage: browser_test.mjs ${Object.keys(cases).join('|')}\n`);
  process.exit(2);
}
try {
  await cases[name]();
  process.stdout.write(`${name}: ok\n`);
} catch (e) {
  process.stderr.write(`${name}: ${e.message}\n`);
  process.exit(1);
}
