// Frame cost of panning a graph of ten curves in Chromium. Prints numbers; it
// checks nothing. Run after a build:
//   node tests/bench/graph-frames.mjs            (the app in dist/)
//   VELLUMO_DIST=build/x/dist node tests/bench/graph-frames.mjs
//
// "work" is the script time one pointer move costs: from the event to the end
// of the rebuilt and repainted scene; "painting" is the canvas part of it. "interval" is the time between display
// frames while dragging, which also holds the browser's own raster and
// compositing (software rendering here, without a GPU).
import { distDir, openBrowser, serveApp } from '../e2e/helpers.mjs';
import { mainThreadCpu } from './main-thread-cpu.mjs';

// Typed into the lines as a user would; kept free of powers and fractions so that
// plain text fields and typeset math fields read them alike.
const CURVES = [
  'y = sin(x)',
  'y = cos(2x) + 1',
  'y = 0.25x*x - 3',
  'y = 0.05x*x*x',
  'y = tan(0.5x)',
  'y = exp(0 - x*x) + 2',
  'y = ln(x*x + 1)',
  'y = floor(x) - 1',
  'y = 3sin(0.3x) - 2',
  'y = x - 5',
];
const MOVES = Number(process.env.MOVES ?? 240);

const stats = (values) => {
  const s = [...values].sort((a, b) => a - b);
  const at = (q) => s[Math.min(s.length - 1, Math.floor(q * s.length))] ?? NaN;
  return { n: s.length, median: at(0.5), p95: at(0.95), worst: s[s.length - 1] ?? NaN };
};
const fmt = (x) => `${x.toFixed(2)} ms`;

const app = await serveApp(distDir);
const browser = await openBrowser({ viewport: { width: 1280, height: 800 } });
try {
  const { page, context } = browser;
  await page.goto(`${app.url}/seed`);
  await page.evaluate(() => localStorage.clear());
  await page.goto(`${app.url}/`);
  const first = page.getByLabel('Line 1', { exact: true }).first();
  await first.waitFor({ timeout: 30_000 });
  await page.locator('#splash').waitFor({ state: 'detached', timeout: 10_000 });
  await first.click();
  for (const [i, text] of CURVES.entries()) {
    await page.keyboard.type(text);
    if (i < CURVES.length - 1) await page.keyboard.press('Enter');
  }
  await page.waitForFunction(
    (n) => (document.querySelector('.graph-canvas-box')?.getAttribute('aria-label') ?? '').split('; ').length >= n,
    CURVES.length,
    {
      timeout: 20_000,
    },
  );

  // One pointer move per display frame, as a real drag delivers them. The view
  // re-renders in a microtask after the handler, so awaiting one microtask after
  // the dispatch ends after the scene is rebuilt and painted.
  // Thread time holds the browser's raster of the canvas too, which the script timings leave out.
  const { value: panned, cpu: panCpu } = await mainThreadCpu(context, page, () =>
    page.evaluate(async (moves) => {
      const box = document.querySelector('.graph-canvas-box');
      const rect = box.getBoundingClientRect();
      const x0 = rect.left + rect.width / 2 + 37;
      const y0 = rect.top + rect.height / 2 + 121;
      const ev = (type, x, y) =>
        new PointerEvent(type, {
          pointerId: 7,
          pointerType: 'mouse',
          isPrimary: true,
          button: 0,
          buttons: 1,
          clientX: x,
          clientY: y,
          bubbles: true,
        });
      // The painter starts with clearRect on the base canvas and ends with its last restore there
      // or on the canvas of the texts above it: the time between the two is the painting part of a move.
      const [base, texts] = box.querySelectorAll('canvas');
      const marks = { start: 0, end: 0 };
      const proto = CanvasRenderingContext2D.prototype;
      const clear = proto.clearRect;
      const restore = proto.restore;
      proto.clearRect = function (...args) {
        if (this.canvas === base && !marks.start) marks.start = performance.now();
        return clear.apply(this, args);
      };
      proto.restore = function () {
        restore.call(this);
        if (this.canvas === base || this.canvas === texts) marks.end = performance.now();
      };
      const paint = [];
      box.dispatchEvent(ev('pointerdown', x0, y0));
      const work = [];
      const intervals = [];
      let last = 0;
      for (let i = 0; i < moves; i++) {
        const t = await new Promise((r) => requestAnimationFrame(r));
        if (last) intervals.push(t - last);
        last = t;
        const a = (i / moves) * Math.PI * 4;
        const t0 = performance.now();
        box.dispatchEvent(ev('pointermove', x0 + Math.cos(a) * 180 - 180, y0 + Math.sin(a) * 90));
        marks.start = 0;
        await null;
        work.push(performance.now() - t0);
        if (marks.start) paint.push(marks.end - marks.start);
      }
      proto.clearRect = clear;
      proto.restore = restore;
      box.dispatchEvent(ev('pointerup', x0, y0));
      return { work, paint, intervals, size: [rect.width, rect.height] };
    }, MOVES),
  );
  const { work, paint, intervals, size } = panned;
  const box = { width: size[0], height: size[1] };

  const w = stats(work);
  const f = stats(intervals);
  const p = stats(paint);
  console.log(`graph frames: ${CURVES.length} curves, ${box.width}x${box.height} px stage, ${MOVES} pointer moves`);
  console.log(`work per move:   median ${fmt(w.median)}  p95 ${fmt(w.p95)}  worst ${fmt(w.worst)}  (${w.n} moves)`);
  console.log(`of it painting:  median ${fmt(p.median)}  p95 ${fmt(p.p95)}  worst ${fmt(p.worst)}  (${p.n} paints)`);
  console.log(`frame interval:  median ${fmt(f.median)}  p95 ${fmt(f.p95)}  worst ${fmt(f.worst)}  (${f.n} frames)`);
  console.log(`main-thread CPU: ${fmt(panCpu / MOVES)} per move (thread time)`);

  // A playing slider that moves five curves: every display frame sets a new value, which
  // re-evaluates the worksheet and rebuilds and repaints the scene. "work" holds the browser's
  // own raster of the canvas, which runs between the frame's script and its next task.
  await page.goto(`${app.url}/seed`);
  await page.evaluate(() => localStorage.clear());
  await page.goto(`${app.url}/`);
  const line1 = page.locator('.line-field[aria-label="Line 1"]');
  await line1.waitFor({ timeout: 30_000 });
  await page.locator('#splash').waitFor({ state: 'detached', timeout: 10_000 });
  await line1.click();
  const PLAYED = [
    'let a = 1',
    'y = a sin(x) + 1',
    'y = a x - 2',
    'y = cos(a x)',
    'y = 0.1a x*x - 3',
    'y = exp(0 - a x*x) + 2',
  ];
  for (const [i, text] of PLAYED.entries()) {
    await page.keyboard.type(text);
    if (i < PLAYED.length - 1) await page.keyboard.press('Enter');
  }
  await page.waitForFunction(
    (n) => (document.querySelector('.graph-canvas-box')?.getAttribute('aria-label') ?? '').split('; ').length >= n,
    PLAYED.length - 1,
    {
      timeout: 20_000,
    },
  );
  const play = page.getByRole('button', { name: 'Play a', exact: true });
  await play.click();
  const {
    value: frames,
    cpu: playingCpu,
    frames: playingFrames,
  } = await mainThreadCpu(context, page, () =>
    page.evaluate(async (count) => {
      // Time each frame's own work: from the frame's start to the end of the last task it ran.
      const intervals = [];
      const busy = [];
      // Writes to the local store while playing, and the characters they wrote.
      const setItem = Storage.prototype.setItem;
      const stored = { writes: 0, chars: 0 };
      Storage.prototype.setItem = function (key, value) {
        stored.writes += 1;
        stored.chars += String(key).length + String(value).length;
        return setItem.call(this, key, value);
      };
      let last = 0;
      try {
        for (let i = 0; i < count; i++) {
          const t = await new Promise((r) => requestAnimationFrame(r));
          if (last) intervals.push(t - last);
          last = t;
          await new Promise((r) => setTimeout(r, 0));
          busy.push(performance.now() - t);
        }
      } finally {
        Storage.prototype.setItem = setItem;
      }
      return { intervals, busy, stored };
    }, MOVES),
  );
  await page.getByRole('button', { name: 'Pause a', exact: true }).click();
  const pi = stats(frames.intervals);
  const pb = stats(frames.busy);
  console.log(`playing slider: 5 curves, ${MOVES} frames`);
  console.log(`work per frame:  median ${fmt(pb.median)}  p95 ${fmt(pb.p95)}  worst ${fmt(pb.worst)}`);
  console.log(
    `frame interval:  median ${fmt(pi.median)}  p95 ${fmt(pi.p95)}  worst ${fmt(pi.worst)}  (${pi.n} frames)`,
  );
  const pc = stats(playingFrames);
  console.log(
    `main-thread CPU: ${fmt(playingCpu / MOVES)} per frame (thread time); by frame median ${fmt(pc.median)}  p95 ${fmt(pc.p95)}  worst ${fmt(pc.worst)}`,
  );
  console.log(
    `local store:     ${frames.stored.writes} writes, ${(frames.stored.chars / 1024).toFixed(1)} kB in ${MOVES} frames`,
  );
} finally {
  await browser.close();
  await app.close();
}
