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
