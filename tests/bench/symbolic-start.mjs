// Time to the first symbolic answer on a freshly opened page in Chromium, from the last
// keystroke of the line to its answer on screen. Prints numbers; it checks nothing.
//   node tests/bench/symbolic-start.mjs            (RUNS=5, PAUSE_MS=3000 by default)
//   VELLUMO_DIST=dist-x node tests/bench/symbolic-start.mjs
//
// Two kinds of visitor, each on a fresh profile per run:
// - "first time": nothing stored, types as soon as the line field shows;
// - "returning": has asked a symbolic question before, and starts typing PAUSE_MS after the
//   page is ready (a person reading the page first), which is what the background start serves.
import { distDir, openBrowser, serveApp } from '../e2e/helpers.mjs';

const RUNS = Number(process.env.RUNS ?? 5);
const PAUSE_MS = Number(process.env.PAUSE_MS ?? 3000);
const LINE = 'diff(x^2 sin(x), x)';

const stats = (values) => {
  const s = [...values].sort((a, b) => a - b);
  return { median: s[Math.floor(s.length / 2)], worst: s[s.length - 1] };
};

async function once(url, returning) {
  const browser = await openBrowser();
  try {
    const { page } = browser;
    if (returning) await page.addInitScript(() => localStorage.setItem('vellumo.symbolic.used', '1'));
    await page.goto(`${url}/`);
    const field = page.locator('.line-field').first();
    await field.waitFor({ timeout: 60_000 });
    if (returning) await page.waitForTimeout(PAUSE_MS);
    await field.click();
    await page.keyboard.type(LINE);
    const started = await page.evaluate(() => performance.now());
    await page.waitForFunction(
      () => /cos/.test(document.querySelector('.line-row .line-result')?.textContent ?? ''),
      null,
      { timeout: 120_000, polling: 20 },
    );
    return (await page.evaluate(() => performance.now())) - started;
  } finally {
    await browser.close();
  }
}

const app = await serveApp(distDir);
try {
  for (const returning of [false, true]) {
    const times = [];
    for (let i = 0; i < RUNS; i++) times.push(await once(app.url, returning));
    const { median, worst } = stats(times);
    const label = returning ? `returning (typing after ${PAUSE_MS} ms)` : 'first time (typing at once)';
    console.log(`${label}: median ${median.toFixed(0)} ms, worst ${worst.toFixed(0)} ms over ${RUNS} pages`);
  }
} finally {
  await app.close();
}
