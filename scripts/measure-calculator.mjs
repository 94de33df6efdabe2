#!/usr/bin/env node
// Calculator responsiveness in Chromium: the time from each keystroke (the keydown event)
// to the live answer changing on the page, typed one key at a time into the calculator,
// with an empty tape, a full tape of 200 entries of which 10 define names, and the worst
// case of 200 entries of which 100 define names (each keystroke recomputes those beside it).
//   node scripts/measure-calculator.mjs [--root dist] [--keys 120]
// Target: the median and p95 under one display frame (16.7 ms). Reported, never asserted.
import { resolve } from 'node:path';
import { launchContext } from './chromium.mjs';
import { createAppServer, listen } from './serve.mjs';

function options(argv) {
  const o = { root: 'dist', keys: 120 };
  for (let i = 0; i < argv.length; i += 2) {
    if (argv[i] === '--root') o.root = argv[i + 1];
    else if (argv[i] === '--keys') o.keys = Math.max(10, Number.parseInt(argv[i + 1], 10) || 120);
    else throw new Error(`unknown option ${argv[i]}`);
  }
  return o;
}

const FRAME_MS = 1000 / 60;
// Every key changes the answer: digits and operators of a growing sum with a root in it.
const TEXT = '12+34*5-6/7+sqrt(8)-9^2+';

// Every `every`-th entry defines a name, the others use one.
function tapeOf(n, every) {
  return Array.from({ length: n }, (_, k) =>
    k % every === 1
      ? { id: `m${k}`, source: `v${k} = ${k}/7`, text: '0', def: `v${k}` }
      : { id: `m${k}`, source: `${k}*3/11 + v1`, text: '0' },
  );
}

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

async function measure(page, keys) {
  await page.locator('.calc-input math-field').click();
  await page.evaluate(() => {
    const w = window;
    w.__latencies = [];
    let pressed = null;
    document.addEventListener('keydown', (e) => (pressed = e.timeStamp), true);
    new MutationObserver(() => {
      if (pressed === null) return;
      w.__latencies.push(performance.now() - pressed);
      pressed = null;
    }).observe(document.querySelector('#calc-current'), { childList: true, subtree: true, characterData: true });
  });
  for (let k = 0; k < keys; k++) {
    const ch = TEXT[k % TEXT.length];
    await page.keyboard.type(ch);
    await page.waitForTimeout(30);
    // Start over now and then so the calculation stays short.
    if (k % TEXT.length === TEXT.length - 1) {
      await page.keyboard.press('Control+a');
      await page.keyboard.press('Backspace');
      await page.waitForTimeout(30);
    }
  }
  const values = await page.evaluate(() => window.__latencies);
  return values.sort((a, b) => a - b);
}

async function main() {
  const o = options(process.argv.slice(2));
  const server = createAppServer({ root: resolve(o.root) });
  const port = await listen(server, 0);
  const url = `http://127.0.0.1:${port}/`;
  const browser = await launchContext();
  try {
    const page = browser.context.pages()[0] ?? (await browser.context.newPage());
    const report = [];
    for (const [name, tape] of [
      ['empty tape', []],
      ['200 entries, 10 definitions', tapeOf(200, 20)],
      ['200 entries, 100 definitions', tapeOf(200, 2)],
    ]) {
      await page.goto(url);
      await page.evaluate((t) => localStorage.setItem('calculator.tape.v1', JSON.stringify(t)), tape);
      await page.goto(url);
      await page.getByRole('button', { name: 'Calculator', exact: true }).click();
      await page.locator('.calc-input math-field').waitFor({ timeout: 30_000 });
      await page.waitForTimeout(500);
      const sorted = await measure(page, o.keys);
      const median = percentile(sorted, 50);
      const p95 = percentile(sorted, 95);
      report.push(
        `${name}: ${sorted.length} keystrokes, median ${median.toFixed(1)} ms, p95 ${p95.toFixed(1)} ms` +
          (p95 <= FRAME_MS ? '' : `  (p95 above one frame, ${FRAME_MS.toFixed(1)} ms)`),
      );
    }
    console.log(report.join('\n'));
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
