// A player of the room protocol over any byte transport (a TCP socket in node, a WebSocket in
// the browser): writes frames as the game does and cuts the server's answers into messages.

// Where the JSON object starting at `from` ends (index after its closing brace), or -1.
export function jsonEnd(text, from) {
  let depth = 0;
  let inString = false;
  for (let i = from; i < text.length; ++i) {
    const c = text[i];
    if (inString) {
      if (c === '\\') ++i;
      else if (c === '"') inString = false;
    } else if (c === '"') inString = true;
    else if (c === '{') ++depth;
    else if (c === '}' && --depth === 0) return i + 1;
  }
  return -1;
}

export function loginJson(name) {
  const token = `web-test-${process.pid}-${name}-${Date.now()}`;
  return JSON.stringify({
    userName: name, playertimestamp: '2017-03-03T9:5:0.000Z', playername: name, isRegistration: 1,
    isGuest: 0, playerfacebookid: '', playerimageurl: 'gamePlayer4.png', playersignature: 'x',
    playerscore: 50000, playerkeepalive: 6, playerrecoverytime: 0, playerlinecolor: '#FFFFFF',
    playergameplayed: 0, playergamewin: 0, playeractive: 0, playervirtual: 0, playerdevicetoken: token,
    playergametitle: 'gridlark', playergamedesc: '', playergamepackage: 'com.vexmoor.zone',
    playergameplatform: 'IOS', playergameversion: '1.0',
  });
}

export class RoomPlayer {
  // transport: { write(text), close() }; the owner calls receive(text) with what arrives.
  constructor(name, transport) {
    this.name = name;
    this.transport = transport;
    this.buffer = '';
    this.queue = [];
    this.waiters = [];
    this.closed = false;
    this.session = 0;
    this.playerId = '';
  }

  receive(text) {
    this.buffer += text;
    for (;;) {
      const end = this.buffer.length > 4 ? jsonEnd(this.buffer, 4) : -1;
      if (end < 0) break;
      const head = this.buffer.slice(0, 4);
      const message = {
        kind: head[0], code: Number(head[1]), result: head[0] === '1' ? Number(head[2]) : 0,
        body: JSON.parse(this.buffer.slice(4, end)),
      };
      this.buffer = this.buffer.slice(end);
      this.queue.push(message);
    }
    this.settle();
  }

  transportClosed() {
    this.closed = true;
    this.settle();
  }

  settle() {
    this.waiters = this.waiters.filter((w) => {
      const at = this.queue.findIndex((m) => m.kind === w.kind && m.code === w.code);
      if (at >= 0) w.resolve(this.queue.splice(at, 1)[0]);
      else if (this.closed) w.reject(new Error(`${this.name}: connection closed waiting for ${w.kind}${w.code}`));
      else return true;
      clearTimeout(w.timer);
      return false;
    });
  }

  // The first message of this kind and code (others stay queued).
  waitFor(kind, code, timeoutMs = 5000) {
    return new Promise((resolve, reject) => {
      const w = { kind, code, resolve, reject };
      w.timer = setTimeout(() => {
        this.waiters = this.waiters.filter((x) => x !== w);
        reject(new Error(`${this.name}: no ${kind}${code} within ${timeoutMs} ms`));
      }, timeoutMs);
      this.waiters.push(w);
      this.settle();
    });
  }

  sendHeaded(code, json) {
    const digits = String(this.session);
    this.transport.write(String(code).padStart(2, '0') + '00' + digits + ' '.repeat(10 - digits.length) + json);
  }

  async login() {
    this.transport.write('0000' + loginJson(this.name));
    const answer = await this.waitFor('1', 0);
    if (answer.result !== 0) throw new Error(`${this.name}: login refused with ${answer.result}`);
    this.session = answer.body.playersessionid;
    this.playerId = answer.body.playerid;
    return answer;
  }
}

// The first player opens a two-seat room at table 1 and the second joins it; both subscribe
// and the game starts. Returns the room id.
export async function seatAndStart(first, second) {
  const range = JSON.stringify({ minuser: 1, maxuser: 2, maxpreferred: false, goldenroom: 1 });
  first.sendHeaded(4, range);
  await first.waitFor('1', 4);
  first.sendHeaded(6, JSON.stringify({ roomowner: 'room-a', turntime: 10, maxuser: 2, minuser: 2, isactive: 0,
                                        creationdate: 'room-a', turnindex: 0, goldenroom: 1 }));
  const roomId = (await first.waitFor('2', 1)).body.roomid;
  first.sendHeaded(2, JSON.stringify({ roomid: roomId, goldenroom: 1 }));
  await first.waitFor('1', 2);
  second.sendHeaded(4, range);
  const match = await second.waitFor('1', 4);
  if (match.body.roomid !== roomId) throw new Error('the second player was sent to another room');
  for (const p of [first, second]) {
    p.sendHeaded(5, JSON.stringify({ roomid: roomId, playerid: p.playerId }));
    await p.waitFor('1', 5);
  }
  await first.waitFor('1', 5);  // the first hears of the second's subscription too
  first.sendHeaded(9, JSON.stringify({ roomid: roomId }));
  await Promise.all([first.waitFor('2', 4), second.waitFor('2', 4)]);
  return roomId;
}
