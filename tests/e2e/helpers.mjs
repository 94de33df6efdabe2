// Shared by the end-to-end tests: the built app served under the policy, and Chromium.
import { existsSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchContext } from '../../scripts/chromium.mjs';
import { createAppServer, listen } from '../../scripts/serve.mjs';

export const rootDir = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
// VELLUMO_DIST lets a second build (another output folder) be tested beside the main one.
export const distDir = process.env.VELLUMO_DIST ? resolve(process.env.VELLUMO_DIST) : join(rootDir, 'dist');

export async function serveApp(root = distDir) {
  if (!existsSync(join(root, 'index.html'))) {
    throw new Error(`${root}/index.html is missing: run "npm run build" before the end-to-end tests`);
  }
  const server = createAppServer({ root });
  const port = await listen(server, 0);
  return {
    url: `http://127.0.0.1:${port}`,
    close: () =>
      new Promise((done) => {
        server.closeAllConnections?.();
        server.close(() => done());
      }),
  };
}

/** A fresh browser profile per call, so service workers and storage never leak between tests. */
export async function openBrowser(options = {}) {
  const browser = await launchContext(options);
  const page = browser.context.pages()[0] ?? (await browser.context.newPage());
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  return { ...browser, page, errors };
}

/**
 * Opens the app on a worksheet of the given line sources (ids from `prefix`), with nothing else
 * stored; resolves once the page has begun to load (wait for what the test needs).
 */
export async function openWorksheet(page, url, sources, prefix = 'line') {
  const lines = sources.map((source, i) => ({ id: `${prefix}${String(i).padStart(3, '0')}`, source }));
  await page.goto(`${url}/seed`);
  await page.evaluate((lines) => {
    localStorage.clear();
    localStorage.setItem(
      'calculator.v1',
      JSON.stringify({ lines, history: [], settings: { angle: 'rad', complex: false } }),
    );
  }, lines);
  await page.goto(`${url}/`);
}

export const DARK_BG = 'rgb(20, 23, 28)';
export const LIGHT_BG = 'rgb(255, 255, 255)';

/**
 * Run in the page: how many strongly coloured pixels the graph canvas holds (curves are coloured;
 * grid, axes and labels are grey), or, given a range, whether the count is above `above` and at
 * most `atMost`.
 */
export function colouredPixels(range) {
  const canvas = document.querySelector('.graph-canvas');
  const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  let n = 0;
  for (let i = 0; i < data.length; i += 4) {
    const [r, g, b, a] = [data[i], data[i + 1], data[i + 2], data[i + 3]];
    if (a > 200 && Math.max(r, g, b) - Math.min(r, g, b) > 80) n++;
  }
  return range ? n > (range.above ?? -1) && n <= (range.atMost ?? Infinity) : n;
}

/** Serves the app and opens a browser for the tests of one `describe`; both are closed after them. */
export function appInBrowser(before, after) {
  const env = { app: undefined, browser: undefined };
  before(async () => {
    env.app = await serveApp();
    env.browser = await openBrowser();
  });
  after(async () => {
    await env.browser?.close();
    await env.app?.close();
  });
  return env;
}
