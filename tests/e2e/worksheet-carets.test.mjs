// Every line field draws a caret but only the focused one shows it. The hidden ones must not
// blink: each running blink restyles the page on every display frame. The shown one must.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { appInBrowser } from './helpers.mjs';

const field = (page, n) => page.locator(`math-field[aria-label="Line ${n}"]`);

/** The lines whose fields run a caret animation, and whether each such caret is visible. */
const blinking = (page) =>
  page.evaluate(() =>
    [...document.querySelectorAll('math-field')].flatMap((mf) => {
      const running = mf.shadowRoot?.getAnimations().filter((a) => a.animationName === 'ML__caret-blink') ?? [];
      if (running.length === 0) return [];
      const caret = mf.shadowRoot.querySelector('.ML__caret, .ML__text-caret, .ML__latex-caret');
      const shown = caret ? getComputedStyle(caret, '::after').visibility === 'visible' : false;
      return [{ line: mf.getAttribute('aria-label'), shown }];
    }),
  );

describe('line field carets', () => {
  const env = appInBrowser(before, after);

  it('blink only in the focused line, through typing and moving to another line', async () => {
    const { page } = env.browser;
    const lines = ['1 + 1', 'let a = 2', 'a^2'].map((source, i) => ({ id: `caret00${i}`, source }));
    await page.goto(`${env.app.url}/seed`);
    await page.evaluate((lines) => {
      localStorage.clear();
      localStorage.setItem(
        'calculator.v1',
        JSON.stringify({ lines, history: [], settings: { angle: 'rad', complex: false } }),
      );
    }, lines);
    await page.goto(`${env.app.url}/`);
    await field(page, 3).waitFor({ timeout: 30_000 });

    for (const n of [2, 3]) {
      await field(page, n).click();
      await page.keyboard.press('End');
      await page.keyboard.type('7');
      await page.waitForFunction(
        (n) => document.querySelector(`math-field[aria-label="Line ${n}"]`)?.dataset.text?.endsWith('7'),
        n,
      );
      assert.deepEqual(await blinking(page), [{ line: `Line ${n}`, shown: true }], `focus in line ${n}`);
    }

    // Leaving the fields stops the last blink too.
    await page
      .locator('.graph-tool canvas')
      .first()
      .click({ position: { x: 5, y: 5 } });
    await page.waitForFunction(() => !document.activeElement?.closest('math-field'));
    assert.deepEqual(await blinking(page), []);
  });
});
