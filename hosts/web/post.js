// What the page and its tests reach on Module once the game runs.

// The game's state as one line of JSON, the same as the headless runner's `dump`; with
// consume false the "since the previous dump" lists are kept (as the runner's `expect`).
Module['gameDump'] = function (consume) {
  return UTF8ToString(_gr_dump(consume === false ? 0 : 1));
};

// Where a named menu item ({item: 'start'}), a board cell ({cell: [row, col]}), a design
// point ({design: [x, y]}) or a part of the ad card that is up ({ad: 'take' | 'close' |
// 'card'}) is, in CSS pixels of the page; null when it is not on screen.
Module['gameLocate'] = function (what) {
  var found = 0;
  if (what && what.item !== undefined) {
    var size = lengthBytesUTF8(what.item) + 1;
    var name = _malloc(size);
    stringToUTF8(what.item, name, size);
    found = _gr_locate_item(name);
    _free(name);
  } else if (what && what.cell) {
    found = _gr_locate_cell(what.cell[0], what.cell[1]);
  } else if (what && what.design) {
    found = _gr_locate_design(what.design[0], what.design[1]);
  } else if (what && what.ad !== undefined) {
    var part = ['take', 'close', 'card'].indexOf(what.ad);
    found = part >= 0 && _gr_locate_ad(part);
  }
  if (!found) return null;
  var rect = Module['canvas'].getBoundingClientRect();
  return { x: rect.left + _gr_located_x(), y: rect.top + _gr_located_y() };
};

// The scene drawn again whole, no frame's logic run (for tests of the frames drawn in parts).
Module['gameRedrawWhole'] = function () {
  _gr_redraw_whole();
};

// Closing the tab (or the browser keeping it in its page cache): save and copy now.
window.addEventListener('pagehide', function () {
  if (runtimeInitialized && Module['firstFrameAt'] !== undefined) _gr_page_hidden();
});
