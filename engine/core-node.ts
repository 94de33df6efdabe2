// Loads the math engine under Node (unit tests, build scripts).
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createCore, type Core } from './core';

export const wasmDir = resolve(dirname(fileURLToPath(import.meta.url)), '../build/wasm');

export async function createNodeCore(): Promise<Core> {
  // The Emscripten output reads `require` and `__dirname` on its Node path, which ES modules lack.
  const g = globalThis as { require?: unknown; __dirname?: string };
  g.require ??= createRequire(import.meta.url);
  g.__dirname ??= wasmDir;
  const wasmBinary = await readFile(resolve(wasmDir, 'vellumo-core.wasm'));
  return createCore({ wasmBinary });
}
