#!/usr/bin/env node
// The graph's scene build in WebAssembly under Node, for the same 10-line gallery
// as the native benchmark (tests/bench/graph_bench.cpp). Prints the median time.
//   node scripts/bench-scene-wasm.mjs [rounds]
//   VELLUMO_CORE_MJS=build/x/vellumo-core.mjs node scripts/bench-scene-wasm.mjs   (another build)
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const coreMjs = resolve(
  process.env.VELLUMO_CORE_MJS ?? resolve(dirname(fileURLToPath(import.meta.url)), '../build/wasm/vellumo-core.mjs'),
);
globalThis.require ??= createRequire(import.meta.url);
globalThis.__dirname ??= dirname(coreMjs);
const { default: factory } = await import(pathToFileURL(coreMjs).href);
const core = await factory({ wasmBinary: readFileSync(coreMjs.replace(/\.m?js$/, '.wasm')), print: () => {} });

const gallery = [
  'y = x^2 - 2x',
  'y < sin(x)',
  'x^2 + y^2 = 9',
  '(cos(3t), sin(2t))',
  'r = 1 + cos(theta)',
  'P = (1, 2)',
  'f(x) = {x < 0: -1, x^2}',
  'y = 1/x',
  'slopefield(x*y, (0, 1))',
  'y = tan(x)',
];
const sheet = new core.Worksheet('rad', false);
gallery.forEach((line, i) => sheet.set(String(i + 1), line));
const rounds = Number(process.argv[2] ?? 60);
const times = [];
for (let i = 0; i < rounds; i++) {
  const start = performance.now();
  const scene = core.buildScene(sheet, 0, 0, 40, 800, 600, '{}');
  scene.meta();
  scene.floats();
  scene.delete();
  times.push(performance.now() - start);
}
times.sort((a, b) => a - b);
const median = times[Math.floor(times.length / 2)];
console.log(
  `scene build, 10-line gallery, 800 x 600, WebAssembly: median ${median.toFixed(2)} ms over ${rounds} rounds`,
);
sheet.delete();
