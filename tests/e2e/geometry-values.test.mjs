// A typed side length that does not read as a number: the board says why under the field
// and stays as it was, and the next value that reads clears the message and refits.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { openBrowser, serveApp } from './helpers.mjs';

const KEY = 'calculator.geometry.v1';

describe('typed values on the geometry board', () => {
  let app;
  let browser;
  before(async () => {
    app = await serveApp();
    browser = await openBrowser({ locale: 'en-US', colorScheme: 'light' });
    await browser.page.setViewportSize({ width: 1280, height: 820 });
  });
  after(async () => {
    await browser.close();
    await app.close();
  });

  it('shows why a typed length does not read, then takes one that does', async () => {
    const { page, errors } = browser;
    await page.goto(`${app.url}/seed-the-store`);
    await page.evaluate(() => localStorage.clear());
    await page.goto(`${app.url}/`);
    await page.locator('#splash').waitFor({ state: 'detached', timeout: 30_000 });
    await page.getByRole('button', { name: 'Geometry', exact: true }).click();
    await page.locator('.geo-canvas').waitFor({ timeout: 30_000 });
    const box = await page.locator('.geo-canvas').boundingBox();
    const at = (x, y) => ({ x: box.x + box.width / 2 + x * 50, y: box.y + box.height / 2 - y * 50 });
    await page.keyboard.press('g');
    for (const [x, y] of [
      [0, 0],
      [3, 0],
      [0, 2],
      [0, 0],
    ]) {
      const p = at(x, y);
      await page.mouse.click(p.x, p.y);
    }
    await page.keyboard.press('v');
    const inside = at(1, 0.6);
    await page.mouse.click(inside.x, inside.y);
    const side = page.getByRole('textbox', { name: 'Side AB Length' });
    assert.equal(await side.inputValue(), '3');
    const before = await page.evaluate((key) => localStorage.getItem(key), KEY);

    await side.fill('3+');
    await side.press('Enter');
    const alert = page.locator('.geo-fault[role="alert"]');
    await alert.waitFor({ timeout: 5_000 });
    assert.notEqual((await alert.textContent()).trim(), '');
    assert.equal(await side.getAttribute('aria-invalid'), 'true');
    assert.equal(await page.evaluate((key) => localStorage.getItem(key), KEY), before);

    await side.fill('4');
    await side.press('Enter');
    await page.waitForFunction(() => document.querySelector('[aria-label="Side AB Length"]')?.value === '4');
    assert.equal(await page.locator('.geo-fault').count(), 0);
    assert.deepEqual(errors, []);
  });
});
