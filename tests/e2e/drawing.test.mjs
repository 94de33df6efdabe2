// The drawing tools in Chromium under the app's policy: the point tool drops a
// point line, a crossing marker turns a crossing into a point, the pen inserts a
// bezier(…) line, and a selected shape's handles and body rewrite its text.
import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, it } from 'node:test';
import { appInBrowser } from './helpers.mjs';

const field = (page, n) => page.locator(`.line-field[aria-label="Line ${n}"]`);
const lineTexts = (page) =>
  page.locator('.line-field').evaluateAll((els) => els.map((el) => el.dataset.text ?? el.value));

async function typeLine(page, n, text) {
  await field(page, n).click();
  await page.keyboard.type(text);
}

/** Page coordinates of a world point in the default view (centre 0, 0; 40 px per unit). */
async function pixelOf(page, x, y) {
  const box = await page.locator('.graph-canvas-box').boundingBox();
  return { x: box.x + box.width / 2 + x * 40, y: box.y + box.height / 2 - y * 40 };
}

async function waitForLines(page, expected) {
  await page
    .waitForFunction(
      (want) => {
        const got = [...document.querySelectorAll('.line-field')].map((el) => el.dataset.text ?? el.value);
        return JSON.stringify(got) === JSON.stringify(want);
      },
      expected,
      { timeout: 10_000 },
    )
    .catch(async () => assert.deepEqual(await lineTexts(page), expected));
}

async function drag(page, from, to) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move((from.x + to.x) / 2, (from.y + to.y) / 2, { steps: 4 });
  await page.mouse.move(to.x, to.y, { steps: 4 });
  await page.mouse.up();
}

describe('drawing on the graph', () => {
  const env = appInBrowser(before, after);
  beforeEach(async () => {
    const { page } = env.browser;
    // The store is cleared from a page without the app, which would write its lines back on leaving.
    await page.goto(`${env.app.url}/seed`);
    await page.evaluate(() => localStorage.clear());
    await page.goto(`${env.app.url}/`);
    await field(page, 1).waitFor({ timeout: 30_000 });
    await page.locator('#splash').waitFor({ state: 'detached', timeout: 10_000 });
    await page.waitForFunction(() => document.querySelector('.graph-canvas')?.width > 0);
  });

  it('drops a point with the point tool, snapped to the grid', async () => {
    const { page, errors } = env.browser;
    await page.getByRole('button', { name: 'Point', exact: true }).click();
    const at = await pixelOf(page, 1, 1);
    await page.mouse.click(at.x + 3, at.y - 2);
    await waitForLines(page, ['P = (1, 1)']);
    assert.deepEqual(errors, []);
  });

  it('marks the crossing of the selected curve', async () => {
    const { page, errors } = env.browser;
    await typeLine(page, 1, 'y = x');
    await page.keyboard.press('Enter');
    await page.keyboard.type('segment((0, 2), (2, 0))');
    await waitForLines(page, ['y = x', 'segment((0, 2), (2, 0))']);
    const on = await pixelOf(page, 0.5, 1.5);
    await page.mouse.click(on.x, on.y);
    const marker = page.getByRole('button', { name: 'Mark the crossing (1, 1)' });
    await marker.waitFor({ timeout: 10_000 });
    await marker.click();
    await waitForLines(page, ['y = x', 'segment((0, 2), (2, 0))', 'P = (1, 1)']);
    assert.deepEqual(errors, []);
  });

  it('inserts a bezier line from the pen', async () => {
    const { page, errors } = env.browser;
    await page.getByRole('button', { name: 'Pen', exact: true }).click();
    const a = await pixelOf(page, 0, 0);
    const b = await pixelOf(page, 2, 1);
    const handle = await pixelOf(page, 3, 1);
    const c = await pixelOf(page, 4, 0);
    await page.mouse.click(a.x, a.y);
    await drag(page, b, handle);
    await page.mouse.click(c.x, c.y);
    await page.keyboard.press('Enter');
    await waitForLines(page, ['bezier((0, 0), (0, 0), (1, 1), (2, 1), (3, 1), (4, 0), (4, 0))']);
    assert.equal(await page.getByRole('button', { name: 'Move', exact: true }).getAttribute('aria-pressed'), 'true');
    assert.deepEqual(errors, []);
  });

  it('closes the pen path on its first anchor', async () => {
    const { page, errors } = env.browser;
    await page.getByRole('button', { name: 'Pen', exact: true }).click();
    for (const [x, y] of [
      [0, 0],
      [2, 0],
      [1, 2],
      [0, 0],
    ]) {
      const at = await pixelOf(page, x, y);
      await page.mouse.click(at.x + 2, at.y - 2);
    }
    await waitForLines(page, [
      'bezier((0, 0), (0, 0), (2, 0), (2, 0), (2, 0), (1, 2), (1, 2), (1, 2), (0, 0), (0, 0))',
    ]);
    assert.equal(await page.getByRole('button', { name: 'Move', exact: true }).getAttribute('aria-pressed'), 'true');
    assert.deepEqual(errors, []);
  });

  it('moves the named points of a dragged shape with it', async () => {
    const { page, errors } = env.browser;
    await typeLine(page, 1, 'let A = (0, 0)');
    await page.keyboard.press('Enter');
    await page.keyboard.type('segment(A, (2, 1))');
    await waitForLines(page, ['let A = (0, 0)', 'segment(A, (2, 1))']);
    const middle = await pixelOf(page, 1, 0.5);
    await page.mouse.click(middle.x, middle.y);
    await page.locator('.draw-knob[data-knob="A"]').waitFor({ timeout: 10_000 });

    await drag(page, middle, { x: middle.x + 40, y: middle.y });
    await waitForLines(page, ['let A = (1, 0)', 'segment(A, (3, 1))']);

    // The named point's own knob moves only that point.
    await drag(page, await pixelOf(page, 1, 0), await pixelOf(page, 1, -1));
    await waitForLines(page, ['let A = (1, -1)', 'segment(A, (3, 1))']);
    assert.deepEqual(errors, []);
  });

  it('rewrites a shape line from its handles and from dragging the shape', async () => {
    const { page, errors } = env.browser;
    await typeLine(page, 1, 'polygon((0, 0), (4, 0), (0, 3))');
    await waitForLines(page, ['polygon((0, 0), (4, 0), (0, 3))']);
    const edge = await pixelOf(page, 2, 0);
    await page.mouse.click(edge.x, edge.y);
    const knob = page.locator('.draw-knob[data-knob="1"]');
    await knob.waitFor({ timeout: 10_000 });

    await drag(page, await pixelOf(page, 4, 0), await pixelOf(page, 5, 1));
    await waitForLines(page, ['polygon((0, 0), (5, 1), (0, 3))']);

    // The left edge dragged half a unit to the right moves every corner.
    const left = await pixelOf(page, 0, 1.5);
    await drag(page, left, { x: left.x + 20, y: left.y });
    await waitForLines(page, ['polygon((0.5, 0), (5.5, 1), (0.5, 3))']);
    assert.deepEqual(errors, []);
  });
});
