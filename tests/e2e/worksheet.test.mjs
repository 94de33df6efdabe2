// The Graph tool in Chromium under the app's policy: lines typed one after another are
// evaluated together, results show in exact and decimal form, the line list survives a
// reload, keys edit the list, and the graph draws what the lines describe.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { appInBrowser, colouredPixels } from './helpers.mjs';

const row = (page, n) => page.locator('.line-row').nth(n - 1);
// The typeset math field of a line (it replaces the plain box once loaded); its calculator text is data-text.
const field = (page, n) => page.locator(`math-field[aria-label="Line ${n}"]`);
const fieldValues = (page) => page.locator('.line-field').evaluateAll((els) => els.map((el) => el.dataset.text));
/** Replaces a line's content by typing, as a user would. */
async function typeIn(page, n, text) {
  await field(page, n).click();
  await page.keyboard.press('Control+a');
  await page.keyboard.type(text);
}

const waitColoured = (page, min) => page.waitForFunction(colouredPixels, { above: min }, { timeout: 10_000 });
const picture = (page) => page.getByTestId('graph-canvas').evaluate((c) => c.toDataURL());

describe('worksheet', () => {
  const env = appInBrowser(before, after);

  it('evaluates lines together, shows exact and decimal forms and keeps the lines over a reload', async () => {
    const { page, errors } = env.browser;
    await page.goto(`${env.app.url}/`);
    await field(page, 1).waitFor({ timeout: 30_000 });
    assert.equal(await field(page, 1).getAttribute('data-placeholder'), 'Type math, or let f(x) = …');
    assert.equal(await field(page, 1).getAttribute('placeholder'), '\\text{Type math, or let }f(x)=\\ldots');

    // b is used before a is defined; the worksheet resolves it once a exists.
    await typeIn(page, 1, 'b = a + 1');
    await field(page, 1).press('Enter');
    await page.keyboard.type('a = 2');
    await row(page, 1).locator('.line-result').getByText('3', { exact: true }).waitFor({ timeout: 10_000 });
    assert.equal(await row(page, 2).locator('.line-result').count(), 0, 'a plain number definition shows no result');

    await field(page, 2).press('Enter');
    await page.keyboard.type('0.5 + 0.25');
    const sum = row(page, 3).locator('.line-result');
    await sum.locator('.result-math[data-text="3/4"]').waitFor({ timeout: 10_000 });
    assert.equal(await sum.locator('.result-math .mfrac').count(), 1, 'the exact form is typeset as a fraction');
    assert.equal((await sum.locator('.result-note').textContent()).trim(), '= 0.75');

    // Decimal display shows the decimal alone.
    await page.getByRole('button', { name: 'Decimal' }).click();
    assert.equal((await sum.textContent()).trim(), '0.75');
    await page.getByRole('button', { name: 'Exact' }).click();
    await sum.locator('.result-math[data-text="3/4"]').waitFor();

    await page.reload();
    await field(page, 1).waitFor({ timeout: 30_000 });
    assert.deepEqual(await fieldValues(page), ['b = a + 1', 'a = 2', '0.5 + 0.25']);
    await row(page, 1).locator('.line-result').getByText('3', { exact: true }).waitFor({ timeout: 10_000 });
    await row(page, 3).locator('.result-math[data-text="3/4"]').waitFor();

    // Dragging line 3's number onto the upper half of row 1 puts it first; results move with their lines.
    // Chromium sometimes drops a synthetic drag that starts while the page is still settling after
    // the reload; nothing moves then, and the drag is made again.
    for (let attempt = 0; attempt < 3; attempt++) {
      const first = await row(page, 1).boundingBox();
      await row(page, 3)
        .locator('.line-number')
        .dragTo(row(page, 1), { targetPosition: { x: first.width / 2, y: first.height / 4 } });
      if ((await fieldValues(page))[0] !== 'b = a + 1') break;
      await page.waitForTimeout(300);
    }
    assert.deepEqual(await fieldValues(page), ['0.5 + 0.25', 'b = a + 1', 'a = 2']);
    await row(page, 2).locator('.line-result').getByText('3', { exact: true }).waitFor();
    assert.deepEqual(errors, []);
  });

  it('edits the list with the keys and undoes the edits', async () => {
    const { page, errors } = env.browser;
    await page.goto(`${env.app.url}/seed`);
    await page.evaluate(() => {
      localStorage.clear();
      localStorage.setItem(
        'calculator.v1',
        JSON.stringify({
          lines: [
            { id: 'aaaaaaaa', source: 'x = 1' },
            { id: 'bbbbbbbb', source: 'y = 2' },
          ],
        }),
      );
    });
    await page.goto(`${env.app.url}/`);
    await field(page, 2).waitFor({ timeout: 30_000 });

    await field(page, 2).press('Alt+ArrowUp');
    assert.deepEqual(await fieldValues(page), ['y = 2', 'x = 1']);
    assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('aria-label')), 'Line 1');

    // Enter on a non-blank line adds one; Backspace in it removes it again.
    await field(page, 1).press('Enter');
    assert.deepEqual(await fieldValues(page), ['y = 2', '', 'x = 1']);
    await page.keyboard.press('Backspace');
    assert.deepEqual(await fieldValues(page), ['y = 2', 'x = 1']);

    await typeIn(page, 2, 'x = 5');
    await page.getByRole('button', { name: 'Delete line 1' }).click();
    assert.deepEqual(await fieldValues(page), ['x = 5']);

    // Undo walks back through the deletion and the text; redo brings the deletion back.
    await field(page, 1).press('Control+z');
    assert.deepEqual(await fieldValues(page), ['y = 2', 'x = 5']);
    await field(page, 1).press('Control+z');
    assert.deepEqual(await fieldValues(page), ['y = 2', 'x = 1']);
    await field(page, 1).press('Control+Shift+z');
    await field(page, 1).press('Control+Shift+z');
    assert.deepEqual(await fieldValues(page), ['x = 5']);
    const stored = await page.evaluate(() =>
      JSON.parse(localStorage.getItem('calculator.v1')).lines.map((l) => l.source),
    );
    assert.deepEqual(stored, ['x = 5']);
    assert.deepEqual(errors, []);
  });

  it('offers a did-you-mean fix that puts the fixed text into the line', async () => {
    const { page, errors } = env.browser;
    await page.goto(`${env.app.url}/seed`);
    // `sinx` as kept by an earlier worksheet (typing it in the math field turns sin into the function at once).
    await page.evaluate(() => {
      localStorage.clear();
      localStorage.setItem('calculator.v1', JSON.stringify({ lines: [{ id: 'aaaaaaaa', source: 'sinx' }] }));
    });
    await page.goto(`${env.app.url}/`);
    await field(page, 1).waitFor({ timeout: 30_000 });
    const fix = row(page, 1).getByRole('button', { name: 'Did you mean sin(x)?' });
    await fix.waitFor({ timeout: 10_000 });
    await fix.click();
    assert.deepEqual(await fieldValues(page), ['sin(x)']);

    // A misspelt name typed in the field gets the nearest known name.
    await field(page, 1).press('Enter');
    await page.keyboard.type('sqr(2)');
    const sqrt = row(page, 2).getByRole('button', { name: 'Did you mean sqrt(2)?' });
    await sqrt.waitFor({ timeout: 10_000 });
    await sqrt.click();
    assert.equal((await fieldValues(page))[1], 'sqrt(2)');
    await row(page, 2)
      .locator('.line-result')
      .getByText('1.41421', { exact: false })
      .first()
      .waitFor({ timeout: 10_000 });
    assert.equal(await row(page, 2).locator('.line-hint').count(), 0, 'the hint goes once the line is fixed');
    assert.deepEqual(errors, []);
  });

  it('offers examples on an empty worksheet and follows the angle unit', async () => {
    const { page, errors } = env.browser;
    await page.goto(`${env.app.url}/seed`);
    await page.evaluate(() => localStorage.clear());
    await page.goto(`${env.app.url}/`);
    await field(page, 1).waitFor({ timeout: 30_000 });
    const examples = page.getByRole('region', { name: 'Try one of these' });
    await examples.getByRole('button', { name: 'det([[1, 2], [3, 4]])' }).click();
    assert.deepEqual(await fieldValues(page), ['det([[1, 2], [3, 4]])']);
    assert.equal((await row(page, 1).locator('.line-result').textContent()).trim(), '\u22122');
    assert.equal(await examples.count(), 0, 'the examples go once the worksheet has content');

    await field(page, 1).press('Enter');
    await page.keyboard.type('sin(90)');
    const sine = row(page, 2).locator('.line-result');
    await page.getByRole('group', { name: 'Angle unit' }).getByRole('button', { name: 'Deg' }).click();
    await sine.getByText('1', { exact: true }).waitFor({ timeout: 10_000 });
    assert.deepEqual(await page.evaluate(() => JSON.parse(localStorage.getItem('calculator.v1')).settings), {
      angle: 'deg',
      complex: false,
    });
    await page.getByRole('group', { name: 'Angle unit' }).getByRole('button', { name: 'Rad' }).click();
    await sine.getByText('1', { exact: true }).waitFor({ state: 'detached', timeout: 10_000 });
    assert.deepEqual(errors, []);
  });

  it('shows a line that needs algebra as pending, then the symbolic answer', async () => {
    const { page, errors } = env.browser;
    await page.goto(`${env.app.url}/seed`);
    await page.evaluate(() => localStorage.clear());
    await page.goto(`${env.app.url}/`);
    await field(page, 1).waitFor({ timeout: 30_000 });
    await typeIn(page, 1, 'diff(x^3, x)');
    const result = row(page, 1).locator('.line-result');
    await result.locator('.result-placeholder').waitFor({ timeout: 10_000 });
    // Pyodide and SymPy load with the first request; this machine may need a minute.
    await result.locator('.result-math[data-text="3x^2"]').waitFor({ timeout: 120_000 });
    assert.equal(await result.locator('.result-placeholder').count(), 0);
    assert.deepEqual(errors, []);
  });

  it('draws a line on the graph and zooms with the wheel', async () => {
    const { page, errors } = env.browser;
    await page.goto(`${env.app.url}/seed`);
    await page.evaluate(() => localStorage.clear());
    await page.goto(`${env.app.url}/`);
    await field(page, 1).waitFor({ timeout: 30_000 });
    const graph = page.locator('.graph-canvas-box');
    assert.equal(await graph.getAttribute('aria-label'), 'Empty graph');
    await page.waitForFunction(() => document.querySelector('.graph-canvas').width > 0);
    assert.equal(await page.evaluate(colouredPixels), 0, 'an empty worksheet draws no curve');

    await typeIn(page, 1, 'y = x');
    await page.waitForFunction(
      () => document.querySelector('.graph-canvas-box')?.getAttribute('aria-label') === 'Graph of y = x',
    );
    await waitColoured(page, 100);

    // The splash covers the page for its first second; the pointer must reach the graph.
    await page.locator('#splash').waitFor({ state: 'detached', timeout: 10_000 });
    const box = await graph.boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    const size = await page.getByTestId('graph-canvas').evaluate((c) => [c.width, c.height]);
    assert.ok(size[0] > 0 && size[1] > 0);
    const before = await picture(page);
    await page.mouse.wheel(0, 400);
    // The grid and labels change with the zoom; y = x stays a diagonal through the centre.
    const changed = (old) =>
      page.waitForFunction((o) => document.querySelector('.graph-canvas').toDataURL() !== o, old, { timeout: 10_000 });
    await changed(before);
    await waitColoured(page, 100);

    // Dragging pans: the picture moves with the pointer.
    const zoomed = await picture(page);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width / 2 + 120, box.y + box.height / 2 + 30, { steps: 4 });
    await page.mouse.up();
    await changed(zoomed);
    assert.deepEqual(errors, []);
  });
});
