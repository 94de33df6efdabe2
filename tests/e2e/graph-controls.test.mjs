// The graph's figure controls in Chromium under the app's policy: an exam figure
// template replaces the lines and draws an exam figure with editable length guides,
// an exported SVG is a file a separate SVG renderer draws, and the graph settings
// change the grid and the window.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { inflateSync } from 'node:zlib';
import { openBrowser, serveApp } from './helpers.mjs';

const storedSources = (page) =>
  page.evaluate(() => (JSON.parse(localStorage.getItem('calculator.v1') ?? '{}').lines ?? []).map((l) => l.source));
const styleButton = (page, name) =>
  page.getByRole('group', { name: 'Figure style' }).getByRole('button', { name, exact: true });
const picture = (page) =>
  page
    .locator('.graph-canvas')
    .first()
    .evaluate((c) => c.toDataURL());

/** Pixels of an 8-bit RGB or RGBA, non-interlaced PNG (what rsvg-convert writes). */
function decodePng(bytes) {
  assert.equal(bytes.subarray(1, 4).toString('latin1'), 'PNG');
  let at = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.subarray(at + 4, at + 8).toString('latin1');
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.equal(body[8], 8, '8 bits per channel');
      channels = { 2: 3, 6: 4 }[body[9]];
      assert.ok(channels, `colour type ${body[9]}`);
      assert.equal(body[12], 0, 'not interlaced');
    } else if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const out = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; x++) {
      const v = raw[y * (stride + 1) + 1 + x];
      const a = x >= channels ? out[y * stride + x - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? out[(y - 1) * stride + x - channels] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) {
        const e = a + b - c;
        const [da, db, dc] = [Math.abs(e - a), Math.abs(e - b), Math.abs(e - c)];
        p = da <= db && da <= dc ? a : db <= dc ? b : c;
      }
      out[y * stride + x] = (v + p) & 0xff;
    }
  }
  return { width, height, channels, pixels: out };
}

function darkPixels({ pixels, channels }) {
  let n = 0;
  for (let i = 0; i < pixels.length; i += channels) {
    const alpha = channels === 4 ? pixels[i + 3] : 255;
    if (alpha > 128 && pixels[i] < 128 && pixels[i + 1] < 128 && pixels[i + 2] < 128) n++;
  }
  return n;
}

describe('graph controls', () => {
  let app;
  let browser;
  let scratch;
  before(async () => {
    app = await serveApp();
    browser = await openBrowser();
    scratch = mkdtempSync(join(tmpdir(), 'vellumo-export-'));
  });
  after(async () => {
    await browser.close();
    await app.close();
    rmSync(scratch, { recursive: true, force: true });
  });

  it('turns the worksheet into the tangent line exam figure with editable guides', async () => {
    const { page, errors } = browser;
    await page.goto(`${app.url}/`);
    await page.locator('.line-field').first().waitFor({ timeout: 30_000 });
    await page.getByRole('button', { name: 'Graph options' }).click();
    const templates = page.getByRole('button', { name: 'Templates' });
    await templates.click();
    assert.equal(await templates.getAttribute('aria-expanded'), 'true');
    await page
      .getByRole('menu', { name: 'Exam figure templates' })
      .getByRole('menuitem', { name: /Tangent line/ })
      .click();
    assert.equal(await page.getByRole('menu').count(), 0, 'the list closes after a choice');

    const tangent = ['let f(x) = x^3 - 3x', 'let a = 2', "y = f'(a)(x - a) + f(a)", 'let P = (a, f(a))'];
    await page.waitForFunction(
      (want) =>
        JSON.stringify((JSON.parse(localStorage.getItem('calculator.v1') ?? '{}').lines ?? []).map((l) => l.source)) ===
        want,
      JSON.stringify(tangent),
      { timeout: 10_000 },
    );
    assert.deepEqual(await storedSources(page), tangent);
    assert.equal(await page.locator('.line-field').count(), 4);
    assert.equal(await styleButton(page, 'Exam figure').getAttribute('aria-pressed'), 'true');

    // P = (2, 2): one guide to each axis, each labelled with its coordinate.
    const guides = page.locator('.guide-box');
    await guides.first().waitFor({ timeout: 10_000 });
    const labels = await guides.evaluateAll((els) => els.map((el) => el.getAttribute('aria-label')));
    assert.deepEqual(labels.sort(), [
      'Length 2: click to select, double-click to edit',
      'Length 2: click to select, double-click to edit',
    ]);

    // A new text for the x guide shows compactly on the figure.
    const xGuide = page.locator('.guide-box[data-guide$=":x"]');
    await xGuide.dblclick();
    // It is typed as math: the field opens with the drawn text and the caret at its end.
    const field = page.locator('math-field.guide-field');
    await field.waitFor({ timeout: 10_000 });
    assert.equal(await field.getAttribute('aria-label'), 'Length text');
    assert.equal(await field.evaluate((mf) => mf.getValue('latex')), '2');
    // The worksheet's undo keys belong to the field while it has the focus.
    await page.keyboard.press('Control+z');
    assert.deepEqual(await storedSources(page), tangent);
    await page.keyboard.press('Backspace');
    await page.keyboard.type('sqrt(4)');
    await page.keyboard.press('Enter');
    await page.locator('.guide-box[aria-label^="Length √4"]').waitFor({ timeout: 10_000 });

    // Hidden with Delete (which drops its text), and brought back as drawn.
    await page.locator('.guide-box[aria-label^="Length √4"]').click();
    await page.keyboard.press('Delete');
    await page.locator('.guide-box[data-guide$=":x"]').waitFor({ state: 'detached', timeout: 10_000 });
    await page.getByRole('button', { name: 'Show 1 hidden' }).click();
    assert.equal(
      await page.locator('.guide-box[data-guide$=":x"]').getAttribute('aria-label', { timeout: 10_000 }),
      'Length 2: click to select, double-click to edit',
    );
    assert.deepEqual(errors, []);
  });

  it('exports an SVG file that another renderer draws', async () => {
    const { page } = browser;
    await page.getByRole('button', { name: 'Export' }).click();
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('menuitem', { name: 'SVG' }).click(),
    ]);
    assert.equal(download.suggestedFilename(), 'figure.svg');
    const svgPath = join(scratch, 'figure.svg');
    await download.saveAs(svgPath);
    const svg = readFileSync(svgPath, 'utf8');
    assert.match(svg, /^<svg xmlns="http:\/\/www\.w3\.org\/2000\/svg"/);
    assert.doesNotMatch(svg, /oklch|color-mix/);
    const pngPath = join(scratch, 'figure.png');
    execFileSync('rsvg-convert', ['-o', pngPath, svgPath]);
    const png = decodePng(readFileSync(pngPath));
    assert.ok(png.width > 100 && png.height > 100);
    assert.ok(darkPixels(png) > 200, 'the axes, curves and labels are drawn in black');

    // The screen graph's SVG, in the theme's colours, reads as well.
    await styleButton(page, 'Graph').click();
    await page.getByRole('button', { name: 'Export' }).click();
    const [screen] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('menuitem', { name: 'SVG' }).click(),
    ]);
    assert.equal(screen.suggestedFilename(), 'graph.svg');
    const screenPath = join(scratch, 'graph.svg');
    await screen.saveAs(screenPath);
    assert.doesNotMatch(readFileSync(screenPath, 'utf8'), /oklch|color-mix/);
    execFileSync('rsvg-convert', ['-o', join(scratch, 'graph.png'), screenPath]);
    assert.ok(darkPixels(decodePng(readFileSync(join(scratch, 'graph.png')))) > 100);

    // PNG as well.
    await page.getByRole('button', { name: 'Export' }).click();
    const [raster] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('menuitem', { name: 'PNG' }).click(),
    ]);
    assert.equal(raster.suggestedFilename(), 'graph.png');
    await raster.saveAs(join(scratch, 'graph-raster.png'));
    const drawn = decodePng(readFileSync(join(scratch, 'graph-raster.png')));
    const stage = await page
      .locator('.graph-canvas-box')
      .evaluate((el) => ({ width: el.clientWidth, height: el.clientHeight }));
    assert.deepEqual(
      [drawn.width, drawn.height],
      [stage.width * 2, stage.height * 2],
      'drawn at twice the pixels of the view',
    );
    assert.ok(darkPixels(drawn) > 100);
  });

  it('changes the grid and shows a typed window', async () => {
    const { page, errors } = browser;
    const settings = page.getByRole('button', { name: 'Graph settings' });
    await settings.click();
    const dialog = page.getByRole('dialog', { name: 'Graph settings' });
    const before = await picture(page);
    await dialog.getByRole('button', { name: 'Polar' }).click();
    await page.waitForFunction((old) => document.querySelector('.graph-canvas').toDataURL() !== old, before, {
      timeout: 10_000,
    });
    assert.equal(await dialog.getByRole('button', { name: 'Polar' }).getAttribute('aria-pressed'), 'true');

    await dialog.getByLabel('x min').fill('0');
    await dialog.getByLabel('x max').fill('10');
    await dialog.getByLabel('y min').fill('0');
    const apply = dialog.getByRole('button', { name: 'Show this window' });
    await dialog.getByLabel('y max').fill('-1');
    assert.equal(await apply.isDisabled(), true, 'y max below y min');
    await dialog.getByLabel('y max').fill('1');
    await apply.click();
    // The shown window holds the one asked for, with x and y at one scale.
    const read = async (name) => Number(await dialog.getByLabel(name).inputValue());
    await page.waitForFunction(
      () => Math.abs(Number(document.querySelector('.window-fields input')?.value)) < 1,
      null,
      { timeout: 10_000 },
    );
    const [xmin, xmax, ymin, ymax] = [
      await read('x min'),
      await read('x max'),
      await read('y min'),
      await read('y max'),
    ];
    assert.ok(xmin <= 0.001 && xmax >= 9.999, `x from ${xmin} to ${xmax}`);
    assert.ok(ymin <= 0.001 && ymax >= 0.999, `y from ${ymin} to ${ymax}`);
    assert.ok(Math.abs(xmax - xmin - 10) < 0.01 || Math.abs(ymax - ymin - 1) < 0.01, 'one axis fits exactly');

    await page.keyboard.press('Escape');
    assert.equal(await dialog.count(), 0);
    // The grid choice is kept for the next start.
    await page.reload();
    await page.locator('.line-field').first().waitFor({ timeout: 30_000 });
    await page.getByRole('button', { name: 'Graph options' }).click();
    await page.getByRole('button', { name: 'Graph settings' }).click();
    assert.equal(
      await page.getByRole('dialog').getByRole('button', { name: 'Polar' }).getAttribute('aria-pressed'),
      'true',
    );
    assert.deepEqual(errors, []);
  });
});
