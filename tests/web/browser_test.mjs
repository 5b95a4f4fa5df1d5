// Plays the browser build in headless Chromium and checks what a player sees.
//
//   node browser_test.mjs CASE
//
// CASE is one of: loads, rest-frame, walk, missing-archive, key-held-error, two-errors,
// no-canvas, pages, orbfall, orbfall-missing-archive, audio, audio-fallback,
// touch-walk-portrait, touch-walk-landscape, touch-orbfall, touch-drag, touch-desktop,
// gamepad, rest-timer, offline, record-demo, record-orbfall. The environment names the
// pieces: TOBRIX_SITE (the built site), TOBRIX_REPLAY_TOOL (tobrix-replay),
// TOBRIX_TFXDUMP and TOBRIX_TFXPACK (the native tools), TOBRIX_ARCHIVE (the gfx.tfx the
// site and the tools read), TOBRIX_DEMO and TOBRIX_ORBFALL (the native games). Exits 0
// when the case holds, 1 with the reason otherwise.
import { spawn, spawnSync, execFileSync } from 'node:child_process';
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

async function serve(site, without = [], port = 0) {
  const args = [join(here, '../../scripts/serve-site.mjs'), site, String(port)];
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

// A phone held upright, and turned: touch, a mobile viewport.
const kPortrait = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true };
const kLandscape = { viewport: { width: 844, height: 390 }, hasTouch: true, isMobile: true };

// Opens url in a new browser, on the desktop's viewport unless device says otherwise;
// init is a script run in the page before its own.
async function openPage(url, device = {}, init = null) {
  const userDataDir = mkdtempSync(join(tmpdir(), 'tobrix-chromium-'));
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    viewport: { width: 1024, height: 768 },
    ...device,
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
  if (init) await page.addInitScript(init);
  await page.goto(url);
  const close = async () => {
    await context.close();
    rmSync(userDataDir, { recursive: true, force: true });
  };
  return { page, problems, close, context };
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
    execFileSync(env('TOBRIX_REPLAY_TOOL'), [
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

// --- Touch and the page's layout ---------------------------------------------------

// Fingers on the screen through the browser's own touch input (touch events, and the
// pointer events the browser makes of them): touch(points) puts down, moves or lifts
// fingers so that exactly these { id, x, y } are on the screen.
async function touchScreen(context, page) {
  const cdp = await context.newCDPSession(page);
  let down = new Map();
  return async (points) => {
    const now = new Map(points.map((p) => [p.id, p]));
    const lifted = [...down.keys()].some((id) => !now.has(id));
    const added = [...now.keys()].some((id) => !down.has(id));
    const touchPoints = points.map((p) => ({ id: p.id, x: p.x, y: p.y, radiusX: 4, radiusY: 4 }));
    const type = points.length === 0 ? 'touchEnd' : added ? 'touchStart' : lifted ? 'touchEnd' : 'touchMove';
    await cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
    down = now;
  };
}

// Where things are on the page, in CSS pixels: { left, top, right, bottom } or null
// when an element is not shown.
const layoutOf = (page) => page.evaluate(() => {
  const box = (element) => {
    if (!element) return null;
    const r = element.getBoundingClientRect();
    if (!r.width || !r.height || getComputedStyle(element).display === 'none') return null;
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
  };
  return {
    width: document.documentElement.clientWidth,
    height: document.documentElement.clientHeight,
    scroll: [document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight],
    screen: box(document.getElementById('screen')),
    fullScreen: box(document.getElementById('full-screen')),
    pad: box(document.getElementById('touch-pad')),
    buttons: [...document.querySelectorAll('.touch-button')].map(box),
    rendering: getComputedStyle(document.getElementById('screen')).imageRendering,
  };
});

const overlaps = (a, b) => a && b && a.left < b.right && b.left < a.right && a.top < b.bottom &&
  b.top < a.bottom;
const centre = (r) => ({ x: (r.left + r.right) / 2, y: (r.top + r.bottom) / 2 });

// The page as a player sees it: the picture at 4:3, as large as the page lets it be
// (all of it but a band for the full-screen button, which lies outside the picture),
// pixels not smoothed, nothing to scroll; with touch, the pad and the buttons shown,
// at least thumb-sized and clear of the middle half of the picture.
function expectLayout(seen, where, touch) {
  const { screen, width, height } = seen;
  if (!screen) fail(`${where}: no picture`);
  const w = screen.right - screen.left, h = screen.bottom - screen.top;
  if (Math.abs(w * 3 - h * 4) > 4) fail(`${where}: the picture is ${w}x${h}, not 4:3`);
  const largest = Math.min(width, (height * 4) / 3);
  if (w < largest - 2 * 41 * (4 / 3) - 1) fail(`${where}: the picture is ${w} wide of ${largest}`);
  if (screen.left < -0.5 || screen.top < -0.5 || screen.right > width + 0.5 || screen.bottom > height + 0.5)
    fail(`${where}: the picture ${JSON.stringify(screen)} leaves the page ${width}x${height}`);
  if (!['pixelated', 'crisp-edges'].includes(seen.rendering)) fail(`${where}: the picture is drawn ${seen.rendering}`);
  if (seen.scroll[0] > width || seen.scroll[1] > height) fail(`${where}: the page scrolls (${seen.scroll})`);
  if (!seen.fullScreen) fail(`${where}: no full-screen button`);
  if (overlaps(seen.fullScreen, screen)) fail(`${where}: the full-screen button covers the picture`);
  const middle = { left: screen.left + w / 4, right: screen.right - w / 4,
                   top: screen.top + h / 4, bottom: screen.bottom - h / 4 };
  const controls = [seen.pad, ...seen.buttons];
  if (!touch) {
    if (controls.some((c) => c)) fail(`${where}: on-screen controls without touch`);
    return;
  }
  if (!seen.pad) fail(`${where}: no direction pad`);
  for (const c of controls) {
    if (!c) fail(`${where}: a button is not shown`);
    if (c.right - c.left < 48 || c.bottom - c.top < 48) fail(`${where}: a control of ${JSON.stringify(c)} is too small for a thumb`);
    if (overlaps(c, middle)) fail(`${where}: a control ${JSON.stringify(c)} covers the middle of the picture`);
    if (c.left < 0 || c.top < 0 || c.right > width || c.bottom > height) fail(`${where}: a control leaves the page`);
    if (overlaps(c, seen.fullScreen)) fail(`${where}: a control covers the full-screen button`);
  }
}

// Holds the on-screen pad towards side ('right', 'left', 'up', 'down') with finger id.
function padPoint(seen, side, id = 1) {
  const c = centre(seen.pad), r = (seen.pad.right - seen.pad.left) * 0.38;
  const d = { right: [r, 0], left: [-r, 0], up: [0, -r], down: [0, r] }[side];
  return { id, x: c.x + d[0], y: c.y + d[1] };
}

// --- The cases ----------------------------------------------------------------------

async function withSite(without, use, site = env('TOBRIX_SITE'), device = {}, path = '', init = null) {
  const server = await serve(site, without);
  try {
    const browser = await openPage(new URL(path, server.url).href, device, init);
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

// The demo on a phone: the controls come at the first touch; holding the pad to the
// right scrolls the scene and walks the hero, lifting the finger brings it to rest.
// Turned the other way, the game runs on without a new start, the page lays itself
// out again, and the pad walks the hero back.
async function touchWalk(device) {
  const turned = { width: device.viewport.height, height: device.viewport.width };
  const pics = pictures();
  const { trace } = replay('1 -\n', [1]);
  const heroTop = Math.trunc(Number(trace[0].Y));
  const walking = pics.get('tobrix_seeright_go');
  const heroLeft = (w) => kWidth / 2 - Math.trunc(w / 2);
  await withSite([], async ({ page, problems, context }) => {
    await waitForFrames(page, 30);
    const touch = await touchScreen(context, page);
    await touch([{ id: 0, x: 2, y: 2 }]);
    await touch([]);
    let seen = await layoutOf(page);
    expectLayout(seen, `${device.viewport.width}x${device.viewport.height}`, true);
    const before = await readCanvas(page);
    await touch([padPoint(seen, 'right')]);
    await waitForMoreFrames(page, 60);
    const during = await readCanvas(page);
    const shift = leftShift(before, during, 20);
    if (shift <= 0) fail(`the pad did not scroll the sky (shift ${shift})`);
    const walk = bestMatch(during, walking, heroLeft(walking.cellWidth), heroTop);
    if (walk < 0.9) fail(`the hero does not show its right-facing walk (${walk.toFixed(2)})`);
    await touch([]);
    await waitForMoreFrames(page, 45);
    const stopped = await readCanvas(page);
    await waitForMoreFrames(page, 10);
    if (leftShift(stopped, await readCanvas(page), 20) !== 0) fail('the hero walks on after the finger lifted');

    const frames = (await status(page)).frames;
    await page.setViewportSize(turned);
    await page.waitForFunction((w) => document.documentElement.clientWidth === w, turned.width);
    await waitForMoreFrames(page, 10);
    if ((await status(page)).frames < frames + 10) fail('the game stopped when the phone turned');
    seen = await layoutOf(page);
    expectLayout(seen, `turned to ${turned.width}x${turned.height}`, true);
    const back = await readCanvas(page);
    await touch([padPoint(seen, 'left')]);
    await waitForMoreFrames(page, 60);
    const returned = leftShift(await readCanvas(page), back, 20);
    await touch([]);
    if (returned <= 0) fail(`turned, the pad did not scroll the sky back (shift ${returned})`);
    const after = await status(page);
    if (after.ended || after.errors.length) fail(`status ${JSON.stringify(after)}`);
    expectClean(problems);
  }, env('TOBRIX_SITE'), device);
}

// Orbfall on a phone: the Start button starts a run while a finger holds the pad (two
// fingers at once: both keys are down together); with drag is true, a run is then
// steered by dragging a finger over the picture until an orb is caught.
async function touchOrbfall(drag) {
  await withSite([], async ({ page, problems, context }) => {
    await waitForFrames(page, 10);
    const game = () => page.evaluate(() => ({ ...window.orbfallStatus }));
    const touch = await touchScreen(context, page);
    await touch([{ id: 0, x: 2, y: 2 }]);
    await touch([]);
    const seen = await layoutOf(page);
    expectLayout(seen, 'orbfall', true);
    if (seen.buttons.length !== 1) fail(`${seen.buttons.length} buttons beside the pad`);
    // The keys the page holds down, seen as the program sees them.
    await page.evaluate(() => {
      window.heldKeys = new Set();
      window.bothHeld = false;
      window.addEventListener('keydown', (e) => {
        window.heldKeys.add(e.code);
        if (window.heldKeys.has('ArrowLeft') && window.heldKeys.has('Space')) window.bothHeld = true;
      }, true);
      window.addEventListener('keyup', (e) => window.heldKeys.delete(e.code), true);
    });
    const start = { id: 2, ...centre(seen.buttons[0]) };
    // One touch of Start, however short, must count: the game latches presses.
    const pressStart = async (phase, held = []) => {
      await touch([...held, start]);
      await touch(held);
      await page.waitForFunction((p) => window.orbfallStatus.phase === p, phase, { timeout: 5000 })
        .catch(async () => fail(`the Start button does not lead to ${phase}: ${JSON.stringify(await game())}`));
    };
    if ((await game()).phase !== 'title') fail(`the game starts in ${JSON.stringify(await game())}`);
    await pressStart('play', [padPoint(seen, 'left')]);
    if (!(await page.evaluate(() => window.bothHeld))) fail('the pad and the button were not held at once');
    await touch([]);
    if ((await page.evaluate(() => [...window.heldKeys])).length) fail('keys held after the fingers lifted');
    if (!drag) {
      expectClean(problems);
      return;
    }
    // Each sweep must be followed by the ship: it moves at least 40 pixels the way the
    // finger went, both ways at least once; and a run catches an orb.
    const deadline = Date.now() + 120000;
    const { left, right, top, bottom } = seen.screen;
    const y = top + (bottom - top) * 0.8;
    let scored = 0;
    const followed = { left: false, right: false };
    while (!scored || !followed.left || !followed.right) {
      if ((await game()).phase === 'over') {
        await waitForMoreFrames(page, 90);
        await pressStart('title');
      }
      if ((await game()).phase === 'title') await pressStart('play');
      for (let sweep = 0; (await game()).phase === 'play'; ++sweep) {
        if (Date.now() > deadline)
          fail(`dragging: ${JSON.stringify(followed)}, ${JSON.stringify(await game())}`);
        // A finger down on the picture, dragged across it one way.
        const toRight = sweep % 2 === 1;
        const from = toRight ? left + 10 : right - 10, to = toRight ? right - 10 : left + 10;
        const before = (await game()).shipX;
        for (let step = 0; step <= 8; ++step) {
          await touch([{ id: 3, x: from + ((to - from) * step) / 8, y }]);
          await waitForMoreFrames(page, 4);
        }
        const after = await game();
        await touch([]);
        if (after.phase === 'play' && before !== null && after.shipX !== null) {
          if (toRight && after.shipX - before >= 40) followed.right = true;
          if (!toRight && before - after.shipX >= 40) followed.left = true;
        }
        scored = Math.max(scored, after.score);
        if (scored && followed.left && followed.right) break;
      }
    }
    expectClean(problems);
  }, env('TOBRIX_SITE'), kPortrait, 'orbfall/');
}

// A fake game pad, put in the page before the program starts: window.fakePad.axes
// and .buttons (numbers of the pressed buttons) say what it holds.
const fakePad = () => {
  window.fakePad = { axes: [0, 0, 0, 0], buttons: [] };
  navigator.getGamepads = () => [{
    id: 'fake pad', index: 0, connected: true, mapping: 'standard', timestamp: performance.now(),
    axes: window.fakePad.axes.slice(),
    buttons: Array.from({ length: 17 }, (_, i) => {
      const pressed = window.fakePad.buttons.includes(i);
      return { pressed, touched: pressed, value: pressed ? 1 : 0 };
    }),
  }];
};

const cases = {
  'touch-walk-portrait': () => touchWalk(kPortrait),
  'touch-walk-landscape': () => touchWalk(kLandscape),
  'touch-orbfall': () => touchOrbfall(false),
  'touch-drag': () => touchOrbfall(true),

  // On the desktop both pages show no on-screen controls, even after a click, and
  // lay the picture out as on a phone.
  async 'touch-desktop'() {
    for (const path of ['', 'orbfall/']) {
      await withSite([], async ({ page, problems }) => {
        await waitForFrames(page, 10);
        await page.click('#screen');
        await waitForMoreFrames(page, 5);
        expectLayout(await layoutOf(page), `/${path}`, false);
        if (await page.evaluate(() => document.getElementById('touch').classList.contains('shown')))
          fail(`/${path}: the controls are shown`);
        expectClean(problems);
      }, env('TOBRIX_SITE'), {}, path);
    }
  },

  // The first game pad walks the hero, by its stick and by its d-pad.
  async gamepad() {
    await withSite([], async ({ page, problems }) => {
      await waitForFrames(page, 30);
      const steps = [
        { what: 'the stick to the right', pad: { axes: [1, 0, 0, 0], buttons: [] }, right: true },
        { what: 'the d-pad to the left', pad: { axes: [0, 0, 0, 0], buttons: [14] }, right: false },
      ];
      for (const step of steps) {
        const before = await readCanvas(page);
        await page.evaluate((p) => Object.assign(window.fakePad, p), step.pad);
        await waitForMoreFrames(page, 60);
        const during = await readCanvas(page);
        const shift = step.right ? leftShift(before, during, 20) : leftShift(during, before, 20);
        await page.evaluate(() => Object.assign(window.fakePad, { axes: [0, 0, 0, 0], buttons: [] }));
        await waitForMoreFrames(page, 45);
        if (shift <= 0) fail(`${step.what} did not scroll the scene (shift ${shift})`);
      }
      expectClean(problems);
    }, env('TOBRIX_SITE'), {}, '', fakePad);
  },

  // A still picture runs its frames from a timer, not from animation frames; the first
  // change of the picture brings the animation frames back.
  async 'rest-timer'() {
    const countFrames = () => {
      window.animationFrames = 0;
      const request = window.requestAnimationFrame.bind(window);
      window.requestAnimationFrame = (callback) => {
        ++window.animationFrames;
        return request(callback);
      };
    };
    await withSite([], async ({ page, problems }) => {
      // Waits polled by a timer, since the test's own animation frames would count.
      const waitFor = async (n) => page.waitForFunction((m) => window.tobrixStatus.frames >= m, n,
                                                         { timeout: 20000, polling: 50 });
      const counts = async () => page.evaluate(() => [window.tobrixStatus.frames, window.animationFrames]);
      const waitForMore = async (n) => waitFor((await counts())[0] + n);
      await waitFor(120);
      const [frames, animation] = await counts();
      await waitForMore(60);
      const [framesLater, animationLater] = await counts();
      // The overlay's frame rate may change once a second: a few frames for that.
      if (animationLater - animation > 10)
        fail(`${animationLater - animation} animation frames in ${framesLater - frames} still frames`);
      await page.keyboard.down('ArrowRight');
      await waitForMore(30);
      const [, animationWalking] = await counts();
      await page.keyboard.up('ArrowRight');
      if (animationWalking - animationLater < 20)
        fail(`${animationWalking - animationLater} animation frames in 30 frames of walking`);
      expectClean(problems);
    }, env('TOBRIX_SITE'), {}, '', countFrames);
  },

  // After one visit the page plays without the server; a new build on the server is
  // what the next visit keeps, and the old build's copies are gone.
  async offline() {
    await withSiteCopy({}, async (site) => {
      let server = await serve(site);
      const url = server.url;
      const port = new URL(url).port;
      const { page, problems, close } = await openPage(url);
      try {
        const kept = () => page.evaluate(async () => {
          const names = await caches.keys();
          const files = [];
          for (const name of names)
            for (const request of await (await caches.open(name)).keys()) files.push(new URL(request.url).pathname);
          return { names, files: files.sort() };
        });
        const ready = async (count) => {
          await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
          await page.waitForFunction(async (n) => {
            const names = await caches.keys();
            return names.length === 1 && (await (await caches.open(names[0])).keys()).length >= n;
          }, count, { timeout: 20000 });
        };
        const expected = ['/', '/gfx.tfx', '/icon-128.png', '/icon-256.png', '/manifest.webmanifest',
                          '/tobrix.js', '/tobrix.wasm'];
        await waitForFrames(page, 10);
        await ready(expected.length);
        const first = await kept();
        if (JSON.stringify(first.files) !== JSON.stringify(expected)) fail(`kept ${JSON.stringify(first.files)}`);

        // Offline: the page loads and plays from the kept copies.
        server.stop();
        await page.reload();
        await waitForFrames(page, 30);
        await page.keyboard.down('ArrowRight');
        await waitForMoreFrames(page, 30);
        await page.keyboard.up('ArrowRight');
        const offline = await status(page);
        if (offline.errors.length || offline.ended) fail(`offline, the status is ${JSON.stringify(offline)}`);

        // A new build on the server (another build id, another page).
        const worker = join(site, 'service-worker.js');
        writeFileSync(worker, readFileSync(worker, 'utf8').replace(/const buildId = '[^']*'/, "const buildId = 'next'"));
        const html = join(site, 'index.html');
        writeFileSync(html, readFileSync(html, 'utf8').replace('<head>', '<head><meta name="build" content="next">'));
        server = await serve(site, [], port);
        await page.reload();
        await page.waitForFunction(async () => (await caches.keys()).length === 1 &&
                                   (await caches.keys())[0].endsWith(' next'), null, { timeout: 20000 });
        await ready(expected.length);
        server.stop();
        await page.reload();
        await waitForFrames(page, 10);
        if (!(await page.evaluate(() => document.querySelector('meta[name="build"]')?.content === 'next')))
          fail('offline after a new build, the page is the old one');
        const failed = problems.pageErrors;
        if (failed.length) fail(`page errors: ${failed.join(' | ')}`);
      } finally {
        server.stop();
        await close();
      }
    });
  },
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
    // A page's data files: everything in its folder but the page, its manifest and
    // icons, the program's script and code, the service worker, compressed copies, and
    // the folders of other pages.
    const dataFiles = (folder, prefix = '') => readdirSync(folder, { withFileTypes: true })
      .flatMap((entry) => {
        const path = join(folder, entry.name);
        if (entry.isDirectory())
          return existsSync(join(path, 'index.html')) ? [] : dataFiles(path, `${prefix}${entry.name}/`);
        return /^(index\.html|manifest\.webmanifest)$|\.(js|wasm|png|gz)$/.test(entry.name) ?
          [] : [`${prefix}${entry.name}`];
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
    const { page, problems, close } = await openPage(new URL('orbfall/', server.url).href, {}, init);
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
      // One tap of Space must start the run: the game latches presses.
      await page.keyboard.press('Space');
      await page.waitForFunction(() => window.orbfallStatus.phase === 'play', null, { timeout: 5000 })
        .catch(async () => fail(`Space did not start a run: ${JSON.stringify(await game())}`));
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

// --- Recordings made in the browser, replayed natively --------------------------------

// Saves the page's recording as a player does, through its save button, into dir;
// returns the file's path.
async function saveRecording(page, dir, name) {
  if (!(await page.isVisible('#save-recording'))) fail('the page shows no save button');
  const [download] = await Promise.all([
    page.waitForEvent('download', { timeout: 10000 }),
    page.click('#save-recording'),
  ]);
  const file = join(dir, name);
  await download.saveAs(file);
  return file;
}

// Replays a recording with the native build of the same program, which must find it
// identical: returns the ticks replayed and whether the recording ran to the program's
// end.
function replayNatively(program, args, file, cwd, more = {}) {
  const run = spawnSync(program, args, {
    cwd,
    env: { ...process.env, TOBRIX_REPLAY: file, ...more },
    encoding: 'utf8',
    timeout: 60000,
  });
  const report = `${program} ${args.join(' ')} with TOBRIX_REPLAY=${file}: status ${run.status}\n${run.stdout}${run.stderr}`;
  const found = /^replay: identical, (\d+) ticks( \(the recording stops before the program's end\))?$/m
    .exec(run.stdout);
  if (run.status !== 0 || !found) fail(report);
  return { ticks: Number(found[1]), whole: !found[2] };
}

// A recording made with ?record: play(page) plays; the recording is saved while the
// program runs, and again once end(page) has ended it. Each copy replays natively to
// identical frames, as many ticks as the page presented frames; the first is the start
// of the second. The native replay's last frame, written as a PNG picture, is the
// canvas's last picture, pixel for pixel.
async function recordAndReplay(path, play, end, program, args) {
  await withTempDir((dir) => withSite([], async ({ page, problems }) => {
    await waitForFrames(page, 10);
    await play(page);
    const before = (await status(page)).frames;
    const running = await saveRecording(page, dir, 'running.rec');
    const after = (await status(page)).frames;
    const part = replayNatively(program, args, running, dir);
    if (part.whole || part.ticks < before || part.ticks > after)
      fail(`saved between frames ${before} and ${after}, the recording replays ${JSON.stringify(part)}`);
    await end(page);
    await page.waitForFunction(() => window.tobrixStatus.ended, null, { timeout: 5000 });
    const frames = (await status(page)).frames;
    const canvas = await readCanvas(page);
    const ended = await saveRecording(page, dir, 'ended.rec');
    const whole = replayNatively(program, args, ended, dir, {
      TOBRIX_REPLAY_PNG: join(dir, 'frames'), TOBRIX_REPLAY_TICKS: `${frames}-${frames}`,
    });
    if (!whole.whole || whole.ticks !== frames)
      fail(`the page presented ${frames} frames, the whole recording replays ${JSON.stringify(whole)}`);
    const last = PNG.sync.read(readFileSync(join(dir, 'frames', `tick-${String(frames).padStart(6, '0')}.png`)));
    if (last.width !== kWidth || last.height !== kHeight) fail(`the replay's frame is ${last.width}x${last.height}`);
    let differing = 0;
    for (let i = 0; i < kWidth * kHeight * 4; i += 4)
      if (canvas[i] !== last.data[i] || canvas[i + 1] !== last.data[i + 1] || canvas[i + 2] !== last.data[i + 2])
        ++differing;
    if (differing) fail(`${differing} pixels of the replay's last frame differ from the canvas`);
    const first = readFileSync(running), second = readFileSync(ended);
    if (first.length >= second.length || !second.subarray(0, first.length).equals(first))
      fail('the recording saved while running is not the start of the whole one');
    process.stdout.write(`${path || '/'}: ${part.ticks} ticks saved while running, ${whole.ticks} in all, ${second.length} bytes\n`);
    expectClean(problems);
  }, env('TOBRIX_SITE'), {}, `${path}?record`));
}

Object.assign(cases, {
  // The demo records in the browser: the hero walks right and back, the recording is
  // saved, Esc ends the demo, and the recording is saved again.
  async 'record-demo'() {
    await recordAndReplay('', async (page) => {
      await page.click('#screen');
      await page.keyboard.down('ArrowRight');
      await waitForMoreFrames(page, 60);
      await page.keyboard.up('ArrowRight');
      await waitForMoreFrames(page, 20);
      await page.keyboard.down('ArrowLeft');
      await waitForMoreFrames(page, 40);
      await page.keyboard.up('ArrowLeft');
      await waitForMoreFrames(page, 20);
    }, async (page) => {
      await page.keyboard.press('Escape');
    }, env('TOBRIX_DEMO'), ['--archive', env('TOBRIX_ARCHIVE')]);
  },

  // Orbfall records in the browser: Space starts a run, the ship is steered both ways;
  // the recording is saved during the run, Esc pauses and Esc again ends the game.
  // The native game keeps its best score in a file of its own.
  async 'record-orbfall'() {
    await recordAndReplay('orbfall/', async (page) => {
      await page.click('#screen');
      await page.keyboard.press('Space');
      await page.waitForFunction(() => window.orbfallStatus.phase === 'play', null, { timeout: 5000 });
      for (const keys of [['ArrowLeft'], ['ArrowRight', 'ArrowUp'], ['ArrowLeft', 'ArrowDown']]) {
        for (const key of keys) await page.keyboard.down(key);
        await waitForMoreFrames(page, 40);
        for (const key of keys) await page.keyboard.up(key);
      }
    }, async (page) => {
      // A run that is over already ends at the first Esc.
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => window.tobrixStatus.ended || window.orbfallStatus.paused,
                                 null, { timeout: 5000 });
      if (!(await status(page)).ended) await page.keyboard.press('Escape');
    }, env('TOBRIX_ORBFALL'), ['--best-score', 'best-score']);
  },
});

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
