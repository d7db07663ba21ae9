// The page's analytics upload reaches the real collector through the Fetch API: the page is
// served from one loopback port and the collector listens on another, so the browser asks
// the collector's CORS pre-flight first. A confirmed upload empties the game's queues.
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { after, before, it } from 'node:test';

import { launchBrowser, openGame, servePage, waitForDump } from './browser.mjs';

const collectorExe = process.env.GR_COLLECTOR;
let folder, collector, collectorUrl, browser, server;

// Starts the collector on a free port for this page's origin; resolves with its base URL.
function startCollector(origin) {
  collector = spawn(collectorExe, ['serve', '--port', '0', '--db', path.join(folder, 'collector.db'),
    '--allow-origin', origin, '--save-bodies', folder], { stdio: ['ignore', 'pipe', 'pipe'] });
  collector.output = [];
  collector.stderr.on('data', (d) => collector.output.push(String(d)));
  const lines = readline.createInterface({ input: collector.stdout });
  return new Promise((resolve, reject) => {
    collector.once('exit', (code) => reject(new Error(`collector exited (${code}): ${collector.output.join('')}`)));
    lines.on('line', (line) => {
      collector.output.push(line);
      const m = /^listening on (127\.0\.0\.1:\d+)/.exec(line);
      if (m) resolve(`http://${m[1]}/collect/`);
    });
  });
}

before(async () => {
  assert.ok(collectorExe && fs.existsSync(collectorExe), `GR_COLLECTOR names the collector (${collectorExe})`);
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'gr-web-analytics-'));
  // The page's origin is known only once it listens; its settings are served from memory.
  const settings = {};
  server = await servePage({ '/settings-analytics.json': () => settings.text });
  collectorUrl = await startCollector(server.url.replace(/\/$/, ''));
  settings.text = JSON.stringify({ analytics_url: collectorUrl });
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (collector && collector.exitCode === null) {
    const ended = new Promise((resolve) => collector.once('exit', resolve));
    collector.kill('SIGTERM');
    await ended;
  }
  if (folder) fs.rmSync(folder, { recursive: true, force: true });
});

it('posts the launch to the collector across origins and empties the queue', async () => {
  // Chosen with ?settings=, as a tester points the page at another server.
  const page = await openGame(browser.context, `${server.url}?lang=en&settings=settings-analytics.json`);
  await waitForDump(page, (d) => d.analytics.game_start === null, 'the confirmed upload emptying game_start');
  // One log line per request; what it did comes after its fields (docs/collector.md).
  const stored = collector.output.find((line) => line.includes(': stored upload'));
  assert.ok(stored, `the collector stored the upload: ${collector.output.join(' | ')}`);
  assert.match(stored, /records=1/);
  const rows = execFileSync(collectorExe, ['query', '--db', path.join(folder, 'collector.db')], { encoding: 'utf8' });
  assert.match(rows, /game_start/);
  const body = JSON.parse(fs.readFileSync(path.join(folder, 'body-1.json'), 'utf8'));
  assert.equal(body.POST_INFO.channel_id, 'web', 'the profile names the browser host as its channel');
  assert.equal(body.POST_DATA.game_start.length, 1);
  await page.close();
});
