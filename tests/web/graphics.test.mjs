// Without WebGL the page says so instead of showing a blank canvas; a lost context shows a
// message, and when the browser gives the context back the textures are uploaded again and
// the game is drawn as before.
import assert from 'node:assert/strict';
import { after, before, it } from 'node:test';

import { launchBrowser, openGame, screenshot, servePage, waitForDump } from './browser.mjs';

let server;
before(async () => { server = await servePage(); });
after(async () => { await server?.close(); });

const skyIsPink = (shot) => {
  const [r, g, b] = shot.pixel(Math.round(shot.width / 2), 20);
  return r > 200 && g > 170 && b > 190;
};

it('says plainly that WebGL is needed when the browser has none', async () => {
  const browser = await launchBrowser({ args: ['--disable-webgl'] });
  try {
    const page = await openGame(browser.context, `${server.url}?lang=en`, { wait: false });
    const message = page.locator('#message');
    await message.waitFor({ state: 'visible', timeout: 20000 });
    assert.match(await message.textContent(), /WebGL/);
  } finally {
    await browser.close();
  }
});

it('comes back from a lost context with its pictures', async () => {
  const browser = await launchBrowser();
  try {
    const page = await openGame(browser.context, `${server.url}?lang=en`);
    await waitForDump(page, (d) => d.scene === 'MainSceneLayer' && d.frame > 10, 'the main menu');
    assert.ok(skyIsPink(await screenshot(page)));
    await page.evaluate(() => {
      window.grLoseContext = Module.canvas.getContext('webgl').getExtension('WEBGL_lose_context');
      grLoseContext.loseContext();
    });
    await page.locator('#message').waitFor({ state: 'visible' });
    await page.evaluate(() => grLoseContext.restoreContext());
    await page.locator('#message').waitFor({ state: 'hidden' });
    const before = (await waitForDump(page, () => true, 'a dump')).frame;
    await waitForDump(page, (d) => d.frame > before + 10, 'frames after the context came back');
    assert.ok(skyIsPink(await screenshot(page)), 'the menu is drawn again with its textures');
    assert.ok(!page.consoleLines.some((l) => /could not be restored|upload failed/.test(l)), page.consoleLines.join('\n'));
  } finally {
    await browser.close();
  }
});

it('draws a changing page only where it changes, and a still one not at all', async () => {
  const browser = await launchBrowser();
  try {
    const page = await openGame(browser.context, `${server.url}?lang=en`);
    await waitForDump(page, (d) => d.scene === 'MainSceneLayer' && d.frame > 120, 'the main menu');
    const start = await page.evaluate(() => Module.gameLocate({ item: 'btn_main_start_bg' }));
    await page.mouse.click(start.x, start.y);
    await waitForDump(page, (d) => d.board && d.board.state === 'running', 'a dealt board');
    // Counted where the game's GL calls reach the browser.
    await page.evaluate(() => {
      const gl = Module.canvas.getContext('webgl');
      window.grCalls = { draws: 0, boxes: 0 };
      for (const [name, counter] of [['drawElements', 'draws'], ['scissor', 'boxes']]) {
        const call = gl[name].bind(gl);
        gl[name] = (...args) => { window.grCalls[counter] += 1; return call(...args); };
      }
    });
    await page.waitForTimeout(1000);
    const playing = await page.evaluate(() => ({ ...window.grCalls }));
    assert.ok(playing.draws > 0, 'the breathing mascots are drawn');
    assert.ok(playing.boxes > 0, 'in scissored boxes, not the whole canvas');
    // The game stopped (sent away): nothing changes, nothing is drawn.
    await page.evaluate(() => Module._gr_page_hidden());
    await page.waitForTimeout(300);
    await page.evaluate(() => { window.grCalls.draws = 0; });
    await page.waitForTimeout(500);
    assert.equal(await page.evaluate(() => window.grCalls.draws), 0);
    // What the frames drew in parts is the picture drawn whole.
    const parts = await screenshot(page);
    await page.evaluate(() => Module.gameRedrawWhole());
    await page.waitForTimeout(300);
    const whole = await screenshot(page);
    let differing = 0;
    for (let y = 0; y < whole.height; ++y)
      for (let x = 0; x < whole.width; ++x)
        if (parts.pixel(x, y).join() !== whole.pixel(x, y).join()) ++differing;
    assert.equal(differing, 0);
  } finally {
    await browser.close();
  }
});
