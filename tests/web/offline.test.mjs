// The offline copy: after a first visit the page starts with no network at all, plays, and
// keeps what it earns; a new build replaces the copy whole, never a page of one build with
// files of another, and a server caught half way through an update changes nothing.
// Each case serves its own copy of the web build, so it can stop the server or change files.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterEach, beforeEach, describe, it } from 'node:test';

import {
  dump, launchBrowser, openGame, phone, servePage, site, tapAd, tapItem, waitForDump, waitForItem,
} from './browser.mjs';
import { writeOfflineCopy } from '../../hosts/web/offline_copy.mjs';

const source = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const template = path.join(source, 'hosts/web/sw.js.in');

let folder;
let server;
let browser;
beforeEach(async () => {
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'gr-web-offline-'));
  fs.cpSync(site, folder, { recursive: true });
  browser = await launchBrowser(phone);
});
afterEach(async () => {
  await browser?.close();
  await server?.close();
  server = null;
  fs.rmSync(folder, { recursive: true, force: true });
});

// The build the files in `folder` make, as the web build would write its worker for them.
function rebuild() {
  const listed = Object.keys(JSON.parse(/const BUILD = (\{[\s\S]*?\n\});/.exec(
    fs.readFileSync(path.join(folder, 'sw.js'), 'utf8'))[1]).files);
  return writeOfflineCopy(template, folder, listed);
}

const kUpdateWait = 150000;

const versionOf = (text) => JSON.parse(/const BUILD = (\{[\s\S]*?\n\});/.exec(text)[1]).version;

// The first visit: the game starts, and its worker has kept the whole build.
async function firstVisit(url) {
  const page = await openGame(browser.context, url);
  await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    return registration.active.state;
  });
  return page;
}

// What the page sees of the copy: its caches, and page.css as the page gets it.
const copyState = (page) => page.evaluate(async () => ({
  caches: await caches.keys(),
  css: await (await fetch('page.css')).text(),
}));

async function takeBonus(page) {
  const before = (await dump(page)).progress.numBombs;
  await tapItem(page, 'btn_box_shop');
  await waitForItem(page, 'btn_back_1');
  await tapItem(page, 'btn_back_1');
  await waitForDump(page, (d) => d.ads.card === 'bonus', 'the bonus card');
  await tapAd(page, 'take');
  await waitForDump(page, (d) => d.progress.numBombs === before + 50, 'the bonus paid');
  return before + 50;
}

describe('the offline copy', () => {
  it('starts the second visit with no network, plays and keeps what it earns', async () => {
    server = await servePage({}, folder);
    const url = `${server.url}?lang=en`;
    const first = await firstVisit(url);
    const version = versionOf(fs.readFileSync(path.join(folder, 'sw.js'), 'utf8'));
    assert.deepEqual((await copyState(first)).caches, [`gumdroprush-${version}`]);
    await first.close();

    await server.close();  // no network from here on
    server = null;
    let page = await openGame(browser.context, url);
    await waitForDump(page, (d) => d.scene === 'MainSceneLayer' && d.frame > 10, 'the menu, offline');
    await page.waitForTimeout(1500);
    await page.keyboard.press('Escape');  // a second launch's daily gift
    await waitForDump(page, (d) => d.popups.length === 0, 'the menu, nothing over it');
    const earned = await takeBonus(page);
    await page.reload();
    await page.waitForFunction(() => Module.firstFrameAt !== undefined);
    assert.equal((await dump(page)).progress.numBombs, earned, 'kept, still offline');
    await page.close();
  });

  it('takes a new build whole once no page of the old one is open, and refuses a mixed one', async () => {
    server = await servePage({}, folder);
    const url = `${server.url}?lang=en`;
    let page = await firstVisit(url);
    const first = versionOf(fs.readFileSync(path.join(folder, 'sw.js'), 'utf8'));
    const oldCss = (await copyState(page)).css;
    await page.close();

    // A new build on the server: one file changed, and its worker lists the new digests.
    fs.appendFileSync(path.join(folder, 'page.css'), '\n/* build 2 */\n');
    const second = rebuild();
    assert.notEqual(second, first);
    page = await openGame(browser.context, url);
    // The open page is all of the first build, while the second waits beside it. (Chromium
    // starts the check for a new worker only about a minute into a visit of this page.)
    const waiting = await page.evaluate(async (wait) => {
      const registration = await navigator.serviceWorker.getRegistration();
      for (const until = Date.now() + wait; !registration.waiting && Date.now() < until;)
        await new Promise((resolve) => setTimeout(resolve, 250));
      return registration.waiting && registration.waiting.state;
    }, kUpdateWait);
    assert.equal(waiting, 'installed', 'the second build waits');
    let state = await copyState(page);
    assert.equal(state.css, oldCss, 'the page of the first build gets the first build\'s files');
    assert.deepEqual(state.caches.sort(), [`gumdroprush-${first}`, `gumdroprush-${second}`].sort());
    await page.close();

    // No page of the first build is open now: the second takes over as soon as the browser
    // has seen the last one go, and a visit from then on is all of the second build.
    for (let tries = 0; ; ++tries) {
      page = await openGame(browser.context, url);
      state = await copyState(page);
      if (/build 2/.test(state.css) || tries === 20) break;
      await page.close();  // this visit came before the switch: still all of the first build
      assert.equal(state.css, oldCss);
      await new Promise((resolve) => setTimeout(resolve, 500));
    }
    assert.match(state.css, /build 2/);
    assert.deepEqual(state.caches, [`gumdroprush-${second}`], 'the first build\'s copy is gone');
    await page.close();

    // A server half way through the next update: the worker and page.css of build 3, the
    // art still of build 2. Build 3 is refused whole; the page stays on build 2.
    fs.appendFileSync(path.join(folder, 'page.css'), '\n/* build 3 */\n');
    const third = rebuild();
    fs.appendFileSync(path.join(folder, 'gumdroprush.data'), 'not of build 3');
    page = await openGame(browser.context, url);
    const refused = await page.evaluate(async (wait) => {
      const registration = await navigator.serviceWorker.getRegistration();
      // Build 3's worker installs, and ends redundant instead of waiting to take over.
      const outcome = new Promise((resolve) => {
        const watch = (worker) => worker && worker.addEventListener('statechange', () => {
          if (worker.state === 'redundant' || worker.state === 'installed') resolve(worker.state);
        });
        watch(registration.installing);
        registration.addEventListener('updatefound', () => watch(registration.installing));
      });
      await registration.update().catch(() => {});
      const state = await Promise.race([outcome, new Promise((resolve) => setTimeout(() => resolve('no update'), wait))]);
      return { state, waiting: registration.waiting };
    }, kUpdateWait);
    assert.deepEqual(refused, { state: 'redundant', waiting: null }, 'build 3 never waits to take over');
    state = await copyState(page);
    assert.deepEqual(state.caches, [`gumdroprush-${second}`], `nothing kept of build ${third}`);
    assert.match(state.css, /build 2/);
    assert.doesNotMatch(state.css, /build 3/);
    await page.close();
  });
});
