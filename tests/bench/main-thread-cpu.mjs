// Main-thread CPU time of a page while something runs, read from Chromium's trace. Thread time
// is what the page's own work costs; on a machine shared with other busy processes wall-clock
// times stretch with the load, thread times much less.

/**
 * Runs `run` while tracing and returns its value with the page's main-thread CPU time in ms, and
 * that time split by display frame (`frames`: from one frame's start to the next one's).
 */
export async function mainThreadCpu(context, page, run) {
  const cdp = await context.newCDPSession(page);
  const events = [];
  cdp.on('Tracing.dataCollected', (d) => events.push(...d.value));
  const complete = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.start', {
    categories: 'toplevel,disabled-by-default-devtools.timeline.frame',
    transferMode: 'ReportEvents',
  });
  let value;
  try {
    value = await run();
  } finally {
    await cdp.send('Tracing.end');
    await complete;
    await cdp.detach();
  }
  const main = events.find((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain');
  const onMain = (e) => main && e.pid === main.pid && e.tid === main.tid && e.ph === 'X';
  // Top-level tasks only: nested events are already inside them.
  const tasks = events.filter((e) => onMain(e) && e.name === 'ThreadControllerImpl::RunTask');
  let cpu = 0;
  for (const e of tasks) cpu += (e.tdur ?? 0) / 1000;
  const starts = events
    .filter((e) => main && e.pid === main.pid && e.tid === main.tid && e.name === 'BeginMainThreadFrame')
    .map((e) => e.ts)
    .sort((a, b) => a - b);
  const frames = starts.slice(0, -1).map(() => 0);
  for (const e of tasks) {
    // A frame's start is marked inside the task that runs it: a task belongs to the last frame
    // that started before the task ended.
    const at = e.ts + (e.dur ?? 0);
    let lo = 0;
    let hi = starts.length - 1;
    if (!(at >= starts[0]) || at >= starts[hi]) continue;
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (starts[mid] <= at) lo = mid;
      else hi = mid - 1;
    }
    frames[lo] += (e.tdur ?? 0) / 1000;
  }
  return { value, cpu, frames };
}
