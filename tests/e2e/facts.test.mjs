// "Explain this graph" in Chromium: the selected curve's facts replace its
// points of interest, typeset, in English and Korean, and close again.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { openBrowser, serveApp } from './helpers.mjs';

const field = (page, n) => page.getByLabel(`Line ${n}`, { exact: true }).first();

async function freshStart(page, url) {
  await page.goto(`${url}/seed`);
  await page.evaluate(() => localStorage.clear());
  await page.goto(`${url}/`);
  await field(page, 1).waitFor({ timeout: 30_000 });
  await page.locator('#splash').waitFor({ state: 'detached', timeout: 10_000 });
  await page.waitForFunction(() => document.querySelector('.graph-canvas')?.width > 0);
}

/** Clicks the curve at world point (x, y) in the default view (40 px per unit). */
async function clickWorld(page, x, y) {
  const box = await page.locator('.graph-canvas-box').boundingBox();
  await page.mouse.click(box.x + box.width / 2 + x * 40, box.y + box.height / 2 - y * 40);
}

/** Each row as "label: content", the typeset values read by their calculator text. */
const rows = (page) =>
  page.locator('.facts-row').evaluateAll((list) =>
    list.map((row) => {
      const text = (el) =>
        [...el.childNodes].map((n) => (n.nodeType === 3 ? n.textContent : (n.dataset?.text ?? text(n)))).join('');
      const dt = row.querySelector('dt');
      const dd = row.querySelector('dd');
      return dt ? `${dt.textContent}: ${text(dd)}` : text(dd);
    }),
  );

describe('function facts', () => {
  let app;
  before(async () => {
    app = await serveApp();
  });
  after(async () => {
    await app?.close();
  });

  it('explains y = (x^2 + 1)/x and hides the explanation again', async () => {
    const browser = await openBrowser({
      colorScheme: 'light',
      locale: 'en-US',
      viewport: { width: 1200, height: 900 },
    });
    try {
      const { page, errors } = browser;
      await freshStart(page, app.url);
      await field(page, 1).click();
      await page.keyboard.type('y = (x^2 + 1)/x');
      await page.waitForFunction(
        () => document.querySelector('.graph-canvas-box')?.getAttribute('aria-label') !== 'Empty graph',
      );
      await clickWorld(page, 2, 2.5);
      const info = page.locator('.graph-info');
      await info.waitFor({ timeout: 10_000 });
      await info.getByRole('button', { name: 'Explain this graph' }).click();
      await page.locator('#graph-facts').waitFor({ timeout: 10_000 });
      const shown = await rows(page);
      assert.deepEqual(shown, [
        'Domain: x != 0',
        'Intercepts: crosses the y-axis at nonedoes not cross the x-axis',
        'Increasing on: (−∞, -1] ∪ [1, ∞)',
        'Decreasing on: [-1, 0) ∪ (0, 1]',
        'Local maximum: (-1, -2)',
        'Local minimum: (1, 2)',
        'Concave up on: (0, ∞)',
        'Concave down on: (−∞, 0)',
        'Vertical asymptote: x = 0',
        'Slant asymptote: y = x as x → ±∞',
        'Odd: symmetric about the origin',
      ]);
      // Every value is typeset.
      assert.ok((await page.locator('#graph-facts .katex').count()) >= 10);
      assert.match(await page.locator('.facts-note').textContent(), /Found numerically for −50 ≤ x ≤ 50/);
      const dir = process.env.VELLUMO_SHOTS;
      if (dir) {
        mkdirSync(dir, { recursive: true });
        await page.locator('.graph-stage').screenshot({ path: join(dir, 'facts-light.png') });
      }
      await info.getByRole('button', { name: 'Hide explanation' }).click();
      assert.equal(await page.locator('#graph-facts').count(), 0);
      assert.ok((await info.locator('.graph-poi-pin').count()) > 0, 'the points of interest are back');
      assert.deepEqual(errors, []);
    } finally {
      await browser.close();
    }
  });

  it('lists one period of tan(x) in Korean', async () => {
    const browser = await openBrowser({ colorScheme: 'dark', locale: 'ko-KR', viewport: { width: 1200, height: 900 } });
    try {
      const { page } = browser;
      await page.goto(`${app.url}/seed`);
      await page.evaluate(() => localStorage.clear());
      await page.goto(`${app.url}/`);
      const first = page.getByLabel('1번 줄', { exact: true }).first();
      await first.waitFor({ timeout: 30_000 });
      await page.locator('#splash').waitFor({ state: 'detached', timeout: 10_000 });
      await first.click();
      await page.keyboard.type('y = tan(x)');
      await page.waitForFunction(() =>
        document.querySelector('.graph-canvas-box')?.getAttribute('aria-label')?.includes('tan'),
      );
      await clickWorld(page, 0, 0);
      const info = page.locator('.graph-info');
      await info.waitFor({ timeout: 10_000 });
      await info.getByRole('button', { name: '이 그래프 설명' }).click();
      await page.locator('#graph-facts').waitFor({ timeout: 10_000 });
      const shown = await rows(page);
      assert.ok(shown.includes('정의역: x ≠ pi/2 + pin (n은 임의의 정수)'), shown.join('\n'));
      assert.ok(shown.includes('주기: pi 점은 0부터 한 주기 동안만 나열합니다.'), shown.join('\n'));
      assert.ok(shown.includes('수직 점근선: x = pi/2'), shown.join('\n'));
      const dir = process.env.VELLUMO_SHOTS;
      if (dir) await page.locator('.graph-stage').screenshot({ path: join(dir, 'facts-dark-ko.png') });
    } finally {
      await browser.close();
    }
  });
});
