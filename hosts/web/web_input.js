// The canvas's pointers as the game takes them. Pointer events tell a mouse from a finger: a
// mouse is touch 0 and, resting or moving, the game's hover (what a click there would do, as
// in the desktop window); fingers and pens are touches from 1 up and never hover. A pointer
// is captured while it is down, so a drag that leaves the canvas still ends in the game.
var GumdropInput = {
  gr_page_watch_pointers__deps: ['gr_pointer'],
  gr_page_watch_pointers: function () {
    var canvas = Module['canvas'];
    // The phases gr_pointer takes (WebInput.cpp).
    var DOWN = 0, MOVE = 1, UP = 2, LEAVE = 3;
    var send = function (phase, e) {
      var rect = canvas.getBoundingClientRect();
      var mouse = e.pointerType === 'mouse';
      var id = mouse ? 0 : 1 + (e.pointerId & 0xffff);
      _gr_pointer(phase, id, mouse ? 1 : 0, e.clientX - rect.left, e.clientY - rect.top);
    };
    canvas.addEventListener('pointerdown', function (e) {
      if (e.pointerType === 'mouse' && e.button !== 0) return;
      try { canvas.setPointerCapture(e.pointerId); } catch (ignored) {}
      canvas.focus({ preventScroll: true });
      send(DOWN, e);
      // No mouse events made up from a touch, no text selection, no drag of the canvas.
      e.preventDefault();
    });
    canvas.addEventListener('pointermove', function (e) { send(MOVE, e); });
    canvas.addEventListener('pointerup', function (e) {
      if (e.pointerType === 'mouse' && e.button !== 0) return;
      send(UP, e);
    });
    // The browser took the touch over (or the pen left): it ends where it is.
    canvas.addEventListener('pointercancel', function (e) { send(UP, e); });
    canvas.addEventListener('pointerleave', function (e) { if (e.pointerType === 'mouse') send(LEAVE, e); });
  }
};

mergeInto(LibraryManager.library, GumdropInput);
