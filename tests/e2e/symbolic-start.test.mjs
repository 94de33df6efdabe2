// The symbolic worker starts from the build's memory snapshot; when the snapshot is missing,
// damaged or made with another adapter it must start the long way and answer the same. The
// worker is driven directly, without the runtime's 30-second limit, which a plain start on a
// busy machine can exceed.
import assert from 'node:assert/strict';
import { readdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { distDir, openBrowser, serveApp } from './helpers.mjs';

const ANSWER_TIMEOUT_MS = 150_000;
const workerFile = readdirSync(join(distDir, 'assets')).find((name) => /^cas\.worker-[\w-]+\.js$/.test(name));

/** In the page: starts the worker, asks one derivative and gives the ready message and the answer. */
function askWorker({ url, timeoutMs }) {
  return new Promise((resolve, reject) => {
    const worker = new Worker(url, { type: 'module' });
    const timer = setTimeout(() => reject(new Error('no answer')), timeoutMs);
    let ready = null;
    worker.onerror = (event) => reject(new Error(event.message));
    worker.onmessage = ({ data }) => {
      if (data.type === 'ready') ready = data;
      else {
        clearTimeout(timer);
        worker.terminate();
        resolve({ ready, answer: data });
      }
    };
    worker.postMessage({ id: 1, op: 'diff', sources: ['((Sym("x") ** Integer(3)) * sin(Sym("x")))'], complex: false });
  });
}

async function ask(app, route) {
  const browser = await openBrowser({ serviceWorkers: 'block' });
  try {
    const hits = [];
    if (route) {
      await browser.context.route(route.url, async (r) => {
        hits.push(new URL(r.request().url()).pathname);
        await route.handle(r);
      });
    }
    await browser.page.goto(`${app.url}/`);
    const reply = await browser.page.evaluate(askWorker, {
      url: `/assets/${workerFile}`,
      timeoutMs: ANSWER_TIMEOUT_MS - 10_000,
    });
    return { ...reply, hits, errors: browser.errors };
  } finally {
    await browser.close();
  }
}

const ANSWER = { type: 'answer', id: 1, answer: { ok: true, expr: 'x^3*cos(x) + 3x^2*sin(x)' } };

describe('symbolic engine start', { timeout: 5 * ANSWER_TIMEOUT_MS }, () => {
  let app;
  before(async () => {
    assert.ok(workerFile, `${distDir}/assets has no symbolic worker`);
    app = await serveApp();
  });
  after(async () => {
    await app?.close();
  });

  it('starts from the snapshot', { timeout: ANSWER_TIMEOUT_MS }, async () => {
    const { ready, answer, errors } = await ask(app);
    assert.deepEqual([ready?.start, answer], ['snapshot', ANSWER]);
    assert.deepEqual(errors, []);
  });

  const damaged = new Uint8Array(1 << 20).map((_, i) => (i * 7919) & 0xff);
  const cases = [
    ['the snapshot is missing', '**/python/engine.snapshot.gz', (r) => r.fulfill({ status: 404, body: 'not here' })],
    [
      'the snapshot is damaged',
      '**/python/engine.snapshot.gz',
      (r) => r.fulfill({ status: 200, body: Buffer.from(damaged) }),
    ],
    [
      'the snapshot was made with another adapter',
      '**/python/snapshot.json',
      async (r) => {
        const manifest = await (await r.fetch()).json();
        await r.fulfill({ json: { ...manifest, adapter: '0'.repeat(64) } });
      },
    ],
  ];
  for (const [name, url, handle] of cases) {
    it(`answers the same through the plain start when ${name}`, { timeout: ANSWER_TIMEOUT_MS }, async () => {
      const { ready, answer, hits, errors } = await ask(app, { url, handle });
      assert.ok(hits.length > 0, `the worker never asked for ${url}`);
      assert.deepEqual([ready?.start, answer], ['plain', ANSWER]);
      assert.deepEqual(errors, []);
    });
  }
});
