// Time from a keystroke to the updated result row on a 100-line worksheet in Chromium.
// Prints numbers; it checks nothing. Run after a build:
//   node tests/bench/worksheet-keystroke.mjs
//   VELLUMO_DIST=build/x/dist node tests/bench/worksheet-keystroke.mjs
//
// "to result" runs from the keydown event to the moment the edited line's result shows the
// new value; "to frame" runs on until the display frame that shows it has been drawn, which is
// when a person sees it. A result that changed while a frame was being prepared (in a frame
// callback) is drawn by that very frame; any other waits for the next one.
import { distDir, openBrowser, serveApp } from '../e2e/helpers.mjs';
import { mainThreadCpu } from './main-thread-cpu.mjs';

const LINES = 100;
const KEYS = Number(process.env.KEYS ?? 60);

// A worksheet of the usual kinds of lines: definitions, uses of them, functions, curves and sums.
function worksheet() {
  const sources = [];
  for (let i = 0; sources.length < LINES - 1; i++) {
    sources.push(`let a_${i} = ${i + 1}`);
    sources.push(`a_${i}^2 + ${i}/7`);
    sources.push(`let f_${i}(x) = x^2 - ${i}x`);
    sources.push(`y = f_${i}(x) + a_${i}`);
    sources.push(`sin(a_${i}) + sqrt(${i + 2})`);
  }
  sources.length = LINES - 1;
  // The edited line: its result changes with every digit typed.
  sources.push('1 + 1');
  return sources.map((source, i) => ({ id: `bench-${i}`, source }));
}

const stats = (values) => {
  const s = [...values].sort((a, b) => a - b);
  const at = (q) => s[Math.min(s.length - 1, Math.floor(q * s.length))] ?? NaN;
  return { median: at(0.5), p95: at(0.95), worst: s[s.length - 1] ?? NaN };
};
const ms = (x) => `${x.toFixed(2)} ms`;

/**
 * Thread time of each key's own task (the keydown and all it set off before the task ended)
 * and of the next frame's main-thread work, keys alternating digit and Backspace. Thread times
 * stretch far less than wall-clock times when other processes load the machine.
 */
async function keyThreadTimes(context, page, run) {
  const cdp = await context.newCDPSession(page);
  const events = [];
  cdp.on('Tracing.dataCollected', (d) => events.push(...d.value));
  const complete = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.start', { categories: 'toplevel,devtools.timeline,cc', transferMode: 'ReportEvents' });
  try {
    await run();
  } finally {
    await cdp.send('Tracing.end');
    await complete;
    await cdp.detach();
  }
  // The page's main thread is the renderer main thread with the most events.
  const count = new Map();
  for (const e of events) count.set(`${e.pid}:${e.tid}`, (count.get(`${e.pid}:${e.tid}`) ?? 0) + 1);
  const main = events
    .filter((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain')
    .map((e) => `${e.pid}:${e.tid}`)
    .sort((a, b) => (count.get(b) ?? 0) - (count.get(a) ?? 0))[0];
  const on = events.filter((e) => `${e.pid}:${e.tid}` === main && e.ph === 'X').sort((a, b) => a.ts - b.ts);
  const tasks = on.filter((e) => e.name === 'ThreadControllerImpl::RunTask');
  const frames = on.filter((e) => e.name === 'ProxyMain::BeginMainFrame');
  const keys = on.filter((e) => e.name === 'EventDispatch' && e.args?.data?.type === 'keydown');
  const out = { digit: { task: [], frame: [] }, backspace: { task: [], frame: [] } };
  const time = (e) => (e.tdur ?? e.dur) / 1000;
  keys.forEach((key, i) => {
    const task = tasks.findLast((t) => t.ts <= key.ts && key.ts <= t.ts + t.dur);
    if (!task) return;
    const kind = out[i % 2 === 0 ? 'digit' : 'backspace'];
    kind.task.push(time(task));
    const next = frames.find((f) => f.ts >= task.ts + task.dur);
    if (next) kind.frame.push(time(next));
  });
  return out;
}

const app = await serveApp(distDir);
const browser = await openBrowser();
try {
  const { page, context } = browser;
  const stored = {
    lines: worksheet(),
    history: [],
    settings: { angle: 'rad', complex: false },
    lang: 'en',
    keypad: false,
    theme: 'light',
  };
  await page.addInitScript((state) => {
    if (!sessionStorage.getItem('bench-seeded')) {
      localStorage.setItem('calculator.v1', JSON.stringify(state));
      sessionStorage.setItem('bench-seeded', '1');
    }
  }, stored);
  await page.setViewportSize({ width: 1400, height: 900 });
  await page.goto(`${app.url}/`);
  const field = page.locator(`.line-field[aria-label="Line ${LINES}"]`);
  await field.waitFor({ timeout: 60_000 });
  await page.waitForTimeout(1500);
  await field.click();
  await page.keyboard.press('End');

  // Page side: stamp each keydown, and watch the last row until its result text changes.
  await page.evaluate((n) => {
    const rows = document.querySelectorAll('.line-row');
    const row = rows[n - 1];
    const results = [];
    window.__bench = results;
    let pending = null;
    const resultText = () => row.querySelector('.line-result')?.textContent ?? '';
    // A task posted from a frame runs once that frame's drawing is done.
    const channel = new MessageChannel();
    let afterFrame = [];
    channel.port1.onmessage = () => {
      const due = afterFrame;
      afterFrame = [];
      for (const f of due) f();
    };
    const post = (f) => {
      afterFrame.push(f);
      channel.port2.postMessage(0);
    };
    // Registered before any callback the app asks for, so it marks when a frame is being prepared.
    let inFrame = false;
    const everyFrame = () => {
      inFrame = true;
      post(() => {
        inFrame = false;
      });
      requestAnimationFrame(everyFrame);
    };
    requestAnimationFrame(everyFrame);
    window.addEventListener(
      'keydown',
      () => {
        pending = { start: performance.now(), before: resultText() };
      },
      true,
    );
    new MutationObserver(() => {
      if (!pending || resultText() === pending.before) return;
      const p = pending;
      pending = null;
      const shown = performance.now() - p.start;
      // When the frame began, for results that waited for one: the main thread is free at about
      // that time, and what follows is the frame's own work (style, layout, paint, commit).
      let begun = NaN;
      const drawn = () => results.push({ shown, begun, frame: performance.now() - p.start });
      if (inFrame) post(drawn);
      else
        requestAnimationFrame(() => {
          begun = performance.now() - p.start;
          post(drawn);
        });
    }).observe(row, { subtree: true, childList: true, characterData: true });
  }, LINES);

  // Digits change the sum every time; a Backspace after each keeps the text short. The page's
  // CPU time while typing is compared with what it spends as long without typing.
  //
  // Keys are typed as a person types them. A key is held for a while: released at once, its
  // keyup lands in the frame the keydown asked for, and Chromium then holds back ordinary tasks
  // (this page's "frame drawn" mark among them) until one more frame has been drawn, so a frame
  // shown in time was counted a frame late. And the pauses vary: fixed ones lock every key to
  // the same point of the display's frame cycle, and the figures then tell of that point only.
  let seed = 0x2545f491;
  const random = () => {
    seed ^= seed << 13;
    seed ^= seed >>> 17;
    seed ^= seed << 5;
    return (seed >>> 0) / 2 ** 32;
  };
  const FRAME = 1000 / 60;
  const stroke = async (key) => {
    await page.keyboard.down(key);
    await page.waitForTimeout(40 + random() * FRAME);
    await page.keyboard.up(key);
    await page.waitForTimeout(20 + random() * FRAME);
  };
  const started = Date.now();
  const type = async (pairs) => {
    for (let i = 0; i < pairs; i++) {
      await stroke(String((i % 9) + 1));
      await stroke('Backspace');
    }
  };
  const typing = await mainThreadCpu(context, page, () => type(KEYS));
  const resting = await mainThreadCpu(context, page, () => page.waitForTimeout(Date.now() - started));
  const results = await page.evaluate(() => window.__bench);
  // A shorter second round, traced in more detail, after the measured one so that its cost
  // does not touch the figures above.
  const own = await keyThreadTimes(context, page, () => type(Math.max(5, Math.floor(KEYS / 3))));
  const shown = stats(results.map((r) => r.shown));
  const frame = stats(results.map((r) => r.frame));
  const waited = results.filter((r) => Number.isFinite(r.begun));
  const begun = stats(waited.map((r) => r.begun));
  const frameWork = stats(waited.map((r) => r.frame - r.begun));
  console.log(`worksheet of ${LINES} lines, ${results.length} keystrokes measured`);
  console.log(`  to result: median ${ms(shown.median)}, p95 ${ms(shown.p95)}, worst ${ms(shown.worst)}`);
  console.log(
    `  to frame:  median ${ms(frame.median)}, p95 ${ms(frame.p95)}, worst ${ms(frame.worst)}  (target: one frame, under 16 ms)`,
  );
  console.log(
    `  of which:  the next frame begins at median ${ms(begun.median)}, its own work takes median ${ms(frameWork.median)}, p95 ${ms(frameWork.p95)}  (${waited.length} keystrokes)`,
  );
  // Thread time, frames included; the resting figure is the same span cut into as many parts.
  console.log(
    `  main-thread CPU: ${ms(typing.cpu / (2 * KEYS))} per keystroke, ${ms(resting.cpu / (2 * KEYS))} when resting as long`,
  );
  for (const [kind, label] of [
    ['digit', 'a digit'],
    ['backspace', 'Backspace'],
  ]) {
    const { task, frame: drawn } = own[kind];
    console.log(
      `  thread time of ${label}: its task median ${ms(stats(task).median)}, the frame after it median ${ms(stats(drawn).median)}  (${task.length} keys)`,
    );
  }
} finally {
  await browser.close();
  await app.close();
}
