// The built app in Chromium under the host's content-security policy: the policy is in force,
// the math engine runs as WebAssembly, and the symbolic engine's files load.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { CONTENT_SECURITY_POLICY, listen } from '../../scripts/serve.mjs';
import { distDir, openBrowser, rootDir, serveApp } from './helpers.mjs';

const version = JSON.parse(readFileSync(join(rootDir, 'package.json'), 'utf8')).version;

describe('served files', () => {
  let app;
  before(async () => (app = await serveApp()));
  after(() => app.close());

  it('carries the exact policy and the right type on every kind of file', async () => {
    const sw = readFileSync(join(distDir, 'sw.js'), 'utf8');
    const files = JSON.parse(sw.slice(sw.indexOf('{'), sw.indexOf(';\n'))).files;
    const pick = (suffix) => {
      const found = files.find((f) => f.endsWith(suffix));
      assert.ok(found, `no ${suffix} file in the build`);
      return found;
    };
    const cases = [
      ['/', 'text/html; charset=utf-8'],
      ['/theme-boot.js', 'text/javascript; charset=utf-8'],
      ['/sw.js', 'text/javascript; charset=utf-8'],
      ['/manifest.webmanifest', 'application/manifest+json; charset=utf-8'],
      ['/favicon.svg', 'image/svg+xml'],
      ['/icons/icon-512.png', 'image/png'],
      [pick('.css'), 'text/css; charset=utf-8'],
      [pick('.wasm'), 'application/wasm'],
      [pick('.woff2'), 'font/woff2'],
      [pick('.woff'), 'font/woff'],
      ['/python/pyodide.mjs', 'text/javascript; charset=utf-8'],
      ['/python/pyodide.asm.wasm', 'application/wasm'],
      ['/python/python_stdlib.zip', 'application/zip'],
      [pick('.whl'), 'application/zip'],
      ['/python/pyodide-lock.json', 'application/json; charset=utf-8'],
      ['/no-such-file.js', 'text/plain; charset=utf-8', 404],
    ];
    for (const [path, type, status = 200] of cases) {
      const response = await fetch(app.url + path, {
        method: path.endsWith('.wasm') || path.endsWith('.whl') ? 'HEAD' : 'GET',
      });
      assert.equal(response.status, status, path);
      assert.equal(response.headers.get('content-type'), type, path);
      assert.equal(response.headers.get('content-security-policy'), CONTENT_SECURITY_POLICY, path);
    }
  });

  it('describes an installable application', async () => {
    const manifest = await (await fetch(`${app.url}/manifest.webmanifest`)).json();
    assert.deepEqual(
      {
        name: manifest.name,
        short_name: manifest.short_name,
        description: manifest.description,
        display: manifest.display,
        start_url: manifest.start_url,
        scope: manifest.scope,
        background_color: manifest.background_color,
        theme_color: manifest.theme_color,
      },
      {
        name: 'Vellumo',
        short_name: 'Vellumo',
        description: 'Graphing, symbolic math, geometry and worksheets that work offline.',
        display: 'standalone',
        start_url: '/',
        scope: '/',
        background_color: '#ffffff',
        theme_color: '#1c65c8',
      },
    );
    const icons = manifest.icons.map((i) => `${i.src} ${i.sizes} ${i.purpose ?? 'any'}`);
    assert.deepEqual(icons, [
      '/icons/icon-192.png 192x192 any',
      '/icons/icon-512.png 512x512 any',
      '/icons/icon-512.png 512x512 maskable',
    ]);
    for (const [path, size] of [
      ['/icons/icon-180.png', 180],
      ['/icons/icon-192.png', 192],
      ['/icons/icon-512.png', 512],
    ]) {
      const png = Buffer.from(await (await fetch(app.url + path)).arrayBuffer());
      assert.equal(png.readUInt32BE(16), size, `${path} width`);
      assert.equal(png.readUInt32BE(20), size, `${path} height`);
    }
  });
});

describe('in Chromium under the policy', () => {
  let app;
  let browser;
  // A second local server that would answer anyone: only the policy can stop the page reaching it.
  let open;
  let openHits = 0;

  before(async () => {
    app = await serveApp();
    open = createServer((req, res) => {
      openHits += 1;
      res.writeHead(200, { 'Access-Control-Allow-Origin': '*', 'Content-Type': 'text/plain' });
      res.end('reachable');
    });
    open.port = await listen(open, 0);
    browser = await openBrowser();
  });
  after(async () => {
    await browser.close();
    await app.close();
    open.closeAllConnections();
    await new Promise((done) => open.close(done));
  });

  it('passes its own self-test: eval, new Function and the network refused, the core running', async () => {
    const { page } = browser;
    await page.goto(`${app.url}/?selftest=1`);
    const result = await page
      .waitForFunction(() => window.__vellumoSelfTest, null, { timeout: 30_000 })
      .then((h) => h.jsonValue());
    assert.equal(result.ok, true, JSON.stringify(result, null, 2));
    assert.equal(result.host, false);
    for (const check of ['eval', 'newFunction', 'network', 'core', 'evaluation'])
      assert.equal(result.checks[check]?.ok, true, check);
    assert.equal(result.checks.core.detail, `version ${version}`);
  });

  // eval itself is checked by the self-test above: code run through the test driver is exempt.
  it('refuses string timers, inline scripts and a reachable cross-origin server', async () => {
    const { page } = browser;
    const wasmResponses = [];
    page.on('response', (r) => {
      if (r.url().endsWith('.wasm')) wasmResponses.push([r.status(), r.headers()['content-type']]);
    });
    await page.goto(`${app.url}/`);
    await page.locator('.line-field').first().waitFor({ timeout: 30_000 });
    const outcome = await page.evaluate(async (target) => {
      const attempt = async (run) => {
        try {
          return `ran: ${await run()}`;
        } catch (error) {
          return error.name;
        }
      };
      const script = document.createElement('script');
      script.textContent = 'window.__inlineRan = true;';
      document.body.append(script);
      return {
        timeoutString: await attempt(
          () =>
            new Promise((resolve) => {
              window.__stringTimer = false;
              setTimeout('window.__stringTimer = true', 0);
              setTimeout(() => resolve(String(window.__stringTimer)), 50);
            }),
        ),
        fetch: await attempt(() => fetch(target).then((r) => r.status)),
        inline: window.__inlineRan === true,
      };
    }, `http://127.0.0.1:${open.port}/`);
    assert.deepEqual(outcome, { timeoutString: 'ran: false', fetch: 'TypeError', inline: false });
    assert.equal(openHits, 0, 'the cross-origin server must never be reached');
    // The engine itself came in as WebAssembly, under the same policy.
    assert.deepEqual(wasmResponses, [[200, 'application/wasm']]);
    // And it evaluates: a stored line shows its result.
    await page.evaluate(() =>
      localStorage.setItem('calculator.v1', JSON.stringify({ lines: [{ id: 'policy01', source: '2^10' }] })),
    );
    await page.reload();
    await page
      .locator('.line-row')
      .first()
      .locator('.line-result')
      .getByText('1024', { exact: true })
      .waitFor({ timeout: 30_000 });
  });

  it("loads SymPy from the app's own files through the lock file", async () => {
    const { page } = browser;
    await page.goto(`${app.url}/`);
    const answer = await page.evaluate(async () => {
      const { loadPyodide } = await import('/python/pyodide.mjs');
      const pyodide = await loadPyodide({ indexURL: '/python/' });
      await pyodide.loadPackage('sympy', { messageCallback: () => {} });
      return pyodide.runPython(
        "import sympy\nx = sympy.Symbol('x')\nf'{sympy.__version__} {sympy.diff(sympy.sin(x)**2, x)}'",
      );
    });
    assert.match(answer, /^1\.14(\.\d+)? 2\*sin\(x\)\*cos\(x\)$/);
  });
});
