// PDF and TikZ files from the graph's export menu in Chromium under the app's
// policy: the vector writers of the core, read by real readers (qpdf and poppler,
// pdflatex); a figure with a picture under it becomes a raster PDF.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { openBrowser, serveApp } from './helpers.mjs';

const has = (tool) => spawnSync(tool, ['--version']).status === 0;

async function typeLine(page, index, text) {
  const field = page.locator('.line-field').nth(index);
  await field.click();
  await page.keyboard.type(text);
}

async function exportAs(page, item, scratch) {
  await page.getByRole('button', { name: 'Export' }).click();
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.getByRole('menuitem', { name: item, exact: true }).click(),
  ]);
  const path = join(scratch, download.suggestedFilename());
  await download.saveAs(path);
  return { name: download.suggestedFilename(), path };
}

function expectPdfReadable(path) {
  if (!has('qpdf')) return;
  const check = spawnSync('qpdf', ['--check', path], { encoding: 'utf8' });
  assert.equal(check.status, 0, check.stdout + check.stderr);
  const render = spawnSync('pdftoppm', ['-png', '-r', '48', path, path.replace(/\.pdf$/, '')], { encoding: 'utf8' });
  assert.equal(render.status, 0, render.stderr);
  assert.equal(render.stderr, '');
}

describe('figure files', () => {
  let app;
  let browser;
  let scratch;
  before(async () => {
    app = await serveApp();
    browser = await openBrowser();
    scratch = mkdtempSync(join(tmpdir(), 'vellumo-files-'));
  });
  after(async () => {
    await browser.close();
    await app.close();
    rmSync(scratch, { recursive: true, force: true });
  });

  it('exports the graph as a vector PDF and as TikZ that pdflatex compiles', async () => {
    const { page, errors } = browser;
    await page.goto(`${app.url}/`);
    await page.locator('.line-field').first().waitFor({ timeout: 30_000 });
    await typeLine(page, 0, 'y=x^2-2');
    await page.keyboard.press('Enter');
    await typeLine(page, 1, 'y<sin(x)');
    await page.waitForFunction(
      () => (JSON.parse(localStorage.getItem('calculator.v1') ?? '{}').lines ?? []).length >= 2,
      null,
      {
        timeout: 10_000,
      },
    );

    const pdf = await exportAs(page, 'PDF', scratch);
    assert.equal(pdf.name, 'graph.pdf');
    const bytes = readFileSync(pdf.path);
    assert.equal(bytes.subarray(0, 8).toString('latin1'), '%PDF-1.4');
    assert.ok(bytes.includes('/Helvetica'), 'the screen figure is set in Helvetica');
    expectPdfReadable(pdf.path);

    const tex = await exportAs(page, 'TikZ', scratch);
    assert.equal(tex.name, 'graph.tex');
    const text = readFileSync(tex.path, 'utf8');
    assert.match(text, /^% A figure from the calculator\. Needs \\usepackage\{tikz\} in the preamble\.\n/);
    assert.doesNotMatch(text, /oklch|NaN/);
    if (has('pdflatex')) {
      const doc = join(scratch, 'doc.tex');
      writeFileSync(
        doc,
        `\\documentclass{article}\\usepackage{tikz}\\pagestyle{empty}\n\\begin{document}\n\\input{${tex.path}}\n\\end{document}\n`,
      );
      const latex = spawnSync(
        'pdflatex',
        ['-interaction=nonstopmode', '-halt-on-error', '-output-directory', scratch, doc],
        { encoding: 'utf8' },
      );
      assert.equal(latex.status, 0, latex.stdout.slice(-2000));
    }
    assert.deepEqual(errors, []);
  });

  it('makes the PDF of a figure with a picture under it from an image of it', async () => {
    const { page, errors } = browser;
    // A red picture under the graph, chosen through the Add menu's Image item.
    const svg =
      '<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30"><rect width="40" height="30" fill="#dc1414"/></svg>';
    await page.getByRole('button', { name: 'Add a table, note or folder' }).click();
    const chooser = page.waitForEvent('filechooser');
    await page.getByRole('menuitem', { name: /Image/ }).click();
    await (await chooser).setFiles({ name: 'red.svg', mimeType: 'image/svg+xml', buffer: Buffer.from(svg) });
    await page.getByText('red.svg').first().waitFor({ timeout: 10_000 });

    const pdf = await exportAs(page, 'PDF', scratch);
    const bytes = readFileSync(pdf.path);
    assert.ok(bytes.includes('/Subtype /Image /Width '), 'the page is one image');
    assert.ok(bytes.includes('/Filter /FlateDecode'));
    // The image has 4 pixels per figure pixel; the page is the figure's size (0.75 pt a pixel).
    const text = bytes.toString('latin1');
    const [, iw, ih] = text.match(/\/Width (\d+) \/Height (\d+)/).map(Number);
    const [, pw, ph] = text.match(/\/MediaBox \[0 0 ([\d.]+) ([\d.]+)\]/).map(Number);
    assert.ok(
      Math.abs(iw - (4 * pw) / 0.75) <= 1 && Math.abs(ih - (4 * ph) / 0.75) <= 1,
      `${iw} x ${ih} for ${pw} x ${ph} pt`,
    );
    expectPdfReadable(pdf.path);
    if (has('pdftoppm')) {
      // The picture is on the page: PPM is simple enough to count its red pixels.
      execFileSync('pdftoppm', ['-r', '24', pdf.path, join(scratch, 'raster')]);
      const ppm = readFileSync(join(scratch, 'raster-1.ppm'));
      const header = ppm.subarray(0, 20).toString('latin1').split(/\s+/);
      const start = ppm.length - Number(header[1]) * Number(header[2]) * 3;
      let red = 0;
      for (let i = start; i < ppm.length; i += 3) if (ppm[i] > 180 && ppm[i + 1] < 80 && ppm[i + 2] < 80) red++;
      assert.ok(red > 50, `red pixels of the picture: ${red}`);
    }
    assert.deepEqual(errors, []);
  });
});
