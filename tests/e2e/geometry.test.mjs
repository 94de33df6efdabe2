// The geometry board in Chromium under the app's policy, driven by pointer and keys as a
// person would: constructions, typed lengths and angles, a freehand circle, box selection with
// moving and turning, undo, reload, export, and the board in Korean.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, beforeEach, describe, it } from 'node:test';
import { openBrowser, serveApp } from './helpers.mjs';

const KEY = 'calculator.geometry.v1';
const board = (page) => page.evaluate((key) => JSON.parse(localStorage.getItem(key)), KEY);
const byName = (b, name) => b.objects.find((o) => o.name === name);

async function open(page, url, stored = null) {
  await page.goto(`${url}/seed-the-store`);
  await page.evaluate(
    ([key, value]) => {
      localStorage.clear();
      if (value !== null) localStorage.setItem(key, value);
    },
    [KEY, stored],
  );
  await page.goto(`${url}/`);
  await page.locator('#splash').waitFor({ state: 'detached', timeout: 30_000 });
  await page.getByRole('button', { name: 'Geometry', exact: true }).click();
  await page.locator('.geo-canvas').waitFor({ timeout: 30_000 });
}

/** Board coordinates to page pixels (the view starts at the origin, 50 pixels per unit). */
async function mapper(page) {
  const box = await page.locator('.geo-canvas').boundingBox();
  return (x, y) => ({ x: box.x + box.width / 2 + x * 50, y: box.y + box.height / 2 - y * 50 });
}

async function clickAt(page, at, x, y, options) {
  const p = at(x, y);
  await page.mouse.click(p.x, p.y, options);
}

async function drag(page, from, to, steps = 8) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y, { steps });
  await page.mouse.up();
}

describe('geometry board', () => {
  let app;
  let browser;
  let scratch;
  before(async () => {
    app = await serveApp();
    browser = await openBrowser({ locale: 'en-US', colorScheme: 'light', acceptDownloads: true });
    await browser.page.setViewportSize({ width: 1280, height: 820 });
    scratch = mkdtempSync(join(tmpdir(), 'vellumo-geo-'));
  });
  after(async () => {
    await browser.close();
    await app.close();
    rmSync(scratch, { recursive: true, force: true });
  });
  beforeEach(() => browser.errors.splice(0));

  it('builds a triangle, its midpoints and its circumcircle, and labels a segment √2', async () => {
    const { page, errors } = browser;
    await open(page, app.url);
    const at = await mapper(page);
    await page.keyboard.press('g');
    for (const [x, y] of [
      [0, 0],
      [4, 0],
      [0, 2],
      [0, 0],
    ])
      await clickAt(page, at, x, y);
    await page.keyboard.press('m');
    await clickAt(page, at, 0, 0);
    await clickAt(page, at, 4, 0);
    // Perpendicular bisectors of two sides cross at the circumcentre.
    await page.keyboard.press('w');
    await clickAt(page, at, 0, 0);
    await clickAt(page, at, 4, 0);
    await page.keyboard.press('w');
    await clickAt(page, at, 0, 0);
    await clickAt(page, at, 0, 2);
    await page.keyboard.press('x');
    await clickAt(page, at, 2, -3);
    await clickAt(page, at, -3, 1);
    let b = await board(page);
    const centre = b.objects.find((o) => o.kind === 'intersection');
    assert.ok(centre, `the bisectors cross: ${b.objects.map((o) => o.kind)}`);
    await page.keyboard.press('o');
    await clickAt(page, at, 2, 1);
    await clickAt(page, at, 4, 0);
    b = await board(page);
    assert.deepEqual(
      b.objects.map((o) => o.kind),
      ['point', 'point', 'point', 'polygon', 'midpoint', 'bisector', 'bisector', 'intersection', 'circle'],
    );
    const circle = b.objects.find((o) => o.kind === 'circle');
    assert.equal(circle.center, centre.id);
    await page.getByRole('tab', { name: 'Objects' }).click();
    await assert.doesNotReject(page.getByText('circle of E, B').waitFor({ timeout: 2000 }));
    assert.match(await page.locator('.geo-objects').textContent(), /r = 2\.236/);

    await page.keyboard.press('l');
    await clickAt(page, at, -5, -5);
    await clickAt(page, at, -4, -4);
    assert.ok(
      (await page.locator('.geo-figure text[data-key$=":len"]', { hasText: '√2' }).count()) >= 1,
      'the segment reads √2',
    );
    assert.deepEqual(errors, []);
  });

  it('refits a polygon to a typed side length and angle, and says when values cannot all hold', async () => {
    const { page, errors } = browser;
    await open(page, app.url);
    const at = await mapper(page);
    await page.keyboard.press('g');
    for (const [x, y] of [
      [0, 0],
      [3, 0],
      [0, 2],
      [0, 0],
    ])
      await clickAt(page, at, x, y);
    await page.keyboard.press('v');
    await clickAt(page, at, 1, 0.6);
    assert.match(await page.locator('.geo-head').textContent(), /^a · polygon$/);
    const side = page.getByRole('textbox', { name: 'Side AB Length' });
    assert.equal(await side.inputValue(), '3');
    await side.fill('4');
    await side.press('Enter');
    await page.waitForFunction(() => document.querySelector('[aria-label="Side AB Length"]')?.value === '4');
    const angle = page.getByRole('textbox', { name: '∠CAB Angle' });
    await angle.fill('60');
    await angle.press('Enter');
    await page.waitForFunction(() => document.querySelector('[aria-label="∠CAB Angle"]')?.value === '60°');
    const b = await board(page);
    const [A, B, C] = ['A', 'B', 'C'].map((n) => byName(b, n));
    assert.ok(Math.abs(Math.hypot(B.x - A.x, B.y - A.y) - 4) < 1e-6, 'AB is 4 long');
    const turn = Math.atan2(C.y - A.y, C.x - A.x) - Math.atan2(B.y - A.y, B.x - A.x);
    assert.ok(Math.abs(Math.abs(turn) - Math.PI / 3) < 1e-6, 'the angle at A is 60°');
    assert.ok(
      await page.getByRole('button', { name: 'Side AB is held at the typed value. Click to let it go.' }).isVisible(),
    );
    // Typed nonsense changes nothing.
    for (const text of ['0', '-1', 'abc']) {
      await side.fill(text);
      await side.press('Enter');
    }
    assert.deepEqual((await board(page)).objects, b.objects);

    // Sides of 1, 1 and 5 cannot make a triangle: the closest shape is kept and the notice says so.
    for (const [name, value] of [
      ['Side BC Length', '1'],
      ['Side CA Length', '5'],
      ['Side AB Length', '1'],
    ]) {
      const field = page.getByRole('textbox', { name });
      await field.fill(value);
      await field.press('Enter');
    }
    await page.getByText('Those values can’t all hold at once; this is the closest shape.').waitFor({ timeout: 5000 });
    assert.deepEqual(errors, []);
  });

  it('straightens a freehand circle, moves and turns a box selection, undoes and redoes', async () => {
    const { page, errors } = browser;
    await open(page, app.url);
    const at = await mapper(page);
    await page.keyboard.press('b');
    const c = at(-4, 2);
    await page.mouse.move(c.x + 60, c.y);
    await page.mouse.down();
    for (let i = 1; i <= 40; i++) {
      const a = (i / 40) * 2 * Math.PI;
      await page.mouse.move(c.x + 60 * Math.cos(a), c.y - 60 * Math.sin(a) + (i % 2));
    }
    await page.mouse.up();
    let b = await board(page);
    assert.ok(
      b.objects.some((o) => o.kind === 'circle'),
      `a circle, not ${b.objects.map((o) => o.kind)}`,
    );

    await page.keyboard.press('l');
    await clickAt(page, at, 1, 1);
    await clickAt(page, at, 3, 1);
    await page.keyboard.press('v');
    await drag(page, at(0.5, 1.5), at(3.5, 0.5));
    b = await board(page);
    const seg = b.objects.find((o) => o.kind === 'segment');
    assert.ok(await page.locator('.geo-selection-frame').isVisible(), 'the selection is framed');
    await drag(page, at(2, 1), at(2, 2));
    b = await board(page);
    assert.deepEqual(
      [byName(b, seg.name) && b.objects.filter((o) => o.id === seg.a || o.id === seg.b).map((o) => [o.x, o.y])].flat(),
      [
        [1, 2],
        [3, 2],
      ],
    );

    // Turn by a drag on the knob with Shift: 15° steps, so a quarter turn is exact.
    const knob = await page.locator('.geo-knob').boundingBox();
    const k = { x: knob.x + knob.width / 2, y: knob.y + knob.height / 2 };
    const mid = at(2, 2);
    await page.keyboard.down('Shift');
    await drag(page, k, { x: mid.x - (mid.y - k.y), y: mid.y }, 10);
    await page.keyboard.up('Shift');
    b = await board(page);
    const ends = b.objects
      .filter((o) => o.id === seg.a || o.id === seg.b)
      .map((o) => [Math.round(o.x * 1e9) / 1e9, Math.round(o.y * 1e9) / 1e9]);
    assert.deepEqual(
      ends.sort(),
      [
        [2, 1],
        [2, 3],
      ].sort(),
      `turned a quarter: ${JSON.stringify(ends)}`,
    );

    await page.getByRole('button', { name: 'Undo (⌘Z)' }).click();
    b = await board(page);
    assert.deepEqual(
      b.objects.filter((o) => o.id === seg.a || o.id === seg.b).map((o) => [o.x, o.y]),
      [
        [1, 2],
        [3, 2],
      ],
    );
    await page.keyboard.press('Control+Shift+Z');
    b = await board(page);
    assert.ok(Math.abs(b.objects.find((o) => o.id === seg.a).x - 2) < 1e-9, 'redo turns it again');
    assert.deepEqual(errors, []);
  });

  it('finds the board again after a reload and exports SVG and PNG', async () => {
    const { page, errors } = browser;
    await open(page, app.url);
    const at = await mapper(page);
    await page.keyboard.press('l');
    await clickAt(page, at, 0, 0);
    await clickAt(page, at, 1, 1);
    await page.reload();
    await page.locator('#splash').waitFor({ state: 'detached', timeout: 30_000 });
    await page.locator('.geo-canvas').waitFor({ timeout: 30_000 });
    assert.equal(await page.locator('.geo-figure .g-segment').count(), 1);

    await page.getByRole('button', { name: 'Export', exact: true }).click();
    assert.ok(await page.getByText('The whole figure').isVisible());
    const [svgDownload] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('menuitem', { name: 'SVG' }).click(),
    ]);
    assert.equal(svgDownload.suggestedFilename(), 'vellumo-figure.svg');
    const svgPath = join(scratch, 'figure.svg');
    await svgDownload.saveAs(svgPath);
    const svg = readFileSync(svgPath, 'utf8');
    assert.match(svg, /^<\?xml version="1.0" encoding="UTF-8"\?>\n<svg xmlns="http:\/\/www.w3.org\/2000\/svg"/);
    assert.match(svg, /√2/);
    const drawn = join(scratch, 'figure-svg.png');
    execFileSync('rsvg-convert', ['-o', drawn, svgPath]);
    assert.equal(readFileSync(drawn).subarray(1, 4).toString(), 'PNG');

    await page.getByRole('button', { name: 'Export', exact: true }).click();
    const [pngDownload] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('menuitem', { name: 'PNG 2×' }).click(),
    ]);
    assert.equal(pngDownload.suggestedFilename(), 'vellumo-figure@2x.png');
    const pngPath = join(scratch, 'figure.png');
    await pngDownload.saveAs(pngPath);
    const png = readFileSync(pngPath);
    assert.equal(png.subarray(1, 4).toString(), 'PNG');
    const width = png.readUInt32BE(16);
    const svgWidth = Number(/width="(\d+)"/.exec(svg)[1]);
    assert.equal(width, 2 * svgWidth, 'the PNG has twice the figure pixels');

    await page.getByRole('button', { name: 'Send to graph' }).click();
    await page.waitForFunction(() =>
      [...document.querySelectorAll('.line-field')].some((el) => (el.dataset.text ?? el.value) === 'B = (1, 1)'),
    );
    const lines = await page.locator('.line-field').evaluateAll((els) => els.map((el) => el.dataset.text ?? el.value));
    assert.ok(lines.includes('A = (0, 0)') && lines.includes('B = (1, 1)'), JSON.stringify(lines));
    assert.deepEqual(errors, []);
  });

  it('duplicates a circle from the context menu one grid step right and down, and deletes it again', async () => {
    const { page, errors } = browser;
    await open(page, app.url);
    const at = await mapper(page);
    await page.keyboard.press('o');
    await clickAt(page, at, 0, 0);
    await clickAt(page, at, 1, 0);
    await page.keyboard.press('v');
    await clickAt(page, at, 0, 1, { button: 'right' });
    const menu = page.getByRole('menu');
    await page.waitForFunction(() => document.activeElement?.textContent === 'Show all side lengths');
    assert.ok(await menu.getByRole('menuitem', { name: 'Paste' }).isDisabled());
    await menu.getByRole('menuitem', { name: /^Duplicate/ }).click();
    let b = await board(page);
    assert.deepEqual(
      b.objects.map((o) => [o.kind, o.name, o.x, o.y]),
      [
        ['point', 'A', 0, 0],
        ['point', 'B', 1, 0],
        ['circle', 'a', undefined, undefined],
        ['point', 'C', 1, -1],
        ['point', 'D', 2, -1],
        ['circle', 'b', undefined, undefined],
      ],
    );
    // A right-click on B selects it instead; Delete removes it and the circle through it.
    await clickAt(page, at, 1, 0, { button: 'right' });
    // Up from the first item wraps to the last.
    await page.waitForFunction(() => document.activeElement?.textContent === 'Show all side lengths');
    await page.keyboard.press('ArrowUp');
    assert.equal(await page.evaluate(() => document.activeElement?.textContent), 'Properties…');
    await page.keyboard.press('Escape');
    assert.equal(await menu.count(), 0);
    await page.keyboard.press('Delete');
    b = await board(page);
    assert.deepEqual(
      b.objects.map((o) => o.name),
      ['A', 'C', 'D', 'b'],
      'B and what is built on it are gone',
    );
    assert.deepEqual(errors, []);
  });

  it('adds an image from the file chooser at the front of the construction, sized to the view', async () => {
    const { page, errors } = browser;
    await open(page, app.url);
    const at = await mapper(page);
    await page.keyboard.press('d');
    await clickAt(page, at, 1, 1);
    const file = join(scratch, 'two-by-one.png');
    execFileSync('/usr/bin/python3', [
      '-c',
      'import sys; from PIL import Image; Image.new("RGB", (200, 100), (200, 30, 30)).save(sys.argv[1])',
      file,
    ]);
    const [chooser] = await Promise.all([
      page.waitForEvent('filechooser'),
      page.getByRole('button', { name: 'Image', exact: true }).click(),
    ]);
    await chooser.setFiles(file);
    await page.waitForFunction((key) => JSON.parse(localStorage.getItem(key)).objects.length === 2, KEY);
    const b = await board(page);
    const [img, point] = b.objects;
    assert.equal(point.name, 'A');
    assert.deepEqual([img.kind, img.name, img.opacity, img.x, img.y], ['image', 'img1', 1, 0, 0]);
    assert.ok(img.src.startsWith('data:image/'), 'kept as a data address');
    assert.ok(Math.abs(img.w / img.h - 2) < 1e-3, "keeps the picture's proportions");
    assert.match(await page.locator('.geo-head').textContent(), /^img1 · image$/);
    const width = page.getByRole('textbox', { name: 'Width' });
    await width.fill(String(img.w * 2));
    await width.press('Enter');
    await page.waitForFunction((key) => JSON.parse(localStorage.getItem(key)).objects[0].w > 1, KEY);
    const resized = (await board(page)).objects[0];
    assert.ok(Math.abs(resized.h / img.h - 2) < 1e-3, 'the height follows with Keep proportions');
    assert.deepEqual(errors, []);
  });

  it('opens a corrupt or hostile stored board with what can be kept', async () => {
    const { page, errors } = browser;
    const hostile = JSON.stringify({
      objects: [
        { id: 'p1', kind: 'point', name: 'A', x: 0, y: 0 },
        { id: 'p2', kind: 'point', name: 'B', x: 1e308, y: 1e308 },
        { id: 's1', kind: 'segment', name: 'a', a: 'p1', b: 'p2' },
        { id: 's2', kind: 'segment', name: 'b', a: 'p1', b: 'nowhere' },
        { id: 'c1', kind: 'midpoint', name: 'M', a: 'c1', b: 'p1' },
        { id: 'i1', kind: 'image', name: 'img1', x: 0, y: 0, w: 1, h: 1, src: 'https://example.com/x.png', opacity: 1 },
        { id: '<bad id>', kind: 'point', name: 'Q', x: 2, y: 2 },
      ],
      view: { cx: 0, cy: 0, s: 50 },
    });
    for (const stored of [hostile, '{not json', JSON.stringify({ objects: 'x', view: { s: 'big' } })]) {
      await open(page, app.url, stored);
      const tools = page.getByRole('toolbar', { name: 'Geometry tools' });
      assert.ok(await tools.isVisible());
      await page.keyboard.press('d');
      await page.waitForFunction(
        () =>
          document.querySelector('[role=toolbar][aria-label="Geometry tools"] button[aria-pressed="true"]')
            ?.textContent === 'Point',
        null,
        { timeout: 10_000 },
      );
      const at = await mapper(page);
      await clickAt(page, at, -3, -3);
      // The board is kept in the store once the press has made the point; on a busy machine
      // that may come a moment after the click returns.
      await page
        .waitForFunction(
          (key) => {
            try {
              return JSON.parse(localStorage.getItem(key)).objects.some((o) => o.x === -3 && o.y === -3);
            } catch {
              return false;
            }
          },
          KEY,
          { timeout: 10_000 },
        )
        .catch(() => {});
      const b = await board(page);
      assert.ok(
        Array.isArray(b?.objects) && b.objects.some((o) => o.x === -3 && o.y === -3),
        `the tool still works on ${stored.slice(0, 40)}: ${JSON.stringify(b).slice(0, 300)}`,
      );
      assert.ok(!b.objects.some((o) => o.id === 's2' || o.id === 'c1'), 'broken references are dropped');
    }
    assert.deepEqual(errors, []);
  });

  it('shows every text in Korean', async () => {
    const { page, errors } = browser;
    await open(page, app.url);
    await page.getByRole('button', { name: 'Switch to Korean' }).click();
    assert.ok(await page.getByRole('toolbar', { name: '기하 도구' }).isVisible());
    const text = await page.locator('.geo-tool').innerText();
    for (const english of [
      'Select',
      'Point',
      'Export',
      'Properties',
      'Objects',
      'Send to graph',
      'Document',
      'Numbers',
    ]) {
      assert.ok(!text.includes(english), `"${english}" is still in English`);
    }
    assert.deepEqual(errors, []);
  });
});
