// Screenshots of the app for a look by eye: the worksheet and graph in the light and dark
// themes, in English and Korean, and an exam figure. Run after a build:
//   node scripts/screenshots.mjs [OUT_DIR]        (default build/screenshots)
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

function stored(lang, theme) {
  return {
    lines: LINES.map((source, i) => ({ id: `shot-${i}`, source })),
    history: [],
    settings: { angle: 'rad', complex: false },
    lang,
    keypad: false,
    theme,
  };
}

const app = await serveApp(distDir);
try {
  for (const lang of ['en', 'ko']) {
    for (const theme of ['light', 'dark']) {
      const browser = await openBrowser({ viewport: { width: 1440, height: 900 } });
      try {
        const { page } = browser;
        await page.addInitScript((state) => localStorage.setItem('calculator.v1', JSON.stringify(state)), stored(lang, theme));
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

  const browser = await openBrowser({ viewport: { width: 1440, height: 900 } });
  try {
    const { page } = browser;
    await page.addInitScript((state) => localStorage.setItem('calculator.v1', JSON.stringify(state)), stored('en', 'light'));
    await page.goto(`${app.url}/`);
    await page.locator('.line-field').first().waitFor({ timeout: 60_000 });
    await page.locator('#splash').waitFor({ state: 'detached', timeout: 10_000 });
    await page.getByRole('button', { name: 'Graph options' }).click();
    await page.getByRole('button', { name: 'Templates' }).click();
    await page.getByRole('option', { name: /Tangent line/ }).or(page.getByRole('menuitem', { name: /Tangent line/ })).first().click();
    // The tangent line needs a derivative from the symbolic engine, which loads on first use.
    await page.waitForTimeout(Number(process.env.SETTLE_MS ?? 15_000));
    const file = join(out, 'exam-figure.png');
    await page.screenshot({ path: file });
    console.log(file);
  } finally {
    await browser.close();
  }
} finally {
  await app.close();
}
