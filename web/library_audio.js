// Sound effects through Web Audio: each file is read from the bundle's file system, decoded
// once and played as a buffer source with its gain, pan and pitch. The audio context starts
// on the player's first touch (browsers keep it silent until then).
mergeInto(LibraryManager.library, {
  $GL_AUDIO: {
    buffers: null,  // path -> Promise of an AudioBuffer (null when it cannot be decoded)
    playing: null,  // effect id -> its source
    context: null,
  },

  webAudioPreload__deps: ['$GL_AUDIO'],
  webAudioPreload: function (path) {
    const name = UTF8ToString(path);
    const audio = GL_AUDIO;
    if (!audio.context) {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      audio.context = new Context();
      audio.buffers = new Map();
      audio.playing = new Map();
      const resume = () => { if (audio.context.state !== 'running') audio.context.resume(); };
      window.addEventListener('pointerdown', resume, { capture: true });
      window.addEventListener('keydown', resume, { capture: true });
    }
    if (audio.buffers.has(name)) return;
    let bytes;
    try { bytes = FS.readFile(name); } catch (e) { return; }
    audio.buffers.set(name, audio.context.decodeAudioData(bytes.slice().buffer).catch(() => null));
  },

  webAudioPlay__deps: ['$GL_AUDIO', 'webAudioPreload'],
  webAudioPlay: function (id, path, loop, pitch, pan, gain) {
    _webAudioPreload(path);
    const audio = GL_AUDIO;
    const pending = audio.buffers && audio.buffers.get(UTF8ToString(path));
    if (!pending) return;
    pending.then((buffer) => {
      if (!buffer || audio.context.state !== 'running') return;
      const source = audio.context.createBufferSource();
      source.buffer = buffer;
      source.loop = !!loop;
      source.playbackRate.value = pitch > 0 ? pitch : 1;
      const level = audio.context.createGain();
      level.gain.value = gain;
      let last = level;
      if (audio.context.createStereoPanner) {
        const panner = audio.context.createStereoPanner();
        panner.pan.value = Math.max(-1, Math.min(1, pan));
        level.connect(panner);
        last = panner;
      }
      source.connect(level);
      last.connect(audio.context.destination);
      source.onended = () => audio.playing.delete(id);
      audio.playing.set(id, source);
      source.start();
    });
  },

  webAudioStop__deps: ['$GL_AUDIO'],
  webAudioStop: function (id) {
    const source = GL_AUDIO.playing && GL_AUDIO.playing.get(id);
    if (!source) return;
    try { source.stop(); } catch (e) { /* already ended */ }
    GL_AUDIO.playing.delete(id);
  },

  webAudioStopAll__deps: ['$GL_AUDIO'],
  webAudioStopAll: function () {
    if (!GL_AUDIO.playing) return;
    for (const source of GL_AUDIO.playing.values()) {
      try { source.stop(); } catch (e) { /* already ended */ }
    }
    GL_AUDIO.playing.clear();
  },
});
