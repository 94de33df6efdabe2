// The Calculator tool in Chromium under the app's policy: answers show while typing, Enter
// puts them on the tape, ans and names defined on the tape work in later calculations, a
// definition edited in place recomputes the rows that use it, and the tape survives a reload.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { appInBrowser } from './helpers.mjs';

const input = (page) => page.locator('.calc-input math-field');
const current = (page) => page.locator('#calc-current');
const rows = (page) => page.locator('.calc-row');
const answerOf = (page, n) =>
  rows(page)
    .nth(n - 1)
    .locator('.calc-answer');

async function openCalculator(page, url) {
  await page.goto(url);
  await page.getByRole('button', { name: 'Calculator', exact: true }).click();
  await input(page).waitFor({ timeout: 30_000 });
}

/** Types a calculation and waits for its live answer to read `shown`, then presses Enter. */
async function enter(page, text, shown) {
  await input(page).click();
  await page.keyboard.type(text);
  if (shown !== undefined)
    await current(page).locator(`[data-text="${shown}"], :text-is("${shown}")`).first().waitFor({ timeout: 10_000 });
  await page.keyboard.press('Enter');
}

describe('calculator', () => {
  const env = appInBrowser(before, after);

  it('keeps a live tape with ans, definitions, edits in place and a reload', async () => {
    const { page, errors } = env.browser;
    await openCalculator(page, `${env.app.url}/`);
    assert.equal(
      (await page.locator('.calc-empty').textContent()).trim(),
      'Results stay here. Use ans for the last one.',
    );
    assert.equal(await page.getByRole('button', { name: 'Insert the last answer' }).isDisabled(), true);

    await enter(page, '1/3+1/6', '1/2');
    await answerOf(page, 1).locator('[data-text="1/2"]').waitFor();
    await enter(page, 'ans*2', '1');
    await answerOf(page, 2).getByText('1', { exact: true }).waitFor();
    await enter(page, 'a=5');
    await enter(page, 'a^2', '25');
    await answerOf(page, 4).getByText('25', { exact: true }).waitFor();

    // Editing the definition in place: Enter puts it back where it was, and a^2 follows.
    await rows(page).nth(2).locator('.calc-row-main').click();
    assert.match(await page.locator('.calc-target').textContent(), /Editing line 3/);
    await input(page).click();
    await page.keyboard.press('Control+a');
    await page.keyboard.type('a=6');
    await page.keyboard.press('Enter');
    await answerOf(page, 4).getByText('36', { exact: true }).waitFor({ timeout: 10_000 });
    assert.equal(await rows(page).count(), 4);
    assert.equal(await page.locator('.calc-target').count(), 0);

    // An error stays on the input line and cannot be committed.
    await input(page).click();
    await page.keyboard.type('2+');
    await current(page).locator('.calc-error').waitFor();
    await page.keyboard.press('Enter');
    assert.equal(await rows(page).count(), 4);
    await page.keyboard.press('Control+a');
    await page.keyboard.press('Backspace');

    await page.reload();
    await page.getByRole('button', { name: 'Calculator', exact: true }).click();
    await input(page).waitFor({ timeout: 30_000 });
    assert.equal(await rows(page).count(), 4);
    await answerOf(page, 4).getByText('36', { exact: true }).waitFor({ timeout: 10_000 });
    const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('calculator.tape.v1')));
    // The field writes calculator text with its own spacing.
    assert.deepEqual(
      stored.map((e) => e.source.replace(/ /g, '')),
      ['1/3+1/6', 'ans*2', 'a=6', 'a^2'],
    );
    assert.equal(stored[2].def, 'a');

    // Add a line below the first, then delete it again.
    await rows(page).nth(0).getByRole('button', { name: 'Add a line below' }).click();
    assert.match(await page.locator('.calc-target').textContent(), /Adding a line under line 1/);
    await enter(page, '7*6', '42');
    assert.equal((await rows(page).nth(1).locator('.calc-source').textContent()).replace(/ /g, ''), '7*6');
    await rows(page).nth(1).getByRole('button', { name: 'Delete this line' }).click();
    assert.equal(await rows(page).count(), 4);

    // Send to graph adds the last calculation as a graph line; the calculator stays until the notice's action.
    await page.getByRole('button', { name: 'Send to graph' }).click();
    const notice = page.locator('.notice', { hasText: 'Added to the graph as a new line' });
    await notice.waitFor({ timeout: 10_000 });
    await notice.getByRole('button', { name: 'Open graph' }).click();
    await page.locator('math-field[aria-label="Line 1"]').waitFor({ timeout: 10_000 });
    const lines = await page.locator('.line-field').evaluateAll((els) => els.map((el) => el.dataset.text));
    assert.ok(
      lines.some((l) => l.replace(/ /g, '') === 'a^2'),
      JSON.stringify(lines),
    );
    assert.deepEqual(errors, []);
  });

  it('shares the number format with the graph and reports a blocked clipboard', async () => {
    const { page } = env.browser;
    await openCalculator(page, `${env.app.url}/`);
    await enter(page, '1/4', '1/4');
    const bar = page.locator('.calc-bar');
    await bar.getByRole('button', { name: 'Decimal' }).click();
    await rows(page).last().locator('.calc-answer').getByText('0.25', { exact: true }).waitFor();
    await page.getByRole('button', { name: 'Graph', exact: true }).click();
    // The graph reads the shared format again as it is shown, within a frame or two.
    await page.locator('.worksheet').getByRole('button', { name: 'Decimal', pressed: true }).waitFor({ timeout: 5000 });
    await page.getByRole('button', { name: 'Calculator', exact: true }).click();
    // Without the clipboard permission the copy is refused and the user is told what to do.
    await page.evaluate(() =>
      Object.defineProperty(navigator, 'clipboard', {
        value: { writeText: () => Promise.reject(new Error('denied')) },
      }),
    );
    await bar.getByRole('button', { name: 'Copy LaTeX' }).click();
    await page.getByText('Copying was blocked; select the text and copy it instead.').waitFor();
  });

  it('reads a corrupt stored tape as empty and a long one as its last 200', async () => {
    const { page } = env.browser;
    await page.goto(`${env.app.url}/`);
    await page.evaluate(() => localStorage.setItem('calculator.tape.v1', '{"not": "a list"'));
    await openCalculator(page, `${env.app.url}/`);
    await page.locator('.calc-empty').waitFor();
    await page.evaluate(() =>
      localStorage.setItem(
        'calculator.tape.v1',
        JSON.stringify(Array.from({ length: 10000 }, (_, k) => ({ id: `i${k}`, source: String(k), text: String(k) }))),
      ),
    );
    await openCalculator(page, `${env.app.url}/`);
    await rows(page).first().waitFor();
    assert.equal(await rows(page).count(), 200);
    assert.equal((await rows(page).first().locator('.calc-source').textContent()).trim(), '9800');
  });
});
