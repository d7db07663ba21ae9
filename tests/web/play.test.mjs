// Playing in the page as a player would, with real clicks: the classic screen pops a group
// and a resting mouse previews one; a reward (the stand-in rewarded ad's, ?ads=stand-in)
// survives a reload and a tab closed right after it; a hidden tab is the background (music
// paused, the ad's countdown standing still).
import assert from 'node:assert/strict';
import { after, afterEach, before, beforeEach, describe, it } from 'node:test';

import {
  clickCell, clickItem, dump, findGroup, laptop, launchBrowser, onMenu, openGame, servePage, startClassic, waitForDump,
} from './browser.mjs';

let server;
let browser;
before(async () => { server = await servePage(); });
after(async () => { await server?.close(); });
beforeEach(async () => { browser = await launchBrowser(); });
afterEach(async () => { await browser?.close(); });

// Hides or shows the tab as the browser would tell the page.
async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// The stand-in ads: the rewarded card with its countdown.
const standIns = (server) => `${server.url}?lang=en&ads=stand-in`;

// Opens the shop and starts the stand-in rewarded ad; resolves with the balance before it.
async function startRewardedAd(page) {
  const before = (await dump(page)).progress.numBombs;
  await clickItem(page, 'btn_box_shop');
  await waitForDump(page, (d) => d.popups.includes('Buylayer'), 'the shop');
  // The panel's opening movement has to finish before its buttons exist.
  const deadline = Date.now() + 5000;
  while (!(await page.evaluate(() => Module.gameLocate({ item: 'btn_back_1' })))) {
    assert.ok(Date.now() < deadline, 'the shop shows its watch button');
    await page.waitForTimeout(100);
  }
  await clickItem(page, 'btn_back_1');
  await waitForDump(page, (d) => d.ads.card === 'rewarded', 'the rewarded card');
  return before;
}

describe('the classic screen', () => {
  it('opens from the menu button and a click on a group pops it', async () => {
    const page = await openGame(browser.context, `${server.url}?lang=en`);
    await onMenu(page);
    let state = await startClassic(page);
    const score = Number(state.labels.score);
    const [row, col] = findGroup(state.board.grid);
    await clickCell(page, row, col);
    state = await waitForDump(page, (d) => Number(d.labels.score) > score && d.board.state === 'running',
      'the group popped and scored');
    await page.close();
  });

  it('a resting mouse shows what a group is worth, as in the desktop window', async () => {
    const wide = await launchBrowser(laptop);
    try {
      const page = await openGame(wide.context, `${server.url}?lang=en`);
      await onMenu(page);
      const state = await startClassic(page);
      const [row, col] = findGroup(state.board.grid);
      const at = await page.evaluate((cell) => Module.gameLocate({ cell }), [row, col]);
      await page.mouse.move(at.x, at.y);
      const lit = await waitForDump(page, (d) => d.hover.cells >= 2, 'the group under the pointer lit');
      assert.match(lit.labels.info, new RegExp(`^${lit.hover.cells} candies, \\+${lit.hover.points} pts$`));
      assert.equal(Number(lit.labels.score), Number(state.labels.score), 'a preview, not a pop');
      // Off the picture (into the bar beside it), the preview goes.
      await page.mouse.move(2, 2);
      await waitForDump(page, (d) => d.hover.cells === 0, 'the preview gone with the pointer');
      await page.close();
    } finally {
      await wide.close();
    }
  });
});

describe('rewards and saves', () => {
  it('keeps a rewarded ad\'s currency after a reload and after closing the tab at once', async () => {
    let page = await openGame(browser.context, standIns(server));
    await onMenu(page);
    const before = await startRewardedAd(page);
    await waitForDump(page, (d) => d.progress.numBombs === before + 50, 'the reward after the countdown', 60000);
    await page.reload();
    await page.waitForFunction(() => Module.firstFrameAt !== undefined);
    assert.equal((await dump(page)).progress.numBombs, before + 50, 'kept across a reload (IndexedDB)');

    // A second launch greets the player with the daily gift; the back key closes it.
    await waitForDump(page, (d) => d.scene === 'MainSceneLayer' && d.frame > 10, 'the main menu again');
    await page.waitForTimeout(1500);
    await page.keyboard.press('Escape');
    await onMenu(page);
    await startRewardedAd(page);
    await waitForDump(page, (d) => d.progress.numBombs === before + 100, 'the second reward', 60000);
    await page.close({ runBeforeUnload: true });
    page = await openGame(browser.context, standIns(server));
    assert.equal((await dump(page)).progress.numBombs, before + 100, 'kept though the tab closed right after it');
    await page.close();
  });

  it('a hidden tab is the background: the music pauses and the countdown stands still', async () => {
    const page = await openGame(browser.context, standIns(server));
    await onMenu(page);
    const before = await startRewardedAd(page);
    await setHidden(page, true);
    const hidden = await dump(page);
    await page.waitForTimeout(1500);
    const later = await dump(page);
    assert.equal(later.ads.secondsLeft, hidden.ads.secondsLeft, 'no ad time passes unseen');
    assert.equal(later.frame, hidden.frame, 'the game stands still');
    assert.equal(later.music, null, 'the music is paused');
    await setHidden(page, false);
    await waitForDump(page, (d) => d.music === 'music/music.mp3', 'the music back');
    await waitForDump(page, (d) => d.progress.numBombs === before + 50, 'the reward once watched to the end', 60000);
    await page.close();
  });
});

describe('leaving', () => {
  it('the exit button shows the thanks page instead of closing the tab', async () => {
    const page = await openGame(browser.context, `${server.url}?lang=en`);
    await onMenu(page);
    await clickItem(page, 'box_close');
    await page.locator('#thanks').waitFor({ state: 'visible' });
    const frame = (await dump(page)).frame;
    await page.waitForTimeout(500);
    assert.equal((await dump(page)).frame, frame, 'the game loop has stopped');
    assert.ok(await page.locator('#canvas').isHidden());
    await page.close();
  });
});
