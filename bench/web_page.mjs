// The browser build's figures: file sizes (plain and gzipped), the time from navigation to
// the first drawn menu frame (performance.now in the page), and the cost of a game frame on
// the classic screen over 10 s of play. Prints them; asserts nothing.
//
//   GR_WEB_SITE=build-web/site GR_WEB_NODE_MODULES=build-web/node/node_modules/playwright-core \
//     node bench/web_page.mjs
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import {
  clickCell, dump, findGroup, launchBrowser, openGame, servePage, site, waitForDump,
} from '../tests/web/browser.mjs';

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
