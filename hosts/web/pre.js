// Runs inside the game's script before main: the writable folder (/data) is restored from
// IndexedDB and the settings are fetched, so the game starts with both in place.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('gr-saves');
  FS.syncfs(true, function (err) {
    if (err) console.log('saves: could not read IndexedDB: ' + err);
    // The copies kept in localStorage are never older than IndexedDB's (web_page.js).
    try {
      for (var i = 0; i < localStorage.length; ++i) {
        var key = localStorage.key(i);
        if (key.indexOf('gumdroprush:file:/data/') === 0) FS.writeFile(key.slice('gumdroprush:file:'.length), localStorage.getItem(key));
      }
    } catch (e) {
      console.log('saves: the quick copy could not be read: ' + e);
    }
    removeRunDependency('gr-saves');
  });

  // settings.json beside the page, or ?settings=URL; only from this page's own site, so a
  // link cannot send the game's uploads somewhere else.
  var asked = new URLSearchParams(location.search).get('settings');
  var url;
  try {
    url = new URL(asked || 'settings.json', location.href);
  } catch (e) {
    url = null;
  }
  if (!url || url.origin !== location.origin) {
    if (asked) console.log('settings: ' + asked + ' refused (only this site\'s own files are read)');
    return;
  }
  addRunDependency('gr-settings');
  fetch(url.href, { cache: 'no-store' })
    .then(function (r) { return r.ok ? r.text() : Promise.reject('HTTP ' + r.status); })
    .then(function (text) { FS.writeFile('/settings.json', text); })
    .catch(function (e) { if (asked) console.log('settings: ' + asked + ' could not be read (' + e + ')'); })
    .finally(function () { removeRunDependency('gr-settings'); });
});
