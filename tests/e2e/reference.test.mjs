// The side panel's formulas and tutorial tabs in Chromium under the app's policy: a formula
// found by search, filled in and inserted as lines with sliders, a favorite kept over a
// reload, the function reference, and a lesson tried and marked done, in both languages.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { appInBrowser } from './helpers.mjs';

const fieldValues = (page) => page.locator('.line-field').evaluateAll((els) => els.map((el) => el.dataset.text));
const openTab = (page, name) => page.getByRole('tab', { name, exact: true }).click();

async function start(page, url) {
  await page.goto(url);
  await page.locator('math-field[aria-label="Line 1"]').waitFor({ timeout: 30_000 });
}

describe('reference panels', () => {
  const env = appInBrowser(before, after);

  it('finds the cone, shows its volume exactly and in decimals, inserts it with sliders and keeps a favorite', async () => {
    const { page, errors } = env.browser;
    await start(page, `${env.app.url}/`);
    await openTab(page, 'Formulas');
    await page.getByRole('searchbox', { name: 'Search formulas' }).fill('cone');
    const toggle = page.getByRole('button', { name: 'Fill in Volume of a cone' });
    assert.equal(await page.locator('.formula-toggle').count(), 1, 'one formula matches "cone"');
    await toggle.click();
    assert.equal(await toggle.getAttribute('aria-expanded'), 'true');

    const boxes = page.locator('.formula-input input');
    await boxes.nth(0).fill('3');
    await boxes.nth(1).fill('4');
    const result = page.locator('.formula-result');
    await result.locator('.result-math[data-text="12pi"]').waitFor({ timeout: 10_000 });
    assert.match(await result.locator('.formula-decimal').textContent(), /≈ 37\.699/);

    // The number format of the worksheet decides: decimal shows the value alone.
    await openTab(page, 'Expressions');
    await page.getByRole('button', { name: 'Decimal' }).click();
    await openTab(page, 'Formulas');
    await page.getByRole('searchbox', { name: 'Search formulas' }).fill('cone');
    await page.getByRole('button', { name: 'Fill in Volume of a cone' }).click();
    await page.locator('.formula-input input').nth(0).fill('3');
    await page.locator('.formula-input input').nth(1).fill('4');
    await page.locator('.formula-result .formula-value', { hasText: '37.6991118431' }).waitFor({ timeout: 10_000 });
    assert.equal(await page.locator('.formula-result .result-math').count(), 0);
    // A cleared box goes back to the default (h = 5).
    await page.locator('.formula-input input').nth(1).fill('');
    await page.locator('.formula-result .formula-value', { hasText: '47.1238898038' }).waitFor({ timeout: 10_000 });
    await page.locator('.formula-input input').nth(1).fill('4');

    await page.getByRole('button', { name: 'Insert into the worksheet' }).click();
    await page
      .locator('.notice-text', { hasText: 'Volume of a cone added. Change its values on the sliders.' })
      .waitFor();
    assert.equal(
      await page.getByRole('tab', { name: 'Expressions', exact: true }).getAttribute('aria-selected'),
      'true',
    );
    assert.deepEqual(await fieldValues(page), ['let r = 3', 'let h = 4', 'let V = pi r^2 h/3']);
    await page.getByRole('slider', { name: 'r slider' }).waitFor();
    await page.getByRole('slider', { name: 'h slider' }).waitFor();

    // Inserted again, the names already in the worksheet move aside.
    await openTab(page, 'Formulas');
    assert.equal(await page.locator('section[aria-label="Recently used"] .formula-toggle').count(), 1);
    await page
      .locator('section[aria-label="Recently used"]')
      .getByRole('button', { name: 'Fill in Volume of a cone' })
      .click();
    await page.getByRole('button', { name: 'Insert into the worksheet' }).click();
    await page.waitForFunction(() => document.querySelectorAll('.line-field').length === 6);
    assert.deepEqual((await fieldValues(page)).slice(3), ['let r_2 = 2', 'let h_2 = 5', 'let V_2 = pi r_2^2 h_2/3']);

    // A favorite leaves the recent section and is still there after a reload.
    await openTab(page, 'Formulas');
    const star = page
      .locator('section[aria-label="Recently used"]')
      .getByRole('button', { name: 'Favorite: Volume of a cone' });
    assert.equal(await star.getAttribute('aria-pressed'), 'false');
    await star.click();
    assert.equal(await page.locator('section[aria-label="Recently used"]').count(), 0);
    await page.reload();
    await page.locator('math-field[aria-label="Line 1"]').waitFor({ timeout: 30_000 });
    await openTab(page, 'Formulas');
    const favorites = page.locator('section[aria-label="Favorites"]');
    await favorites.getByRole('button', { name: 'Fill in Volume of a cone' }).waitFor();
    assert.equal(
      await favorites.getByRole('button', { name: 'Favorite: Volume of a cone' }).getAttribute('aria-pressed'),
      'true',
    );

    // The subject chips filter; the function reference lists its topics.
    await page.getByRole('button', { name: 'Physics', exact: true }).click();
    assert.match(await page.locator('section[aria-label="Physics"] h3').textContent(), /Physics\s*12/);
    await page.getByRole('button', { name: 'Function reference' }).click();
    assert.equal(await page.locator('.reference-group').count(), 14);
    await page.locator('.reference-item code', { hasText: 'integrate(f, x)  integrate(f, x, a, b)' }).waitFor();
    assert.deepEqual(errors, []);
  });

  it('solves the quadratic through the symbolic engine and reports a bad input against it', async () => {
    const { page, errors } = env.browser;
    await start(page, `${env.app.url}/`);
    await openTab(page, 'Formulas');
    await page.getByRole('button', { name: 'Fill in Quadratic formula' }).click();
    await page.locator('.formula-result .result-math[data-text="x = 2, x = 3"]').waitFor({ timeout: 90_000 });
    await openTab(page, 'Formulas');
    await page.getByRole('button', { name: 'Fill in Discriminant' }).click();
    await page.locator('.formula-input input').nth(0).fill('q');
    await page.locator('.formula-result .error', { hasText: 'a: q is not defined' }).waitFor({ timeout: 10_000 });
    assert.deepEqual(errors, []);
  });

  it('reaches the tabs, the search, a formula and its inputs from the keyboard', async () => {
    const { page, errors } = env.browser;
    await start(page, `${env.app.url}/`);
    // A press on the tab bar, so that no field taking the focus as it loads can catch the keys.
    await page.getByRole('tab', { name: 'Expressions', exact: true }).click();
    for (let i = 0; i < 3; i++) await page.keyboard.press('ArrowRight');
    const focused = () =>
      page.evaluate(() => document.activeElement?.getAttribute('aria-label') ?? document.activeElement?.id ?? '');
    assert.equal(await focused(), 'panel-tab-functions');
    // The panel's code is fetched the first time its tab opens; until then Tab would go past it.
    await page.getByRole('searchbox', { name: 'Search formulas' }).waitFor();
    assert.equal(await focused(), 'panel-tab-functions');
    // Past the two view buttons to the search box.
    for (let i = 0; i < 3; i++) await page.keyboard.press('Tab');
    assert.equal(await focused(), 'Search formulas');
    await page.keyboard.type('ohm');
    for (let i = 0; i < 12 && (await focused()) !== "Fill in Ohm's law"; i++) await page.keyboard.press('Tab');
    assert.equal(await focused(), "Fill in Ohm's law");
    await page.keyboard.press('Enter');
    await page.keyboard.press('Tab');
    assert.equal(await focused(), "Favorite: Ohm's law");
    await page.keyboard.press('Tab');
    await page.keyboard.press('Control+a');
    await page.keyboard.type('3');
    await page.locator('.formula-result .formula-value', { hasText: '15 V' }).waitFor({ timeout: 10_000 });
    assert.deepEqual(errors, []);
  });

  it('adds a lesson’s examples, marks it done and opens the next lesson, in English and Korean', async () => {
    const { page, errors } = env.browser;
    await start(page, `${env.app.url}/`);
    await page.evaluate(() => localStorage.removeItem('vellumo.tutorial.done'));
    await page.reload();
    await page.locator('math-field[aria-label="Line 1"]').waitFor({ timeout: 30_000 });
    const before = (await fieldValues(page)).filter((t) => t.trim() !== '');

    await openTab(page, 'Tutorial');
    await page.locator('.tutorial-progress', { hasText: '0 of 7 done' }).waitFor();
    const graphs = page.getByRole('button', { name: /Graphs/ });
    await graphs.click();
    assert.equal(await graphs.getAttribute('aria-expanded'), 'true');
    assert.equal(await page.getByRole('button', { name: /Typing math/ }).getAttribute('aria-expanded'), 'false');
    await page.locator('#lesson-graphs').getByRole('button', { name: 'Try it' }).first().click();
    await page.locator('.notice-text', { hasText: 'Graphs added.' }).waitFor();
    assert.deepEqual((await fieldValues(page)).slice(before.length), [
      'y = x^2 - 2x',
      'x^2 + y^2 = 9',
      'y < sin(x)',
      'r = 1 + cos(θ)',
    ]);

    await openTab(page, 'Tutorial');
    assert.equal(
      await page.getByRole('button', { name: /Graphs/ }).getAttribute('aria-expanded'),
      'true',
      'the open lesson is remembered',
    );
    await page.getByRole('button', { name: 'Mark as done' }).click();
    assert.equal(await page.getByRole('button', { name: /Exact answers/ }).getAttribute('aria-expanded'), 'true');
    await page.locator('.tutorial-progress', { hasText: '1 of 7 done' }).waitFor();
    assert.match(await page.locator('#lesson-head-graphs').textContent(), /^✓Graphs/);

    // The tool buttons switch the tool.
    await page.getByRole('button', { name: /Calculator, Geometry, Study/ }).click();
    await page.getByRole('button', { name: 'Open Geometry' }).click();
    assert.equal(await page.locator('.tool-geo').isVisible(), true);
    await page.getByRole('button', { name: 'Graph', exact: true }).click();

    // Korean: the same lessons, progress kept on the device.
    await page.getByRole('button', { name: 'Switch to Korean' }).click();
    await page.getByRole('tab', { name: '길잡이' }).click();
    await page.locator('.tutorial-progress', { hasText: '7개 중 1개 완료' }).waitFor();
    await page.getByRole('button', { name: /이름과 함수/ }).click();
    await page.locator('#lesson-names').getByRole('button', { name: '해 보기' }).first().click();
    await page.locator('.notice-text', { hasText: '이름과 함수을(를) 넣었습니다.' }).waitFor();
    await page.getByRole('tab', { name: '길잡이' }).click();
    await page.getByRole('button', { name: '완료로 표시' }).click();
    assert.equal(await page.getByRole('button', { name: /표와 회귀/ }).getAttribute('aria-expanded'), 'true');
    await page.getByRole('button', { name: '처음부터' }).click();
    await page.locator('.tutorial-progress', { hasText: '7개 중 0개 완료' }).waitFor();

    // Korean formulas: a Korean search word and the typeset result.
    await page.getByRole('tab', { name: '공식' }).click();
    await page.getByRole('searchbox', { name: '공식 찾기' }).fill('속력');
    await page.getByRole('button', { name: '파동의 속력 값 넣기' }).click();
    await page.locator('.formula-result', { hasText: 'm/s' }).waitFor({ timeout: 10_000 });
    assert.deepEqual(errors, []);
  });
});
