// The page side of the web host: facts only the page knows, what it shows in place of the
// game, and the copy of the writable folder (/data, IDBFS) to IndexedDB.
var GumdropPage = {
  $grPage: {
    syncing: false,
    again: false,
    message: function (text) {
      var box = document.getElementById('message');
      if (!box) { if (text) console.log(text); return; }
      box.textContent = text;
      box.hidden = !text;
    }
  },

  gr_page_language__deps: ['$grPage'],
  gr_page_language: function () {
    var asked = new URLSearchParams(location.search).get('lang');
    var code = (asked === 'zh' || asked === 'en') ? asked : (navigator.language || 'en');
    code = code.toLowerCase().split('-')[0];
    var size = lengthBytesUTF8(code) + 1;
    var out = _malloc(size);
    stringToUTF8(code, out, size);
    return out;
  },

  // ?ads=stand-in: the stand-in ads instead of none (any other value is refused aloud).
  gr_page_ads_stand_in: function () {
    var asked = new URLSearchParams(location.search).get('ads');
    if (asked && asked !== 'none' && asked !== 'stand-in') console.log('ads: ?ads=' + asked + ' unknown; none shown');
    return asked === 'stand-in' ? 1 : 0;
  },

  gr_page_sideways: function () {
    return Module['sideways'] ? 1 : 0;
  },

  gr_page_watch_sideways__deps: ['gr_page_sideways_changed'],
  gr_page_watch_sideways: function () {
    Module['onSidewaysChange'] = function (sideways) { _gr_page_sideways_changed(sideways ? 1 : 0); };
    // It may have turned between the host's look and now.
    _gr_page_sideways_changed(Module['sideways'] ? 1 : 0);
  },

  gr_page_prefers_reduced_motion: function () {
    return window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0;
  },

  // The player may change the system's setting while playing: the game follows at once.
  gr_page_watch_reduced_motion__deps: ['gr_reduced_motion_changed'],
  gr_page_watch_reduced_motion: function () {
    if (!window.matchMedia) return;
    var query = window.matchMedia('(prefers-reduced-motion: reduce)');
    var follow = function () { _gr_reduced_motion_changed(query.matches ? 1 : 0); };
    if (query.addEventListener) query.addEventListener('change', follow);
    else if (query.addListener) query.addListener(follow);
    // It may have changed between the host's look and now.
    follow();
  },

  // The canvas's size changes with the window, the phone's turn and the safe area (which
  // fires no resize of its own): the host refits its pixels at each.
  gr_page_watch_canvas_size__deps: ['gr_canvas_resized'],
  gr_page_watch_canvas_size: function () {
    if (typeof ResizeObserver === 'function') new ResizeObserver(function () { _gr_canvas_resized(); }).observe(Module['canvas']);
    window.addEventListener('resize', function () { _gr_canvas_resized(); });
  },

  gr_page_canvas_css_size: function (widthOut, heightOut) {
    var canvas = Module['canvas'];
    var rect = canvas.getBoundingClientRect();
    HEAPF64[widthOut >> 3] = rect.width;
    HEAPF64[heightOut >> 3] = rect.height;
  },

  gr_page_device_pixel_ratio: function () {
    return window.devicePixelRatio || 1;
  },

  gr_page_show_message__deps: ['$grPage'],
  gr_page_show_message: function (textPtr) {
    grPage.message(UTF8ToString(textPtr));
  },

  // A picture the browser decoded while the art loaded (decode.js): its straight RGBA copied
  // into a buffer from malloc that the caller owns, or 0 when there is none. Each is handed
  // over once; the page's copy goes.
  gr_page_take_picture: function (pathPtr, widthOut, heightOut) {
    var path = UTF8ToString(pathPtr);
    var picture = Module['decodedPictures'] && Module['decodedPictures'][path];
    if (!picture) return 0;
    delete Module['decodedPictures'][path];
    var buffer = _malloc(picture.data.length);
    if (!buffer) return 0;
    HEAPU8.set(picture.data, buffer);
    HEAP32[widthOut >> 2] = picture.width;
    HEAP32[heightOut >> 2] = picture.height;
    return buffer;
  },

  gr_page_show_thanks: function () {
    document.body.classList.add('thanks');
    var page = document.getElementById('thanks');
    if (page) page.hidden = false;
  },

  gr_page_first_frame: function () {
    if (Module['firstFrameAt'] === undefined) Module['firstFrameAt'] = performance.now();
    var loading = document.getElementById('loading');
    if (loading) loading.hidden = true;
    // The page's files are all here and the game runs: now they are worth keeping offline.
    if (Module['keepOfflineCopy']) Module['keepOfflineCopy']();
  },

  gr_page_frame_cost: function (ms) {
    var costs = Module['frameCosts'] || (Module['frameCosts'] = []);
    costs.push(ms);
    // Enough for a minute of frames; older ones go.
    if (costs.length > 3600) costs.splice(0, costs.length - 3600);
  },

  gr_page_open_tab: function (urlPtr) {
    window.open(UTF8ToString(urlPtr), '_blank', 'noopener,noreferrer');
  },

  // IndexedDB is written asynchronously and can take seconds on a busy machine; a tab closed
  // meanwhile would lose the frame's write. So the file is also kept in localStorage, which
  // is written at once; the page puts that copy back before the game starts (pre.js).
  gr_page_sync_saves__deps: ['$grPage'],
  gr_page_sync_saves: function (pathPtr) {
    if (pathPtr) {
      var path = UTF8ToString(pathPtr);
      var key = 'gumdroprush:file:' + path;
      try {
        localStorage.setItem(key, FS.readFile(path, { encoding: 'utf8' }));
      } catch (e) {
        // No room or no storage: a stale copy must not win over IndexedDB at the next start.
        try { localStorage.removeItem(key); } catch (ignored) {}
      }
    }
    if (grPage.syncing) { grPage.again = true; return; }
    grPage.syncing = true;
    Module['savesSyncing'] = true;
    var started = performance.now();
    FS.syncfs(false, function (err) {
      grPage.syncing = false;
      Module['lastSaveSyncMs'] = performance.now() - started;
      if (err) console.log('saves: could not copy to IndexedDB: ' + err);
      else Module['savesSynced'] = (Module['savesSynced'] || 0) + 1;
      if (grPage.again) { grPage.again = false; _gr_page_sync_saves(0); return; }
      Module['savesSyncing'] = false;
    });
  }
};

autoAddDeps(GumdropPage, '$grPage');
mergeInto(LibraryManager.library, GumdropPage);
