// A browser has no ad network: by default no banner and no interstitial (the pause opens the
// Paused panel, nothing over it; the banner's strip is the game's), and "Watch" in the shop
// brings the game's own bonus card at once, which pays its 50 through the reward path once a
// visit. ?ads=stand-in keeps the stand-ins for the tests of every ad path. The phone's
// pictures of the menu, the classic screen and the pause land in GR_WEB_SHOTS when asked for.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, afterEach, before, beforeEach, describe, it } from 'node:test';

import {
  clickAd, clickItem, dump, launchBrowser, onMenu, openGame, phone, screenshot, servePage, startClassic, tapItem,
  waitForDump, waitForItem,
} from './browser.mjs';

const shots = process.env.GR_WEB_SHOTS;
const shotFile = (name) => shots && path.join(shots, name);

let server;
let browser;
before(async () => { server = await servePage(); });
after(async () => { await server?.close(); });
afterEach(async () => { await browser?.close(); browser = null; });

// The share of the bottom tenth of the canvas (the banner's strip) in the stand-in banner's
// yellow, at any brightness (a card over it dims it).
function bannerYellow(shot, canvasBox) {
  let yellow = 0, all = 0;
  const scale = shot.width / canvasBox.width;
  const bottom = Math.round((canvasBox.y + canvasBox.height) * scale);
  for (let y = bottom - Math.round(canvasBox.height * scale * 0.09); y < bottom - 4; y += 3)
    for (let x = 8; x < shot.width - 8; x += 5) {
      const [r, g, b] = shot.pixel(x, y);
      yellow += r > 60 && g > 0.75 * r && g < 0.95 * r && b < 0.5 * r;
      ++all;
    }
  return yellow / all;
}

async function pause(page, { touch }) {
  await (touch ? tapItem : clickItem)(page, 'box_pause');
  return waitForDump(page, (d) => d.popups.includes('Pauselayer'), 'the pause');
}

describe('without an ad network', () => {
  for (const lang of ['en', 'zh']) {
    it(`pauses with no card over the panel and no banner under it, on a phone (${lang})`, async () => {
      browser = await launchBrowser(phone);
      const page = await openGame(browser.context, `${server.url}?lang=${lang}`);
      await onMenu(page);
      await page.waitForTimeout(1000);  // the menu's buttons have popped in
      await screenshot(page, shotFile(`web-phone-menu-${lang}.png`));
      await startClassic(page, { touch: true });
      await page.waitForTimeout(1500);  // the board has settled
      await screenshot(page, shotFile(`web-phone-classic-${lang}.png`));
      const paused = await pause(page, { touch: true });
      assert.equal(paused.ads.card, null, 'no interstitial over the pause');
      assert.equal(paused.ads.banner, false);
      assert.ok(paused.host.includes('hasBannerAd'), 'the game asked whether banners show');
      await page.waitForTimeout(1000);  // the panel has popped in
      const shot = await screenshot(page, shotFile(`web-phone-pause-${lang}.png`));
      const box = await page.locator('#canvas').boundingBox();
      assert.ok(bannerYellow(shot, box) < 0.02, 'the bottom strip is the game\'s');
      // The panel's buttons are there at once: no card to click away first.
      await waitForItem(page, 'box_goon_game');
      await tapItem(page, 'box_goon_game');
      await waitForDump(page, (d) => d.popups.length === 0, 'the game going on');
      await page.close();
    });
  }

  it('"Watch" in the shop brings the bonus card at once; it pays 50 once a visit', async () => {
    browser = await launchBrowser();
    let page = await openGame(browser.context, `${server.url}?lang=en`);
    await onMenu(page);
    const before = (await dump(page)).progress.numBombs;
    await clickItem(page, 'btn_box_shop');
    await waitForItem(page, 'btn_back_1');
    await clickItem(page, 'btn_back_1');
    // The card is up as the click ends, and in the next picture.
    const offered = await dump(page);
    assert.equal(offered.ads.card, 'bonus');
    assert.equal(offered.ads.secondsLeft, 0, 'no countdown: nothing is being watched');
    assert.ok(offered.host.includes('showAwardAd'), 'through the host\'s rewarded call');
    await page.waitForTimeout(100);
    const shot = await screenshot(page, shotFile('web-bonus-card-en.png'));
    const take = await page.evaluate(() => Module.gameLocate({ ad: 'take' }));
    const scale = shot.width / (await page.evaluate(() => innerWidth));
    const pill = shot.pixel(Math.round((take.x - 40) * scale), Math.round(take.y * scale));
    assert.ok(pill[1] > 150 && pill[0] < 150 && pill[2] < 150, `the card's green button, found ${pill}`);

    await clickAd(page, 'take');
    const paid = await waitForDump(page, (d) => d.progress.numBombs === before + 50, 'the bonus paid');
    assert.equal(paid.ads.card, null);
    assert.equal(paid.progress.awardWatched, 1, 'spent for this visit');
    // Once a visit: the shop stays shut, whatever is clicked.
    await waitForDump(page, (d) => d.popups.length === 0 || d.popups.every((p) => p === 'ScenePrompt'), 'the shop gone');
    await page.waitForTimeout(5500);  // the reward card lies on the menu for a while
    await clickItem(page, 'btn_box_shop');
    await page.waitForTimeout(300);
    assert.ok(!(await dump(page)).popups.includes('Buylayer'), 'no second bonus this visit');
    await page.reload();
    await page.waitForFunction(() => Module.firstFrameAt !== undefined);
    assert.equal((await dump(page)).progress.numBombs, before + 50, 'kept across a reload');
    await page.close();
  });

  it('closing the bonus card gives nothing', async () => {
    browser = await launchBrowser();
    const page = await openGame(browser.context, `${server.url}?lang=zh`);
    await onMenu(page);
    const before = (await dump(page)).progress.numBombs;
    await clickItem(page, 'btn_box_shop');
    await waitForItem(page, 'btn_back_1');
    await clickItem(page, 'btn_back_1');
    await page.waitForTimeout(100);
    await screenshot(page, shotFile('web-bonus-card-zh.png'));
    await clickAd(page, 'close');
    const after = await waitForDump(page, (d) => d.ads.card === null && d.progress.awardWatched === 1, 'the card closed');
    await page.waitForTimeout(300);
    assert.equal((await dump(page)).progress.numBombs, before, 'nothing granted');
    assert.equal(after.progress.isAdFinished, 0);
    await page.close();
  });
});

describe('?ads=stand-in', () => {
  it('keeps the stand-ins: the interstitial over the pause and the banner under it', async () => {
    browser = await launchBrowser();
    const page = await openGame(browser.context, `${server.url}?lang=en&ads=stand-in`);
    await onMenu(page);
    await startClassic(page);
    const paused = await pause(page, { touch: false });
    assert.equal(paused.ads.card, 'interstitial');
    assert.equal(paused.ads.banner, true);
    const shot = await screenshot(page);
    assert.ok(bannerYellow(shot, await page.locator('#canvas').boundingBox()) > 0.5, 'the stand-in banner');
    // Any click closes the card; the pause is under it.
    await page.mouse.click(20, 20);
    await waitForDump(page, (d) => d.ads.card === null && d.popups.includes('Pauselayer'), 'the card closed');
    await page.close();
  });
});
