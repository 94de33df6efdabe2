#!/usr/bin/env node
// Serves the built app on 127.0.0.1 under the same content-security policy as the desktop host,
// so a browser runs it with the same restrictions. Standard library only.
//   node scripts/serve.mjs [--port 4173] [--root dist]
import { createReadStream } from 'node:fs';
import { realpath, stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

export const CONTENT_SECURITY_POLICY = [
  "default-src 'self'",
  "script-src 'self' 'wasm-unsafe-eval'",
  "worker-src 'self' blob:",
  "style-src 'self' 'unsafe-inline'",
  "img-src 'self' data: blob:",
  "font-src 'self' data:",
  "connect-src 'self'",
  "media-src 'self' blob:",
].join('; ');

export const CONTENT_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.map': 'application/json; charset=utf-8',
  '.webmanifest': 'application/manifest+json; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.ico': 'image/x-icon',
  '.woff': 'font/woff',
  '.woff2': 'font/woff2',
  '.ttf': 'font/ttf',
  '.wasm': 'application/wasm',
  '.zip': 'application/zip',
  '.whl': 'application/zip',
  '.txt': 'text/plain; charset=utf-8',
};

export function contentType(path) {
  return CONTENT_TYPES[extname(path).toLowerCase()] ?? 'application/octet-stream';
}

/**
 * Maps a request target to a file path inside `root`, or null when it must not be served.
 * Rejects encoded or literal `..`, backslashes, NUL and anything that would leave the root.
 */
export function resolveRequestPath(root, target) {
  let pathname;
  try {
    // Decoded by hand: URL parsing would quietly fold `..` segments away instead of refusing them.
    pathname = decodeURIComponent(String(target).split(/[?#]/, 1)[0]);
  } catch {
    return null;
  }
  if (!pathname.startsWith('/') || pathname.includes('\0') || pathname.includes('\\')) return null;
  const segments = pathname.split('/').filter((s) => s !== '');
  if (segments.some((s) => s === '..' || s === '.')) return null;
  if (pathname.endsWith('/')) segments.push('index.html');
  const full = resolve(root, ...segments);
  if (full !== root && !full.startsWith(root + sep)) return null;
  return full;
}

function send(res, status, text) {
  res.writeHead(status, {
    'Content-Security-Policy': CONTENT_SECURITY_POLICY,
    'Content-Type': 'text/plain; charset=utf-8',
    'Content-Length': Buffer.byteLength(text),
    'X-Content-Type-Options': 'nosniff',
    'Cache-Control': 'no-cache',
  });
  res.end(text);
}

export function createAppServer({ root }) {
  const rootPromise = realpath(resolve(root));
  // A missing root is answered per request (500), not by ending the process.
  rootPromise.catch(() => {});
  return createServer(async (req, res) => {
    try {
      if (req.method !== 'GET' && req.method !== 'HEAD') {
        res.setHeader('Allow', 'GET, HEAD');
        send(res, 405, 'Method not allowed\n');
        return;
      }
      const realRoot = await rootPromise;
      const path = resolveRequestPath(realRoot, req.url ?? '/');
      if (!path) {
        send(res, 400, 'Bad request\n');
        return;
      }
      let file;
      let info;
      try {
        // A symbolic link inside the root must not lead outside it either.
        file = await realpath(path);
        info = await stat(file);
      } catch {
        send(res, 404, 'Not found\n');
        return;
      }
      if (!info.isFile() || (file !== realRoot && !file.startsWith(realRoot + sep))) {
        send(res, 404, 'Not found\n');
        return;
      }
      res.writeHead(200, {
        'Content-Security-Policy': CONTENT_SECURITY_POLICY,
        'Content-Type': contentType(file),
        'Content-Length': info.size,
        'X-Content-Type-Options': 'nosniff',
        'Cache-Control': 'no-cache',
      });
      if (req.method === 'HEAD') {
        res.end();
        return;
      }
      const stream = createReadStream(file);
      stream.on('error', () => res.destroy());
      stream.pipe(res);
    } catch {
      if (!res.headersSent) send(res, 500, 'Internal error\n');
      else res.destroy();
    }
  });
}

export function listen(server, port) {
  return new Promise((resolvePromise, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      server.off('error', reject);
      resolvePromise(server.address().port);
    });
  });
}

async function main(argv) {
  let port = 4173;
  let root = resolve(fileURLToPath(new URL('..', import.meta.url)), 'dist');
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    if (arg === '--port' && i + 1 < argv.length) port = Number(argv[++i]);
    else if (arg === '--root' && i + 1 < argv.length) root = resolve(argv[++i]);
    else {
      console.error(`usage: serve.mjs [--port N] [--root DIR] (unknown argument ${arg})`);
      process.exit(2);
    }
  }
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('serve.mjs: the port must be a whole number from 0 to 65535');
    process.exit(2);
  }
  try {
    if (!(await stat(resolve(root, 'index.html'))).isFile()) throw new Error();
  } catch {
    console.error(`serve.mjs: ${root}/index.html is missing; run "npm run build" first`);
    process.exit(1);
  }
  const server = createAppServer({ root });
  const actual = await listen(server, port);
  console.log(`Serving ${root} at http://127.0.0.1:${actual}/`);
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  main(process.argv.slice(2)).catch((error) => {
    console.error(`serve.mjs: ${error.message}`);
    process.exit(1);
  });
}
