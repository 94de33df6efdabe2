// The application shell in Chromium under the app's policy, driven as a person would: by the
// accessible names of its controls. Language, theme, settings, side panel tabs, tool switching,
// the undo keys and a refused local store.
import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, it } from 'node:test';
import { openBrowser, serveApp } from './helpers.mjs';

const fields = (page) => page.locator('.line-field');
const texts = (page) => fields(page).evaluateAll((els) => els.map((el) => el.dataset.text ?? el.value));
const result = (page, n) =>
  page
    .locator('.line-row')
    .nth(n - 1)
    .locator('.line-result');
const stored = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('calculator.v1')));

async function start(page, url, state = null) {
  await page.goto(`${url}/seed-the-store`);
  await page.evaluate((value) => {
    localStorage.clear();
    if (value !== null) localStorage.setItem('calculator.v1', JSON.stringify(value));
  }, state);
  await page.goto(`${url}/`);
  await ready(page);
}

/** The interface is drawn, the typeset line fields have replaced their stand-ins and the splash has gone. */
async function ready(page) {
  await page.locator('math-field.line-field').first().waitFor({ timeout: 30_000 });
  await page.locator('#splash').waitFor({ state: 'detached', timeout: 10_000 });
}

async function typeInto(page, n, text) {
  await fields(page)
    .nth(n - 1)
    .click();
  // The math field takes the focus a moment after the click, as a person never notices.
  await page.waitForFunction((i) => document.activeElement === document.querySelectorAll('.line-field')[i], n - 1);
  await page.keyboard.type(text);
}

/** Shell texts that must all be gone once the interface is in Korean. */
const ENGLISH = [
  'Graph',
  'Calculator',
  'Geometry',
  'Study',
  'Projects',
  'Expressions',
  'Names',
  'History',
  'New line',
  'Switch to Korean',
  'Theme: ',
  'Show keypad',
  'Settings',
];

describe('shell', () => {
  let app;
  let browser;
  before(async () => {
    app = await serveApp();
    browser = await openBrowser({ locale: 'en-US', colorScheme: 'light' });
  });
  after(async () => {
    await browser.close();
    await app.close();
  });
  beforeEach(() => browser.errors.splice(0));

  it('switches every shell text and the title to Korean at once and keeps it over a reload', async () => {
    const { page, errors } = browser;
    await start(page, app.url);
    assert.equal(await page.title(), 'Vellumo: graphs, exact math and geometry');
    const language = page.getByRole('button', { name: 'Switch to Korean' });
    assert.equal((await language.textContent()).trim(), '한국어');
    await language.click();
    assert.deepEqual(await page.evaluate(() => [document.documentElement.lang, document.title]), [
      'ko',
      'Vellumo: 그래프, 정확한 계산, 기하',
    ]);

    const check = async () => {
      const tools = page.getByRole('group', { name: '도구', exact: true });
      assert.deepEqual(await tools.getByRole('button').allTextContents(), [
        '그래프',
        '계산기',
        '기하',
        '학습',
        '프로젝트',
      ]);
      assert.deepEqual(
        (await page.getByRole('tab').allTextContents()).map((t) => t.trim()),
        ['수식', '이름', '기록', '공식', '길잡이'],
      );
      for (const name of ['영어로 바꾸기', '테마: 시스템 설정 따르기', '키패드 보기', '설정', '새 줄']) {
        assert.equal(await page.getByRole('button', { name, exact: true }).count(), 1, name);
      }
      const shown = await page.evaluate(() =>
        [document.querySelector('.top-bar').innerText, document.querySelector('.side-panel').innerText].join('\n'),
      );
      for (const text of ENGLISH) assert.ok(!shown.includes(text), `"${text}" is still shown`);
      const names = await page
        .locator('.top-bar [aria-label], .panel-tabs [aria-label]')
        .evaluateAll((els) => els.map((el) => el.getAttribute('aria-label')));
      for (const text of ENGLISH) assert.ok(!names.some((n) => n.includes(text)), `"${text}" is still a name`);
    };
    await check();
    await page.reload();
    await ready(page);
    assert.equal(await page.title(), 'Vellumo: 그래프, 정확한 계산, 기하');
    await check();
    await page.getByRole('button', { name: '영어로 바꾸기' }).click();
    assert.equal(await page.title(), 'Vellumo: graphs, exact math and geometry');
    assert.equal((await stored(page)).lang, 'en');
    assert.deepEqual(errors, []);
  });

  it('cycles the theme from the top bar and keeps it over a reload', async () => {
    const { page, errors } = browser;
    await start(page, app.url);
    const look = () =>
      page.evaluate(() => [
        document.documentElement.getAttribute('data-theme'),
        getComputedStyle(document.body).backgroundColor,
      ]);
    await page.getByRole('button', { name: 'Theme: Match system' }).click();
    assert.deepEqual(await look(), ['light', 'rgb(255, 255, 255)']);
    await page.getByRole('button', { name: 'Theme: Light' }).click();
    assert.deepEqual(await look(), ['dark', 'rgb(20, 23, 28)']);
    await page.reload();
    await ready(page);
    assert.deepEqual(await look(), ['dark', 'rgb(20, 23, 28)']);
    await page.getByRole('button', { name: 'Theme: Dark' }).click();
    assert.deepEqual(await look(), [null, 'rgb(255, 255, 255)']);
    await page.getByRole('button', { name: 'Theme: Match system' }).waitFor();
    assert.equal((await stored(page)).theme, 'system');
    assert.deepEqual(errors, []);
  });

  it('changes the angle unit in the settings dialog, which the results follow', async () => {
    const { page, errors } = browser;
    await start(page, app.url);
    await typeInto(page, 1, 'sin(90)');
    await result(page, 1).getByText('0.893996663601', { exact: false }).waitFor({ timeout: 10_000 });

    const opener = page.getByRole('button', { name: 'Settings', exact: true });
    await opener.click();
    const dialog = page.getByRole('dialog', { name: 'Settings' });
    await dialog.getByRole('group', { name: 'Angle unit' }).getByRole('button', { name: 'Deg' }).click();
    assert.equal(await dialog.getByRole('checkbox', { name: 'Show the keypad under the expression list' }).count(), 1);
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
    assert.equal(
      await opener.evaluate((el) => el === document.activeElement),
      true,
      'the focus is back on the settings button',
    );
    await result(page, 1).getByText('1', { exact: true }).waitFor({ timeout: 10_000 });
    // The side panel's own control shows the same choice.
    assert.equal(
      await page.locator('.worksheet').getByRole('button', { name: 'Deg' }).getAttribute('aria-pressed'),
      'true',
    );
    assert.deepEqual((await stored(page)).settings, { angle: 'deg', complex: false });

    // A click on the backdrop closes it too.
    await opener.click();
    await page.mouse.click(5, 5);
    await dialog.waitFor({ state: 'detached' });
    assert.deepEqual(errors, []);
  });

  it('lists names and answers in their tabs and brings them back to the lines', async () => {
    const { page, errors } = browser;
    await start(page, app.url);
    await typeInto(page, 1, 'let a = 2');
    await page.keyboard.press('Enter');
    await typeInto(page, 2, '2+3');
    await result(page, 2).getByText('5', { exact: true }).waitFor({ timeout: 10_000 });
    await page.keyboard.press('Enter');

    const names = page.getByRole('tab', { name: /Names/ });
    assert.equal((await names.locator('.tab-badge').textContent()).trim(), '1');
    await names.click();
    const go = page.getByRole('button', { name: 'Go to the line that defines a' });
    assert.equal((await go.textContent()).trim(), 'leta = 2');
    await go.click();
    assert.equal(await page.getByRole('tab', { name: 'Expressions' }).getAttribute('aria-selected'), 'true');
    await page.waitForFunction(() => document.activeElement?.getAttribute('aria-label') === 'Line 1');

    // Arrow keys move along the tabs and wrap.
    await page.getByRole('tab', { name: 'Expressions' }).focus();
    await page.keyboard.press('ArrowLeft');
    assert.equal(await page.evaluate(() => document.activeElement?.textContent), 'Tutorial');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowLeft');
    assert.equal(await page.evaluate(() => document.activeElement?.textContent), 'History');
    const entry = page.getByRole('button', { name: 'Insert 2 + 3 as a new line' });
    assert.equal((await entry.locator('.history-result').textContent()).trim(), '= 5');
    await entry.click();
    assert.equal(await page.getByRole('tab', { name: 'Expressions' }).getAttribute('aria-selected'), 'true');
    // The field writes its text in the calculator's own spacing.
    assert.deepEqual(await texts(page), ['let a = 2', '2 + 3', '2 + 3']);

    await page.getByRole('tab', { name: 'History' }).click();
    await page.getByRole('button', { name: 'Clear history' }).click();
    await page.getByText('Press Enter on a line and its result is kept here.').waitFor();
    assert.deepEqual((await stored(page)).history, []);
    assert.deepEqual(errors, []);
  });

  it('opens another tool and keeps the lines and their undo', async () => {
    const { page, errors } = browser;
    await start(page, app.url);
    await typeInto(page, 1, '7*6');
    await result(page, 1).getByText('42', { exact: true }).waitFor({ timeout: 10_000 });
    const tools = page.getByRole('group', { name: 'Tool', exact: true });
    await tools.getByRole('button', { name: 'Geometry' }).click();
    await page.getByLabel('Geometry canvas').first().waitFor({ timeout: 30_000 });
    assert.equal(await page.getByRole('complementary', { name: 'Worksheet' }).isVisible(), false);
    // Undo keys rest while another tool is open.
    await page.keyboard.press('Control+z');
    await tools.getByRole('button', { name: 'Graph' }).click();
    assert.deepEqual(await texts(page), ['7*6']);
    // The graph takes its size again once it is shown.
    await page.waitForFunction(() => document.querySelector('.graph-canvas')?.width > 0);
    await result(page, 1).getByText('42', { exact: true }).waitFor();
    await page.locator('.top-bar').click({ position: { x: 600, y: 10 } });
    await page.keyboard.press('Control+z');
    assert.deepEqual(await texts(page), ['']);
    assert.equal(await page.evaluate(() => localStorage.getItem('calculator.tool.v1')), 'graph');
    assert.deepEqual(errors, []);
  });

  it('undoes and redoes a burst of typing with Ctrl+Z and Ctrl+Y', async () => {
    const { page, errors } = browser;
    await start(page, app.url);
    // The field may take typed keys a moment after they were pressed: wait for each text.
    const shows = (text) =>
      page.waitForFunction((t) => document.querySelector('.line-field')?.dataset.text === t, text, { timeout: 5000 });
    await typeInto(page, 1, '12');
    await shows('12');
    await page.waitForTimeout(1100);
    await page.keyboard.type('34');
    await shows('1234');
    for (const [keys, text] of [
      ['Control+z', '12'],
      ['Control+z', ''],
      ['Control+y', '12'],
      ['Control+Shift+z', '1234'],
    ]) {
      await page.keyboard.press(keys);
      await shows(text);
    }
    assert.deepEqual(await texts(page), ['1234']);
    assert.deepEqual(errors, []);
  });

  it('leaves Ctrl+Z in a note to the note, undoes from a slider, and ignores Cmd+Y', async () => {
    const { page, errors } = browser;
    await start(page, app.url, {
      lines: [
        { id: 'a', source: '' },
        { id: 'n', source: '', note: 'hello' },
        { id: 's', source: 'k = 2' },
      ],
    });
    const shows = (text) =>
      page.waitForFunction((t) => document.querySelector('.line-field')?.dataset.text === t, text, { timeout: 5000 });
    await typeInto(page, 1, '7');
    await shows('7');
    await page.getByRole('textbox', { name: 'Note, line 2' }).click();
    await page.keyboard.press('Control+z');
    await page.waitForTimeout(300);
    assert.equal(await fields(page).first().getAttribute('data-text'), '7', 'the worksheet kept the typed 7');
    // A slider has no typing of its own: Ctrl+Z there undoes the worksheet.
    await page.getByRole('slider').first().focus();
    await page.keyboard.press('Control+z');
    await shows('');
    await fields(page).first().click();
    await page.keyboard.press('Meta+y');
    await page.waitForTimeout(300);
    assert.equal(await fields(page).first().getAttribute('data-text'), '');
    await page.keyboard.press('Control+y');
    await shows('7');
    assert.deepEqual(errors, []);
  });

  it('places the sliding indicator under the pressed tool', async () => {
    const { page } = browser;
    await start(page, app.url);
    const tools = page.getByRole('group', { name: 'Tool', exact: true });
    const under = (name) =>
      tools.evaluate((group, name) => {
        const button = [...group.querySelectorAll('button')]
          .find((b) => b.textContent === name)
          .getBoundingClientRect();
        const bar = group.querySelector('.seg-indicator').getBoundingClientRect();
        return Math.abs(button.left - bar.left) < 1.5 && Math.abs(button.width - bar.width) < 1.5;
      }, name);
    assert.equal(await under('Graph'), true);
    await tools.getByRole('button', { name: 'Study' }).click();
    await page.waitForFunction(() => !document.getAnimations().some((a) => a.playState === 'running'));
    assert.equal(await under('Study'), true);
  });
});

describe('refused local store', () => {
  let app;
  before(async () => (app = await serveApp()));
  after(() => app.close());

  const refusals = [
    [
      'writes throw',
      () => {
        Storage.prototype.setItem = () => {
          throw new DOMException('refused', 'QuotaExceededError');
        };
      },
    ],
    [
      'the store itself throws',
      () => {
        Object.defineProperty(window, 'localStorage', {
          get() {
            throw new DOMException('refused', 'SecurityError');
          },
        });
      },
    ],
  ];
  for (const [name, refuse] of refusals) {
    it(`keeps working when ${name}`, async () => {
      const browser = await openBrowser({ locale: 'en-US' });
      try {
        const { page, errors } = browser;
        await page.addInitScript(refuse);
        await page.goto(`${app.url}/`);
        await ready(page);
        await typeInto(page, 1, '2+3');
        await result(page, 1).getByText('5', { exact: true }).waitFor({ timeout: 10_000 });
        await page.getByRole('button', { name: 'Switch to Korean' }).click();
        await page.getByRole('button', { name: '테마: 시스템 설정 따르기' }).click();
        await page.getByRole('group', { name: '도구', exact: true }).getByRole('button', { name: '계산기' }).click();
        await page.locator('section.calc-tool').waitFor({ timeout: 30_000 });
        assert.equal(await page.title(), 'Vellumo: 그래프, 정확한 계산, 기하');
        assert.equal(await page.locator('.notice').count(), 0, 'nothing is reported');
        assert.deepEqual(errors, []);
      } finally {
        await browser.close();
      }
    });
  }
});
