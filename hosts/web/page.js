// The page around the game: the loading bar while the art downloads, and the Module the
// game's script picks up.
(function () {
  var bar = document.getElementById('progress');
  var label = document.getElementById('status');
  window.Module = {
    canvas: document.getElementById('canvas'),
    progress: [],  // the fractions the bar showed, for the page's tests
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) {
        var fraction = Number(m[2]) > 0 ? Number(m[1]) / Number(m[2]) : 0;
        bar.value = fraction;
        Module.progress.push(fraction);
        label.textContent = 'Loading ' + Math.round(fraction * 100) + ' %';
      } else if (text) {
        label.textContent = text;
      }
    },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.log(text); },
    onAbort: function (what) {
      var box = document.getElementById('message');
      box.textContent = 'Gumdrop Rush stopped: ' + what + '. Reload the page to play again.';
      box.hidden = false;
    }
  };
  if (typeof WebAssembly !== 'object') {
    var box = document.getElementById('message');
    box.textContent = 'Gumdrop Rush needs a browser with WebAssembly.';
    box.hidden = false;
  }
})();
