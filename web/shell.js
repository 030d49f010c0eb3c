// The page side of the web shell: sizes the canvas to the screen (a portrait phone shows the
// landscape game turned a quarter), turns pointer, key, history and visibility events into the
// shell's calls, and keeps the game's data folder in local storage.
(function () {
  'use strict';
  const canvas = document.getElementById('screen');
  const status = document.getElementById('status');
  const keyboard = document.getElementById('keyboard');
  const dataFolder = '/data';
  const storagePrefix = 'gridlark:';
  const loadStarted = performance.now();
  const kMaxWidth = 1600;  // canvas pixels
  let layout = { width: 1, height: 1, turned: false, ratio: 1 };

  // Landscape size in CSS pixels; turned when the screen is portrait.
  function measure() {
    const w = window.innerWidth, h = window.innerHeight;
    const turned = h > w;
    // A phone's full pixel density costs frames for little to see: at most kMaxWidth pixels across.
    const ratio = Math.min(window.devicePixelRatio || 1, kMaxWidth / (turned ? h : w));
    layout = { width: turned ? h : w, height: turned ? w : h, turned, ratio };
    canvas.style.width = layout.width + 'px';
    canvas.style.height = layout.height + 'px';
    canvas.style.transform = turned ? 'translate(' + w + 'px, 0) rotate(90deg)' : 'none';
    return { width: Math.round(layout.width * ratio), height: Math.round(layout.height * ratio) };
  }

  // A page point to a canvas pixel (top left origin) of the landscape game.
  function toCanvas(clientX, clientY) {
    const x = layout.turned ? clientY : clientX;
    const y = layout.turned ? window.innerWidth - clientX : clientY;
    return [x * layout.ratio, y * layout.ratio];
  }

  function readData() {
    try { FS.mkdir(dataFolder); } catch (e) { /* already there */ }
    for (let i = 0; i < localStorage.length; ++i) {
      const key = localStorage.key(i);
      if (!key.startsWith(storagePrefix + dataFolder + '/')) continue;
      const path = key.slice(storagePrefix.length);
      if (path.slice(dataFolder.length + 1).includes('/')) continue;  // only the folder's own files
      FS.writeFile(path, localStorage.getItem(key));
    }
  }

  // Every file of the data folder into local storage (the settings file, the services' files).
  function keepData() {
    let names = [];
    try { names = FS.readdir(dataFolder); } catch (e) { return; }
    for (const name of names) {
      const path = dataFolder + '/' + name;
      try {
        if (!FS.isFile(FS.stat(path).mode)) continue;
        const text = FS.readFile(path, { encoding: 'utf8' });
        if (localStorage.getItem(storagePrefix + path) !== text) localStorage.setItem(storagePrefix + path, text);
      } catch (e) {
        console.warn('cannot keep ' + path + ': ' + e);
      }
    }
  }

  let pointer = null;  // the one pointer that plays (the engine has one touch)
  function onPointer(event) {
    if (event.type === 'pointerdown') {
      if (pointer !== null) return;
      pointer = event.pointerId;
      canvas.setPointerCapture(pointer);
    } else if (event.pointerId !== pointer) {
      return;
    }
    event.preventDefault();
    const [x, y] = toCanvas(event.clientX, event.clientY);
    const phase = event.type === 'pointerdown' ? 0 : event.type === 'pointermove' ? 1 : 2;
    if (phase === 2) pointer = null;
    Module._webTouch(phase, x, y);
  }

  function typeText(text) {
    const p = allocateUTF8(text);
    Module._webType(p);
    _free(p);
  }

  function onKey(event) {
    if (event.key === 'Escape') { event.preventDefault(); Module._webBack(); return; }
    if (!Module._webFieldFocused()) return;
    if (event.key === 'Backspace') { event.preventDefault(); Module._webDeleteBackward(); return; }
    if (event.key === 'Enter') { event.preventDefault(); typeText('\n'); return; }
    if (event.key.length === 1 && !event.ctrlKey && !event.metaKey) { event.preventDefault(); typeText(event.key); }
  }

  // A phone's keyboard comes up for a hidden field while a game field has the focus.
  function followFocus() {
    const wanted = Module._webFieldFocused() === 1;
    if (wanted && document.activeElement !== keyboard) keyboard.focus();
    else if (!wanted && document.activeElement === keyboard) keyboard.blur();
  }

  function start() {
    canvas.addEventListener('pointerdown', onPointer);
    canvas.addEventListener('pointermove', onPointer);
    canvas.addEventListener('pointerup', onPointer);
    canvas.addEventListener('pointercancel', onPointer);
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    window.addEventListener('keydown', onKey);
    keyboard.addEventListener('input', () => {
      if (keyboard.value) typeText(keyboard.value);
      keyboard.value = '';
    });
    window.addEventListener('resize', () => {
      const size = measure();
      Module._webResize(size.width, size.height);
    });
    // The browser's back is the phone's back key; the page stays on its one entry.
    history.pushState({ gridlark: true }, '');
    window.addEventListener('popstate', () => {
      history.pushState({ gridlark: true }, '');
      Module._webBack();
    });
    document.addEventListener('visibilitychange', () => {
      Module._webVisibility(document.hidden ? 0 : 1);
      if (document.hidden) keepData();
    });
    window.addEventListener('pagehide', () => { Module._webFlushSettings(); keepData(); });
    setInterval(() => { Module._webFlushSettings(); keepData(); }, 5000);
    setInterval(followFocus, 200);
  }

  window.Module = {
    canvas,
    preRun: [readData],
    onRuntimeInitialized: start,
    gridlarkFrameSize: measure,
    gridlarkKeepData: keepData,
    gridlarkEnded() {
      status.textContent = 'Gridlark has ended. Reload the page to play again.';
      status.hidden = false;
    },
    setStatus(text) {
      if (!text) { status.hidden = true; return; }
      status.textContent = text.replace(/\(([0-9]+)\/([0-9]+)\)/, (m, a, b) => '(' + Math.round(100 * a / b) + ' %)');
      status.hidden = false;
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };

  // What the tests and the figures read.
  window.gridlark = {
    loadStarted,
    frameTimes() {
      const capacity = Module._webFrameTimesCapacity();
      const p = _malloc(capacity * 4);
      const n = Module._webFrameTimes(p);
      const out = Array.from(HEAPF32.subarray(p >> 2, (p >> 2) + n));
      _free(p);
      return out;
    },
    clearFrameTimes() { Module._webClearFrameTimes(); },
    keep() { Module._webFlushSettings(); keepData(); },
    layout: () => layout,
    ready: () => !!Module.calledRun && !!Module._webFindNode,
    // The page point (CSS pixels) at the centre of the front-most visible node with the name or
    // the text, or null.
    find(key, byName) {
      const text = allocateUTF8(key);
      const out = _malloc(8);
      const found = Module._webFindNode(text, byName ? 1 : 0, out);
      const x = HEAPF32[out >> 2] / layout.ratio, y = HEAPF32[(out >> 2) + 1] / layout.ratio;
      _free(text);
      _free(out);
      if (!found) return null;
      return layout.turned ? { x: window.innerWidth - y, y: x } : { x, y };
    },
    shown(text) {
      const p = allocateUTF8(text);
      const seen = Module._webTextShown(p) === 1;
      _free(p);
      return seen;
    },
    dump() {
      const p = Module._webDumpTree();
      const text = UTF8ToString(p);
      _free(p);
      return text;
    },
    events: () => Module.gridlarkEvents || [],
    loginShownAt: null,
  };
})();
