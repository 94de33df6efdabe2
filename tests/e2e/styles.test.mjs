// Line styles, sliders, tables with fits and folders in Chromium under the app's policy:
// a number definition gets a slider that rewrites the line and plays, a table's points
// fit a line, the style popover recolours a curve, and a hidden folder takes its lines
// off the graph.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { colouredPixels, openBrowser, serveApp } from './helpers.mjs';

const row = (page, n) => page.locator('.line-list > .line-row').nth(n - 1);
// The math field's own element comes first (its inner typing target carries the name too).
const field = (page, n) => page.getByLabel(`Line ${n}`, { exact: true }).first();
const textOf = (page, n) => field(page, n).getAttribute('data-text');

/** Counts canvas pixels close to an RGB colour. */
function pixelsNear([r0, g0, b0]) {
  const canvas = document.querySelector('.graph-canvas');
  const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  let n = 0;
  for (let i = 0; i < data.length; i += 4) {
    if (data[i + 3] > 200 && Math.abs(data[i] - r0) + Math.abs(data[i + 1] - g0) + Math.abs(data[i + 2] - b0) < 40) n++;
  }
  return n;
}

function noPixelsNear([r0, g0, b0]) {
  const canvas = document.querySelector('.graph-canvas');
  const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  for (let i = 0; i < data.length; i += 4) {
    if (data[i + 3] > 200 && Math.abs(data[i] - r0) + Math.abs(data[i + 1] - g0) + Math.abs(data[i + 2] - b0) < 40)
      return false;
  }
  return true;
}

async function typeLine(page, n, text) {
  await field(page, n).click();
  await page.waitForFunction((label) => document.activeElement?.getAttribute('aria-label') === label, `Line ${n}`);
  await page.keyboard.type(text);
  await page
    .waitForFunction(
      ([label, want]) => document.querySelector(`[aria-label="${label}"]`)?.getAttribute('data-text') === want,
      [`Line ${n}`, text],
      { timeout: 10_000 },
    )
    .catch(async (e) => {
      throw new Error(`line ${n} reads ${JSON.stringify(await textOf(page, n))}, not ${JSON.stringify(text)}`, {
        cause: e,
      });
    });
}

describe('styles, sliders, tables and folders', () => {
  let app;
  let browser;
  before(async () => {
    app = await serveApp();
  });
  after(async () => {
    await app.close();
  });

  const fresh = async () => {
    await browser?.close();
    browser = await openBrowser();
    const { page } = browser;
    await page.goto(`${app.url}/`);
    await field(page, 1).waitFor({ timeout: 30_000 });
    // The plain box stands in until the math field has loaded; typing waits for the swap.
    await page
      .waitForFunction(() => document.querySelector('math-field[aria-label="Line 1"]') !== null, null, {
        timeout: 10_000,
      })
      .catch(() => {});
    return browser;
  };
  after(async () => browser?.close());

  it('a number definition gets a slider that rewrites the line and plays', async () => {
    const { page, errors } = await fresh();
    await typeLine(page, 1, 'let a = 2');
    await page.keyboard.press('Enter');
    await typeLine(page, 2, 'b = 3a');
    await row(page, 2).locator('.line-result').getByText('6', { exact: true }).waitFor({ timeout: 10_000 });

    const slider = page.getByRole('slider', { name: 'a slider' });
    await slider.waitFor({ timeout: 10_000 });
    assert.equal(await slider.getAttribute('min'), '-10');
    assert.equal(await slider.getAttribute('max'), '10');

    await slider.fill('5');
    await page.waitForFunction(
      () => document.querySelector('[aria-label="Line 1"]')?.getAttribute('data-text') === 'let a = 5',
    );
    await row(page, 2).locator('.line-result').getByText('15', { exact: true }).waitFor({ timeout: 10_000 });

    // Playing moves the value; pausing stops it.
    await page.getByRole('button', { name: 'Play a' }).click();
    await page.waitForFunction(
      () => document.querySelector('[aria-label="Line 1"]')?.getAttribute('data-text') !== 'let a = 5',
      null,
      {
        timeout: 5_000,
      },
    );
    const pause = page.getByRole('button', { name: 'Pause a' });
    assert.equal(await pause.getAttribute('aria-pressed'), 'true');
    await pause.click();
    const stopped = await textOf(page, 1);
    await page.waitForTimeout(300);
    assert.equal(await textOf(page, 1), stopped);
    assert.match(stopped, /^let a = -?\d+(\.\d)?$/);

    // Settings: equal bounds open up by one.
    await page.getByRole('button', { name: 'Slider settings for a' }).click();
    const settings = page.getByRole('group', { name: 'Slider settings for a' });
    await settings.getByLabel('Min').fill('5');
    await settings.getByLabel('Max').fill('5');
    await settings.getByLabel('Max').press('Enter');
    await page.waitForFunction(() => document.querySelector('[aria-label="a slider"]')?.getAttribute('max') === '6');
    assert.equal(await slider.getAttribute('min'), '5');

    // The slider goes while the line is not a plain number.
    await field(page, 1).click();
    await page.waitForFunction(() => document.activeElement?.getAttribute('aria-label') === 'Line 1');
    await page.keyboard.press('End');
    await page.keyboard.type('+1');
    await slider.waitFor({ state: 'detached', timeout: 5_000 });
    assert.deepEqual(errors, []);
  });

  it('a table of points fits a line after the table', async () => {
    const { page, errors } = await fresh();
    await page.getByRole('button', { name: 'Add a table, note or folder' }).click();
    await page.getByRole('menuitem', { name: /^Table/ }).click();
    const grid = page.getByRole('grid', { name: 'Table, line 1' });
    await grid.waitFor();
    assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('aria-label')), 'x, row 1');
    // The first x cell has the focus; Tab goes to y, Enter to the next row.
    const cells = [
      ['1', '2'],
      ['2', '4'],
      ['3', '6'],
    ];
    const linear = page.getByRole('group', { name: 'Fit' }).getByRole('button', { name: 'Linear' });
    assert.equal(await linear.isDisabled(), true);
    for (const [r, [x, y]] of cells.entries()) {
      await page.getByLabel(`x, row ${r + 1}`).fill(x);
      await page.getByLabel(`y, row ${r + 1}`).fill(y);
      if (r === 1) {
        // Two complete rows are enough for every model but the quadratic one.
        const fits = page.getByRole('group', { name: 'Fit' });
        const disabled = {};
        for (const name of ['Linear', 'Quadratic', 'Exponential', 'Logarithmic'])
          disabled[name] = await fits.getByRole('button', { name }).isDisabled();
        assert.deepEqual(disabled, { Linear: false, Quadratic: true, Exponential: false, Logarithmic: false });
      }
    }
    // Typing into the last row appended an empty fourth row.
    await page.getByLabel('x, row 4').waitFor();
    await page.getByLabel('x, row 3').press('Enter');
    assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('aria-label')), 'x, row 4');

    await linear.click();
    await page.waitForFunction(
      () =>
        document.querySelector('[aria-label="Line 2"]')?.getAttribute('data-text') === 'linreg([1, 2, 3], [2, 4, 6])',
    );
    const fit = row(page, 2).locator('.line-result');
    await fit.waitFor({ timeout: 10_000 });
    await page.waitForFunction(
      () => /R²/.test(document.querySelectorAll('.line-list > .line-row')[1]?.textContent ?? ''),
      null,
      {
        timeout: 10_000,
      },
    );
    assert.deepEqual(errors, []);
  });

  it('the style popover recolours a curve', async () => {
    const { page, errors } = await fresh();
    await typeLine(page, 1, 'y = x');
    const swatch = page.getByRole('button', { name: 'Colour and style of line 1' });
    await swatch.waitFor({ timeout: 10_000 });
    await page.waitForFunction(colouredPixels, null, { timeout: 10_000 });

    await swatch.click();
    const dialog = page.getByRole('dialog', { name: 'Style of line 1' });
    await dialog.waitFor();
    assert.equal(await dialog.getByRole('button', { name: 'Colour 1' }).getAttribute('aria-pressed'), 'true');
    await dialog.getByLabel('Hex code').fill('00c000');
    await page.waitForFunction(pixelsNear, [0, 192, 0], { timeout: 10_000 });
    assert.ok((await page.evaluate(pixelsNear, [0, 192, 0])) > 50, 'the curve is drawn in the new colour');
    assert.equal(
      await dialog.getByRole('button', { name: '#00c000' }).count(),
      1,
      'the colour is among the recent ones',
    );

    // Choosing the line's own palette colour again removes the custom colour.
    await dialog.getByRole('button', { name: 'Colour 1' }).click();
    await page.waitForFunction(noPixelsNear, [0, 192, 0], { timeout: 10_000 });
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });

    // Hiding the line crosses its swatch out and clears the graph.
    await swatch.click();
    await dialog.getByRole('checkbox', { name: 'Show on the graph' }).uncheck();
    await page.waitForFunction(() => document.querySelector('.line-swatch.crossed') !== null);
    await page.waitForFunction(colouredPixels, { atMost: 0 }, { timeout: 10_000 });
    assert.deepEqual(errors, []);
  });

  it('a dark custom colour is lifted in the dark theme unless kept exact', async () => {
    const { page, errors } = await fresh();
    await typeLine(page, 1, 'y = 2x');
    await page.getByRole('button', { name: 'Colour and style of line 1' }).click();
    const dialog = page.getByRole('dialog', { name: 'Style of line 1' });
    await dialog.getByLabel('Hex code').fill('#000080');
    await page.waitForFunction(pixelsNear, [0, 0, 128], { timeout: 10_000 });

    await page.evaluate(() => {
      document.documentElement.setAttribute('data-theme', 'dark');
      window.dispatchEvent(new Event('themechange'));
    });
    // #000080 lifted to OKLab lightness 0.72 with the same hue.
    await page.waitForFunction(noPixelsNear, [0, 0, 128], { timeout: 10_000 });
    assert.ok((await page.evaluate(pixelsNear, [0x71, 0xa1, 0xff])) > 50, 'the curve is drawn in the lifted colour');
    assert.ok(await page.evaluate(noPixelsNear, [0, 0, 128]));

    await dialog.getByRole('checkbox', { name: 'Keep this exact colour in dark mode' }).check();
    await page.waitForFunction(noPixelsNear, [0x71, 0xa1, 0xff], { timeout: 10_000 });
    assert.ok((await page.evaluate(pixelsNear, [0, 0, 128])) > 50, 'the exact colour is kept');
    assert.deepEqual(errors, []);
  });

  it('a hidden folder takes its lines off the graph and a folded one hides its rows', async () => {
    const { page, errors } = await fresh();
    await page.getByRole('button', { name: 'Add a table, note or folder' }).click();
    await page.getByRole('menuitem', { name: 'Folder' }).click();
    const title = page.getByLabel('Folder name, line 1');
    await title.waitFor();
    assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('aria-label')), 'Folder name, line 1');
    await page.keyboard.type('Curves');
    await page.getByRole('button', { name: 'New line', exact: true }).click();
    await typeLine(page, 2, 'y = x^2');
    await page.waitForFunction(colouredPixels, null, { timeout: 10_000 });
    assert.equal((await row(page, 1).locator('.folder-count').textContent()).trim(), '1 line');

    await page.getByRole('button', { name: 'Hide Curves from the graph' }).click();
    await page.waitForFunction(() => document.querySelector('.line-swatch.crossed') !== null);
    await page.waitForFunction(colouredPixels, { atMost: 0 }, { timeout: 10_000 });
    await page.getByRole('button', { name: 'Show Curves on the graph' }).click();
    await page.waitForFunction(colouredPixels, null, { timeout: 10_000 });

    await page.getByRole('button', { name: 'Fold Curves away' }).click();
    await field(page, 2).waitFor({ state: 'detached' });
    await page.getByRole('button', { name: 'Open Curves' }).click();
    await field(page, 2).waitFor();

    // A note between lines.
    await page.getByRole('button', { name: 'Add a table, note or folder' }).click();
    await page.getByRole('menuitem', { name: 'Note' }).click();
    const note = page.getByLabel('Note, line 3');
    await note.waitFor();
    assert.equal(await note.getAttribute('placeholder'), 'Write a note');
    await page.keyboard.type('first');
    await page.keyboard.press('Shift+Enter');
    await page.keyboard.type('second');
    assert.equal(await note.inputValue(), 'first\nsecond');
    assert.deepEqual(errors, []);
  });
});
