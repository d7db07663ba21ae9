// The browser build's figures: file sizes (plain and gzipped), the time from navigation to
// the first drawn menu frame (performance.now in the page), the cost of a game frame on
// the classic screen over 10 s of play, what a first visit downloads and how soon a second
// visit, from the offline copy, draws its first frame. Prints them; asserts nothing.
//
//   GR_WEB_SITE=build-web/site GR_WEB_NODE_MODULES=build-web/node/node_modules/playwright-core \
//     node bench/web_page.mjs
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import {
  clickCell, dump, findGroup, launchBrowser, openGame, phone, servePage, site, waitForDump,
} from '../tests/web/browser.mjs';
import { serveFolder } from '../tests/web/serve.mjs';

const kb = (n) => `${(n / 1024).toFixed(0)} KiB`;
for (const file of ['gumdroprush.wasm', 'gumdroprush.js', 'gumdroprush.data']) {
  const bytes = fs.readFileSync(path.join(site, file));
  console.log(`${file}: ${kb(bytes.length)}, gzipped ${kb(zlib.gzipSync(bytes, { level: 9 }).length)}`);
}

const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
};

const server = await servePage();
const starts = [];
for (let i = 0; i < 5; ++i) {
  const browser = await launchBrowser();
  const page = await openGame(browser.context, `${server.url}?lang=en`);
  starts.push(await page.evaluate(() => Module.firstFrameAt));
  await browser.close();
}
console.log(`navigation to the first menu frame: median ${percentile(starts, 0.5).toFixed(0)} ms ` +
  `(of ${starts.map((t) => t.toFixed(0)).join(', ')})`);

const browser = await launchBrowser();
const page = await openGame(browser.context, `${server.url}?lang=en`);
await waitForDump(page, (d) => d.scene === 'MainSceneLayer' && d.frame > 10, 'the main menu');
const start = await page.evaluate(() => Module.gameLocate({ item: 'btn_main_start_bg' }));
await page.mouse.click(start.x, start.y);
await waitForDump(page, (d) => d.scene === 'GameSceneLayer', 'the classic screen');
await page.waitForTimeout(1500);
const middle = await page.evaluate(() => Module.gameLocate({ design: [320, 400] }));
await page.mouse.click(middle.x, middle.y);
await waitForDump(page, (d) => d.board && d.board.state === 'running' && d.touch, 'a dealt board');
await page.evaluate(() => { Module.frameCosts.length = 0; });
const until = Date.now() + 10000;
while (Date.now() < until) {
  const state = await dump(page, { consume: true });
  const group = state.board && state.touch ? findGroup(state.board.grid) : null;
  if (group) await clickCell(page, group[0], group[1]);
  await page.waitForTimeout(300);
}
const costs = await page.evaluate(() => Module.frameCosts.slice());
console.log(`classic screen frame cost over 10 s (${costs.length} frames): median ${percentile(costs, 0.5).toFixed(2)} ms, ` +
  `99th percentile ${percentile(costs, 0.99).toFixed(2)} ms`);
await browser.close();
await server.close();

// --- the offline copy: a first visit's download, a second visit's start ------------------

// Serves the build and counts what it sends in full (a "not modified" answer sends nothing).
async function countingServer() {
  const { server, url } = await serveFolder(site, 0);
  const sent = new Map();  // path -> times sent in full
  server.on('request', (req, res) => {
    res.on('finish', () => {
      if (res.statusCode !== 200) return;
      const name = new URL(req.url, url).pathname.replace(/^\//, '') || 'index.html';
      sent.set(name, (sent.get(name) || 0) + 1);
    });
  });
  return { url, sent, close: () => new Promise((resolve) => { server.close(resolve); server.closeAllConnections(); }) };
}

// A phone's first visit, until its offline copy is kept: every file the server sent in full,
// plain and as gzip would send it.
async function firstVisitDownload() {
  const served = await countingServer();
  const browser = await launchBrowser(phone);
  const page = await openGame(browser.context, `${served.url}?lang=en`);
  await page.evaluate(async () => (await navigator.serviceWorker.ready).active.state);
  let plain = 0, gzipped = 0, files = 0;
  for (const [name, times] of served.sent) {
    const file = path.join(site, name);
    if (!fs.existsSync(file)) continue;
    const bytes = fs.readFileSync(file);
    plain += bytes.length * times;
    gzipped += zlib.gzipSync(bytes, { level: 9 }).length * times;
    files += times;
  }
  const twice = [...served.sent].filter(([, times]) => times > 1).map(([name]) => name);
  console.log(`first visit on a phone downloads ${files} files, ${kb(plain)} (${kb(gzipped)} gzipped)` +
    (twice.length ? `; sent twice: ${twice.join(', ')}` : '; nothing twice (the copy is filled from the browser\'s cache)'));
  await browser.close();
  await served.close();
}

// Second visits with no network at all: navigation to the first drawn frame, from the copy.
async function secondVisitStart() {
  const served = await countingServer();
  const browser = await launchBrowser(phone);
  let page = await openGame(browser.context, `${served.url}?lang=en`);
  await page.evaluate(async () => (await navigator.serviceWorker.ready).active.state);
  await page.close();
  const url = served.url;
  await served.close();
  const starts = [];
  for (let i = 0; i < 5; ++i) {
    page = await openGame(browser.context, `${url}?lang=en`);
    starts.push(await page.evaluate(() => Module.firstFrameAt));
    await page.close();
  }
  console.log(`second visit, offline, from the copy to the first frame: median ${percentile(starts, 0.5).toFixed(0)} ms ` +
    `(of ${starts.map((t) => t.toFixed(0)).join(', ')})`);
  await browser.close();
}

await firstVisitDownload();
await secondVisitStart();

// --- what the whole browser pays -----------------------------------------------------------

// Every process below this one (the browser Chromium is, its zygotes, renderers, GPU and
// utility processes), from /proc.
function descendants(root) {
  const parentOf = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      parentOf.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch { /* gone meanwhile */ }
  }
  const tree = [];
  const wanted = new Set([root]);
  let grew = true;
  while (grew) {
    grew = false;
    for (const [pid, parent] of parentOf)
      if (wanted.has(parent) && !wanted.has(pid)) {
        wanted.add(pid);
        tree.push(pid);
        grew = true;
      }
  }
  return tree;
}

// CPU seconds of every thread of those processes (nanoseconds on a CPU, from schedstat).
function cpuSeconds(pids) {
  let total = 0;
  for (const pid of pids) {
    let tasks = [];
    try { tasks = fs.readdirSync(`/proc/${pid}/task`); } catch { continue; }
    for (const tid of tasks) {
      try { total += Number(fs.readFileSync(`/proc/${pid}/task/${tid}/schedstat`, 'utf8').split(' ')[0]) / 1e9; } catch { /* gone */ }
    }
  }
  return total;
}

// Chromium's CPU over `seconds` (every process of it, per animation frame and per second)
// beside the game's own frame cost, while `during` (if any) plays.
async function browserCost(page, seconds, during = async () => {}) {
  await page.evaluate(() => {
    if (window.grAnimationFrames !== undefined) return;
    window.grAnimationFrames = 0;
    const tick = () => { window.grAnimationFrames += 1; requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
  });
  await page.evaluate(() => { Module.frameCosts.length = 0; });
  const pids = descendants(process.pid);
  const frames0 = await page.evaluate(() => window.grAnimationFrames);
  const cpu0 = cpuSeconds(pids), t0 = Date.now();
  const until = t0 + seconds * 1000;
  while (Date.now() < until) await during(until);
  const cpu1 = cpuSeconds(pids), t1 = Date.now();
  const frames = (await page.evaluate(() => window.grAnimationFrames)) - frames0;
  const costs = await page.evaluate(() => Module.frameCosts.slice());
  const cpu = cpu1 - cpu0;
  return {
    perFrameMs: frames > 0 ? (cpu * 1000) / frames : NaN,
    perSecondMs: (cpu * 1000) / ((t1 - t0) / 1000),
    animationFrames: frames,
    gameFrameMs: costs.length ? percentile(costs, 0.5) : NaN,
  };
}

async function measureBrowser() {
  const rows = [];
  const line = (scene, cost, goal) => {
    rows.push(cost);
    console.log(`${scene.padEnd(12)} Chromium ${cost.perFrameMs.toFixed(2)} ms per animation frame` +
      ` (${cost.perSecondMs.toFixed(0)} ms per second, ${cost.animationFrames} frames), the game's own frame` +
      ` ${cost.gameFrameMs.toFixed(3)} ms (median)${goal ? `; goal ${goal} ms per animation frame:` +
      ` ${cost.perFrameMs <= goal ? 'met' : 'missed'}` : ''}`);
  };
  const server = await servePage();
  const browser = await launchBrowser();
  try {
    const page = await openGame(browser.context, `${server.url}?lang=en`);
    await waitForDump(page, (d) => d.scene === 'MainSceneLayer' && d.frame > 120, 'the main menu');
    line('idle menu', await browserCost(page, 5));
    const start = await page.evaluate(() => Module.gameLocate({ item: 'btn_main_start_bg' }));
    await page.mouse.click(start.x, start.y);
    await waitForDump(page, (d) => d.board && d.board.state === 'running' && d.touch, 'a dealt board');
    // The pointer off the board, so no group is lit under it.
    await page.mouse.move(1, 1);
    await page.waitForTimeout(2000);
    line('still board', await browserCost(page, 5), 2);
    line('play', await browserCost(page, 10, async (until) => {
      const state = await dump(page, { consume: true });
      const group = state.board && state.touch ? findGroup(state.board.grid) : null;
      if (group) await clickCell(page, group[0], group[1]);
      await page.waitForTimeout(Math.min(2000, Math.max(0, until - Date.now())));
    }), 10);
  } finally {
    await browser.close();
    await server.close();
  }
  return rows;
}

console.log('\nChromium\'s whole process tree (every process and thread, from /proc), beside the game\'s own frame cost:');
await measureBrowser();
