// The keyboard and gamepads as the game's keys (game/shell/GameKey.h names them). The page's
// keys are the game's wherever the browser's focus is (the canvas, the accessible mirror's
// grid or buttons): the mirror follows the game's focus, so a key never presses a button twice.
// Keys held with Ctrl, Alt or Meta stay the browser's (reload, find, close the tab...).
var GumdropKeys = {
  $grKeys__deps: ['gr_key'],
  $grKeys: {
    // KeyboardEvent.key to the game's name. Escape and Backspace are the back key; the
    // browser's own back keys of TVs and remotes too.
    names: {
      ArrowLeft: 'left', ArrowRight: 'right', ArrowUp: 'up', ArrowDown: 'down',
      Enter: 'enter', ' ': 'space', Escape: 'escape', Backspace: 'backspace', Tab: 'tab',
      GoBack: 'escape', BrowserBack: 'escape', p: 'p', P: 'p', 1: '1', 2: '2', 3: '3', 4: '4'
    },
    arrows: { left: true, right: true, up: true, down: true },
    send: function (name) {
      var size = lengthBytesUTF8(name) + 1;
      var text = _malloc(size);
      stringToUTF8(name, text, size);
      _gr_key(text);
      _free(text);
    },

    // The standard gamepad layout's buttons (w3c "standard" mapping): d-pad, A, B, Start.
    pad: { 12: 'up', 13: 'down', 14: 'left', 15: 'right', 0: 'enter', 1: 'escape', 9: 'p' },
    // A held d-pad repeats as a held arrow key does on a desktop keyboard.
    repeatDelayMs: 400,
    repeatEveryMs: 100,
    held: {},  // "pad index:button" -> when it next repeats (d-pad) or 0 (the others)
    // Reads the pads' buttons; whether any pad is still connected.
    pollPads: function (now) {
      var pads = navigator.getGamepads ? navigator.getGamepads() : [];
      var still = {}, connected = false;
      for (var i = 0; i < pads.length; ++i) {
        var pad = pads[i];
        if (pad && pad.connected) connected = true;
        if (!pad || !pad.connected || pad.mapping !== 'standard') continue;
        for (var button in grKeys.pad) {
          var state = pad.buttons[button];
          if (!state || !state.pressed) continue;
          var id = i + ':' + button, name = grKeys.pad[button];
          var repeats = grKeys.arrows[name];
          if (!(id in grKeys.held)) {
            grKeys.send(name);
            still[id] = repeats ? now + grKeys.repeatDelayMs : 0;
          } else if (repeats && now >= grKeys.held[id]) {
            grKeys.send(name);
            still[id] = now + grKeys.repeatEveryMs;
          } else {
            still[id] = grKeys.held[id];
          }
        }
      }
      grKeys.held = still;
      return connected;
    }
  },

  gr_page_watch_keys__deps: ['$grKeys', 'gr_key'],
  gr_page_watch_keys: function () {
    window.addEventListener('keydown', function (e) {
      if (e.ctrlKey || e.altKey || e.metaKey || e.isComposing) return;
      // The thanks page's link takes Enter as links do.
      if (e.target && e.target.closest && e.target.closest('#thanks')) return;
      var name = grKeys.names[e.key];
      if (!name) return;
      // Held keys repeat for the arrows only, as on the desktop.
      if (!e.repeat || grKeys.arrows[name]) grKeys.send(name);
      // No scrolling on arrows or Space, no page back on Backspace, no browser focus walk on
      // Tab (the game's focus is the one that moves), no second press by a focused button.
      e.preventDefault();
    });

    // Polled on every animation frame while a pad is connected (the Gamepad API has no button
    // events); without one the page asks for no frame of its own, so a still screen stays
    // still. A browser tells of a pad when it is first used ("gamepadconnected").
    var polling = false;
    var poll = function (now) {
      polling = grKeys.pollPads(now);
      if (polling) requestAnimationFrame(poll);
    };
    var start = function () {
      if (polling) return;
      polling = true;
      requestAnimationFrame(poll);
    };
    window.addEventListener('gamepadconnected', start);
    start();  // a pad the browser already knows of (the first poll stops when there is none)
  }
};

autoAddDeps(GumdropKeys, '$grKeys');
mergeInto(LibraryManager.library, GumdropKeys);
