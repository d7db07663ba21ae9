// Play for everyone, in the browser: the game by the keyboard alone and by a gamepad, the
// browser's reduced-motion setting followed, and the accessible mirror beside the canvas read
// the way a screen reader reads it, through Chromium's accessibility tree
// (Accessibility.getFullAXTree): the board as a grid of named cells whose active cell is the
// game's cursor, the live region saying what happened, and the menus' buttons as buttons.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, afterEach, before, beforeEach, describe, it } from 'node:test';

import {
  dump, findGroup, laptop, launchBrowser, onMenu, openGame, phone, screenshot, servePage, waitForDump,
} from './browser.mjs';

const shots = process.env.GR_WEB_SHOTS;

let server;
let browser;
before(async () => { server = await servePage(); });
after(async () => { await server?.close(); });
beforeEach(async () => { browser = await launchBrowser(); });
afterEach(async () => { await browser?.close(); });

// --- the accessibility tree -----------------------------------------------------------

// Chromium's tree as a screen reader gets it: nodes by id, and helpers to read it.
async function axTree(cdp) {
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  const role = (n) => n.role?.value;
  const name = (n) => n.name?.value ?? '';
  // A property's value: {type, value}, with relatedNodes for the ones that point at nodes.
  const property = (n, p) => n.properties?.find((x) => x.name === p)?.value;
  const propertyIs = (n, p) => property(n, p)?.value;
  const children = (n) => (n.childIds || []).map((id) => byId.get(id)).filter(Boolean);
  const shown = (n) => !n.ignored;
  const descendants = (n) => children(n).flatMap((c) => [c, ...descendants(c)]);
  const grids = nodes.filter((n) => role(n) === 'grid' && shown(n));
  const grid = grids[0];
  let cells = [];
  let active = null;
  if (grid) {
    cells = children(grid).filter((r) => role(r) === 'row').flatMap((r) => children(r).filter((c) => role(c) === 'gridcell'));
    const related = property(grid, 'activedescendant')?.relatedNodes?.[0]?.backendDOMNodeId;
    active = related === undefined ? -1 : cells.findIndex((c) => c.backendDOMNodeId === related);
  }
  const live = nodes.find((n) => propertyIs(n, 'live') === 'polite' && role(n) !== 'StaticText' && shown(n));
  const said = live ? descendants(live).filter((n) => role(n) === 'StaticText').map(name) : [];
  const buttons = nodes.filter((n) => role(n) === 'button' && shown(n));
  // The page itself is focused too, as the document that has the element with the focus.
  const focused = nodes.find((n) => propertyIs(n, 'focused') === true && role(n) !== 'RootWebArea');
  return {
    gridCount: grids.length,
    cells: cells.map(name),
    active,
    said,
    buttons: buttons.map(name),
    focused: focused && { role: role(focused), name: name(focused) },
    canvas: nodes.find((n) => role(n) === 'image' && name(n) === 'Gumdrop Rush'),
  };
}

async function waitForTree(cdp, test, what, timeout = 20000) {
  const deadline = Date.now() + timeout;
  let last;
  while (Date.now() < deadline) {
    last = await axTree(cdp);
    if (test(last)) return last;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`waited ${timeout} ms for ${what}; the tree read: ${JSON.stringify({ ...last, canvas: !!last?.canvas }).slice(0, 800)}`);
}

// The candies as the game names them (its words for screen readers), by the dump's colours.
const CANDIES = {
  en: [null, 'red heart', 'yellow star', 'green square', 'blue ball', 'purple diamond'],
  zh: [null, '红色爱心', '黄色星星', '绿色方块', '蓝色圆球', '紫色钻石'],
};
// The dump's board (row 0 at the bottom) as the mirror's cells name it (top row first).
function cellNames(grid, lang) {
  const names = [];
  for (let r = grid.length - 1; r >= 0; --r)
    for (let c = 0; c < grid[r].length; ++c) {
      const v = Number(grid[r][c]);  // the dump's rows are strings of digits, 0 empty
      const row = grid.length - r, col = c + 1;
      if (!v) names.push(lang === 'zh' ? '空' : 'empty');
      else names.push(lang === 'zh' ? `${CANDIES.zh[v]}，第 ${row} 行，第 ${col} 列` : `${CANDIES.en[v]}, row ${row}, column ${col}`);
    }
  return names;
}
const cellIndex = (focus) => (9 - focus.row) * 10 + focus.col;

// --- keys ---------------------------------------------------------------------------

// The classic screen from the menu by keys alone: the first key shows the focus (on Classic),
// Enter presses it.
async function classicByKeys(page) {
  await page.keyboard.press('ArrowDown');
  await waitForDump(page, (d) => d.focus && d.focus.button === 'btn_main_start_bg', 'the focus on Classic');
  await page.keyboard.press('Enter');
  return waitForDump(page, (d) => d.scene === 'GameSceneLayer' && d.board && d.board.state === 'running' && d.touch === true,
    'a dealt board taking keys');
}

// Walks the game's cursor to a cell with the arrows (up is a row up the board).
async function moveCursor(page, row, col) {
  let focus = (await dump(page)).focus;
  for (let guard = 0; guard < 40 && (focus.row !== row || focus.col !== col); ++guard) {
    const key = focus.row < row ? 'ArrowUp' : focus.row > row ? 'ArrowDown' : focus.col < col ? 'ArrowRight' : 'ArrowLeft';
    const before = focus;
    await page.keyboard.press(key);
    focus = (await waitForDump(page, (d) => d.focus && (d.focus.row !== before.row || d.focus.col !== before.col),
      `the cursor moved by ${key}`)).focus;
  }
  assert.deepEqual(focus, { row, col });
}

describe('keys', () => {
  it('play a classic level by the keyboard alone, and keep the browser\'s own shortcuts', async () => {
    const page = await openGame(browser.context, `${server.url}?lang=en`);
    await onMenu(page);
    // What the page did with each key (a listener after the game's).
    await page.evaluate(() => {
      window.grKeysSeen = [];
      window.addEventListener('keydown', (e) => window.grKeysSeen.push([e.key, e.ctrlKey, e.defaultPrevented]));
    });
    let state = await classicByKeys(page);
    assert.deepEqual(state.focus, { row: 0, col: 0 }, 'the cursor starts in the bottom left corner');
    for (let move = 0; move < 3; ++move) {
      const score = Number(state.labels.score);
      const [row, col] = findGroup(state.board.grid);
      await moveCursor(page, row, col);
      // The preview is laid out by the frame after the key.
      await waitForDump(page, (d) => /^\d+ candies, \+\d+ pts$/.test(d.labels.info), 'the group under the cursor previewed');
      await page.keyboard.press(move % 2 ? 'Space' : 'Enter');
      // The board takes keys again once the score has flown in, as it takes touches.
      state = await waitForDump(page, (d) => Number(d.labels.score) > score && d.board.state === 'running' && d.touch === true,
        `move ${move + 1} popped and scored`);
    }
    // P pauses; the pause's focus starts on going on, which Enter presses.
    await page.keyboard.press('p');
    await waitForDump(page, (d) => d.popups.length > 0 && d.focus?.button === 'box_goon_game', 'the pause by P');
    await page.keyboard.press('Enter');
    await waitForDump(page, (d) => d.popups.length === 0 && d.scene === 'GameSceneLayer', 'the game going on by Enter');

    // Ctrl held: the browser's (Ctrl+A would select; Ctrl+ArrowDown moves no cursor).
    const focus = (await dump(page)).focus;
    await page.keyboard.press('Control+ArrowDown');
    await page.keyboard.press('Control+a');
    await page.waitForTimeout(300);
    assert.deepEqual((await dump(page)).focus, focus, 'a key with Ctrl is not the game\'s');
    const seen = await page.evaluate(() => window.grKeysSeen);
    const prevented = (key, ctrl) => seen.filter(([k, c]) => k === key && c === ctrl).map(([, , p]) => p);
    assert.ok(prevented('ArrowUp', false).concat(prevented('Enter', false), prevented(' ', false)).every(Boolean),
      'the game\'s keys do nothing else (no scroll, no click)');
    assert.deepEqual([...prevented('ArrowDown', true), ...prevented('a', true)], [false, false], 'Ctrl keys left to the browser');
    const view = await page.evaluate(() => ({ x: scrollX, y: scrollY, scale: visualViewport.scale }));
    assert.deepEqual(view, { x: 0, y: 0, scale: 1 }, 'the page did not scroll');
    // Escape is the back key: on the pause it leaves for the menu, as the pause's back does.
    await page.keyboard.press('p');
    await waitForDump(page, (d) => d.popups.length > 0, 'paused again');
    await page.keyboard.press('Escape');
    await waitForDump(page, (d) => d.scene === 'MainSceneLayer', 'the menu by Escape');
    await page.close();
  });

  it('a gamepad plays: the d-pad walks and repeats when held, A presses, Start pauses, B is the back key', async () => {
    // Headless Chromium has no gamepad to connect, so the page gets one of its own: the
    // Gamepad API's getGamepads answers with a standard-mapping pad whose buttons the test holds.
    await browser.context.addInitScript(() => {
      const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
      window.grPad = (index, pressed) => { buttons[index].pressed = pressed; buttons[index].value = pressed ? 1 : 0; };
      const pad = { id: 'test pad (standard)', index: 0, connected: true, mapping: 'standard', axes: [0, 0, 0, 0], buttons };
      Object.defineProperty(navigator, 'getGamepads', { value: () => [{ ...pad, timestamp: performance.now() }, null, null, null] });
    });
    const page = await openGame(browser.context, `${server.url}?lang=en`);
    await onMenu(page);
    const A = 0, B = 1, START = 9, UP = 12, RIGHT = 15;
    const tap = async (button) => {
      await page.evaluate((b) => grPad(b, true), button);
      await page.waitForTimeout(150);
      await page.evaluate((b) => grPad(b, false), button);
      await page.waitForTimeout(100);
    };
    await tap(A);
    await waitForDump(page, (d) => d.focus && d.focus.button === 'btn_main_start_bg', 'A shows the focus on Classic');
    await tap(A);
    await waitForDump(page, (d) => d.board && d.board.state === 'running' && d.touch === true, 'A started a classic game');
    await tap(RIGHT);
    await waitForDump(page, (d) => d.focus && d.focus.row === 0 && d.focus.col === 1, 'a d-pad press moves one cell');
    // Held for a second: a press, then repeats after a pause.
    await page.evaluate((b) => grPad(b, true), UP);
    await page.waitForTimeout(1000);
    await page.evaluate((b) => grPad(b, false), UP);
    const held = (await dump(page)).focus;
    assert.equal(held.col, 1);
    assert.ok(held.row >= 3, `a held d-pad repeats: the cursor went up ${held.row} rows`);
    await tap(START);
    await waitForDump(page, (d) => d.popups.length > 0 && d.focus?.button === 'box_goon_game', 'Start pauses');
    await tap(A);
    await waitForDump(page, (d) => d.popups.length === 0 && d.scene === 'GameSceneLayer', 'A goes on');
    await tap(START);
    await waitForDump(page, (d) => d.popups.length > 0, 'Start pauses again');
    await tap(B);
    await waitForDump(page, (d) => d.scene === 'MainSceneLayer', 'B leaves the pause for the menu, as the back key does');
    await page.close();
  });
});

describe('reduced motion', () => {
  it('follows the browser\'s prefers-reduced-motion, at start and when it changes', async () => {
    const page = await browser.context.newPage();
    const cdp = await browser.context.newCDPSession(page);
    const prefer = (value) => cdp.send('Emulation.setEmulatedMedia', { features: [{ name: 'prefers-reduced-motion', value }] });
    await prefer('reduce');
    await page.goto(`${server.url}?lang=en`);
    await page.waitForFunction(() => window.Module && Module.firstFrameAt !== undefined, null, { timeout: 20000 });
    assert.equal((await dump(page)).view.reducedMotion, true, 'a browser that asks for less motion starts the game with less');
    await prefer('no-preference');
    await waitForDump(page, (d) => d.view.reducedMotion === false, 'motion back when the setting goes');
    await prefer('reduce');
    await waitForDump(page, (d) => d.view.reducedMotion === true, 'and reduced again');
    await page.close();
  });
});

describe('the accessible mirror', () => {
  for (const lang of ['en', 'zh']) {
    it(`shows the menu's buttons in the game's language, and pressing one opens its screen (${lang})`, async () => {
      const page = await openGame(browser.context, `${server.url}?lang=${lang}`);
      await onMenu(page);
      const cdp = await browser.context.newCDPSession(page);
      const words = lang === 'zh' ? { classic: '经典模式', help: '游戏帮助', close: '关闭' } : { classic: 'Classic', help: 'Help', close: 'Close' };
      const tree = await waitForTree(cdp, (t) => t.buttons.length > 0, 'the menu\'s buttons');
      // In the order the keys' Tab walks them, as the game names them.
      const game = (await dump(page)).a11y.buttons.map((b) => b.name);
      assert.deepEqual(tree.buttons, game, 'the game\'s buttons, in its order');
      assert.ok(tree.buttons.includes(words.classic) && tree.buttons.includes(words.help), `Classic and Help among ${tree.buttons}`);
      assert.ok(tree.canvas, 'the canvas is a picture named after the game');
      assert.equal(tree.gridCount, 0, 'no board on the menu');
      assert.equal(await page.evaluate(() => document.documentElement.lang), lang, 'spoken in the page\'s language');
      // A screen reader activates a button with a click of its own.
      await page.getByRole('button', { name: words.help, exact: true }).evaluate((b) => b.click());
      await waitForDump(page, (d) => d.popups.includes('Helplayer'), 'the help popup');
      const help = await waitForTree(cdp, (t) => t.buttons.includes(words.close), 'the help\'s close button');
      assert.ok(!help.buttons.includes(words.classic), 'the popup has the buttons while it is open');
      await page.close();
    });
  }

  it('follows the keys over the buttons: the focused button is the game\'s, and a key presses it once', async () => {
    const page = await openGame(browser.context, `${server.url}?lang=en`);
    await onMenu(page);
    const cdp = await browser.context.newCDPSession(page);
    await page.keyboard.press('ArrowDown');
    await waitForDump(page, (d) => d.focus && d.focus.button === 'btn_main_start_bg', 'the focus on Classic');
    await waitForTree(cdp, (t) => t.focused && t.focused.role === 'button' && t.focused.name === 'Classic', 'Classic focused in the tree');
    // Tab walks to the sound switch; Enter and Space each switch it once (twice would undo it).
    for (let guard = 0; guard < 20 && (await dump(page)).focus.button !== 'box_effect'; ++guard) {
      const before = (await dump(page)).focus.button;
      await page.keyboard.press('Tab');
      await waitForDump(page, (d) => d.focus.button !== before, 'Tab moved the focus');
    }
    await waitForTree(cdp, (t) => t.focused && t.focused.name === 'Sound: on', 'the sound switch focused in the tree');
    await page.keyboard.press('Enter');
    await waitForDump(page, (d) => d.menu.soundPicture === 'off', 'Enter switched the sound off');
    await waitForTree(cdp, (t) => t.focused && t.focused.name === 'Sound: off', 'its name follows');
    await page.keyboard.press('Space');
    await waitForDump(page, (d) => d.menu.soundPicture === 'on', 'Space switched it back on');
    await page.waitForTimeout(500);
    assert.equal((await dump(page)).menu.soundPicture, 'on', 'pressed once, not twice');
    await page.close();
  });

  it('mirrors the board: 100 named cells, the cursor as the active cell, pops said aloud', async () => {
    const page = await openGame(browser.context, `${server.url}?lang=en`);
    await onMenu(page);
    const cdp = await browser.context.newCDPSession(page);
    let state = await classicByKeys(page);
    let tree = await waitForTree(cdp, (t) => t.cells.length === 100 && t.active >= 0, 'the board\'s grid');
    assert.equal(tree.gridCount, 1);
    assert.deepEqual(tree.cells, cellNames(state.board.grid, 'en'), 'each cell named after its candy and place');
    assert.equal(tree.active, cellIndex(state.focus), 'the active cell is the game\'s cursor');
    assert.deepEqual(tree.buttons, [], 'the board is played with keys, not buttons');
    assert.equal(tree.focused?.role, 'grid', 'the grid has the browser\'s focus');
    // A board at rest with nothing pressed leaves the document alone, frame after frame.
    const changes = await page.evaluate(() => new Promise((resolve) => {
      let count = 0;
      const watch = new MutationObserver((records) => { count += records.length; });
      watch.observe(document.getElementById('mirror'), { subtree: true, childList: true, attributes: true, characterData: true });
      setTimeout(() => { watch.disconnect(); resolve(count); }, 1500);
    }));
    assert.equal(changes, 0, 'the mirror untouched while nothing changes');
    for (const key of ['ArrowUp', 'ArrowUp', 'ArrowRight', 'ArrowDown']) {
      const before = (await dump(page)).focus;
      await page.keyboard.press(key);
      const now = (await waitForDump(page, (d) => d.focus.row !== before.row || d.focus.col !== before.col, `${key} moved`)).focus;
      tree = await waitForTree(cdp, (t) => t.active === cellIndex(now), `the active cell at ${JSON.stringify(now)} after ${key}`);
      assert.equal(tree.cells[tree.active], cellNames(state.board.grid, 'en')[cellIndex(now)]);
    }
    // A pop: said in the live region as the game says it, and the grid renamed once the
    // board rests.
    const [row, col] = findGroup(state.board.grid);
    await moveCursor(page, row, col);
    const score = Number(state.labels.score);
    await page.keyboard.press('Enter');
    state = await waitForDump(page, (d) => Number(d.labels.score) > score && d.board.state === 'running', 'the pop scored');
    const gained = Number(state.labels.score) - score;
    tree = await waitForTree(cdp, (t) => t.said.some((line) => new RegExp(`^\\d+ [a-z ]+, ${gained} points$`).test(line)),
      `"N candies, ${gained} points" in the live region`);
    // Read together until they agree: the board falls for a moment after a pop.
    let agree = false;
    for (let i = 0; i < 100 && !agree; ++i) {
      const now = await dump(page);
      agree = JSON.stringify((await axTree(cdp)).cells) === JSON.stringify(cellNames(now.board.grid, 'en'));
      if (!agree) await page.waitForTimeout(100);
    }
    assert.ok(agree, 'the grid renamed after the pop as the board lies');
    await page.close();
  });

  it('names the cells in Chinese on a Chinese page', async () => {
    const page = await openGame(browser.context, `${server.url}?lang=zh`);
    await onMenu(page);
    const cdp = await browser.context.newCDPSession(page);
    const state = await classicByKeys(page);
    const tree = await waitForTree(cdp, (t) => t.cells.length === 100, 'the board\'s grid');
    assert.deepEqual(tree.cells, cellNames(state.board.grid, 'zh'));
    await page.close();
  });

  // The mirror is for the accessibility tree alone: on a phone and a laptop the picture is the
  // canvas's, and every point of it still takes touches and clicks.
  for (const [device, options] of [['phone', phone], ['laptop', laptop]]) {
    for (const lang of ['en', 'zh']) {
      it(`stays out of sight and out of the way (${device}, ${lang})`, async () => {
        // A first launch on that device (a second one would open with the daily gift).
        await browser.close();
        browser = await launchBrowser(options);
        const page = await openGame(browser.context, `${server.url}?lang=${lang}`);
        await onMenu(page);
        await classicByKeys(page);
        await page.waitForFunction(() => !document.getElementById('mirror-board').hidden);
        const seen = await page.evaluate(() => {
          const mirror = document.getElementById('mirror').getBoundingClientRect();
          const points = [];
          for (const fx of [0.01, 0.25, 0.5, 0.75, 0.99])
            for (const fy of [0.01, 0.25, 0.5, 0.75, 0.99])
              points.push(document.elementFromPoint(innerWidth * fx, innerHeight * fy) === Module.canvas);
          return { width: mirror.width, height: mirror.height, canvasEverywhere: points.every(Boolean) };
        });
        assert.ok(seen.width <= 1 && seen.height <= 1, `the mirror takes no room: ${seen.width}x${seen.height}`);
        assert.equal(seen.canvasEverywhere, true, 'the canvas is under every point');
        if (shots) await screenshot(page, path.join(shots, `web-mirror-${device}-${lang}.png`));
        await page.close();
      });
    }
  }
});
