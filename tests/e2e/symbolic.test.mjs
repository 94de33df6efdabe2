// The symbolic engine in Chromium under the host's policy: a worksheet line that needs algebra
// is pending, then answered by SymPy in the worker, and the page never reaches past its origin.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { openBrowser, serveApp } from './helpers.mjs';

// Pyodide and SymPy load on the first request; this machine can take a minute for it.
const ANSWER_TIMEOUT_MS = 120_000;

describe('symbolic engine in Chromium under the policy', { timeout: ANSWER_TIMEOUT_MS + 60_000 }, () => {
  let app;
  let browser;
  const requested = [];

  before(async () => {
    app = await serveApp();
    // No offline cache: its worker would fetch on the page's behalf, out of sight of the recording.
    browser = await openBrowser({ serviceWorkers: 'block' });
    // The context sees the page's requests and those of its workers.
    browser.context.on('request', (request) => requested.push(request.url()));
  });
  after(async () => {
    await browser?.close();
    await app?.close();
  });

  it("answers diff(x^3, x) after showing it pending, from the app's own files only", async () => {
    const { page, errors } = browser;
    await page.goto(`${app.url}/?selftest=symbolic`);
    const result = await page
      .waitForFunction(() => window.__vellumoSymbolicSelfTest, null, { timeout: ANSWER_TIMEOUT_MS, polling: 250 })
      .then((handle) => handle.jsonValue());
    const summary = JSON.stringify(result, null, 2);

    assert.equal(result.before?.status, 'pending', summary);
    assert.deepEqual(result.after, { id: 'a', status: 'symbolic', text: '3x^2', op: 'diff' }, summary);
    assert.equal(result.requests, 1, summary);
    assert.deepEqual(result.states.slice(0, 2), ['loading', 'ready'], summary);
    assert.equal(result.ok, true, summary);
    assert.deepEqual(errors, []);

    // The interpreter, its library and SymPy came from the app's own python/ folder.
    const paths = requested.map((url) => new URL(url).pathname);
    for (const file of [
      '/python/pyodide.mjs',
      '/python/pyodide.asm.wasm',
      '/python/python_stdlib.zip',
      '/python/pyodide-lock.json',
    ]) {
      assert.ok(paths.includes(file), `${file} was not loaded:\n${paths.join('\n')}`);
    }
    assert.ok(
      paths.some((p) => /^\/python\/sympy-[\w.-]+\.whl(\.gz)?$/.test(p)),
      `SymPy was not loaded:\n${paths.join('\n')}`,
    );

    const origin = new URL(app.url).origin;
    const elsewhere = requested.filter(
      (url) => !url.startsWith('data:') && !url.startsWith('blob:') && new URL(url).origin !== origin,
    );
    assert.deepEqual(elsewhere, [], `requests left ${origin}`);
    for (const url of requested.filter((u) => u.startsWith('http')))
      assert.equal(new URL(url).hostname, '127.0.0.1', url);
  });
});
