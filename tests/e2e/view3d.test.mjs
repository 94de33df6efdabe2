// The 3D view in Chromium with software WebGL, under the app's policy: choosing
// the 3D style loads the view, the keys turn it (the pixels change), the labels
// follow the axes, an empty view offers examples, and a browser without WebGL
// gets the message instead of a blank stage.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { openBrowser, serveApp } from './helpers.mjs';

const BASE_FLAGS = [
  '--headless',
  '--no-sandbox',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];
// Software WebGL: the machine has no GPU.
const WEBGL_FLAGS = [...BASE_FLAGS, '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
const NO_WEBGL_FLAGS = [...BASE_FLAGS, '--disable-gpu', '--disable-3d-apis'];

const field = (page, n) => page.getByLabel(`Line ${n}`, { exact: true }).first();

async function freshStart(page, url) {
  await page.goto(`${url}/seed`);
  await page.evaluate(() => localStorage.clear());
  await page.goto(`${url}/`);
  await field(page, 1).waitFor({ timeout: 30_000 });
  await page.locator('#splash').waitFor({ state: 'detached', timeout: 10_000 });
}

async function typeLine(page, n, text) {
  await field(page, n).click();
  await page.keyboard.type(text);
}

async function choose3d(page) {
  await page.getByRole('button', { name: 'Graph options' }).click();
  await page.locator('#graph-options').getByRole('button', { name: '3D', exact: true }).click();
}

/** A digest of the 3D canvas's pixels (the drawing buffer is kept, so it can be read back). */
const pixels = (page) =>
  page.evaluate(() => {
    const canvas = document.querySelector('.view3d-canvas');
    return canvas ? canvas.toDataURL('image/png') : '';
  });

/** How many pixels differ from the paper colour in the middle of the 3D canvas. */
const inkedPixels = (page) =>
  page.evaluate(async () => {
    const canvas = document.querySelector('.view3d-canvas');
    const copy = document.createElement('canvas');
    copy.width = canvas.width;
    copy.height = canvas.height;
    const ctx = copy.getContext('2d');
    ctx.drawImage(canvas, 0, 0);
    const data = ctx.getImageData(0, 0, copy.width, copy.height).data;
    const [r0, g0, b0] = [data[0], data[1], data[2]];
    let n = 0;
    for (let i = 0; i < data.length; i += 4)
      if (Math.abs(data[i] - r0) + Math.abs(data[i + 1] - g0) + Math.abs(data[i + 2] - b0) > 60) n++;
    return n;
  });

async function shot(page, name) {
  const dir = process.env.VELLUMO_SHOTS;
  if (!dir) return;
  mkdirSync(dir, { recursive: true });
  await page.locator('.graph-stage').screenshot({ path: join(dir, name) });
}

describe('3D view', () => {
  let app;
  before(async () => {
    app = await serveApp();
  });
  after(async () => {
    await app?.close();
  });

  for (const scheme of ['light', 'dark']) {
    it(`draws a surface and a complex modulus and turns with the keys (${scheme})`, async () => {
      const browser = await openBrowser({
        args: WEBGL_FLAGS,
        colorScheme: scheme,
        locale: 'en-US',
        viewport: { width: 1200, height: 800 },
        acceptDownloads: true,
      });
      try {
        const { page, errors } = browser;
        await freshStart(page, app.url);
        await typeLine(page, 1, 'z = x^2 - y^2');
        await choose3d(page);
        const stage = page.getByTestId('view3d');
        await stage.waitFor({ timeout: 20_000 });
        await page.waitForFunction(() => document.querySelector('.view3d-canvas')?.width > 0);
        assert.equal(await stage.getAttribute('aria-label'), '3D graph of z = x^2 - y^2');
        const labels = await page.locator('.view3d-label').allTextContents();
        assert.deepEqual(labels.sort(), ['5', '5', 'x', 'y', 'z']);
        assert.ok((await inkedPixels(page)) > 2000, 'the surface is drawn');
        await shot(page, `view3d-surface-${scheme}.png`);

        const before = await pixels(page);
        await stage.focus();
        await page.keyboard.press('ArrowLeft');
        const turned = await pixels(page);
        assert.notEqual(turned, before, 'ArrowLeft turns the view');
        await page.keyboard.press('ArrowDown');
        assert.notEqual(await pixels(page), turned, 'ArrowDown tilts the view');
        await page.keyboard.press('0');
        assert.equal(await pixels(page), before, '0 puts the camera back');

        // The PNG is the canvas as shown, saved as graph-3d.png.
        await page.getByRole('button', { name: 'Export' }).click();
        const download = page.waitForEvent('download');
        await page.getByRole('menuitem', { name: 'PNG' }).click();
        const file = await download;
        assert.equal(file.suggestedFilename(), 'graph-3d.png');
        const bytes = readFileSync(await file.path());
        assert.equal(bytes.subarray(1, 4).toString('latin1'), 'PNG');
        assert.ok(bytes.length > 5000, 'the PNG holds the drawing');

        // A complex function: its modulus over the plane, in the colours of the 2D graph.
        await field(page, 1).click();
        await page.keyboard.press('End');
        await page.keyboard.press('Enter');
        await typeLine(page, 2, 'let g(z) = (z^2 - 1)/(z^2 + 1)');
        await page.waitForFunction(() =>
          /g/.test(document.querySelector('[data-testid="view3d"]')?.getAttribute('aria-label') ?? ''),
        );
        assert.ok((await inkedPixels(page)) > 2000);
        await shot(page, `view3d-both-${scheme}.png`);
        assert.deepEqual(errors, []);
      } finally {
        await browser.close();
      }
    });
  }

  it('offers examples when there is nothing to show, and inserts one', async () => {
    const browser = await openBrowser({ args: WEBGL_FLAGS, colorScheme: 'light', locale: 'en-US' });
    try {
      const { page } = browser;
      await freshStart(page, app.url);
      await choose3d(page);
      await page.getByText('Nothing to show in 3D yet.', { exact: false }).waitFor({ timeout: 20_000 });
      assert.equal(await page.getByTestId('view3d').getAttribute('aria-label'), 'Empty graph');
      await page.getByRole('button', { name: 'Insert z = sin(x) cos(y) as a new line' }).click();
      await page.waitForFunction(() =>
        (document.querySelector('[data-testid="view3d"]')?.getAttribute('aria-label') ?? '').startsWith('3D graph of'),
      );
    } finally {
      await browser.close();
    }
  });

  it('says so when the browser cannot draw 3D, never leaving the stage blank', async () => {
    const browser = await openBrowser({ args: NO_WEBGL_FLAGS, colorScheme: 'light', locale: 'en-US' });
    try {
      const { page } = browser;
      await freshStart(page, app.url);
      await typeLine(page, 1, 'z = x y');
      await choose3d(page);
      await page.getByText("This browser can't show 3D graphics.").waitFor({ timeout: 20_000 });
      assert.equal(await page.locator('.view3d-canvas').count(), 0);
    } finally {
      await browser.close();
    }
  });
});
