// The page around the game: the loading bar while the art downloads, the Module the game's
// script picks up, the hint for a phone held sideways, and the offline copy (sw.js).
(function () {
  var bar = document.getElementById('progress');
  var label = document.getElementById('status');
  var params = new URLSearchParams(location.search);

  // The player's language: ?lang=zh|en, else the browser's (as the game decides, web_page.js).
  var asked = params.get('lang');
  var language = (asked === 'zh' || asked === 'en') ? asked : (navigator.language || 'en').toLowerCase().split('-')[0];
  document.body.classList.add(language === 'zh' ? 'lang-zh' : 'lang-en');
  // A screen reader speaks the game's words with the voice of their language.
  document.documentElement.lang = language === 'zh' ? 'zh' : 'en';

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
    },
    // Whether the page shows the turn hint instead of the game (the game pauses meanwhile).
    sideways: false,
    onSidewaysChange: null,  // set by the game once it runs (web_page.js)
    // Called once the first frame is drawn: from then on the page keeps an offline copy, and
    // each visit asks whether the server has a newer build (the browser by itself looks only
    // once a day); a newer one is kept beside this one and takes over at a later visit.
    keepOfflineCopy: function () {
      if (!('serviceWorker' in navigator)) return;
      // A visit with a copy already kept only asks for an update: registering again would
      // wait on the browser's own check of the worker, here a minute.
      navigator.serviceWorker.getRegistration().then(function (kept) {
        return kept ? kept.update() : navigator.serviceWorker.register('sw.js');
      }).catch(function (e) {
        if (navigator.onLine !== false) console.log('offline copy: ' + e);
      });
    }
  };

  // A phone (its main pointer a finger) held in landscape gets the turn hint; a laptop's
  // landscape window plays the letterboxed game as before.
  var landscape = window.matchMedia('(orientation: landscape)');
  var finger = window.matchMedia('(pointer: coarse)');
  var hint = document.getElementById('turn');
  function showSideways() {
    var sideways = landscape.matches && finger.matches;
    if (sideways === Module.sideways && hint.hidden === !sideways) return;
    Module.sideways = sideways;
    hint.hidden = !sideways;
    document.body.classList.toggle('sideways', sideways);
    if (Module.onSidewaysChange) Module.onSidewaysChange(sideways);
  }
  [landscape, finger].forEach(function (query) {
    if (query.addEventListener) query.addEventListener('change', showSideways);
  });
  window.addEventListener('resize', showSideways);
  showSideways();

  // A long press opens no menu over the game (the style keeps text from being selected).
  document.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  if (typeof WebAssembly !== 'object') {
    var box = document.getElementById('message');
    box.textContent = 'Gumdrop Rush needs a browser with WebAssembly.';
    box.hidden = false;
  }
})();
