// Worked steps under worksheet lines in Chromium: a derivative's steps show at once, an
// integral's after the symbolic engine answers, both numbered, and in Korean after a switch.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { appInBrowser } from './helpers.mjs';

// Pyodide and SymPy load on the first request; this machine can take a minute for it.
const ANSWER_TIMEOUT_MS = 120_000;

const row = (page, n) => page.locator('.line-row').nth(n - 1);
const field = (page, n) => page.locator(`math-field[aria-label="Line ${n}"]`);

describe('steps display', { timeout: ANSWER_TIMEOUT_MS + 60_000 }, () => {
  const env = appInBrowser(before, after);

  it('shows numbered steps for a derivative and an integral, in English and Korean', async () => {
    const { page, errors } = env.browser;
    await page.goto(`${env.app.url}/`);
    await field(page, 1).waitFor({ timeout: 30_000 });
    await field(page, 1).click();
    await page.keyboard.type('d/dx x^2 sin(x)');
    await field(page, 1).press('Enter');
    await page.keyboard.type('integrate(x cos(x), x)');

    const show = (n) => row(page, n).getByRole('button', { name: 'Show steps' });
    await show(1).waitFor({ timeout: ANSWER_TIMEOUT_MS });
    await show(1).click();
    const first = row(page, 1).getByRole('region', { name: 'Working' });
    await first.locator('.steps-row').first().waitFor();
    assert.ok((await first.locator('.steps-row').count()) >= 3);
    assert.match(await first.textContent(), /Product rule/);
    assert.equal(await first.locator('.steps-row .katex').first().count(), 1);
    assert.equal(await row(page, 1).getByRole('button', { name: 'Hide steps' }).count(), 1);

    await show(2).waitFor({ timeout: ANSWER_TIMEOUT_MS });
    await show(2).click();
    const second = row(page, 2).getByRole('region', { name: 'Working' });
    await second.getByText('Integration by parts', { exact: false }).waitFor({ timeout: ANSWER_TIMEOUT_MS });
    assert.ok((await second.locator('.steps-row').count()) >= 2);

    await page.getByRole('button', { name: 'Switch to Korean' }).click();
    const firstKo = row(page, 1).getByRole('region', { name: '풀이' });
    await firstKo.getByText('곱의 법칙', { exact: false }).waitFor();
    await row(page, 2).getByRole('region', { name: '풀이' }).getByText('부분적분', { exact: false }).waitFor();
    assert.equal(await row(page, 1).getByRole('button', { name: '풀이 숨기기' }).count(), 1);
    assert.deepEqual(errors, []);
  });
});
