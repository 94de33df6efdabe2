// Measures the geometry board's work per pointer move while a free point of a 200-object
// construction is dragged: from dispatching the move to the board drawn again, in Chromium on the
// built app. A move over the same board with no drag (snapping only) is the baseline of the run.
//   node scripts/measure-geometry-drag.mjs [DIST]      (default dist/; VELLUMO_DIST also works)
import { resolve } from 'node:path';
import { launchContext } from './chromium.mjs';
import { createAppServer, listen } from './serve.mjs';

const root = resolve(process.argv[2] ?? process.env.VELLUMO_DIST ?? 'dist');
const MOVES = 120;

/** 60 points on a circle, the 60 segments between neighbours, their 60 midpoints and 20 circles. */
function construction() {
  const objects = [];
  const id = (k, i) => `${k}${String(i).padStart(7, '0')}`;
  const n = 60;
  for (let i = 0; i < n; i++) {
    const a = (2 * Math.PI * i) / n;
    objects.push({ id: id('p', i), kind: 'point', name: `P_${i}`, x: 5 * Math.cos(a), y: 5 * Math.sin(a) });
  }
  for (let i = 0; i < n; i++)
    objects.push({ id: id('s', i), kind: 'segment', name: `s_${i}`, a: id('p', i), b: id('p', (i + 1) % n) });
  for (let i = 0; i < n; i++)
    objects.push({ id: id('m', i), kind: 'midpoint', name: `M_${i}`, a: id('p', i), b: id('p', (i + 1) % n) });
  for (let i = 0; i < 20; i++)
    objects.push({ id: id('c', i), kind: 'circle', name: `c_${i}`, center: id('p', 3 * i), through: id('m', 3 * i) });
  return {
    objects,
    view: { cx: 0, cy: 0, s: 50 },
    grid: true,
    axes: true,
    snap: true,
    defaults: {},
    exam: false,
    margin: 0.5,
    snapPoints: true,
    guides: true,
  };
}

const server = createAppServer({ root });
const port = await listen(server, 0);
const browser = await launchContext();
try {
  const page = browser.context.pages()[0] ?? (await browser.context.newPage());
  await page.setViewportSize({ width: 1280, height: 820 });
  const url = `http://127.0.0.1:${port}`;
  await page.goto(`${url}/seed`);
  await page.evaluate((text) => localStorage.setItem('calculator.geometry.v1', text), JSON.stringify(construction()));
  await page.goto(`${url}/`);
  await page.locator('#splash').waitFor({ state: 'detached', timeout: 30_000 });
  await page.getByRole('button', { name: 'Geometry', exact: true }).click();
  await page.locator('.geo-canvas').waitFor();
  const result = await page.evaluate(async (moves) => {
    const svg = document.querySelector('.geo-canvas');
    const r = svg.getBoundingClientRect();
    // P_0 sits at board (5, 0).
    const start = { x: r.left + r.width / 2 + 5 * 50, y: r.top + r.height / 2 };
    const fire = (type, x, y, buttons) =>
      svg.dispatchEvent(
        new PointerEvent(type, {
          clientX: x,
          clientY: y,
          button: 0,
          buttons,
          pointerId: 1,
          pointerType: 'mouse',
          bubbles: true,
        }),
      );
    const settle = async () => {
      // The view renders in a microtask queued by the handler.
      await Promise.resolve();
      await Promise.resolve();
    };
    const timeMoves = async (pressed) => {
      const times = [];
      for (let i = 1; i <= moves; i++) {
        const x = start.x + 40 * Math.sin(i / 7);
        const y = start.y + 30 * Math.cos(i / 5) - 30;
        const t0 = performance.now();
        fire('pointermove', x, y, pressed ? 1 : 0);
        await settle();
        times.push(performance.now() - t0);
      }
      times.sort((a, b) => a - b);
      return times;
    };
    const baseline = await timeMoves(false);
    fire('pointerdown', start.x, start.y, 1);
    await settle();
    const drag = await timeMoves(true);
    fire('pointerup', start.x, start.y, 0);
    const stored = JSON.parse(localStorage.getItem('calculator.geometry.v1'));
    const median = (a) => a[Math.floor(a.length / 2)];
    const p90 = (a) => a[Math.floor(a.length * 0.9)];
    return {
      objects: stored.objects.length,
      moved: stored.objects[0].x !== 5 || stored.objects[0].y !== 0,
      baseline: { median: median(baseline), p90: p90(baseline) },
      drag: { median: median(drag), p90: p90(drag) },
    };
  }, MOVES);
  const f = (v) => `${v.toFixed(2)} ms`;
  console.log(`objects: ${result.objects}; the dragged point moved: ${result.moved}`);
  console.log(`hover (baseline): median ${f(result.baseline.median)}, 90th percentile ${f(result.baseline.p90)}`);
  console.log(`drag of a free point: median ${f(result.drag.median)}, 90th percentile ${f(result.drag.p90)}`);
  console.log(`drag / hover: ${(result.drag.median / result.baseline.median).toFixed(2)}`);
  if (!result.moved) process.exitCode = 1;
} finally {
  await browser.close();
  server.close();
}
