// The browser's network for the web build: fetch for HTTP (pictures, the look-up) and WebSocket
// for the room link. Everything is asynchronous; completions come back to C++ through exported
// functions and are handled there on the next frame.
mergeInto(LibraryManager.library, {
  $GL_NET: {
    sockets: null,  // id -> {ws, inbox: [Uint8Array], inboxBytes, closed}, made on first use
    nextSocket: 1,
    maxInboxBytes: 4 << 20,  // a server flooding faster than frames read closes the link
    copyIn: function (bytes) {
      const p = _malloc(bytes.length || 1);
      HEAPU8.set(bytes, p);
      return p;
    },
  },

  // GET with a time limit and a size limit; onDone(id, ok, status, dataPtr, size, errorPtr).
  webFetch__deps: ['$GL_NET'],
  webFetch: function (id, urlPtr, timeoutMs, maxBytes) {
    const url = UTF8ToString(urlPtr);
    const finish = (ok, status, bytes, error) => {
      const data = bytes ? GL_NET.copyIn(bytes) : 0;
      const message = allocateUTF8(error || '');
      Module._webFetchDone(id, ok ? 1 : 0, status, data, bytes ? bytes.length : 0, message);
      if (data) _free(data);
      _free(message);
    };
    if (!/^https?:\/\//i.test(url)) { finish(false, 0, null, 'only http and https addresses are fetched'); return; }
    const controller = typeof AbortController !== 'undefined' ? new AbortController() : null;
    const timer = timeoutMs > 0 && controller ? setTimeout(() => controller.abort(), timeoutMs) : 0;
    fetch(url, { signal: controller ? controller.signal : undefined, redirect: 'follow' })
      .then(async (response) => {
        const length = Number(response.headers.get('content-length') || 0);
        if (length > maxBytes) throw new Error('the response is larger than ' + maxBytes + ' bytes');
        const bytes = new Uint8Array(await response.arrayBuffer());
        if (bytes.length > maxBytes) throw new Error('the response is larger than ' + maxBytes + ' bytes');
        if (timer) clearTimeout(timer);
        const ok = response.status >= 200 && response.status <= 299;
        finish(ok, response.status, ok ? bytes : null, ok ? '' : 'HTTP status ' + response.status);
      })
      .catch((e) => {
        if (timer) clearTimeout(timer);
        finish(false, 0, null, e && e.name === 'AbortError' ? 'timed out' : String(e && e.message || e));
      });
  },

  // Opens a WebSocket; onOpened(attempt, id) or onOpened(attempt, 0) with the reason logged.
  webSocketOpen__deps: ['$GL_NET'],
  webSocketOpen: function (attempt, urlPtr, timeoutMs) {
    const url = UTF8ToString(urlPtr);
    let ws;
    try {
      ws = new WebSocket(url);
    } catch (e) {
      const reason = allocateUTF8(String(e && e.message || e));
      Module._webSocketOpened(attempt, 0, reason);
      _free(reason);
      return;
    }
    ws.binaryType = 'arraybuffer';
    if (!GL_NET.sockets) GL_NET.sockets = new Map();
    const id = GL_NET.nextSocket++;
    const socket = { ws, inbox: [], inboxBytes: 0, closed: false, opened: false };
    GL_NET.sockets.set(id, socket);
    let settled = false;
    const settle = (ok, why) => {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      const reason = allocateUTF8(why || '');
      Module._webSocketOpened(attempt, ok ? id : 0, reason);
      _free(reason);
      if (!ok) { GL_NET.sockets.delete(id); try { ws.close(); } catch (e) {} }
    };
    const timer = setTimeout(() => settle(false, 'no answer within ' + timeoutMs + ' ms'), timeoutMs);
    ws.onopen = () => { socket.opened = true; settle(true, ''); };
    ws.onerror = () => settle(false, 'the WebSocket to ' + url + ' failed');
    ws.onclose = () => { socket.closed = true; settle(false, 'the WebSocket to ' + url + ' closed'); };
    ws.onmessage = (e) => {
      if (socket.closed) return;
      const bytes = new Uint8Array(typeof e.data === 'string' ? new TextEncoder().encode(e.data) : e.data);
      socket.inbox.push(bytes);
      socket.inboxBytes += bytes.length;
      if (socket.inboxBytes > GL_NET.maxInboxBytes) { socket.closed = true; ws.close(); }
    };
  },

  // False once the link is closed or its send buffer is past the limit.
  webSocketSend__deps: ['$GL_NET'],
  webSocketSend: function (id, bytes, length, maxQueued) {
    const s = GL_NET.sockets && GL_NET.sockets.get(id);
    if (!s || s.closed || s.ws.readyState !== 1) return 0;
    if (s.ws.bufferedAmount + length > maxQueued) { s.closed = true; s.ws.close(); return 0; }
    s.ws.send(HEAPU8.slice(bytes, bytes + length));
    return 1;
  },

  // Bytes waiting to go out (the browser's send buffer).
  webSocketQueued__deps: ['$GL_NET'],
  webSocketQueued: function (id) {
    const s = GL_NET.sockets && GL_NET.sockets.get(id);
    return s ? s.ws.bufferedAmount : 0;
  },

  // Copies up to `capacity` received bytes; -1 once closed and read out, 0 when nothing waits.
  webSocketRead__deps: ['$GL_NET'],
  webSocketRead: function (id, buffer, capacity) {
    const s = GL_NET.sockets && GL_NET.sockets.get(id);
    if (!s) return -1;
    if (!s.inbox.length) return s.closed ? -1 : 0;
    let got = 0;
    while (s.inbox.length && got < capacity) {
      const head = s.inbox[0];
      const n = Math.min(head.length, capacity - got);
      HEAPU8.set(head.subarray(0, n), buffer + got);
      got += n;
      if (n === head.length) s.inbox.shift();
      else s.inbox[0] = head.subarray(n);
    }
    s.inboxBytes -= got;
    return got;
  },

  webSocketClose__deps: ['$GL_NET'],
  webSocketClose: function (id) {
    const s = GL_NET.sockets && GL_NET.sockets.get(id);
    if (!s) return;
    GL_NET.sockets.delete(id);
    s.closed = true;
    try { s.ws.close(1000); } catch (e) {}
  },

  webOnline: function () { return typeof navigator === 'undefined' || navigator.onLine !== false ? 1 : 0; },
});
