// The page on a phone held upright (390x844 CSS pixels, three device pixels to one, touch):
// it installs, keeps a phone page's manners (no zoom, scroll, menu or selection; the canvas
// in the safe area), starts its sound at the first touch, plays with fingers, keeps what was
// earned when the phone takes the tab away, and asks to be turned upright when held sideways.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, afterEach, before, beforeEach, describe, it } from 'node:test';

import {
  decodePng, dump, findGroup, launchBrowser, onMenu, openGame, phone, servePage, startClassic, tapCell, waitForDump,
} from './browser.mjs';

// Pictures for the note when asked for.
const shots = process.env.GR_WEB_SHOTS;

let server;
let browser;
before(async () => { server = await servePage(); });
after(async () => { await server?.close(); });
beforeEach(async () => { browser = await launchBrowser(phone); });
afterEach(async () => { await browser?.close(); });

// Real touches, as the browser's input gives them (each waits for the page to take it: a few
// moves make the gesture). On a page that allows it, this pinch zooms it five times.
async function pinch(cdp, x, y) {
  const fingers = (d) => [{ x: x - d, y, id: 1 }, { x: x + d, y, id: 2 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers(20) });
  for (const d of [50, 100, 150]) await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: fingers(d) });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

async function swipe(cdp, x, fromY, toY) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y: fromY }] });
  for (const f of [0.33, 0.66, 1]) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y: fromY + (toY - fromY) * f }] });
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

describe('on a phone', () => {
  it('is installable: its manifest, icons from its art, nothing missing', async () => {
    const page = await openGame(browser.context, `${server.url}?lang=en`);
    const cdp = await browser.context.newCDPSession(page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, [], 'Chromium finds nothing missing');
    const { url, errors, data } = await cdp.send('Page.getAppManifest');
    assert.deepEqual(errors, [], 'the manifest parses');
    const manifest = JSON.parse(data);
    assert.equal(manifest.name, 'Gumdrop Rush');
    assert.equal(manifest.display, 'standalone');
    assert.equal(manifest.orientation, 'portrait');
    assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
    // Served as a manifest, and its icons are the sizes it says.
    const served = await page.evaluate(async (u) => (await fetch(u)).headers.get('content-type'), url);
    assert.match(served, /^application\/manifest\+json/);
    for (const icon of manifest.icons) {
      const size = await page.evaluate(async (src) => {
        const bitmap = await createImageBitmap(await (await fetch(src)).blob());
        return `${bitmap.width}x${bitmap.height}`;
      }, new URL(icon.src, url).href);
      assert.equal(size, icon.sizes, icon.src);
    }
    assert.deepEqual(manifest.icons.map((i) => i.sizes).sort(), ['192x192', '512x512']);
    await page.close();
  });

  it('does not zoom, scroll, select or open a menu, and the canvas fills the safe area', async () => {
    const page = await openGame(browser.context, `${server.url}?lang=en`);
    await onMenu(page);
    const cdp = await browser.context.newCDPSession(page);
    // A reload (a pull to refresh) would take this with it. (The taps may press a button of
    // the game: that is the game's business.)
    await page.evaluate(() => { window.grStillThisPage = true; });
    await pinch(cdp, 195, 420);
    await swipe(cdp, 195, 700, 200);   // would scroll a page
    await swipe(cdp, 195, 120, 700);   // would pull to refresh
    // A double tap would zoom in a page that lets it.
    for (let i = 0; i < 2; ++i) {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 300, y: 600 }] });
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    }
    await page.waitForTimeout(500);
    const view = await page.evaluate(() => ({
      scale: visualViewport.scale, x: scrollX, y: scrollY, selected: getSelection().toString(),
      // A long press's menu is the browser's contextmenu event: the page refuses it.
      menu: Module.canvas.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true })),
      selectable: getComputedStyle(document.body).userSelect,
      overscroll: getComputedStyle(document.documentElement).overscrollBehaviorY,
    }));
    assert.deepEqual(view, { scale: 1, x: 0, y: 0, selected: '', menu: false, selectable: 'none', overscroll: 'none' });
    assert.equal(await page.evaluate(() => window.grStillThisPage), true, 'the page did not reload');

    // A phone with a notch and a home bar: the canvas keeps out of both, at full resolution.
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 47, bottom: 34, left: 0, right: 0 } });
    await page.waitForFunction(() => Module.canvas.height === Math.round((844 - 47 - 34) * devicePixelRatio));
    const canvas = await page.evaluate(() => {
      const r = Module.canvas.getBoundingClientRect();
      return [r.left, r.top, r.width, r.height, Module.canvas.width];
    });
    assert.deepEqual(canvas, [0, 47, 390, 844 - 47 - 34, 390 * 3]);
    await page.close();
  });

  it('starts its sound at the first touch', async () => {
    // Every AudioContext the page makes, to read its state; read without a user gesture
    // (playwright's evaluate would be one), as only a touch may start the sound.
    await browser.context.addInitScript(() => {
      const Real = window.AudioContext;
      window.grAudioContexts = [];
      window.AudioContext = function (...args) {
        const context = new Real(...args);
        window.grAudioContexts.push(context);
        return context;
      };
      window.AudioContext.prototype = Real.prototype;
    });
    const page = await browser.context.newPage();
    const cdp = await browser.context.newCDPSession(page);
    const states = async () => (await cdp.send('Runtime.evaluate', {
      expression: 'window.Module && Module.firstFrameAt !== undefined ? JSON.stringify(grAudioContexts.map((c) => c.state)) : null',
      returnByValue: true, userGesture: false,
    })).result.value;
    await page.goto(`${server.url}?lang=en`);
    let before = null;
    for (let i = 0; i < 200 && !before; ++i) {
      before = await states();
      if (!before) await new Promise((resolve) => setTimeout(resolve, 100));
    }
    assert.deepEqual(JSON.parse(before), ['suspended'], 'silent until the player touches the game');
    await page.touchscreen.tap(200, 780);
    let now = before;
    for (let i = 0; i < 50 && now === before; ++i) {
      await new Promise((resolve) => setTimeout(resolve, 100));
      now = await states();
    }
    assert.deepEqual(JSON.parse(now), ['running']);
    await page.close();
  });

  it('a touch pops a group', async () => {
    const page = await openGame(browser.context, `${server.url}?lang=en`);
    await onMenu(page);
    const state = await startClassic(page, { touch: true });
    const score = Number(state.labels.score);
    const [row, col] = findGroup(state.board.grid);
    await tapCell(page, row, col);
    await waitForDump(page, (d) => Number(d.labels.score) > score, 'the group popped and scored');
    await page.close();
  });

  // Phones end a background tab without beforeunload: what the tab was told before it went
  // (pagehide, or the page hidden) is all the game gets to save. The renderer is then killed.
  for (const [name, leave] of [
    ['pagehide', () => window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: false }))],
    ['visibilitychange', () => {
      Object.defineProperty(document, 'hidden', { value: true, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }],
  ]) {
    it(`keeps what was earned when the phone ends the tab after ${name}`, async () => {
      let page = await openGame(browser.context, `${server.url}?lang=en`);
      await onMenu(page);
      const state = await startClassic(page, { touch: true });
      const [row, col] = findGroup(state.board.grid);
      await tapCell(page, row, col);
      const earned = await waitForDump(page, (d) => Number(d.labels.score) > 0 && d.board.state === 'running',
        'points from a pop');
      await page.evaluate(leave);
      await page.waitForFunction(() => !Module.savesSyncing);
      // The renderer dies: no unload, no more frames. (The crash takes the session with it, so
      // its answer never comes: the page's crash event says it happened.)
      const cdp = await browser.context.newCDPSession(page);
      const crashed = new Promise((resolve) => page.once('crash', resolve));
      cdp.send('Page.crash').catch(() => {});
      await crashed;
      await page.close();
      page = await openGame(browser.context, `${server.url}?lang=en`);
      const back = await dump(page);
      assert.equal(back.prefs.continue, 'true', 'a game to go on with');
      assert.equal(back.progress.score, Number(earned.labels.score), 'with the points it had');
      await page.close();
    });
  }

  for (const lang of ['en', 'zh']) {
    it(`held sideways, asks to be turned upright and waits (${lang})`, async () => {
      const page = await openGame(browser.context, `${server.url}?lang=${lang}`);
      await onMenu(page);
      await page.setViewportSize({ width: 844, height: 390 });
      const hint = page.locator('#turn');
      await hint.waitFor({ state: 'visible' });
      const words = await page.locator(`#turn p[lang="${lang}"]`).textContent();
      assert.match(words, lang === 'zh' ? /手机/ : /Turn your phone/);
      assert.ok(await page.locator(`#turn p[lang="${lang === 'zh' ? 'en' : 'zh'}"]`).isHidden(), 'one language');
      assert.equal(await page.evaluate(() => getComputedStyle(Module.canvas).visibility), 'hidden');
      const frame = (await dump(page)).frame;
      await page.waitForTimeout(600);
      assert.equal((await dump(page)).frame, frame, 'the game waits while nobody can play it');
      const shot = decodePng(await page.screenshot(shots ? { path: path.join(shots, `web-turn-${lang}.png`) } : {}));
      // The words are on the game's candy-pink pill (left of the words), the page is its sky.
      const box = await page.locator(`#turn p[lang="${lang}"]`).boundingBox();
      const pill = shot.pixel(Math.round((box.x + 16) * 3), Math.round((box.y + box.height / 2) * 3));
      assert.ok(pill[0] > 200 && pill[1] < 160 && pill[2] > 120, `the pink pill, found ${pill}`);
      const sky = shot.pixel(6, 6);
      assert.ok(sky.every((v) => v > 200), `the pale sky, found ${sky}`);
      await page.setViewportSize(phone.viewport);
      await hint.waitFor({ state: 'hidden' });
      await waitForDump(page, (d) => d.frame > frame + 10, 'the game going on upright');
      await page.close();
    });
  }

  it('started sideways, lays itself out for the phone upright', async () => {
    const sideways = await launchBrowser({ ...phone, viewport: { width: 844, height: 390 } });
    try {
      const page = await openGame(sideways.context, `${server.url}?lang=en`);
      await page.locator('#turn').waitFor({ state: 'visible' });
      const [width, height] = (await dump(page)).view.frame;
      assert.ok(height > width, `a portrait frame, found ${width}x${height}`);
      await page.setViewportSize(phone.viewport);
      await page.locator('#turn').waitFor({ state: 'hidden' });
      await onMenu(page);
      const box = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
      // Upright, the frame fills the canvas: no tiny letterboxed game.
      assert.ok(Math.abs(width / height - box[0] / box[1]) < 0.02, `frame ${width}x${height} in canvas ${box}`);
    } finally {
      await sideways.close();
    }
  });
});
