import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import type { Server } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { CONTENT_SECURITY_POLICY, createAppServer, listen, resolveRequestPath } from './serve.mjs';

describe('resolveRequestPath', () => {
  const root = '/srv/app';
  it.each([
    ['/', '/srv/app/index.html'],
    ['/index.html?selftest=1', '/srv/app/index.html'],
    ['/assets/a.js#x', '/srv/app/assets/a.js'],
    ['/python/', '/srv/app/python/index.html'],
    ['/a%20b.txt', '/srv/app/a b.txt'],
    ['//assets//a.js', '/srv/app/assets/a.js'],
    ['/..', null],
    ['/../etc/passwd', null],
    ['/assets/../../etc/passwd', null],
    ['/%2e%2e/etc/passwd', null],
    ['/assets/%2E%2E%2F%2E%2E%2Fetc', null],
    ['/./index.html', null],
    ['/..%5c..%5cetc', null],
    ['/a\\b', null],
    ['/a%00b', null],
    ['/%E0%A4%A', null],
    ['etc/passwd', null],
    ['http://evil.example/x', null],
  ])('%j maps to %j', (target, expected) => {
    expect(resolveRequestPath(root, target)).toBe(expected);
  });
});

describe('app server', () => {
  let dir: string;
  let server: Server;
  let base: string;

  beforeAll(async () => {
    dir = mkdtempSync(join(tmpdir(), 'vellumo-serve-'));
    const root = join(dir, 'dist');
    mkdirSync(join(root, 'assets'), { recursive: true });
    mkdirSync(join(root, 'python'));
    writeFileSync(join(root, 'index.html'), '<!doctype html><title>t</title>');
    writeFileSync(join(root, 'sw.js'), 'self;');
    writeFileSync(join(root, 'manifest.webmanifest'), '{}');
    writeFileSync(join(root, 'assets', 'core.wasm'), new Uint8Array([0, 97, 115, 109]));
    writeFileSync(join(root, 'assets', 'font.woff2'), 'w');
    writeFileSync(join(root, 'assets', 'style.css'), 'body{}');
    writeFileSync(join(root, 'python', 'python_stdlib.zip'), 'PK');
    writeFileSync(join(root, 'python', 'sympy-1.14.0-py3-none-any.whl'), 'PK');
    writeFileSync(join(root, 'python', 'pyodide-lock.json'), '{}');
    writeFileSync(join(dir, 'secret.txt'), 'secret');
    symlinkSync(join(dir, 'secret.txt'), join(root, 'leak.txt'));
    server = createAppServer({ root });
    base = `http://127.0.0.1:${await listen(server, 0)}`;
  });

  afterAll(async () => {
    await new Promise((resolve) => server.close(resolve));
    rmSync(dir, { recursive: true, force: true });
  });

  it.each([
    ['/', 'text/html; charset=utf-8'],
    ['/index.html', 'text/html; charset=utf-8'],
    ['/sw.js', 'text/javascript; charset=utf-8'],
    ['/manifest.webmanifest', 'application/manifest+json; charset=utf-8'],
    ['/assets/core.wasm', 'application/wasm'],
    ['/assets/font.woff2', 'font/woff2'],
    ['/assets/style.css', 'text/css; charset=utf-8'],
    ['/python/python_stdlib.zip', 'application/zip'],
    ['/python/sympy-1.14.0-py3-none-any.whl', 'application/zip'],
    ['/python/pyodide-lock.json', 'application/json; charset=utf-8'],
  ])('serves %s as %s under the policy', async (path, type) => {
    const response = await fetch(base + path);
    expect(response.status).toBe(200);
    expect(response.headers.get('content-type')).toBe(type);
    expect(response.headers.get('content-security-policy')).toBe(CONTENT_SECURITY_POLICY);
  });

  it.each([
    ['/missing.js', 'GET', 404],
    ['/assets', 'GET', 404],
    ['/leak.txt', 'GET', 404],
    ['/index.html', 'POST', 405],
  ])('answers %s (%s) with %i, still under the policy', async (path, method, status) => {
    const response = await fetch(base + path, { method });
    expect(response.status).toBe(status);
    expect(response.headers.get('content-security-policy')).toBe(CONTENT_SECURITY_POLICY);
    expect(await response.text()).not.toContain('secret');
  });

  // Sent as they are: fetch would fold these paths before they reach the server.
  it.each(['/../secret.txt', '/%2e%2e/secret.txt', '/assets/..%2f..%2fsecret.txt', '/..%5csecret.txt'])(
    'refuses the raw request line %s',
    async (path) => {
      const { request } = await import('node:http');
      const [status, body] = await new Promise<[number | undefined, string]>((resolve, reject) => {
        const req = request(`${base}/`, { path }, (res) => {
          let text = '';
          res.on('data', (chunk) => (text += chunk));
          res.on('end', () => resolve([res.statusCode, text]));
        });
        req.on('error', reject);
        req.end();
      });
      expect(status).toBe(400);
      expect(body).not.toContain('secret');
    },
  );

  it('answers HEAD with the headers and no body', async () => {
    const response = await fetch(`${base}/assets/core.wasm`, { method: 'HEAD' });
    expect(response.status).toBe(200);
    expect(response.headers.get('content-length')).toBe('4');
    expect((await response.arrayBuffer()).byteLength).toBe(0);
  });
});

describe('the policy', () => {
  it('is exactly the host policy, directive by directive', () => {
    expect(CONTENT_SECURITY_POLICY.split('; ')).toEqual([
      "default-src 'self'",
      "script-src 'self' 'wasm-unsafe-eval'",
      "worker-src 'self' blob:",
      "style-src 'self' 'unsafe-inline'",
      "img-src 'self' data: blob:",
      "font-src 'self' data:",
      "connect-src 'self'",
      "media-src 'self' blob:",
    ]);
  });
});

describe('app server over a missing folder', () => {
  it('answers 500 under the policy instead of failing', async () => {
    const server = createAppServer({ root: join(tmpdir(), 'vellumo-no-such-folder') });
    const base = `http://127.0.0.1:${await listen(server, 0)}`;
    try {
      const response = await fetch(`${base}/`);
      expect(response.status).toBe(500);
      expect(response.headers.get('content-security-policy')).toBe(CONTENT_SECURITY_POLICY);
    } finally {
      await new Promise((resolve) => server.close(resolve));
    }
  });
});
