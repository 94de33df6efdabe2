// The web build's offline cache and update notice, and their absence inside the host.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { distDir, openBrowser, serveApp } from './helpers.mjs';

const waitForControl = (page) =>
  page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 120_000 });

describe('offline cache', () => {
  let dir;
  let app;
  before(async () => {
    // A copy, so the test can publish a new version of it.
    dir = mkdtempSync(join(tmpdir(), 'vellumo-dist-'));
    cpSync(distDir, dir, { recursive: true });
    app = await serveApp(dir);
  });
  after(async () => {
    await app.close();
    rmSync(dir, { recursive: true, force: true });
  });

  it('opens the app, engine and symbolic files included, without a connection', async () => {
    const browser = await openBrowser();
    try {
      const { page, context } = browser;
      await page.goto(`${app.url}/`);
      await waitForControl(page);
      await context.setOffline(true);
      await page.reload();
      await page.locator('.line-field').first().waitFor({ timeout: 30_000 });
      const status = await page.evaluate(async () => (await fetch('/python/pyodide-lock.json')).status);
      assert.equal(status, 200);
      await page.goto(`${app.url}/?selftest=1`);
      await page.waitForFunction(() => window.__vellumoSelfTest, null, { timeout: 30_000 });
      assert.equal(await page.evaluate(() => window.__vellumoSelfTest.checks.core.ok), true);
    } finally {
      await browser.close();
    }
  });

  it('offers a new version, which takes over and reloads on request, dropping the old cache', async () => {
    const browser = await openBrowser();
    try {
      const { page } = browser;
      await page.goto(`${app.url}/`);
      await waitForControl(page);
      const oldCaches = await page.evaluate(() => caches.keys());
      assert.equal(oldCaches.length, 1);

      const swPath = join(dir, 'sw.js');
      const sw = readFileSync(swPath, 'utf8');
      writeFileSync(swPath, sw.replace(/"version":"[0-9a-f]+"/, '"version":"next-version"'));
      await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());

      const notice = page.locator('.notice');
      await notice.getByText('A new version is ready.').waitFor({ timeout: 120_000 });
      const reloaded = page.waitForEvent('framenavigated', { timeout: 30_000 });
      await notice.getByRole('button', { name: 'Reload to update' }).click();
      await reloaded;
      await page.locator('.line-field').first().waitFor({ timeout: 30_000 });
      await page.waitForFunction(async () => (await caches.keys()).length === 1);
      assert.deepEqual(await page.evaluate(() => caches.keys()), ['vellumo-next-version']);
    } finally {
      await browser.close();
    }
  });
});

describe('inside the host', () => {
  let app;
  before(async () => (app = await serveApp()));
  after(() => app.close());

  // A stand-in for the bridge the host places before the page runs.
  function fakeHost() {
    window.__hostCalls = [];
    globalThis.HostBridge = {
      invoke(command, args) {
        window.__hostCalls.push({ command, args: JSON.parse(JSON.stringify(args)) });
        return Promise.resolve(command === 'save_file' ? true : null);
      },
    };
  }

  it('reports the save self-test to the host and registers no offline cache', async () => {
    const browser = await openBrowser();
    try {
      const { page } = browser;
      await page.addInitScript(fakeHost);
      await page.goto(`${app.url}/?selftest=save`);
      await page.waitForFunction(() => window.__hostCalls.some((c) => c.command === 'self_test_report'), null, {
        timeout: 30_000,
      });
      const calls = await page.evaluate(() => window.__hostCalls);
      assert.deepEqual(
        calls.map((c) => c.command),
        ['save_file', 'self_test_report'],
      );
      assert.equal(calls[0].args.name, 'vellumo-self-test.txt');
      assert.equal(Buffer.from(calls[0].args.data, 'base64').toString(), 'Vellumo self-test\n');
      const { result } = calls[1].args;
      assert.equal(result.ok, true, JSON.stringify(result, null, 2));
      assert.deepEqual([result.mode, result.host, result.checks.save.ok], ['save', true, true]);

      await page.waitForFunction(() => document.readyState === 'complete');
      await page.waitForTimeout(500);
      assert.equal(await page.evaluate(async () => (await navigator.serviceWorker.getRegistrations()).length), 0);
    } finally {
      await browser.close();
    }
  });
});
