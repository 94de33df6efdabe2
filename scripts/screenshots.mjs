// Screenshots of the app for a look by eye: the worksheet and graph in the light and dark
// themes, in English and Korean, an exam figure, a long worksheet scrolled to its end, a
// session of matrices and a Korean error. Run after a build:
//   node scripts/screenshots.mjs [OUT_DIR]        (default build/screenshots)
// SHOTS=sessions takes only the last three.
import { mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { distDir, openBrowser, rootDir, serveApp } from '../tests/e2e/helpers.mjs';

const out = resolve(process.argv[2] ?? join(rootDir, 'build/screenshots'));
mkdirSync(out, { recursive: true });

const LINES = [
  'let f(x) = x^3 - 6x^2 + 11x - 6',
  "f'(x)",
  'factor(f(x))',
  'y = f(x)',
  'x^2 + y^2 = 9',
  '0.5 + 0.25',
  'let a = 2',
  'y = a sin(x)',
  'let P = (1, -1)',
];

/** Sessions shown as they are in use: [file name, language, lines, scroll the list to its end]. */
const SESSIONS = [
  [
    'worksheet-30-lines',
    'en',
    Array.from({ length: 30 }, (_, i) =>
      i % 3 === 0 ? `y = ${i / 3 + 1} sin(x/${i / 3 + 1})` : `${i} / 7 + sqrt(${i})`,
    ),
    true,
  ],
  [
    'matrix-session',
    'en',
    ['let A = [[2, 1], [1, 3]]', 'det(A)', 'inv(A)', 'A^2', 'A * [[1], [2]]', 'eigenvals(A)', 'sqrt(2)/2 + 1/3'],
    false,
  ],
  [
    'korean-error',
    'ko',
    ['let A = [[1, 2], [3, 4]]', 'A / A', 'det([1, 2])', 'f(1, 2)', 'let f(x) = x^2', 'y = f(x)'],
    false,
  ],
];

function stored(lang, theme, lines = LINES) {
  return {
    lines: lines.map((source, i) => ({ id: `shot-${i}`, source })),
    history: [],
    settings: { angle: 'rad', complex: false },
    lang,
    keypad: false,
    theme,
  };
}

const sessionsOnly = process.env.SHOTS === 'sessions';
const app = await serveApp(distDir);
try {
  for (const [name, lang, lines, scroll] of SESSIONS) {
    const browser = await openBrowser({ viewport: { width: 1440, height: 900 } });
    try {
      const { page } = browser;
      await page.addInitScript(
        (state) => localStorage.setItem('calculator.v1', JSON.stringify(state)),
        stored(lang, 'light', lines),
      );
      await page.goto(`${app.url}/`);
      await page.locator('.line-field').first().waitFor({ timeout: 60_000 });
      await page.locator('#splash').waitFor({ state: 'detached', timeout: 10_000 });
      await page.waitForTimeout(Number(process.env.SETTLE_MS ?? 12_000));
      if (scroll) {
        await page.locator('.worksheet-scroll').evaluate((el) => el.scrollTo(0, el.scrollHeight));
        await page.waitForTimeout(300);
      }
      const file = join(out, `${name}.png`);
      await page.screenshot({ path: file });
      console.log(file);
    } finally {
      await browser.close();
    }
  }
  for (const lang of sessionsOnly ? [] : ['en', 'ko']) {
    for (const theme of ['light', 'dark']) {
      const browser = await openBrowser({ viewport: { width: 1440, height: 900 } });
      try {
        const { page } = browser;
        await page.addInitScript(
          (state) => localStorage.setItem('calculator.v1', JSON.stringify(state)),
          stored(lang, theme),
        );
        await page.goto(`${app.url}/`);
        await page.locator('.line-field').first().waitFor({ timeout: 60_000 });
        await page.locator('#splash').waitFor({ state: 'detached', timeout: 10_000 });
        // Let the symbolic answers (derivative, factor) arrive before the picture is taken.
        await page.waitForTimeout(Number(process.env.SETTLE_MS ?? 12_000));
        const file = join(out, `worksheet-${lang}-${theme}.png`);
        await page.screenshot({ path: file });
        console.log(file);
      } finally {
        await browser.close();
      }
    }
  }

  if (!sessionsOnly) {
    const browser = await openBrowser({ viewport: { width: 1440, height: 900 } });
    try {
      const { page } = browser;
      await page.addInitScript(
        (state) => localStorage.setItem('calculator.v1', JSON.stringify(state)),
        stored('en', 'light'),
      );
      await page.goto(`${app.url}/`);
      await page.locator('.line-field').first().waitFor({ timeout: 60_000 });
      await page.locator('#splash').waitFor({ state: 'detached', timeout: 10_000 });
      await page.getByRole('button', { name: 'Graph options' }).click();
      await page.getByRole('button', { name: 'Templates' }).click();
      await page
        .getByRole('option', { name: /Tangent line/ })
        .or(page.getByRole('menuitem', { name: /Tangent line/ }))
        .first()
        .click();
      // The tangent line needs a derivative from the symbolic engine, which loads on first use.
      await page.waitForTimeout(Number(process.env.SETTLE_MS ?? 15_000));
      const file = join(out, 'exam-figure.png');
      await page.screenshot({ path: file });
      console.log(file);
    } finally {
      await browser.close();
    }
  }
} finally {
  await app.close();
}
