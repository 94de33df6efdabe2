// The study tool in Chromium under the app's policy: practising with the session score, a
// worksheet filled from practice and by a mock exam, its print preview and the printed PDF
// (page for page), Korean, and a sheet of 500 problems.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { appInBrowser, rootDir } from './helpers.mjs';

const wasmDir = join(rootDir, 'build/wasm');
const shots = process.env.VELLUMO_SHOTS ?? '';

/** The practice bank of the same core, to know the answer of the problem on screen. */
async function practiceBank() {
  globalThis.require ??= createRequire(import.meta.url);
  globalThis.__dirname ??= wasmDir;
  const { default: factory } = await import(join(wasmDir, 'vellumo-core.mjs'));
  return factory({ wasmBinary: readFileSync(join(wasmDir, 'vellumo-core.wasm')), print: () => {} });
}

async function start(page, url, stored = {}) {
  await page.goto(`${url}/seed`);
  await page.evaluate((entries) => {
    localStorage.clear();
    localStorage.setItem('calculator.tool.v1', 'sheet');
    for (const [key, value] of Object.entries(entries))
      localStorage.setItem(key, typeof value === 'string' ? value : JSON.stringify(value));
  }, stored);
  await page.goto(`${url}/`);
  await page.locator('.study-tool').waitFor({ timeout: 30_000 });
  await page.locator('#splash').waitFor({ state: 'detached', timeout: 10_000 });
}

/** The preview's page count once fonts have loaded and the pages were laid out again. */
async function settledPageCount(page) {
  let last = -1;
  for (;;) {
    await page.evaluate(async () => {
      await document.fonts.ready;
      await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
    });
    const count = await page.locator('.sheet-page').count();
    if (count === last) return count;
    last = count;
  }
}

/** Types calculator text into the math field: after a power's digits the caret leaves the exponent. */
async function typeAnswer(page, text) {
  const field = page.getByLabel(/^Your answer:/).first();
  await field.click();
  await page.keyboard.press('Control+a');
  await page.keyboard.press('Backspace');
  for (const piece of text.split(/(\^\d+)/)) {
    if (piece.startsWith('^')) {
      await page.keyboard.type(piece);
      await page.keyboard.press('ArrowRight');
    } else if (piece) {
      await page.keyboard.type(piece);
    }
  }
}

async function currentAnswer(page, bank) {
  const card = page.locator('.practice-card');
  const id = await card.getAttribute('data-template');
  const seed = Number(await card.getAttribute('data-seed'));
  return JSON.parse(bank.practiceProblem(id, seed)).answer;
}

const status = (page) => page.locator('.practice-status');

describe('study tool', () => {
  const env = appInBrowser(before, after);
  let bank;
  before(async () => {
    bank = await practiceBank();
  });

  it('rejects a stored exam/derivative choice and scores a session: wrong then right, and a revealed answer never counts', async () => {
    const { page, errors } = env.browser;
    await start(page, env.app.url, { 'vellumo.practice.v1': { level: 'exam', topic: 'derivative' } });
    await page.locator('.practice-card').waitFor();
    assert.equal(await page.getByRole('button', { name: 'Basic' }).getAttribute('aria-pressed'), 'true');
    assert.equal(await page.getByRole('button', { name: 'Derivatives' }).getAttribute('aria-pressed'), 'true');
    assert.match(await page.locator('#practice-task').innerText(), /^Find the derivative\.$/);
    assert.ok(await page.locator('.practice-tex .katex').count(), 'the question is typeset');

    await page.getByRole('button', { name: 'Check', exact: true }).click();
    assert.equal(await status(page).innerText(), 'Type an answer first.');
    assert.equal(await page.locator('.practice-score').count(), 0);

    await typeAnswer(page, '0');
    await page.getByRole('button', { name: 'Check', exact: true }).click();
    assert.equal(await status(page).innerText(), 'Not quite. Try again, or show the steps.');
    await typeAnswer(page, await currentAnswer(page, bank));
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.querySelector('.practice-status')?.textContent === 'Correct.');
    assert.equal(await page.locator('.practice-score').innerText(), '1 of 1 right this session');
    await page.getByRole('button', { name: 'Show steps' }).click();
    await page.locator('.practice-card .steps-view').waitFor();
    assert.equal(await page.getByRole('button', { name: 'Hide steps' }).getAttribute('aria-expanded'), 'true');
    if (shots) await page.screenshot({ path: join(shots, 'study-practice-basic.png') });

    await page.getByRole('button', { name: 'New problem' }).click();
    await page.getByRole('button', { name: 'Show answer' }).click();
    assert.match(await page.locator('.practice-reveal').innerText(), /One correct answer:/);
    await typeAnswer(page, await currentAnswer(page, bank));
    await page.getByRole('button', { name: 'Check', exact: true }).click();
    await page.waitForFunction(() => document.querySelector('.practice-status')?.textContent === 'Correct.');
    assert.equal(await page.locator('.practice-score').innerText(), '1 of 2 right this session');
    // A look at the worksheet and back keeps the problem and the score.
    const seed = await page.locator('.practice-card').getAttribute('data-seed');
    await page.getByRole('button', { name: 'Worksheet', exact: true }).click();
    await page.locator('.sheet-editor').waitFor();
    await page.getByRole('button', { name: 'Practice', exact: true }).click();
    assert.equal(await page.locator('.practice-score').innerText(), '1 of 2 right this session');
    assert.equal(await page.locator('.practice-card').getAttribute('data-seed'), seed);
    assert.deepEqual(errors, []);
  });

  it('shows exam problems with points, typeset prompts and the solution lines', async () => {
    const { page, errors } = env.browser;
    await start(page, env.app.url, { 'vellumo.practice.v1': { level: 'exam', topic: 'calc2' } });
    await page.locator('.practice-card').waitFor();
    assert.match(await page.locator('#practice-task').innerText(), /^Short answer\. \(\d points\)$/);
    assert.ok(await page.locator('.practice-question .katex').count(), 'the prompt holds typeset math');
    await page.getByRole('button', { name: 'Show steps' }).click();
    assert.ok((await page.locator('.practice-solution li').count()) > 0);
    if (shots) await page.screenshot({ path: join(shots, 'study-practice-exam.png') });
    assert.deepEqual(errors, []);
  });

  it('adds 10 like this, makes a mock exam with an answer key, prints as many pages as the preview shows, and speaks Korean', async () => {
    const { page, errors } = env.browser;
    await start(page, env.app.url, { 'vellumo.practice.v1': { level: 'basic', topic: 'equation' } });
    await page.getByRole('button', { name: 'Add to worksheet' }).click();
    assert.equal(await page.getByRole('button', { name: 'Added to the worksheet' }).isDisabled(), true);
    await page.getByRole('button', { name: 'Worksheet of 10 like this' }).click();
    await page.locator('.sheet-editor').waitFor();
    assert.equal(await page.locator('.sheet-item').count(), 11);
    assert.match(await page.locator('.notice-text').innerText(), /Added 10 problems to the worksheet/);
    assert.match(await page.getByRole('button', { name: /^Worksheet/ }).innerText(), /11/);

    // Replacing problems asks first; declining keeps them.
    page.once('dialog', (d) => d.dismiss());
    await page.getByRole('button', { name: 'Make the mock exam' }).click();
    assert.equal(await page.locator('.sheet-item').count(), 11);
    page.once('dialog', (d) => {
      assert.equal(d.message(), 'Replace the problems on this worksheet with a mock exam?');
      return d.accept();
    });
    await page.getByRole('button', { name: 'Make the mock exam' }).click();
    await page.waitForFunction(() => document.querySelectorAll('.sheet-item').length === 30);
    const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('calculator.worksheet.v1')));
    assert.equal(stored.title, 'Mathematics mock exam');
    assert.equal(
      stored.problems.reduce((sum, p) => sum + p.points, 0),
      100,
    );

    await page.locator('.sheet-page').first().waitFor();
    const pages = await settledPageCount(page);
    const answerPages = await page.locator('.sheet-page.answers').count();
    assert.ok(answerPages >= 1 && pages > answerPages + 2, `${pages} pages, ${answerPages} of answers`);
    assert.equal(await page.locator('.sheet-page').last().getAttribute('aria-label'), `${pages} / ${pages}`);
    assert.equal(await page.locator('.sheet-page.problems .sheet-block').count(), 30);

    const dir = mkdtempSync(join(tmpdir(), 'vellumo-study-'));
    try {
      const pdf = await page.pdf({ preferCSSPageSize: true, printBackground: true });
      writeFileSync(join(dir, 'sheet.pdf'), pdf);
      execFileSync('pdftoppm', ['-png', '-r', '40', join(dir, 'sheet.pdf'), join(dir, 'page')]);
      const rendered = readdirSync(dir)
        .filter((f) => f.startsWith('page'))
        .sort();
      assert.equal(rendered.length, pages, "the printed PDF has the preview's pages");
      if (shots) {
        execFileSync('pdftoppm', [
          '-png',
          '-r',
          '60',
          '-f',
          '1',
          '-l',
          '1',
          join(dir, 'sheet.pdf'),
          join(shots, 'study-pdf-first'),
        ]);
        const firstAnswers = pages - answerPages + 1;
        execFileSync('pdftoppm', [
          '-png',
          '-r',
          '60',
          '-f',
          String(firstAnswers),
          '-l',
          String(firstAnswers),
          join(dir, 'sheet.pdf'),
          join(shots, 'study-pdf-answers'),
        ]);
        await page.screenshot({ path: join(shots, 'study-preview-en.png') });
      }
    } finally {
      if (!process.env.VELLUMO_KEEP_FILES) rmSync(dir, { recursive: true, force: true });
    }

    await page.getByRole('button', { name: 'Switch to Korean' }).click();
    await page.getByRole('button', { name: '인쇄 또는 PDF로 저장' }).waitFor();
    // Korean lines can be a little taller, which may move a problem over a page break.
    const koPages = await settledPageCount(page);
    assert.ok(Math.abs(koPages - pages) <= 1, `${koPages} Korean pages, ${pages} English`);
    assert.equal(await page.locator('.sheet-page').last().getAttribute('aria-label'), `${koPages} / ${koPages}`);
    assert.ok(await page.locator('.sheet-page.answers h2', { hasText: '정답' }).count());
    if (shots) await page.screenshot({ path: join(shots, 'study-preview-ko.png') });
    await page.getByRole('button', { name: '연습' }).click();
    await page.getByRole('button', { name: '평가원 유형' }).click();
    assert.match(await page.locator('#practice-task').innerText(), /^단답형 \[\d점\]$/);
    if (shots) await page.screenshot({ path: join(shots, 'study-practice-ko.png') });
    assert.deepEqual(errors, []);
  });

  it('keeps a hostile stored sheet usable: 500 problems lay out, a failing figure and unconvertible LaTeX show', async () => {
    const { page, errors } = env.browser;
    const problems = Array.from({ length: 500 }, (_, k) => ({
      id: `p${String(k).padStart(7, '0')}`,
      text: k === 0 ? 'Broken $$\\frac{1}{$$ here' : `Problem $x^${k % 5}$ number ${k}`,
      answer: `$${k}$`,
      points: k % 4,
      space: k % 6,
      figure:
        k === 1
          ? {
              lines: ['y = x^2', 'y = (', 'bad ) line'],
              range: { xmin: -3, xmax: 3, ymin: -1, ymax: 5 },
              axes: true,
              axisNumbers: true,
              curveLabels: true,
              width: 0.6,
            }
          : null,
    }));
    problems.push('garbage', { id: 'x', text: 7 });
    await start(page, env.app.url, {
      'vellumo.study.view': 'worksheet',
      'calculator.worksheet.v1': { title: 'Big', columns: 1, problems },
    });
    await page.locator('.sheet-page').first().waitFor({ timeout: 60_000 });
    console.log(
      `# 500 problems: first page shown ${Math.round(await page.evaluate(() => performance.now()))} ms after the page began to load`,
    );
    console.log(
      `# 500 problems: measuring and paginating took ${await page.locator('.sheet-preview').getAttribute('data-layout-ms')} ms`,
    );
    assert.equal(await page.locator('.sheet-item').count(), 501);
    assert.match(await page.locator('.sheet-item .preview').first().innerText(), /…/);
    assert.ok(
      (await page.locator('.sheet-page.problems .sheet-figure-box svg').count()) === 1,
      'the figure draws what its good line gives',
    );
    const pages = await page.locator('.sheet-page').count();
    assert.ok(pages > 20, `${pages} pages`);

    // Still responsive: a title edit shows on the first page at once.
    const t0 = Date.now();
    await page.getByLabel('Title', { exact: true }).fill('Big sheet');
    await page.locator('.sheet-page').first().locator('h1', { hasText: 'Big sheet' }).waitFor();
    console.log(
      `# a title edit on 500 problems redrawn in ${Date.now() - t0} ms (measuring and paginating ${await page.locator('.sheet-preview').getAttribute('data-layout-ms')} ms)`,
    );
    assert.deepEqual(errors, []);
  });
});
