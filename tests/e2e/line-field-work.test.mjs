// What line fields cost the page per frame and per key, without changing what they do. Every
// field draws a caret but only the focused one shows it: the hidden ones must not blink, since
// each running blink restyles the page on every display frame. A typed character goes to the
// field directly, not through the browser's text input into the field's hidden sink (which lays
// the page out twice more per key).
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { appInBrowser, openWorksheet } from './helpers.mjs';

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

async function seed(page, url) {
  await openWorksheet(page, url, ['1 + 1', 'let a = 2', 'a^2'], 'fieldw');
  await field(page, 3).waitFor({ timeout: 30_000 });
}

describe('line field work', () => {
  const env = appInBrowser(before, after);

  it('blink only in the focused line, through typing and moving to another line', async () => {
    const { page } = env.browser;
    await seed(page, env.app.url);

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

  it('takes typed characters without the text input, keys with their own meaning included', async () => {
    const { page } = env.browser;
    await seed(page, env.app.url);
    await field(page, 1).click();
    await page.keyboard.press('End');
    // Text input reaching the field's sink shows as input events inside its shadow tree.
    await field(page, 1).evaluate((mf) => {
      window.__sinkInputs = 0;
      mf.shadowRoot.addEventListener('beforeinput', () => window.__sinkInputs++, true);
    });
    // Digits and operators, a shifted key, a power (the field's own binding) and a space.
    for (const key of ['2', '*', '3', '^', '2', 'ArrowRight', ' ', '-', '4']) await page.keyboard.press(key);
    await page.waitForFunction(() =>
      document.querySelector('math-field[aria-label="Line 1"]')?.dataset.text?.endsWith('4'),
    );
    assert.equal(await field(page, 1).getAttribute('data-text'), '1 + 12*3^2 - 4');
    assert.equal(await page.evaluate(() => window.__sinkInputs), 0);
    await page.waitForFunction(() => document.querySelector('.line-row .line-result')?.textContent?.includes('105'));
  });

  it('keeps the caret in sight as a line grows past its width and when the caret goes back', async () => {
    const { page } = env.browser;
    await seed(page, env.app.url);
    await field(page, 1).click();
    await page.keyboard.press('End');
    // Where the caret is in the field's visible box, read in the frame after the key.
    const caret = () =>
      field(page, 1).evaluate(
        (mf) =>
          new Promise((resolve) =>
            requestAnimationFrame(() => {
              const box = mf.shadowRoot.querySelector('.ML__content');
              const at = mf.shadowRoot.querySelector('.ML__caret')?.getBoundingClientRect();
              const view = box.getBoundingClientRect();
              resolve({
                inside: !!at && at.left >= view.left - 1 && at.right <= view.right + 1,
                scrolled: box.scrollLeft,
              });
            }),
          ),
      );
    for (let i = 0; i < 9; i++) await page.keyboard.type(' + 1234567890');
    await page.waitForFunction(() =>
      document.querySelector('math-field[aria-label="Line 1"]')?.dataset.text?.endsWith('1234567890'),
    );
    const end = await caret();
    assert.ok(end.scrolled > 0, 'the line is wider than its field');
    assert.ok(end.inside, 'caret at the end in sight');
    // Moving the caret changes no text: its scroll waits for the next frame.
    await page.keyboard.press('Home');
    const start = await caret();
    assert.equal(start.scrolled, 0);
    assert.ok(start.inside, 'caret at the start in sight');
  });

  it('leaves the attributes of a field whose row shows a new result alone, its text apart', async () => {
    const { page } = env.browser;
    await seed(page, env.app.url);
    await field(page, 2).click();
    await page.keyboard.press('End');
    // Each key changes the value of a and so the results of lines 2 and 3, which are drawn again.
    await page.evaluate(() => {
      window.__written = [];
      const observer = new MutationObserver((records) => {
        for (const r of records) window.__written.push(`${r.target.getAttribute('aria-label')} ${r.attributeName}`);
      });
      for (const mf of document.querySelectorAll('math-field')) observer.observe(mf, { attributes: true });
    });
    for (const key of ['5', 'Backspace']) {
      await page.keyboard.press(key);
      await page.waitForFunction(
        (text) => document.querySelector('math-field[aria-label="Line 2"]')?.dataset.text === text,
        key === '5' ? 'let a = 25' : 'let a = 2',
      );
      await page.waitForFunction(
        (n) => document.querySelector('[data-line-id="fieldw002"] .line-result')?.textContent?.includes(n),
        key === '5' ? '625' : '4',
      );
    }
    assert.deepEqual(await page.evaluate(() => window.__written), ['Line 2 data-text', 'Line 2 data-text']);
  });
});
