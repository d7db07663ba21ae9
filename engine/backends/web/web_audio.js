// Web Audio for the game: sounds are decoded by the browser from the MP3 files in the
// preloaded resources, effects play on one gain node, the music loops on another. Browsers
// keep audio silent until the page has had a gesture, so the context is resumed on the
// first touch or key.
var GumdropAudio = {
  $grAudio: {
    ctx: null,
    effectsGain: null,
    musicGain: null,
    buffers: {},      // path -> AudioBuffer
    decoding: {},     // path -> true while decodeAudioData runs
    music: null,      // { path, loop, source, startedAt, offset, paused }

    context: function () {
      if (grAudio.ctx) return grAudio.ctx;
      var Ctor = window.AudioContext || window.webkitAudioContext;
      if (!Ctor) return null;
      grAudio.ctx = new Ctor();
      grAudio.effectsGain = grAudio.ctx.createGain();
      grAudio.effectsGain.connect(grAudio.ctx.destination);
      grAudio.musicGain = grAudio.ctx.createGain();
      grAudio.musicGain.connect(grAudio.ctx.destination);
      var unlock = function () {
        if (grAudio.ctx.state === 'suspended') grAudio.ctx.resume();
      };
      ['pointerdown', 'touchend', 'keydown'].forEach(function (e) {
        window.addEventListener(e, unlock, { capture: true, passive: true });
      });
      return grAudio.ctx;
    },

    load: function (path, then) {
      var ctx = grAudio.context();
      if (!ctx) return;
      if (grAudio.buffers[path]) { if (then) then(); return; }
      if (grAudio.decoding[path]) return;
      var bytes;
      try {
        bytes = FS.readFile(path);
      } catch (e) {
        console.log('audio: ' + path + ' not found');
        return;
      }
      grAudio.decoding[path] = true;
      var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
      ctx.decodeAudioData(copy, function (buffer) {
        delete grAudio.decoding[path];
        grAudio.buffers[path] = buffer;
        if (then) then();
      }, function () {
        delete grAudio.decoding[path];
        console.log('audio: ' + path + ' could not be decoded');
      });
    },

    startMusic: function () {
      var m = grAudio.music;
      if (!m || m.paused || m.source) return;
      var buffer = grAudio.buffers[m.path];
      if (!buffer) return;  // starts when its decode finishes
      var source = grAudio.ctx.createBufferSource();
      source.buffer = buffer;
      source.loop = m.loop;
      source.connect(grAudio.musicGain);
      var offset = m.offset % buffer.duration;
      source.start(0, offset);
      m.source = source;
      m.startedAt = grAudio.ctx.currentTime - offset;
    },

    stopSource: function () {
      var m = grAudio.music;
      if (!m || !m.source) return;
      m.offset = grAudio.ctx.currentTime - m.startedAt;
      try { m.source.stop(); } catch (e) {}
      m.source.disconnect();
      m.source = null;
    }
  },

  gr_audio_preload__deps: ['$grAudio'],
  gr_audio_preload: function (pathPtr) {
    grAudio.load(UTF8ToString(pathPtr));
  },

  gr_audio_play_effect__deps: ['$grAudio'],
  gr_audio_play_effect: function (pathPtr) {
    var path = UTF8ToString(pathPtr);
    var buffer = grAudio.buffers[path];
    if (!buffer) { grAudio.load(path); return; }  // too late for this time; ready for the next
    var source = grAudio.ctx.createBufferSource();
    source.buffer = buffer;
    source.connect(grAudio.effectsGain);
    source.start();
  },

  gr_audio_set_effects_volume__deps: ['$grAudio'],
  gr_audio_set_effects_volume: function (volume) {
    if (grAudio.context()) grAudio.effectsGain.gain.value = volume;
  },

  gr_audio_play_music__deps: ['$grAudio'],
  gr_audio_play_music: function (pathPtr, loop) {
    if (!grAudio.context()) return;
    grAudio.stopSource();
    grAudio.music = { path: UTF8ToString(pathPtr), loop: !!loop, source: null, startedAt: 0, offset: 0, paused: false };
    grAudio.load(grAudio.music.path, grAudio.startMusic);
    grAudio.startMusic();
  },

  gr_audio_pause_music__deps: ['$grAudio'],
  gr_audio_pause_music: function () {
    if (!grAudio.music) return;
    grAudio.stopSource();
    grAudio.music.paused = true;
  },

  gr_audio_resume_music__deps: ['$grAudio'],
  gr_audio_resume_music: function () {
    if (!grAudio.music) return;
    grAudio.music.paused = false;
    grAudio.startMusic();
  },

  gr_audio_stop_music__deps: ['$grAudio'],
  gr_audio_stop_music: function () {
    grAudio.stopSource();
    grAudio.music = null;
  },

  // For the page and its tests: what is audible now.
  gr_audio_music_playing__deps: ['$grAudio'],
  gr_audio_music_playing: function () {
    return grAudio.music && grAudio.music.source ? 1 : 0;
  }
};

mergeInto(LibraryManager.library, GumdropAudio);
