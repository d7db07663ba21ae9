// The page loads with its progress bar and draws the main menu (in both languages); the sound
// switch, the back key and a resized window work as in the other hosts.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, afterEach, before, beforeEach, describe, it } from 'node:test';

import { clickItem, dump, launchBrowser, openGame, screenshot, servePage, waitForDump } from './browser.mjs';

// Pictures of the menu go here when asked for (the issue note shows them).
const shots = process.env.GR_WEB_SHOTS;

let server;
let browser;
before(async () => {
  server = await servePage();
});
after(async () => {
  await server?.close();
});
// Every case starts as a first launch: a browser profile of its own, nothing saved yet.
beforeEach(async () => {
  browser = await launchBrowser();
});
afterEach(async () => {
  await browser?.close();
});

// Close to the colour: within `tolerance` on every channel.
function near(rgb, want, tolerance = 40) {
  return rgb.every((v, i) => Math.abs(v - want[i]) <= tolerance);
}

describe('the page', () => {
  for (const lang of ['en', 'zh']) {
    it(`preloads the art and draws the main menu (${lang})`, async () => {
      const page = await openGame(browser.context, `${server.url}?lang=${lang}`);
      const progress = await page.evaluate(() => Module.progress);
      assert.ok(progress.length > 0, 'the progress bar was updated while the art downloaded');
      assert.equal(progress.at(-1), 1, 'and reached the end');
      assert.ok(await page.locator('#loading').isHidden(), 'the bar goes once the game draws');

      const state = await waitForDump(page, (d) => d.scene === 'MainSceneLayer' && d.frame > 30, 'the main menu');
      assert.deepEqual(state.popups, []);
      const at = await page.evaluate(() => Module.gameLocate({ item: 'btn_main_start_bg' }));
      assert.ok(at, 'the classic button is on screen');
      const shot = await screenshot(page, shots && path.join(shots, `web-menu-${lang}.png`));
      // The classic button is candy pink, the sky above the title a pale pink, and nothing
      // of the page is black: the picture fills the canvas, which fills the page.
      // (left of the label, below the button's shine)
      const button = shot.pixel(Math.round(at.x) - 135, Math.round(at.y) + 12);
      assert.ok(button[0] > 200 && button[1] < 160 && button[2] > 110, `classic button pink, found ${button}`);
      const sky = shot.pixel(Math.round(shot.width / 2), 20);
      assert.ok(near(sky, [250, 215, 235], 45), `pale pink sky, found ${sky}`);
      for (const [x, y] of [[2, 2], [shot.width - 3, shot.height - 3]])
        assert.ok(shot.pixel(x, y).some((v) => v > 40), `corner ${x},${y} is part of the picture`);
      await page.close();
    });
  }
});

describe('playing with the menu', () => {
  it('switches the sound off and on, and the back key closes a popup', async () => {
    const page = await openGame(browser.context, `${server.url}?lang=en`);
    await waitForDump(page, (d) => d.scene === 'MainSceneLayer' && d.frame > 10, 'the main menu');
    assert.equal((await dump(page)).menu.soundPicture, 'on');
    await clickItem(page, 'box_effect');
    let state = await waitForDump(page, (d) => d.menu.soundPicture === 'off', 'the sound switched off');
    assert.equal(state.progress.soundEnable, false);
    assert.equal(state.music, null);
    await clickItem(page, 'box_effect');
    state = await waitForDump(page, (d) => d.menu.soundPicture === 'on', 'the sound back on');
    assert.equal(state.music, 'music/music.mp3');

    await clickItem(page, 'box_help');
    await waitForDump(page, (d) => d.popups.includes('Helplayer'), 'the help popup');
    await page.keyboard.press('Escape');
    await waitForDump(page, (d) => d.popups.length === 0, 'the help popup closed by Escape');
    await page.close();
  });

  it('survives a resize: the picture is letterboxed and clicks still land', async () => {
    const page = await openGame(browser.context, `${server.url}?lang=en`);
    await waitForDump(page, (d) => d.scene === 'MainSceneLayer' && d.frame > 10, 'the main menu');
    await page.setViewportSize({ width: 1000, height: 700 });
    const before = (await dump(page)).frame;
    await waitForDump(page, (d) => d.frame > before + 20, 'frames after the resize');
    const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    const ratio = await page.evaluate(() => window.devicePixelRatio);
    assert.deepEqual(size, [Math.round(1000 * ratio), Math.round(700 * ratio)], 'the canvas follows the window');
    const shot = await screenshot(page);
    // The bars show the game's background, dimmed: neither black nor as bright as the picture.
    const bar = shot.pixel(5, 350);
    assert.ok(bar.some((v) => v > 40) && bar.every((v) => v < 200), `a calm backdrop beside the picture: ${bar}`);
    assert.ok(shot.pixel(500, 350).some((v) => v > 60), 'the picture in the middle');
    await clickItem(page, 'box_help');
    await waitForDump(page, (d) => d.popups.includes('Helplayer'), 'a click through the new letterbox');
    await page.close();
  });
});
