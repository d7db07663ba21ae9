// What the browser tests share: Debian's Chromium started headless through playwright-core
// (no browser of its own), the page served from the web build, the game's dump, clicks on
// named buttons and board cells where a player would click, and pixels of a screenshot.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import { serveFolder } from './serve.mjs';

// scripts/test-web.sh installs playwright-core (package-lock.json) outside the source tree.
const modules = process.env.GR_WEB_NODE_MODULES;
if (!modules) throw new Error('GR_WEB_NODE_MODULES is not set: run the browser tests through scripts/test-web.sh');
const { chromium } = createRequire(path.join(path.resolve(modules), 'index.js'))('playwright-core');

export const site = process.env.GR_WEB_SITE && path.resolve(process.env.GR_WEB_SITE);
if (!site || !fs.existsSync(path.join(site, 'gumdroprush.wasm'))) throw new Error(`no web build at GR_WEB_SITE (${site})`);

const chromiumPath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();

// The flags every run uses; a profile folder of its own, removed by close().
const FLAGS = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync',
  // Without a GPU, WebGL runs on the software rasteriser, which newer builds want asked for.
  '--enable-unsafe-swiftshader'];

// A phone held upright (touch, three device pixels to a CSS pixel) and a laptop's window.
export const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
export const laptop = { viewport: { width: 1280, height: 800 } };

// A persistent profile (an incognito one is never installable, and keeps no offline copy).
// `device` takes playwright's viewport, deviceScaleFactor, isMobile and hasTouch.
export async function launchBrowser({ args = [], viewport = { width: 540, height: 960 }, ...device } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'gr-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    // The sandbox needs an ordinary user; as root playwright runs without it (--no-sandbox).
    chromiumSandbox: process.getuid() !== 0,
    args: [...FLAGS, ...args],
    viewport,
    ...device,
  });
  return {
    context,
    async close() {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Serves the web build (or another folder: a copy of it) and `extra` paths (e.g. a
// settings.json) on a free loopback port. close() drops the connections too: from then on the
// page has no network.
export async function servePage(extra = {}, folder = site) {
  const { server, url } = await serveFolder(folder, 0, extra);
  return {
    url,
    close: () => new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
    }),
  };
}

// Opens the page and waits for the game's first drawn frame. The page's console is kept on
// page.consoleLines for the tests that read it.
export async function openGame(context, url, { wait = true } = {}) {
  const page = await context.newPage();
  page.consoleLines = [];
  page.on('console', (m) => page.consoleLines.push(m.text()));
  page.on('pageerror', (e) => page.consoleLines.push('pageerror: ' + e.message));
  await page.goto(url);
  if (wait) await page.waitForFunction(() => window.Module && Module.firstFrameAt !== undefined, null, { timeout: 20000 });
  return page;
}

// The runner's dump; a peek keeps the "since the previous dump" lists.
export async function dump(page, { consume = false } = {}) {
  return JSON.parse(await page.evaluate((c) => Module.gameDump(c), consume));
}

// Generous: a busy machine's software WebGL may run the page at a fraction of its speed.
export async function waitForDump(page, test, what, timeout = 30000) {
  const deadline = Date.now() + timeout;
  let last;
  while (Date.now() < deadline) {
    last = await dump(page);
    if (test(last)) return last;
    await page.waitForTimeout(50);
  }
  throw new Error(`waited ${timeout} ms for ${what}; last dump: ${JSON.stringify(last).slice(0, 600)}`);
}

// The main menu with nothing over it, past its first frames.
export const onMenu = (page) =>
  waitForDump(page, (d) => d.scene === 'MainSceneLayer' && d.popups.length === 0 && d.frame > 10, 'the main menu');

async function clickAt(page, target, what, { touch = false } = {}) {
  const at = await page.evaluate((t) => Module.gameLocate(t), target);
  if (!at) throw new Error(`${what} is not on screen`);
  if (touch) await page.touchscreen.tap(at.x, at.y);
  else await page.mouse.click(at.x, at.y);
  return at;
}

// A real mouse click at the centre of the top-most enabled menu item of that name.
export const clickItem = (page, name) => clickAt(page, { item: name }, `menu item ${name}`);
export const clickCell = (page, row, col) => clickAt(page, { cell: [row, col] }, `cell ${row},${col}`);
// A click on a part of the ad card that is up: 'take', 'close' or 'card'.
export const clickAd = (page, part) => clickAt(page, { ad: part }, `the ad card's ${part}`);
// The same with a finger (a page opened with touch).
export const tapItem = (page, name) => clickAt(page, { item: name }, `menu item ${name}`, { touch: true });
export const tapCell = (page, row, col) => clickAt(page, { cell: [row, col] }, `cell ${row},${col}`, { touch: true });
export const tapAd = (page, part) => clickAt(page, { ad: part }, `the ad card's ${part}`, { touch: true });

// Waits until the top-most enabled menu item of that name exists (a popup's buttons come once
// its panel has popped in).
export async function waitForItem(page, name, timeout = 10000) {
  await page.waitForFunction((n) => Module.gameLocate({ item: n }) !== null, name, { timeout });
}

// The classic screen from the menu, its level banner tapped away, its board dealt: the state.
export async function startClassic(page, { touch = false } = {}) {
  await (touch ? tapItem : clickItem)(page, 'btn_main_start_bg');
  await waitForDump(page, (d) => d.scene === 'GameSceneLayer', 'the classic screen');
  // The level banner waits for a tap; then the board is dealt.
  await page.waitForTimeout(1500);
  const centre = await page.evaluate(() => Module.gameLocate({ design: [320, 400] }));
  if (touch) await page.touchscreen.tap(centre.x, centre.y);
  else await page.mouse.click(centre.x, centre.y);
  return waitForDump(page, (d) => d.board && d.board.state === 'running' && d.touch === true, 'a dealt board taking touches');
}

// A cell of the classic board (row 0 first in the dump) with a same-coloured neighbour.
export function findGroup(grid) {
  for (let r = 0; r < grid.length; ++r)
    for (let c = 0; c < grid[r].length; ++c) {
      const v = grid[r][c];
      if (!Number(v)) continue;  // rows are strings of digits: '0' is an empty cell
      if ((c + 1 < grid[r].length && grid[r][c + 1] === v) || (r + 1 < grid.length && grid[r + 1][c] === v)) return [r, c];
    }
  return null;
}

// --- screenshots ------------------------------------------------------------------------

// The pixels of a PNG as Chromium writes them (8-bit RGB or RGBA, not interlaced).
export function decodePng(buffer) {
  let pos = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (pos < buffer.length) {
    const length = buffer.readUInt32BE(pos);
    const type = buffer.toString('ascii', pos + 4, pos + 8);
    const body = buffer.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('only 8-bit, non-interlaced PNGs');
      channels = { 2: 3, 6: 4 }[body[9]];
      if (!channels) throw new Error('only RGB and RGBA PNGs');
    } else if (type === 'IDAT') data.push(body);
    pos += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) {
        const q = a + b - c, pa = Math.abs(q - a), pb = Math.abs(q - b), pc = Math.abs(q - c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + p) & 255;
    }
    for (let x = 0; x < width; ++x) {
      for (let k = 0; k < 3; ++k) out[(y * width + x) * 4 + k] = line[x * channels + k];
      out[(y * width + x) * 4 + 3] = channels === 4 ? line[x * channels + 3] : 255;
    }
    prev = line;
  }
  return { width, height, pixel: (x, y) => Array.from(out.subarray((y * width + x) * 4, (y * width + x) * 4 + 3)) };
}

export async function screenshot(page, file) {
  const png = await page.screenshot(file ? { path: file } : {});
  return decodePng(png);
}
