// The graph view in Chromium under the app's policy: clicking a curve selects it
// and lists its points of interest, a named point is dragged on the canvas and
// its line is rewritten, the wheel and the keys zoom, and "Fit to the graph"
// brings the drawn content into view.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { appInBrowser } from './helpers.mjs';

// The first match: a typeset math field carries an inner text box with the same name.
const field = (page, n) => page.getByLabel(`Line ${n}`, { exact: true }).first();

/** The text a line shows, whatever kind of field holds it (plain text or typeset math). */
const lineText = (page, n) =>
  field(page, n).evaluate((el) =>
    String(el.dataset.text ?? el.value ?? el.textContent ?? '')
      .replace(/\\left|\\right/g, '')
      .replace(/\s+/g, ''),
  );

async function freshStart(page, url) {
  await page.goto(`${url}/seed`);
  await page.evaluate(() => localStorage.clear());
  await page.goto(`${url}/`);
  await field(page, 1).waitFor({ timeout: 30_000 });
  await page.locator('#splash').waitFor({ state: 'detached', timeout: 10_000 });
  await page.waitForFunction(() => document.querySelector('.graph-canvas')?.width > 0);
}

/** Types into a line with the keyboard, as a user does. */
async function typeLine(page, n, text) {
  await field(page, n).click();
  await page.keyboard.type(text);
}

/** Page coordinates of a world point in the default view (centre 0, 0; 40 px per unit). */
async function pixelOf(page, x, y, scale = 40) {
  const box = await page.locator('.graph-canvas-box').boundingBox();
  return { x: box.x + box.width / 2 + x * scale, y: box.y + box.height / 2 - y * scale };
}

const readout = (page) => page.locator('.graph-readout').textContent();

/** The world point the readout shows for the pointer at `at`. */
async function readoutAt(page, at) {
  await page.mouse.move(at.x - 3, at.y);
  await page.mouse.move(at.x, at.y);
  const text = await readout(page);
  const m = /^\((-?[\d.]+), (-?[\d.]+)\)$/.exec(text ?? '');
  assert.ok(m, `readout "${text}"`);
  return [Number(m[1]), Number(m[2])];
}

/** Within a pixel: the stage's centre may fall between two pixels. */
function near(actual, expected, scale) {
  const tol = 1 / scale;
  assert.ok(
    Math.abs(actual[0] - expected[0]) <= tol && Math.abs(actual[1] - expected[1]) <= tol,
    `expected about (${expected.join(', ')}), got (${actual.join(', ')})`,
  );
}

describe('graph view', () => {
  const env = appInBrowser(before, after);

  it('selects a clicked curve and lists its intercepts and turning point', async () => {
    const { page, errors } = env.browser;
    await freshStart(page, env.app.url);
    await typeLine(page, 1, 'y = x^2 - 2x');
    await page.waitForFunction(
      () => document.querySelector('.graph-canvas-box')?.getAttribute('aria-label') !== 'Empty graph',
    );

    // (3, 3) lies on the curve; a click there selects the line.
    const on = await pixelOf(page, 3, 3);
    await page.mouse.click(on.x, on.y);
    const info = page.locator('.graph-info');
    await info.waitFor({ timeout: 10_000 });
    const items = await info.locator('.graph-poi-pin').allTextContents();
    assert.deepEqual(items, ['x-intercept (0, 0)', 'y-intercept (0, 0)', 'Minimum (1, -1)', 'x-intercept (2, 0)']);
    assert.equal(await info.getByRole('button', { name: 'Mark (1, -1) as a point' }).count(), 1);

    // Pinning a point shows its tip on the graph; Escape clears the selection.
    await info.getByRole('button', { name: 'Keep (1, -1) marked' }).click();
    assert.equal(await page.locator('.graph-tip').textContent(), 'Minimum (1, -1)');
    await page.locator('.graph-canvas-box').focus();
    await page.keyboard.press('Escape');
    await info.waitFor({ state: 'detached', timeout: 5_000 });

    // A press on the curve that moves more than 4 px pans instead of selecting.
    await page.mouse.move(on.x, on.y);
    await page.mouse.down();
    await page.mouse.move(on.x + 30, on.y + 10, { steps: 3 });
    await page.mouse.up();
    assert.equal(await info.count(), 0);
    await page.keyboard.press('0');

    // A click well away from every curve selects nothing.
    const off = await pixelOf(page, -4, 5);
    await page.mouse.click(off.x, off.y);
    assert.equal(await info.count(), 0);
    assert.deepEqual(errors, []);
  });

  it('drags a named point and rewrites its line', async () => {
    const { page, errors } = env.browser;
    await freshStart(page, env.app.url);
    await typeLine(page, 1, 'let A = (1, 2)');
    await page.waitForFunction(() =>
      /A \(1, 2\)/.test(document.querySelector('.graph-canvas-box')?.getAttribute('aria-label') ?? ''),
    );

    const from = await pixelOf(page, 1, 2);
    const to = await pixelOf(page, 3, -1);
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(to.x + 3, to.y - 2, { steps: 8 });
    await page.mouse.up();
    // The grid step at the default scale is 0.5, so the point lands on (3, -1).
    await page.waitForFunction(
      () => /A \(3, -1\)/.test(document.querySelector('.graph-canvas-box')?.getAttribute('aria-label') ?? ''),
      null,
      { timeout: 10_000 },
    );
    assert.equal(await lineText(page, 1), 'letA=(3,-1)');
    assert.deepEqual(errors, []);
  });

  it('zooms with the wheel and the keys, and fits the view to the graph', async () => {
    const { page, errors } = env.browser;
    await freshStart(page, env.app.url);
    await typeLine(page, 1, 'let P = (2, 3)');
    await page.waitForFunction(() =>
      /P \(2, 3\)/.test(document.querySelector('.graph-canvas-box')?.getAttribute('aria-label') ?? ''),
    );

    const centre = await pixelOf(page, 0, 0);
    const right = { x: centre.x + 100, y: centre.y };
    near(await readoutAt(page, right), [2.5, 0], 40);

    // One wheel step of 100 px zooms by exp(-0.15) about the pointer.
    await page.mouse.move(centre.x, centre.y);
    await page.mouse.wheel(0, 100);
    const wheeled = 40 * Math.exp(-0.15);
    await page.waitForFunction((x) => document.querySelector('.graph-readout')?.textContent !== x, '(2.5, 0)');
    near(await readoutAt(page, right), [100 / wheeled, 0], wheeled);

    // "0" resets, "+" zooms in by 1.25 about the centre, the arrows pan by 40 px.
    await page.locator('.graph-canvas-box').focus();
    await page.keyboard.press('0');
    near(await readoutAt(page, right), [2.5, 0], 40);
    await page.keyboard.press('+');
    near(await readoutAt(page, right), [2, 0], 50);
    await page.keyboard.press('ArrowRight');
    near(await readoutAt(page, centre), [0.8, 0], 50);

    // A double click zooms by 2 about the pointer.
    await page.keyboard.press('0');
    await page.mouse.dblclick(centre.x, centre.y);
    near(await readoutAt(page, right), [1.25, 0], 80);

    // Zoom to an area: a box of 8 x 100 px does nothing, a box from (1, 1) to (3, -1) fills the view.
    await page.keyboard.press('0');
    const zoomBox = page.getByRole('button', { name: 'Zoom to an area' });
    await zoomBox.click();
    assert.equal(await zoomBox.getAttribute('aria-pressed'), 'true');
    await page.mouse.move(centre.x + 20, centre.y - 50);
    await page.mouse.down();
    await page.mouse.move(centre.x + 28, centre.y + 50, { steps: 3 });
    await page.mouse.up();
    assert.equal(await zoomBox.getAttribute('aria-pressed'), 'false', 'one box ends the mode');
    near(await readoutAt(page, right), [2.5, 0], 40);
    const a = await pixelOf(page, 1, 1);
    const b = await pixelOf(page, 3, -1);
    await page.keyboard.down('Shift');
    await page.mouse.move(a.x, a.y);
    await page.mouse.down();
    await page.mouse.move(b.x, b.y, { steps: 4 });
    await page.mouse.up();
    await page.keyboard.up('Shift');
    near(await readoutAt(page, centre), [2, 0], 40);

    // The zoom-box mode also wins over the point tool: the box zooms and drops no point.
    await page.keyboard.press('0');
    await page.keyboard.press('d');
    await zoomBox.click();
    await page.mouse.move(a.x, a.y);
    await page.mouse.down();
    await page.mouse.move(b.x, b.y, { steps: 4 });
    await page.mouse.up();
    near(await readoutAt(page, centre), [2, 0], 40);
    assert.equal(await page.locator('.graph-canvas-box').getAttribute('aria-label'), 'Graph of P (2, 3)');
    await page.keyboard.press('v');

    // Fitting a single point shows the window around it: its centre is the point.
    await page.getByRole('button', { name: 'Fit to the graph' }).click();
    near(await readoutAt(page, centre), [2, 3], 40);
    assert.deepEqual(errors, []);
  });
});
