// The accessible mirror beside the canvas (#mirror in index.html): what a screen reader reads
// while the canvas stays the picture. The board is a grid of 100 named cells whose active
// cell (aria-activedescendant) is the game's cursor; the menu's or popup's buttons are real
// buttons named in the game's language; what the game says goes to a polite live region.
// WebMirror.cpp sends only what changed, so the document is touched only then.
var GumdropMirror = {
  $grMirror__deps: ['gr_press'],
  $grMirror: {
    grid: null,
    cells: [],   // the gridcells, top row first, each row left to right
    buttons: null,
    said: null,
    names: [],   // the cells' names as last sent
    pressNames: [],  // the buttons' press names, in the focus's order
    // Lines kept in the live region: enough for a burst (a pop, its score, a level passed).
    keptLines: 8,

    build: function () {
      var mirror = document.getElementById('mirror');
      grMirror.grid = document.getElementById('mirror-board');
      grMirror.buttons = document.getElementById('mirror-buttons');
      grMirror.said = document.getElementById('mirror-said');
      var zh = document.body.classList.contains('lang-zh');
      grMirror.grid.setAttribute('aria-label', zh ? '棋盘' : 'Board');
      for (var r = 0; r < 10; ++r) {
        var row = document.createElement('div');
        row.setAttribute('role', 'row');
        for (var c = 0; c < 10; ++c) {
          var cell = document.createElement('div');
          cell.setAttribute('role', 'gridcell');
          cell.id = 'mirror-cell-' + grMirror.cells.length;
          row.appendChild(cell);
          grMirror.cells.push(cell);
        }
        grMirror.grid.appendChild(row);
      }
      // A screen reader's own "activate" on a button is a click (keys reach the game through
      // web_keys.js, which keeps the button from clicking itself).
      grMirror.buttons.addEventListener('click', function (e) {
        var button = e.target.closest('button');
        if (!button) return;
        var name = button.getAttribute('data-press');
        var size = lengthBytesUTF8(name) + 1;
        var text = _malloc(size);
        stringToUTF8(name, text, size);
        _gr_press(text);
        _free(text);
      });
      mirror.hidden = false;
    },

    setCells: function (names) {
      for (var i = 0; i < grMirror.cells.length; ++i) {
        var name = names[i] || '';
        if (grMirror.names[i] !== name) grMirror.cells[i].textContent = name;
      }
      grMirror.names = names;
    },

    setButtons: function (buttons) {
      var box = grMirror.buttons;
      while (box.firstChild) box.removeChild(box.firstChild);
      grMirror.pressNames = [];
      buttons.forEach(function (b) {
        var button = document.createElement('button');
        button.type = 'button';
        button.textContent = b.name;
        button.setAttribute('data-press', b.button);
        box.appendChild(button);
        grMirror.pressNames.push(b.button);
      });
    },

    // The grid stands for the board while the board has the keys; a popup over it takes them.
    showParts: function () {
      var buttons = grMirror.pressNames.length > 0;
      grMirror.grid.hidden = buttons || grMirror.names.length === 0;
      grMirror.buttons.hidden = !buttons;
    },

    // The browser's focus goes where the game's is ({cell: i} or {button: press name}), so a
    // screen reader reads what the keys stand on; with the game's focus hidden (null, after a
    // touch) it stays where it was.
    setFocus: function (focus) {
      var cell = focus && focus.cell !== undefined ? focus.cell : -1;
      if (cell >= 0 && cell < grMirror.cells.length && !grMirror.grid.hidden) {
        grMirror.grid.setAttribute('aria-activedescendant', grMirror.cells[cell].id);
        if (document.activeElement !== grMirror.grid) grMirror.grid.focus({ preventScroll: true });
        return;
      }
      grMirror.grid.removeAttribute('aria-activedescendant');
      var button = focus && focus.button !== undefined ? grMirror.pressNames.indexOf(focus.button) : -1;
      if (button >= 0) grMirror.buttons.children[button].focus({ preventScroll: true });
    },

    say: function (lines) {
      lines.forEach(function (line) {
        var p = document.createElement('p');
        p.textContent = line;
        grMirror.said.appendChild(p);
      });
      while (grMirror.said.children.length > grMirror.keptLines) grMirror.said.removeChild(grMirror.said.firstChild);
    }
  },

  gr_mirror_update__deps: ['$grMirror'],
  gr_mirror_update: function (jsonPtr) {
    if (!grMirror.grid) grMirror.build();
    var update = JSON.parse(UTF8ToString(jsonPtr));
    if (update.cells) grMirror.setCells(update.cells);
    if (update.buttons) grMirror.setButtons(update.buttons);
    if (update.cells || update.buttons) grMirror.showParts();
    if (update.focus !== undefined) grMirror.setFocus(update.focus);
    if (update.said) grMirror.say(update.said);
  }
};

mergeInto(LibraryManager.library, GumdropMirror);
