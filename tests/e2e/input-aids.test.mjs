// The input aids in Chromium under the app's policy: words become a line, a
// drawn fraction and a photo of a printed line are read on the device, and no
// request leaves the page while drawing or reading a photo.
import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, it } from 'node:test';
import { appInBrowser } from './helpers.mjs';

const lineField = (page, n) => page.locator(`.line-field[aria-label="Line ${n}"]`);
const lineTexts = (page) =>
  page.locator('.line-list .line-field').evaluateAll((els) => els.map((el) => el.dataset.text ?? el.value));
const resultText = (page) =>
  page.locator('.ink-result-field .line-field').evaluate((el) => el.dataset.text ?? el.value);

async function waitForResult(page, want) {
  await page
    .waitForFunction(
      (text) => {
        const el = document.querySelector('.ink-result-field .line-field');
        return (el?.dataset.text ?? el?.value) === text;
      },
      want,
      { timeout: 10_000 },
    )
    .catch(async () => assert.equal(await resultText(page), want));
}

/** Every request the page makes from now on (the app's own files included). */
function recordRequests(page) {
  const seen = [];
  const listener = (request) => seen.push(`${request.method()} ${request.url()}`);
  page.on('request', listener);
  return () => {
    page.off('request', listener);
    return seen;
  };
}

async function openPanel(page) {
  await page.getByRole('button', { name: 'Draw or use a photo' }).click();
  await page.locator('.ink-panel').waitFor({ timeout: 10_000 });
}

/**
 * A PNG of a printed line drawn by the page in the interface font: x², +, 3x, =, then `last`;
 * with where its "=" begins.
 */
function printedLine(options) {
  return (async ({ dark, last }) => {
    const c = document.createElement('canvas');
    c.width = 900;
    c.height = 260;
    const g = c.getContext('2d');
    g.fillStyle = dark ? '#1c2420' : '#f4f4f0';
    g.fillRect(0, 0, c.width, c.height);
    g.fillStyle = dark ? '#f0f0f0' : '#111';
    const big = '500 110px "IBM Plex Sans"';
    const small = '500 60px "IBM Plex Sans"';
    await document.fonts.load(big);
    let x = 40;
    const put = (s, font, dy = 0, gap = 18) => {
      g.font = font;
      g.fillText(s, x, 180 + dy);
      x += g.measureText(s).width + gap;
    };
    put('x', big, 0, 8);
    put('2', small, -62);
    put('+', big);
    put('3', big, 0, 4);
    put('x', big);
    const eqX = x;
    put('=', big);
    put(last, big);
    return { png: c.toDataURL('image/png'), eqX };
  })(options);
}

async function choosePhoto(page, name, buffer, mimeType = 'image/png') {
  await page.locator('.ink-choose input[type=file]').setInputFiles({ name, mimeType, buffer });
}

describe('input aids', () => {
  const env = appInBrowser(before, after);
  beforeEach(async () => {
    const { page } = env.browser;
    await page.goto(`${env.app.url}/seed`);
    await page.evaluate(() => localStorage.clear());
    await page.goto(`${env.app.url}/`);
    await lineField(page, 1).waitFor({ timeout: 30_000 });
    await page.locator('#splash').waitFor({ state: 'detached', timeout: 10_000 });
  });

  it('reads typed words in both languages and adds the line', async () => {
    const { page } = env.browser;
    const words = page.locator('#words-input');
    const add = page.locator('.words-field button');
    // Blank: no preview, nothing to add.
    assert.equal(await page.locator('.words-preview').count(), 0);
    assert.equal(await add.isDisabled(), true);
    await words.fill('plus plus');
    await page.locator('.words-unreadable').waitFor();
    assert.match(await page.locator('.words-unreadable').innerText(), /^Couldn’t read that as math yet\./);
    assert.equal(await add.isDisabled(), true);
    await words.fill('integral of x squared from 0 to 2');
    await page.locator('.words-math').waitFor();
    assert.match(await page.locator('.words-preview').innerText(), /^Reads as/);
    assert.equal(await page.locator('.words-math').getAttribute('data-text'), 'integrate(x^2, x, 0, 2)');
    await words.press('Enter');
    assert.deepEqual(await lineTexts(page), ['integrate(x^2, x, 0, 2)']);
    assert.equal(await words.inputValue(), '');
    await words.fill('x^2-5x+6=0 풀어');
    await add.click();
    assert.deepEqual(await lineTexts(page), ['integrate(x^2, x, 0, 2)', 'solve(x^2 - 5x + 6 = 0, x)']);
    assert.deepEqual(env.browser.errors, []);
  });

  it('reads a drawn fraction, follows undo and clear, and adds it without any request', async () => {
    const { page } = env.browser;
    await openPanel(page);
    const pad = page.locator('.ink-pad');
    await pad.scrollIntoViewIfNeeded();
    const box = await pad.boundingBox();
    const status = page.locator('#ink-status');
    assert.equal(await status.innerText(), 'Nothing recognised yet.');
    const undo = page.getByRole('button', { name: 'Undo stroke' });
    assert.equal(await undo.isDisabled(), true);
    const stop = recordRequests(page);
    const stroke = async (points) => {
      await page.mouse.move(box.x + points[0][0], box.y + points[0][1]);
      await page.mouse.down();
      for (const [x, y] of points.slice(1)) await page.mouse.move(box.x + x, box.y + y, { steps: 4 });
      await page.mouse.up();
    };
    await stroke([
      [60, 20],
      [60, 60],
    ]);
    await stroke([
      [30, 75],
      [100, 75],
    ]);
    await stroke([
      [45, 95],
      [55, 88],
      [70, 88],
      [78, 96],
      [45, 135],
      [82, 135],
    ]);
    await waitForResult(page, '1/2');
    assert.equal(await status.innerText(), 'Check it and fix anything misread, then add it.');
    assert.deepEqual(stop(), [], 'drawing and reading made no request');
    // Without the "2" the bar has nothing under it.
    await undo.click();
    await page.waitForFunction(() => document.querySelector('.ink-result-field .line-field')?.dataset.text !== '1/2');
    await stroke([
      [45, 95],
      [55, 88],
      [70, 88],
      [78, 96],
      [45, 135],
      [82, 135],
    ]);
    await waitForResult(page, '1/2');
    await page.getByRole('button', { name: 'Add as a line' }).last().click();
    assert.deepEqual(await lineTexts(page), ['1/2']);
    await page.getByRole('button', { name: 'Clear' }).click();
    await waitForResult(page, '');
    assert.equal(await status.innerText(), 'Nothing recognised yet.');
    assert.equal(await undo.isDisabled(), true);
    assert.deepEqual(env.browser.errors, []);
  });

  it('reads a photo of a printed line, dark or light, without any request', async () => {
    const { page } = env.browser;
    await openPanel(page);
    await page.getByRole('button', { name: 'Photo', exact: true }).click();
    await page.locator('.ink-photo[data-ready]').waitFor({ timeout: 20_000 });
    // Chalk on a board is read as well as ink on paper.
    for (const [dark, last] of [
      [false, '1'],
      [true, '2'],
    ]) {
      const { png } = await page.evaluate(printedLine, { dark, last });
      const stop = recordRequests(page);
      await choosePhoto(page, dark ? 'board.png' : 'line.png', Buffer.from(png.split(',')[1], 'base64'));
      await waitForResult(page, `x^2 + 3x = ${last}`);
      assert.deepEqual(stop(), [], 'reading the photo made no request');
    }
    await page.getByRole('button', { name: 'Add as a line' }).last().click();
    assert.deepEqual(await lineTexts(page), ['x^2 + 3x = 2']);
    assert.deepEqual(env.browser.errors, []);
  });

  it('reads only a dragged part of the photo, and says so when a file is not a picture', async () => {
    const { page } = env.browser;
    await openPanel(page);
    await page.getByRole('button', { name: 'Photo', exact: true }).click();
    await page.locator('.ink-photo[data-ready]').waitFor({ timeout: 20_000 });
    const { png, eqX } = await page.evaluate(printedLine, { dark: false, last: '1' });
    await choosePhoto(page, 'line.png', Buffer.from(png.split(',')[1], 'base64'));
    await waitForResult(page, 'x^2 + 3x = 1');
    // Drag over the right-hand "= 1" only (the photo is 900 px wide).
    const preview = page.locator('.ink-preview');
    const box = await preview.boundingBox();
    const scale = box.width / 900;
    await page.mouse.move(box.x + (eqX - 6) * scale, box.y + 20 * scale);
    await page.mouse.down();
    await page.mouse.move(box.x + 890 * scale, box.y + 240 * scale, { steps: 5 });
    await page.mouse.up();
    await waitForResult(page, '=1');
    assert.equal(
      await page.locator('#ink-status').innerText(),
      'This doesn’t read as math yet. Fix it in the field above before adding.',
    );
    assert.equal(await page.getByRole('button', { name: 'Add as a line' }).last().isDisabled(), true);
    // A tap is not a selection: the whole photo is read again.
    await page.mouse.click(box.x + 100 * scale, box.y + 100 * scale);
    await waitForResult(page, 'x^2 + 3x = 1');
    // A one-pixel picture holds nothing to read.
    const dot = await page.evaluate(() => {
      const c = document.createElement('canvas');
      c.width = 1;
      c.height = 1;
      return c.toDataURL('image/png');
    });
    await choosePhoto(page, 'dot.png', Buffer.from(dot.split(',')[1], 'base64'));
    await waitForResult(page, '');
    assert.equal(await page.locator('#ink-status').innerText(), 'Nothing recognised yet.');
    // An SVG picture is read as well: a bar and a plus.
    const svg =
      '<svg xmlns="http://www.w3.org/2000/svg" width="300" height="120"><rect width="300" height="120" fill="#fff"/>' +
      '<rect x="20" y="55" width="70" height="10"/><rect x="150" y="55" width="70" height="10"/>' +
      '<rect x="180" y="25" width="10" height="70"/></svg>';
    await choosePhoto(page, 'signs.svg', Buffer.from(svg), 'image/svg+xml');
    await waitForResult(page, '-+');
    await choosePhoto(page, 'notes.png', Buffer.from('not a picture at all'));
    await page.getByText('That file couldn’t be opened as a picture.').waitFor({ timeout: 5_000 });
    assert.deepEqual(env.browser.errors, []);
  });
});
