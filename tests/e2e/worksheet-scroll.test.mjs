// A line typed in while the list has scrolled it out of sight comes back into view with the
// key, above or below, and a line in view stays where it is.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { appInBrowser, openWorksheet } from './helpers.mjs';

const LINES = 40;
const field = (page, n) => page.locator(`math-field[aria-label="Line ${n}"]`);

/** How the line's field sits in the scrolled list: 'in', 'above' or 'below'. */
const place = (page, n) =>
  field(page, n).evaluate((el) => {
    const list = el.closest('.worksheet-scroll').getBoundingClientRect();
    const box = el.getBoundingClientRect();
    if (box.top < list.top - 0.5) return 'above';
    if (box.bottom > list.bottom + 0.5) return 'below';
    return 'in';
  });
const scrollList = (page, to) =>
  page.locator('.worksheet-scroll').evaluate((el, to) => {
    el.scrollTop = to === 'end' ? el.scrollHeight : 0;
    return el.scrollTop;
  }, to);

describe('worksheet scrolling', () => {
  const env = appInBrowser(before, after);

  it('brings the line being typed in back into view', async () => {
    const { page } = env.browser;
    const sources = Array.from({ length: LINES }, (_, i) => `${i} + 1`);
    await openWorksheet(page, env.app.url, sources, 'scroll');
    await field(page, LINES).waitFor({ timeout: 30_000 });

    for (const [n, away, from] of [
      [2, 'end', 'above'],
      [LINES - 1, 'start', 'below'],
    ]) {
      await field(page, n).scrollIntoViewIfNeeded();
      await field(page, n).click();
      await page.keyboard.press('End');
      assert.equal(await place(page, n), 'in');
      await scrollList(page, away);
      assert.equal(await place(page, n), from, `line ${n} scrolled out of sight`);
      await page.keyboard.type('0');
      await page.waitForFunction(
        (n) => document.querySelector(`math-field[aria-label="Line ${n}"]`)?.dataset.text?.endsWith('10'),
        n,
      );
      assert.equal(await place(page, n), 'in', `line ${n} is back in view after the key`);
    }

    // A key in a line already in view leaves the list where it is.
    await field(page, 20).scrollIntoViewIfNeeded();
    await field(page, 20).click();
    const before = await page.locator('.worksheet-scroll').evaluate((el) => el.scrollTop);
    await page.keyboard.type('5');
    await page.waitForFunction(() =>
      document.querySelector('math-field[aria-label="Line 20"]')?.dataset.text?.includes('5'),
    );
    assert.equal(await page.locator('.worksheet-scroll').evaluate((el) => el.scrollTop), before);
  });
});
