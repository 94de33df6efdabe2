// The geometry board's gestures in Chromium under the app's policy: marking an angle by dragging
// from one side to the next, dragging pen handle knobs, touch panning, pinching and long presses
// (real touch events through the browser's protocol), the shared number form, and sending the
// construction to the graph.
import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, it } from 'node:test';
import { openBrowser, serveApp } from './helpers.mjs';

const KEY = 'calculator.geometry.v1';
const FORMAT_KEY = 'calculator.format.v1';
const NUMBER_FORM = 'Show numbers as';
const board = (page) => page.evaluate((key) => JSON.parse(localStorage.getItem(key)), KEY);
const byName = (b, name) => b.objects.find((o) => o.name === name);

const point = (id, name, x, y) => ({ id, kind: 'point', name, x, y });
const stored = (objects, extra = {}) =>
  JSON.stringify({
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
    ...extra,
  });

/** A fresh page state: the stored board (or none) and the number form, then the geometry tool. */
async function open(page, url, { geo = null, format = null } = {}) {
  const geometry = (await page.evaluate(() => navigator.language)).startsWith('ko') ? '기하' : 'Geometry';
  await page.goto(`${url}/seed-the-store`);
  await page.evaluate(
    ([key, value, fkey, fvalue]) => {
      localStorage.clear();
      if (value !== null) localStorage.setItem(key, value);
      if (fvalue !== null) localStorage.setItem(fkey, fvalue);
    },
    [KEY, geo, FORMAT_KEY, format],
  );
  await page.goto(`${url}/`);
  await page.locator('#splash').waitFor({ state: 'detached', timeout: 30_000 });
  await page.getByRole('button', { name: geometry, exact: true }).click();
  await page.locator('.geo-canvas').waitFor({ timeout: 30_000 });
}

/** Board coordinates to page pixels (the view starts at the origin, 50 pixels per unit). */
async function mapper(page) {
  const box = await page.locator('.geo-canvas').boundingBox();
  return (x, y) => ({ x: box.x + box.width / 2 + x * 50, y: box.y + box.height / 2 - y * 50 });
}

const near = (actual, expected, tolerance = 0.03) =>
  assert.ok(Math.abs(actual - expected) <= tolerance, `${actual} is not within ${tolerance} of ${expected}`);

// A triangle ABC as a polygon, and two segments PQ, QR meeting at Q beside a segment ST apart from them.
const TRIANGLE = [
  point('pa000000', 'A', 0, 0),
  point('pb000000', 'B', 4, 0),
  point('pc000000', 'C', 0, 3),
  { id: 'poly0000', kind: 'polygon', name: 'a', pts: ['pa000000', 'pb000000', 'pc000000'] },
];
const SEGMENTS = [
  point('pp000000', 'P', -6, 2),
  point('pq000000', 'Q', -3, 2),
  point('pr000000', 'R', -3, 5),
  point('ps000000', 'S', 2, 5),
  point('pt000000', 'T', 5, 5),
  { id: 'sg100000', kind: 'segment', name: 'f', a: 'pp000000', b: 'pq000000' },
  { id: 'sg200000', kind: 'segment', name: 'g', a: 'pq000000', b: 'pr000000' },
  { id: 'sg300000', kind: 'segment', name: 'h', a: 'ps000000', b: 'pt000000' },
];
// A square as a regular polygon on U(6, −4) and V(8, −4), its other corners made by the polygon.
const SQUARE = [
  point('pu000000', 'U', 6, -4),
  point('pv000000', 'V', 8, -4),
  { id: 'sq000000', kind: 'regular', name: 'k', a: 'pu000000', b: 'pv000000', n: 4 },
  { id: 'vw000000', kind: 'vertex', name: 'W', poly: 'sq000000', k: 2 },
  { id: 'vx000000', kind: 'vertex', name: 'X', poly: 'sq000000', k: 3 },
];

describe('geometry gestures with a mouse', () => {
  let app;
  let browser;
  before(async () => {
    app = await serveApp();
    browser = await openBrowser({ locale: 'en-US', colorScheme: 'light' });
    await browser.page.setViewportSize({ width: 1280, height: 820 });
  });
  after(async () => {
    await browser.close();
    await app.close();
  });
  beforeEach(() => browser.errors.splice(0));

  const sideDrags = [
    {
      name: 'two sides of one polygon show that corner’s angle and select the polygon',
      from: [2, 0],
      to: [2, 1.5],
      check: (b) => {
        const poly = byName(b, 'a');
        assert.equal(poly.deco.corners[1].label, 'value');
        assert.equal(b.objects.filter((o) => o.kind === 'angle').length, 0);
      },
      selected: 'a · polygon',
    },
    {
      name: 'two sides of a regular polygon show the angle of the corner between them',
      from: [7, -4],
      to: [8, -3],
      check: (b) => {
        assert.equal(byName(b, 'k').deco.corners[1].label, 'value');
        assert.equal(b.objects.filter((o) => o.kind === 'angle').length, 0);
      },
      selected: 'k · regular polygon',
    },
    {
      name: 'two segments meeting at a point make an angle from far end to far end',
      from: [-4.5, 2],
      to: [-3, 3.5],
      check: (b) => {
        const angle = b.objects.find((o) => o.kind === 'angle');
        assert.deepEqual([angle.a, angle.vertex, angle.c], ['pp000000', 'pq000000', 'pr000000']);
      },
    },
    {
      name: 'two sides that do not meet give a message and change nothing',
      from: [-3, 3.5],
      to: [3.5, 5],
      message: 'Those two sides don’t meet at a point.',
      check: (b) => assert.equal(b.objects.length, TRIANGLE.length + SEGMENTS.length + SQUARE.length),
    },
  ];
  for (const c of sideDrags) {
    it(`angle by sides: ${c.name}`, async () => {
      const { page, errors } = browser;
      await open(page, app.url, { geo: stored([...TRIANGLE, ...SEGMENTS, ...SQUARE]) });
      const at = await mapper(page);
      await page.keyboard.press('a');
      const from = at(...c.from);
      const to = at(...c.to);
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      await page.mouse.move(to.x, to.y, { steps: 8 });
      // The side under the pointer is marked while dragging.
      assert.equal(await page.locator('.geo-side-hit').count(), 1);
      await page.mouse.up();
      assert.equal(await page.locator('.geo-side-hit').count(), 0);
      c.check(await board(page));
      if (c.message) assert.equal(await page.locator('.geo-hint').textContent(), c.message);
      if (c.selected) await page.getByText(c.selected).waitFor();
      assert.deepEqual(errors, []);
    });
  }

  it('angle by sides: Escape cancels the side drag, and a click on a side still picks a point', async () => {
    const { page, errors } = browser;
    await open(page, app.url, { geo: stored([...TRIANGLE]) });
    const at = await mapper(page);
    await page.keyboard.press('a');
    const from = at(2, 0);
    const to = at(2, 1.5);
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(to.x, to.y, { steps: 8 });
    await page.keyboard.press('Escape');
    await page.mouse.up();
    let b = await board(page);
    assert.equal(byName(b, 'a').deco?.corners?.[1]?.label, undefined);
    // Three clicks on the corners (each on two sides) still make an angle.
    for (const [x, y] of [
      [4, 0],
      [0, 0],
      [0, 3],
    ]) {
      const p = at(x, y);
      await page.mouse.click(p.x, p.y);
    }
    b = await board(page);
    const angle = b.objects.find((o) => o.kind === 'angle');
    assert.deepEqual([angle?.a, angle?.vertex, angle?.c], ['pb000000', 'pa000000', 'pc000000']);
    assert.deepEqual(errors, []);
  });

  const knobDrags = [
    {
      name: 'turns the opposite handle to point the other way, keeping its length',
      alt: false,
      out: [0, 2],
      in: [0, -1],
    },
    { name: 'with Alt leaves the opposite handle as it was', alt: true, out: [0, 2], in: [-1, 0] },
  ];
  for (const c of knobDrags) {
    it(`dragging a pen handle knob ${c.name}, as one undo step`, async () => {
      const { page, errors } = browser;
      await open(page, app.url);
      const at = await mapper(page);
      await page.keyboard.press('p');
      // A curve anchor at the origin with its handle pulled to (1, 0), then a corner at (3, 0).
      const a = at(0, 0);
      const h = at(1, 0);
      await page.mouse.move(a.x, a.y);
      await page.mouse.down();
      await page.mouse.move(h.x, h.y, { steps: 6 });
      await page.mouse.up();
      const c3 = at(3, 0);
      await page.mouse.click(c3.x, c3.y);
      await page.keyboard.press('Enter');
      const path = (b) => b.objects.find((o) => o.kind === 'path');
      const before = path(await board(page)).nodes[0];
      near(before.out.x, 1);
      near(before.in.x, -1);
      // Knobs of the selected path: one each side of the first anchor.
      assert.equal(await page.locator('.geo-pen-knob').count(), 2);
      const r = Number(await page.locator('.geo-pen-knob').first().getAttribute('r'));
      assert.equal(r, 4.5);
      const to = at(...c.out);
      await page.mouse.move(h.x, h.y);
      if (c.alt) await page.keyboard.down('Alt');
      await page.mouse.down();
      await page.mouse.move(to.x, to.y, { steps: 6 });
      await page.mouse.up();
      if (c.alt) await page.keyboard.up('Alt');
      const node = path(await board(page)).nodes[0];
      near(node.out.x, c.out[0]);
      near(node.out.y, c.out[1]);
      near(node.in.x, c.in[0]);
      near(node.in.y, c.in[1]);
      await page.keyboard.press('Control+z');
      const undone = path(await board(page)).nodes[0];
      near(undone.out.x, 1);
      near(undone.out.y, 0);
      near(undone.in.x, -1);
      assert.deepEqual(errors, []);
    });
  }

  it('reads the application’s number form and changes it from the document’s Numbers switch', async () => {
    const { page, errors } = browser;
    const objects = [
      point('pa000000', 'A', 0, 0),
      point('pb000000', 'B', 1, 1),
      { id: 'sg100000', kind: 'segment', name: 'f', a: 'pa000000', b: 'pb000000', props: { segLabel: 'value' } },
    ];
    await open(page, app.url, { geo: stored(objects), format: '"decimal"' });
    const figure = page.locator('.geo-figure');
    assert.match(await figure.textContent(), /1\.41/);
    const numbers = page.locator('.geo-numbers');
    assert.equal(await numbers.getByRole('button', { name: 'Decimal' }).getAttribute('aria-pressed'), 'true');
    await numbers.getByRole('button', { name: 'Exact' }).click();
    await page.waitForFunction(() => !/1\.41/.test(document.querySelector('.geo-figure').textContent));
    assert.match(await figure.textContent(), /√/);
    assert.equal(await page.evaluate((k) => localStorage.getItem(k), FORMAT_KEY), '"exact"');
    await numbers.getByRole('button', { name: 'Decimal' }).click();
    assert.equal(await page.evaluate((k) => localStorage.getItem(k), FORMAT_KEY), '"decimal"');
    // The graph shows the form the board chose, and a change made there is taken up when the board is shown again.
    await page.getByRole('button', { name: 'Graph', exact: true }).click();
    const graphForm = page.getByRole('group', { name: NUMBER_FORM });
    await page.waitForFunction(
      (name) =>
        document.querySelector(`[role=group][aria-label="${name}"] button[aria-pressed="true"]`)?.textContent ===
        'Decimal',
      NUMBER_FORM,
    );
    await graphForm.getByRole('button', { name: 'Exact' }).click();
    await page.getByRole('button', { name: 'Geometry', exact: true }).click();
    await page.waitForFunction(() => /√/.test(document.querySelector('.geo-figure').textContent));
    assert.equal(await numbers.getByRole('button', { name: 'Exact' }).getAttribute('aria-pressed'), 'true');
    assert.deepEqual(errors, []);
  });

  const sends = [
    { objects: [point('pa000000', 'A', 1, 2)], notice: 'Added 1 line to the graph', lines: 1 },
    {
      objects: [point('pa000000', 'A', 1, 2), point('pb000000', 'B', 3, 0)],
      notice: 'Added 2 lines to the graph',
      lines: 2,
    },
  ];
  for (const c of sends) {
    it(`sends ${c.lines} line(s) to the graph with a notice that opens it`, async () => {
      const { page, errors } = browser;
      await open(page, app.url, { geo: stored(c.objects) });
      const before = await page.locator('.worksheet .line-row, [data-line-id]').count();
      await page.getByRole('button', { name: 'Send to graph' }).click();
      const notice = page.locator('.notice');
      await notice.getByText(c.notice, { exact: true }).waitFor();
      // The board stays in front until the notice's action is used.
      assert.ok(await page.locator('.geo-canvas').isVisible());
      await notice.getByRole('button', { name: 'Open graph' }).click();
      await page.locator('.geo-canvas').waitFor({ state: 'hidden' });
      const lines = await page.evaluate(
        () => JSON.parse(localStorage.getItem('calculator.v1'))?.lines?.map((l) => l.source) ?? [],
      );
      assert.ok(
        lines.includes('A=(1,2)') || lines.some((l) => /^A\s*=\s*\(1,\s*2\)$/.test(l)),
        `lines: ${JSON.stringify(lines)}`,
      );
      assert.equal(
        lines.filter((l) => l.trim() !== '').length,
        c.lines,
        `lines: ${JSON.stringify(lines)} (before ${before})`,
      );
      assert.deepEqual(errors, []);
    });
  }
});

describe('geometry gestures in Korean', () => {
  let app;
  let browser;
  before(async () => {
    app = await serveApp();
    browser = await openBrowser({ locale: 'ko-KR', colorScheme: 'light' });
    await browser.page.setViewportSize({ width: 1280, height: 820 });
  });
  after(async () => {
    await browser.close();
    await app.close();
  });

  it('says that two sides do not meet, and announces lines sent to the graph', async () => {
    const { page, errors } = browser;
    await open(page, app.url, { geo: stored(SEGMENTS) });
    const at = await mapper(page);
    await page.keyboard.press('a');
    const from = at(-3, 3.5);
    const to = at(3.5, 5);
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(to.x, to.y, { steps: 8 });
    await page.mouse.up();
    assert.equal(await page.locator('.geo-hint').textContent(), '두 변이 한 점에서 만나지 않습니다.');
    await page.getByRole('button', { name: '그래프로 보내기' }).click();
    const notice = page.locator('.notice');
    await notice.getByText('그래프에 8줄을 추가했습니다', { exact: true }).waitFor();
    await notice.getByRole('button', { name: '그래프 열기' }).click();
    await page.locator('.geo-canvas').waitFor({ state: 'hidden' });
    assert.deepEqual(errors, []);
  });
});

describe('geometry gestures with touch', () => {
  let app;
  let browser;
  let cdp;
  before(async () => {
    app = await serveApp();
    browser = await openBrowser({ locale: 'en-US', colorScheme: 'light', hasTouch: true });
    await browser.page.setViewportSize({ width: 1280, height: 820 });
    cdp = await browser.context.newCDPSession(browser.page);
  });
  after(async () => {
    await browser.close();
    await app.close();
  });
  beforeEach(() => browser.errors.splice(0));

  const touch = (type, points) =>
    cdp.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: p.id ?? i })),
    });
  const pause = (ms) => new Promise((done) => setTimeout(done, ms));

  /** One finger from `a` to `b` in steps. */
  async function swipe(a, b, steps = 8) {
    await touch('touchStart', [a]);
    for (let i = 1; i <= steps; i++)
      await touch('touchMove', [{ x: a.x + ((b.x - a.x) * i) / steps, y: a.y + ((b.y - a.y) * i) / steps }]);
    await touch('touchEnd', []);
  }

  it('a one-finger drag on an empty place pans the board', async () => {
    const { page, errors } = browser;
    await open(page, app.url, { geo: stored([point('pa000000', 'A', 3, 3)]) });
    const at = await mapper(page);
    await swipe(at(-2, -2), at(0, -1));
    const b = await board(page);
    near(b.view.cx, -2);
    near(b.view.cy, -1);
    assert.equal(b.view.s, 50);
    // Nothing was moved or selected by it.
    assert.deepEqual([byName(b, 'A').x, byName(b, 'A').y], [3, 3]);
    assert.deepEqual(errors, []);
  });

  it('two fingers pinch: the scale follows their distance and the point under the midpoint stays under it', async () => {
    const { page, errors } = browser;
    await open(page, app.url, { geo: stored([]) });
    const at = await mapper(page);
    // With the Point tool the first finger's press places a point: the pinch takes it back.
    await page.keyboard.press('d');
    // Fingers 2 units either side of board (1, 1), spread to 4 units and moved so the midpoint lands on (2, 1).
    const m0 = at(1, 1);
    await touch('touchStart', [{ x: m0.x - 100, y: m0.y, id: 1 }]);
    await touch('touchStart', [
      { x: m0.x - 100, y: m0.y, id: 1 },
      { x: m0.x + 100, y: m0.y, id: 2 },
    ]);
    const m1 = at(2, 1);
    for (let i = 1; i <= 6; i++) {
      const half = 100 + (100 * i) / 6;
      const cx = m0.x + ((m1.x - m0.x) * i) / 6;
      await touch('touchMove', [
        { x: cx - half, y: m0.y, id: 1 },
        { x: cx + half, y: m0.y, id: 2 },
      ]);
    }
    await touch('touchEnd', []);
    const b = await board(page);
    near(b.view.s, 100, 0.5);
    // Board (1, 1) sits under the pixel of old (2, 1): cx + (x − 1)… solved for the view centre.
    const box = await page.locator('.geo-canvas').boundingBox();
    const px = m1.x - box.x;
    const py = m1.y - box.y;
    near(b.view.cx + (px - box.width / 2) / b.view.s, 1);
    near(b.view.cy - (py - box.height / 2) / b.view.s, 1);
    assert.deepEqual(b.objects, []);
    assert.equal(await page.getByRole('button', { name: 'Undo (⌘Z)' }).isDisabled(), true);
    assert.deepEqual(errors, []);
  });

  const longPresses = [
    { name: 'on a point with the Select tool selects it', key: 'v', at: [1, 1], head: 'A · point', points: 1 },
    // The press of a drawing tool is taken back: a long press is not a click.
    {
      name: 'on an empty place with the Point tool places no point',
      key: 'd',
      at: [-2, 2],
      head: 'Document',
      points: 1,
    },
    { name: 'on an empty place with the Pen tool starts no path', key: 'p', at: [-2, 2], head: 'Document', points: 1 },
  ];
  for (const c of longPresses) {
    it(`a long touch opens the context menu ${c.name}`, async () => {
      const { page, errors } = browser;
      await open(page, app.url, { geo: stored([point('pa000000', 'A', 1, 1)]) });
      const at = await mapper(page);
      await page.keyboard.press(c.key);
      const p = at(...c.at);
      await touch('touchStart', [{ x: p.x + 3, y: p.y }]);
      await pause(300);
      assert.equal(await page.locator('.geo-context').count(), 0);
      await page.locator('.geo-context').waitFor({ timeout: 2000 });
      await touch('touchEnd', []);
      assert.equal(await page.locator('.geo-head').textContent(), c.head);
      const b = await board(page);
      assert.equal(b.objects.filter((o) => o.kind === 'point').length, c.points);
      assert.equal(b.objects.filter((o) => o.kind === 'path').length, 0);
      assert.deepEqual(errors, []);
    });
  }

  it('a touch that wanders more than 8 pixels opens no menu', async () => {
    const { page, errors } = browser;
    await open(page, app.url, { geo: stored([point('pa000000', 'A', 1, 1)]) });
    const at = await mapper(page);
    const p = at(-3, -3);
    await touch('touchStart', [p]);
    await touch('touchMove', [{ x: p.x + 12, y: p.y }]);
    await pause(800);
    await touch('touchEnd', []);
    assert.equal(await page.locator('.geo-context').count(), 0);
    assert.deepEqual(errors, []);
  });

  it('draws a pen curve by touch and shows its handle knobs large enough for a finger', async () => {
    const { page, errors } = browser;
    await open(page, app.url, { geo: stored([]) });
    const at = await mapper(page);
    await page.keyboard.press('p');
    await swipe(at(0, 0), at(1, 0));
    const end = at(3, 0);
    await touch('touchStart', [end]);
    await touch('touchEnd', []);
    await page.keyboard.press('Enter');
    const knobs = page.locator('.geo-pen-knob');
    assert.equal(await knobs.count(), 2);
    assert.equal(Number(await knobs.first().getAttribute('r')), 7);
    // A finger drags a knob like the mouse does: the opposite handle turns with it.
    await swipe(at(1, 0), at(0, 1));
    const node = (await board(page)).objects.find((o) => o.kind === 'path').nodes[0];
    near(node.out.x, 0);
    near(node.out.y, 1);
    near(node.in.y, -1);
    assert.deepEqual(errors, []);
  });

  it('snaps to a point 15 pixels away for a finger but not for a mouse', async () => {
    const { page, errors } = browser;
    for (const [how, expected] of [
      ['mouse', 2],
      ['touch', 1],
    ]) {
      await open(page, app.url, { geo: stored([point('pa000000', 'A', 0.3, 0.3)]) });
      const at = await mapper(page);
      await page.keyboard.press('d');
      const p = at(0.6, 0.3);
      if (how === 'mouse') await page.mouse.click(p.x, p.y);
      else {
        await touch('touchStart', [p]);
        await touch('touchEnd', []);
      }
      const b = await board(page);
      assert.equal(b.objects.filter((o) => o.kind === 'point').length, expected, how);
    }
    assert.deepEqual(errors, []);
  });
});
