// Runs inside the game's script before anything else (a second --pre-js): the big pictures
// of the preloaded art are decoded by the browser itself, off the main thread, while the
// program compiles. The game takes them through gr_page_take_picture (web_page.js); smaller
// ones, and any the browser could not decode, are decoded by the game as on the desktop.
Module['decodedPictures'] = {};
// The built-in plugins would keep an image element per picture and an audio element per
// sound: the game does neither.
Module['noImageDecoding'] = true;
Module['noAudioDecoding'] = true;
Module['preloadPlugins'] = Module['preloadPlugins'] || [];
Module['preloadPlugins'].push({
  canHandle: function (name) {
    return /\.(png|jpe?g)$/i.test(name) && typeof createImageBitmap === 'function' &&
      typeof OffscreenCanvas === 'function';
  },
  handle: function (bytes, name, onload, onerror) {
    // Small pictures cost less to decode in the game than to hand over.
    if (bytes.length < 32 * 1024) { onload(bytes); return; }
    var type = /\.png$/i.test(name) ? 'image/png' : 'image/jpeg';
    createImageBitmap(new Blob([bytes], { type: type }),
      { premultiplyAlpha: 'none', colorSpaceConversion: 'none' })
      .then(function (bitmap) {
        var canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        var ctx = canvas.getContext('2d');
        ctx.drawImage(bitmap, 0, 0);
        Module['decodedPictures'][name] = ctx.getImageData(0, 0, bitmap.width, bitmap.height);
        bitmap.close();
      })
      .catch(function (e) { console.log('pictures: the browser could not decode ' + name + ' (' + e + ')'); })
      .finally(function () { onload(bytes); });
  }
});
