// Main-thread CPU time of a page while something runs, read from Chromium's trace. Thread time
// is what the page's own work costs; on a machine shared with other busy processes wall-clock
// times stretch with the load, thread times much less.

/** Runs `run` while tracing and returns its value with the page's main-thread CPU time in ms. */
export async function mainThreadCpu(context, page, run) {
  const cdp = await context.newCDPSession(page);
  const events = [];
  cdp.on('Tracing.dataCollected', (d) => events.push(...d.value));
  const complete = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.start', { categories: 'toplevel', transferMode: 'ReportEvents' });
  let value;
  try {
    value = await run();
  } finally {
    await cdp.send('Tracing.end');
    await complete;
    await cdp.detach();
  }
  const main = events.find((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain');
  let cpu = 0;
  for (const e of events) {
    // Top-level tasks only: nested events are already inside them.
    if (main && e.pid === main.pid && e.tid === main.tid && e.ph === 'X' && e.name === 'ThreadControllerImpl::RunTask')
      cpu += (e.tdur ?? 0) / 1000;
  }
  return { value, cpu };
}
