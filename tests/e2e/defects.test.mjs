// Faults found by using the Graph tool, each checked in Chromium under the app's policy: the side
// panel's list scrolls under fixed tabs and bar, matrices and fractions are typeset as results,
// the points of interest fold away, templates can be undone from their notice, Ctrl+S answers,
// the empty graph's examples keep off the axes, engine errors speak Korean, and a line holds at
// most 4000 characters however it was typed.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { appInBrowser } from './helpers.mjs';

const field = (page, n) => page.getByLabel(`Line ${n}`, { exact: true }).first();
const row = (page, n) => page.locator('.line-row').nth(n - 1);
const noticeText = (page) => page.locator('.notice-text');

/** Starts the app on these lines (and language), with nothing else stored. */
async function startWith(page, url, sources, lang = 'en') {
  await page.goto(`${url}/seed`);
  await page.evaluate(
    ([lines, lang]) => {
      localStorage.clear();
      const state = {
        lines: lines.map((source, i) => ({ id: `d${String(i).padStart(7, '0')}`, source })),
        history: [],
        lang,
      };
      localStorage.setItem('calculator.v1', JSON.stringify(state));
    },
    [sources, lang],
  );
  await page.goto(`${url}/`);
  await page.locator('.line-field').first().waitFor({ timeout: 30_000 });
  await page.locator('#splash').waitFor({ state: 'detached', timeout: 10_000 });
  await page.waitForFunction(() => document.querySelector('.graph-canvas')?.width > 0);
}

const box = (page, selector) => page.locator(selector).first().boundingBox();

/** Clicks the graph at a world point of the default view (centre 0, 0; 40 px per unit). */
async function clickGraph(page, x, y) {
  const stage = await box(page, '.graph-canvas-box');
  await page.mouse.click(stage.x + stage.width / 2 + x * 40, stage.y + stage.height / 2 - y * 40);
}

describe('defects found in use', () => {
  const env = appInBrowser(before, after);

  it('scrolls only the list of a long worksheet: the tabs and the bar stay, no row shows above the bar', async () => {
    const { page, errors } = env.browser;
    await startWith(
      page,
      env.app.url,
      Array.from({ length: 30 }, (_, i) => `${i + 1} + 1`),
    );
    assert.equal(await page.locator('.line-row').count(), 30);
    const tabs = await box(page, '.panel-tabs');
    const bar = await box(page, '.worksheet-bar');

    // The wheel over the list scrolls it to the end; the panel itself does not move.
    await page.locator('.line-row').nth(3).hover();
    for (let i = 0; i < 12; i++) await page.mouse.wheel(0, 600);
    await page.waitForFunction(() => {
      const list = document.querySelector('.worksheet-scroll');
      return list && list.scrollTop > 0 && list.scrollTop + list.clientHeight >= list.scrollHeight - 2;
    });
    await row(page, 30).waitFor({ state: 'visible' });
    assert.deepEqual(await box(page, '.panel-tabs'), tabs);
    assert.deepEqual(await box(page, '.worksheet-bar'), bar);
    assert.equal(await page.locator('.side-panel').evaluate((el) => el.scrollTop), 0);

    // What is drawn where the tabs and the bar are is the tabs and the bar, never a row.
    const drawn = await page.evaluate(
      ([t, b]) =>
        [
          [t.x + 8, t.y + t.height / 2],
          [b.x + b.width - 8, b.y + 4],
          [b.x + b.width - 8, b.y + b.height - 2],
        ].map(([x, y]) => {
          const el = document.elementFromPoint(x, y);
          return el?.closest('.line-row')
            ? 'row'
            : el?.closest('.panel-tabs')
              ? 'tabs'
              : el?.closest('.worksheet-bar')
                ? 'bar'
                : el?.className;
        }),
      [tabs, bar],
    );
    assert.deepEqual(drawn, ['tabs', 'bar', 'bar']);
    const firstShown = await page.evaluate((barBottom) => {
      const list = document.querySelector('.worksheet-scroll').getBoundingClientRect();
      return list.top >= barBottom - 1;
    }, bar.y + bar.height);
    assert.ok(firstShown, 'the scrolling list starts under the bar');
    assert.deepEqual(errors, []);
  });

  it('typesets a matrix result in brackets and an exact fraction at full size', async () => {
    const { page, errors } = env.browser;
    await startWith(page, env.app.url, ['[[1, 2], [3, 4]]', 'inv([[1, 2], [3, 4]])', 'sin(pi/3)']);
    const matrix = row(page, 1).locator('.result-matrix');
    await matrix.waitFor({ timeout: 10_000 });
    // Brackets: each side has a top and a bottom tick, which a determinant's bars lack.
    const sides = await matrix.evaluate((el) =>
      ['::before', '::after'].map((side) => {
        const s = getComputedStyle(el, side);
        return [s.borderTopWidth, s.borderBottomWidth, s.content].join(' ');
      }),
    );
    assert.ok(
      sides.every((side) => /^[1-9][.\d]*px [1-9][.\d]*px ""$/.test(side)),
      sides.join(', '),
    );
    assert.equal(
      await row(page, 1)
        .locator('.matrix-grid')
        .evaluate((el) => getComputedStyle(el).borderLeftWidth),
      '0px',
    );

    // A fraction in a result (√3/2) is set at the size of the root in it: no script-size numerator.
    const exact = row(page, 3).locator('.result-math');
    await exact.locator('.mfrac .sqrt').first().waitFor({ timeout: 10_000 });
    assert.equal(await exact.locator('.mfrac .sizing.reset-size6.size3').count(), 0);
    // The fractions inside a matrix result are set the same way.
    await row(page, 2).locator('.result-matrix .mfrac').first().waitFor({ timeout: 10_000 });
    assert.equal(await row(page, 2).locator('.result-matrix .mfrac .sizing.reset-size6.size3').count(), 0);
    assert.deepEqual(errors, []);
  });

  it('folds the points of interest away, keeps the choice, and keeps the animation controls in reach', async () => {
    const { page, errors } = env.browser;
    await startWith(page, env.app.url, ['let a = 3', 'y = a sin(x)', 'y = x/4']);
    // The top of a wave selects the sine; a point of the line alone selects the line.
    const sine = () => clickGraph(page, Math.PI / 2, 3);
    await sine();
    const info = page.locator('.graph-info');
    const list = info.locator('.graph-poi-list');
    await list.waitFor({ timeout: 10_000 });
    const count = await list.locator('.graph-poi').count();
    assert.ok(count >= 10, `${count} points`);

    // Bounded: the list scrolls inside the panel, and the panel covers less than half the stage.
    const stage = await box(page, '.graph-stage');
    const panel = await info.boundingBox();
    assert.ok(panel.height <= stage.height * 0.45 + 1, `panel ${panel.height} of ${stage.height}`);
    // It also holds the explain toggle and the animation's GIF and Video buttons.
    assert.ok(
      panel.width * panel.height < (stage.width * stage.height) / 6,
      'the panel covers under a sixth of the stage',
    );
    assert.ok(await list.evaluate((el) => el.scrollHeight > el.clientHeight), 'the points scroll inside the panel');
    const animation = info.locator('.graph-info-animation');
    await animation.waitFor();
    const inside = async (locator) => {
      const b = await locator.boundingBox();
      const p = await info.boundingBox();
      return b && b.height > 0 && b.y >= p.y - 1 && b.y + b.height <= p.y + p.height + 1;
    };
    assert.ok(await inside(animation), 'the animation controls show under the open list');

    // The toggle has a name that says what it does; folding keeps the animation controls.
    await info.getByRole('button', { name: 'Hide the points' }).click();
    assert.equal(await list.count(), 0);
    const show = info.getByRole('button', { name: `Show the points (${count})` });
    assert.equal(await show.getAttribute('aria-expanded'), 'false');
    assert.ok(await inside(animation));
    assert.match(await animation.textContent(), /^Animationa/);

    // Another line selected and this one again: still folded.
    await clickGraph(page, -8, -2);
    await info.getByRole('button', { name: /Show the points/ }).waitFor();
    await sine();
    await show.waitFor();
    assert.equal(await list.count(), 0);
    await show.click();
    await list.waitFor();
    assert.deepEqual(errors, []);
  });

  it('offers the replaced worksheet back after a template', async () => {
    const { page, errors } = env.browser;
    await startWith(page, env.app.url, ['let b = 7', 'b^2']);
    await page.getByRole('tab', { name: 'History' }).click();
    await page.getByRole('button', { name: 'Graph options' }).click();
    await page.getByRole('button', { name: 'Templates' }).click();
    await page
      .getByRole('option', { name: /Tangent line/ })
      .or(page.getByRole('menuitem', { name: /Tangent line/ }))
      .first()
      .click();
    await noticeText(page).waitFor({ timeout: 5000 });
    assert.match(
      await noticeText(page).textContent(),
      /^Started from the Tangent line template\. Change its numbers with the sliders\.$/,
    );
    const texts = () => page.locator('.line-field').evaluateAll((els) => els.map((el) => el.dataset.text));
    assert.equal((await texts())[0], 'let f(x) = x^3 - 3x');
    assert.equal(
      await page.getByRole('tab', { name: 'Expressions' }).getAttribute('aria-selected'),
      'true',
      'the lines tab comes to the front',
    );

    await page.getByRole('button', { name: 'Bring back my worksheet' }).click();
    await page.waitForFunction(() => document.querySelectorAll('.line-field').length === 2);
    assert.deepEqual(await texts(), ['let b = 7', 'b^2']);
    assert.equal(await noticeText(page).count(), 0, 'the action closes the notice');
    await row(page, 2).locator('.line-result').getByText('49', { exact: true }).waitFor({ timeout: 10_000 });
    assert.deepEqual(errors, []);
  });

  it('answers Ctrl+S by saving the project', async () => {
    const { page, errors } = env.browser;
    await startWith(page, env.app.url, ['1 + 1']);
    await field(page, 1).click();
    const stageBefore = await page.locator('.graph-canvas-box').boundingBox();
    await page.keyboard.press('Control+s');
    await noticeText(page).waitFor({ timeout: 5000 });
    assert.equal(await noticeText(page).textContent(), 'Saved “Untitled”');
    // A notice floats over the app: nothing under it moves or changes size (the graph would
    // otherwise be measured and drawn again at another height).
    assert.deepEqual(await page.locator('.graph-canvas-box').boundingBox(), stageBefore);
    assert.deepEqual(errors, []);
  });

  it('places the examples of an empty graph clear of both axes', async () => {
    const { page, errors } = env.browser;
    for (const size of [
      { width: 1280, height: 800 },
      { width: 900, height: 640 },
    ]) {
      await page.setViewportSize(size);
      await startWith(page, env.app.url, ['']);
      const stage = await box(page, '.graph-canvas-box');
      // The default view is centred on the origin.
      const axisX = stage.x + stage.width / 2;
      const axisY = stage.y + stage.height / 2;
      const chips = await page
        .locator('.graph-examples button')
        .evaluateAll((els) => els.map((el) => el.getBoundingClientRect().toJSON()));
      assert.equal(chips.length, 6);
      for (const c of chips) {
        assert.ok(
          c.right < axisX - 8 || c.left > axisX + 8,
          `a chip at ${c.left}–${c.right} crosses the y-axis at ${axisX}`,
        );
        assert.ok(
          c.bottom < axisY - 8 || c.top > axisY + 8,
          `a chip at ${c.top}–${c.bottom} crosses the x-axis at ${axisY}`,
        );
        assert.ok(
          c.left >= stage.x && c.right <= stage.x + stage.width && c.bottom <= stage.y + stage.height,
          'inside the stage',
        );
      }
    }
    await page.setViewportSize({ width: 1280, height: 800 });
    assert.deepEqual(errors, []);
  });

  it('says engine errors in Korean in the Korean interface', async () => {
    const { page, errors } = env.browser;
    await startWith(
      page,
      env.app.url,
      ['[[1, 2], [3, 4]] / [[1, 2], [3, 4]]', 'det([1, 2])', 'f(1, 2) + 1', 'let f(x) = x'],
      'ko',
    );
    const result = (n) => row(page, n).locator('.line-result');
    await result(1).getByText('행렬은 나눌 수 없습니다. inv(B)를 쓰세요').waitFor({ timeout: 10_000 });
    await result(2).getByText('det에는 1×2이(가) 아니라 정사각행렬이 필요합니다').waitFor();
    await result(3).getByText('f에는 인수가 1개 필요한데 2개를 받았습니다').waitFor();
    const shown = await page.locator('.line-result').allTextContents();
    assert.ok(
      shown.every((text) => !/[A-Za-z]{4,}/.test(text.replace(/inv\(B\)|det/g, ''))),
      shown.join(' | '),
    );
    assert.deepEqual(errors, []);
  });

  it('holds a typed or pasted line to 4000 characters and says so', async () => {
    const { page, errors } = env.browser;
    await startWith(page, env.app.url, ['']);
    await field(page, 1).click();
    await page.keyboard.insertText('1+'.repeat(2100) + '1');
    await noticeText(page).waitFor({ timeout: 10_000 });
    assert.equal(await noticeText(page).textContent(), 'A line holds at most 4000 characters; the rest was left out.');
    // The field then shows the kept text (which it may tidy, as a dangling "+" at the cut).
    await page.waitForFunction(() => {
      const kept = JSON.parse(localStorage.getItem('calculator.v1')).lines[0].source;
      return kept.length > 3900 && kept.length <= 4000 && document.querySelector('.line-field').dataset.text === kept;
    });
    assert.deepEqual(errors, []);
  });
});
