// Driving the game's page as a player does: touches on what the screen shows, found by a node's
// name or its text (window.gridlark.find), and waits on the game's test events.
export class GamePage {
  constructor(page, touch) {
    this.page = page;
    this.touch = touch;  // taps are touches (a phone) or mouse clicks
  }

  async open(url) {
    await this.page.goto(url);
    await this.page.waitForFunction(() => window.gridlark && window.gridlark.ready(), null, { timeout: 60000 });
  }

  // Waits until the node is on screen, then touches its centre.
  async tap(key, { byName = false, timeout = 15000 } = {}) {
    const handle = await this.page.waitForFunction(([k, n]) => window.gridlark.find(k, n), [key, byName], { timeout });
    const at = await handle.jsonValue();
    if (this.touch) await this.page.touchscreen.tap(at.x, at.y);
    else await this.page.mouse.click(at.x, at.y);
  }

  tapNode(name, options = {}) { return this.tap(name, { ...options, byName: true }); }

  waitForText(text, timeout = 15000) {
    return this.page.waitForFunction((t) => window.gridlark.shown(t), text, { timeout });
  }

  events() { return this.page.evaluate(() => window.gridlark.events()); }

  // The first event with the name (or one of the names) and the fields given, from index
  // `from` on.
  async waitForEvent(name, fields = {}, from = 0, timeout = 30000) {
    const names = Array.isArray(name) ? name : [name];
    const handle = await this.page.waitForFunction(([n, f, start]) => {
      const all = window.gridlark.events();
      for (let i = start; i < all.length; ++i) {
        const e = all[i];
        if (n.includes(e.event) && Object.entries(f).every(([k, v]) => e.fields[k] === v)) return { index: i, event: e };
      }
      return null;
    }, [names, fields, from], { timeout, polling: 50 });
    return handle.jsonValue();
  }
}

// The 4 x 7 board's lines and boxes, to play a whole match from the events alone.
const ROWS = 4, COLS = 7;

export function allLines() {
  const lines = [];
  for (let r = 0; r <= ROWS; ++r) for (let c = 0; c < COLS; ++c) lines.push(`H-${r}-${c}`);
  for (let r = 0; r < ROWS; ++r) for (let c = 0; c <= COLS; ++c) lines.push(`V-${r}-${c}`);
  return lines;
}

function boxSides(r, c) { return [`H-${r}-${c}`, `H-${r + 1}-${c}`, `V-${r}-${c}`, `V-${r}-${c + 1}`]; }

// The boxes next to a line.
function boxesOf(line) {
  const [kind, r, c] = [line[0], Number(line.split('-')[1]), Number(line.split('-')[2])];
  const boxes = kind === 'H' ? [[r - 1, c], [r, c]] : [[r, c - 1], [r, c]];
  return boxes.filter(([br, bc]) => br >= 0 && br < ROWS && bc >= 0 && bc < COLS);
}

// Whether drawing `line` (already added to `drawn`) closes a box: the mover then goes again.
export function closesBox(line, drawn) {
  return boxesOf(line).some(([r, c]) => boxSides(r, c).every((s) => drawn.has(s)));
}

// A free line, preferring one that closes a box, then one that hands none over.
export function chooseLine(drawn) {
  const free = allLines().filter((l) => !drawn.has(l));
  const sidesAfter = (l) => boxesOf(l).map(([r, c]) => boxSides(r, c).filter((s) => drawn.has(s) || s === l).length);
  return free.find((l) => sidesAfter(l).includes(4)) || free.find((l) => !sidesAfter(l).includes(3)) || free[0];
}
