// The typeset math field of worksheet lines in Chromium under the app's policy: what typing
// turns into, word shortcuts and their timer, the line gestures, cases blocks and the keypad.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { openBrowser, serveApp } from './helpers.mjs';

const field = (page, n) => page.locator(`math-field[aria-label="Line ${n}"]`);
const text = (page, n) => field(page, n).getAttribute('data-text');
const texts = (page) => page.locator('.line-field').evaluateAll((els) => els.map((el) => el.dataset.text));
/** Waits briefly for a line's text, then compares (the field reports its input after the key). */
async function expectText(page, n, expected, message) {
  await page
    .waitForFunction(([i, t]) => document.querySelectorAll('.line-field')[i]?.dataset.text === t, [n - 1, expected], {
      timeout: 2000,
    })
    .catch(() => {});
  assert.equal(await text(page, n), expected, message);
}
const row = (page, n) => page.locator('.line-row').nth(n - 1);
const activeLabel = (page) => page.evaluate(() => document.activeElement?.getAttribute('aria-label'));

async function start(page, url, state) {
  await page.goto(`${url}/seed`);
  await page.evaluate((s) => {
    localStorage.clear();
    if (s) localStorage.setItem('calculator.v1', JSON.stringify(s));
  }, state);
  await page.goto(`${url}/`);
  await field(page, 1).waitFor({ timeout: 30_000 });
}

describe('line math field', () => {
  let app;
  let browser;
  const csp = [];
  before(async () => {
    app = await serveApp();
    browser = await openBrowser();
    browser.page.on('console', (m) => {
      if (m.type() === 'error' && /Content Security Policy|Refused/.test(m.text())) csp.push(m.text());
    });
  });
  after(async () => {
    await browser.close();
    await app.close();
  });

  it('turns typed names, pairs and templates into calculator text', async () => {
    const { page, errors } = browser;
    await start(page, app.url);
    await field(page, 1).click();
    const cases = [
      // typed, calculator text
      ['sinx', 'sin x'],
      ['alpha+1', 'α + 1'],
      ['a<=b', 'a <= b'],
      ['a->b', 'a → b'],
      ['x != 2', 'x ≠ 2'],
      ['2*3', '2*3'],
      ['x^2+1', 'x^2 + 1'],
      ["f'(x)", "f'(x)"],
      ['x_1+2', 'x_1 + 2'],
      ['sqrt2', 'sqrt(2)'],
      ['sum(x)', 'sum(x)'],
      ['x in A', 'x ∈ A'],
      // exponents keep their digits; the caret leaves exponents and denominators before a sign
      ['2^10', '2^10'],
      ['2^x+1', '2^x + 1'],
      ['1/2+1', '1/2 + 1'],
      ['isprime(7)', 'isprime(7)'],
    ];
    for (const [typed, expected] of cases) {
      await page.keyboard.press('Control+a');
      await page.keyboard.type(typed);
      await expectText(page, 1, expected, typed);
    }
    // In raw LaTeX entry every key is the field's own: Enter finishes the command, no new line.
    await page.keyboard.press('Control+a');
    await page.keyboard.press('Backspace');
    await page.keyboard.type('\\alpha');
    await page.keyboard.press('Enter');
    await page.keyboard.type('+1');
    await expectText(page, 1, 'α + 1');
    assert.equal(await page.locator('.line-row').count(), 1);
    // The field shows its fonts: the KaTeX faces it needs are loaded from the app.
    await page.waitForFunction(() =>
      [...document.fonts].some((f) => f.family === 'KaTeX_Math' && f.status === 'loaded'),
    );
    assert.deepEqual(errors, []);
    assert.deepEqual(csp, []);
  });

  it('applies a short word when the word ends or after its pause, and drops it on Backspace', async () => {
    const { page } = browser;
    await start(page, app.url);
    await field(page, 1).click();
    await page.keyboard.type('le');
    // Still letters while the word may grow (leq, let…).
    await expectText(page, 1, 'le');
    await page.waitForFunction(() => document.querySelector('math-field')?.dataset.text === '<=', null, {
      timeout: 3000,
    });
    // The replaced letters do not combine with the next ones (le + t is no longer let).
    await page.keyboard.type('t');
    await expectText(page, 1, '<= t');

    await page.keyboard.press('Control+a');
    await page.keyboard.type('int');
    await page.keyboard.press('Backspace');
    await page.waitForTimeout(1200);
    assert.equal(await text(page, 1), 'in', 'Backspace drops the pending word');

    await page.keyboard.press('Control+a');
    await page.keyboard.type('int');
    await page.waitForFunction(
      () => document.querySelector('math-field')?.getValue('latex').startsWith('\\int_'),
      null,
      { timeout: 3000 },
    );
    await page.keyboard.type('0');
    await expectText(page, 1, 'integrate(, x, 0,)', 'the caret went to the first box');
  });

  it('keeps the line gestures: Enter, Backspace in an empty line, Alt+arrows and arrows out of the field', async () => {
    const { page, errors } = browser;
    await start(page, app.url, { lines: [{ id: 'aaaaaaaa', source: 'b = a + 1' }] });
    await field(page, 1).click();
    await page.keyboard.press('End');
    await page.keyboard.press('Enter');
    assert.equal(await activeLabel(page), 'Line 2');
    await page.keyboard.type('a = 2');
    await row(page, 1).locator('.line-result').getByText('3', { exact: true }).waitFor({ timeout: 10_000 });

    await page.keyboard.press('Alt+ArrowUp');
    assert.deepEqual(await texts(page), ['a = 2', 'b = a + 1']);
    assert.equal(await activeLabel(page), 'Line 1');
    await page.keyboard.press('ArrowDown');
    assert.equal(await activeLabel(page), 'Line 2');
    await page.keyboard.press('ArrowUp');
    assert.equal(await activeLabel(page), 'Line 1');

    await page.keyboard.press('Enter');
    assert.deepEqual(await texts(page), ['a = 2', '', 'b = a + 1']);
    await page.keyboard.press('Backspace');
    assert.deepEqual(await texts(page), ['a = 2', 'b = a + 1']);

    // Undo puts back a text set from outside the field without an edit of its own.
    await field(page, 2).click();
    await page.keyboard.press('Control+a');
    await page.keyboard.type('b = 7');
    await page.keyboard.press('Control+z');
    await page.waitForFunction(() => document.querySelectorAll('math-field')[1]?.dataset.text !== 'b = 7');
    assert.equal(
      await page.evaluate(() => document.querySelectorAll('math-field')[1].getValue('latex').includes('7')),
      false,
    );
    assert.deepEqual(errors, []);
  });

  it('places a caret on a click back into a line soon after typing, and selects under a double click', async () => {
    const { page, errors } = browser;
    await start(page, app.url);
    await field(page, 1).click();
    await page.keyboard.type('a=3');
    // The same place within half a second, with typing in between: a single click, so the
    // next key adds to the line instead of replacing the 3.
    await field(page, 1).click();
    const selection = () => field(page, 1).evaluate((f) => f.selection.ranges[0]);
    const [from, to] = await selection();
    assert.equal(from, to, 'a single click leaves a caret');
    await page.keyboard.type('+1');
    await expectText(page, 1, 'a = 3 + 1');
    await field(page, 1).dblclick();
    const [start2, end2] = await selection();
    assert.notEqual(start2, end2, 'a double click selects');
    assert.deepEqual(errors, []);
  });

  it('moves through a cases block with Tab and adds a row with Enter', async () => {
    const { page } = browser;
    await start(page, app.url);
    await field(page, 1).click();
    await page.keyboard.type('f(x)=cases');
    await page.keyboard.type('x');
    await page.keyboard.press('Tab');
    await page.keyboard.type('x>0');
    await page.keyboard.press('Enter');
    assert.equal(await page.locator('.line-row').count(), 1, 'Enter in a cases block stays in the line');
    const latex = await field(page, 1).evaluate((f) => f.getValue('latex'));
    assert.equal(latex.split('\\\\').length, 3, latex);
    assert.match(await text(page, 1), /^f\(x\) = \{x > 0: x/);
  });

  it('types the keypad keys into the focused line without taking the focus', async () => {
    const { page, errors } = browser;
    await start(page, app.url, {
      keypad: true,
      lines: [
        { id: 'aaaaaaaa', source: '' },
        { id: 'bbbbbbbb', source: 'y = 1' },
      ],
    });
    const keypad = page.getByRole('region', { name: 'Keypad' });
    const key = (name) => keypad.getByRole('button', { name, exact: true });
    await field(page, 1).click();
    for (const name of ['7', '×', '8', '+', 'sin']) await key(name).click();
    await page.keyboard.type('x');
    await expectText(page, 1, '7*8 + sin(x)');
    assert.equal(await activeLabel(page), 'Line 1');

    await keypad.getByRole('tab', { name: 'Calculus and matrices' }).click();
    await key('Enter').click();
    assert.equal(await activeLabel(page), 'Line 2');
    assert.deepEqual(await texts(page), ['7*8 + sin(x)', '', 'y = 1']);
    await key('Delete character').click();
    assert.deepEqual(await texts(page), ['7*8 + sin(x)', 'y = 1']);
    assert.equal(await page.evaluate(() => localStorage.getItem('calculator.keypad-tab.v1')), 'calc');
    assert.deepEqual(errors, []);
  });
});
