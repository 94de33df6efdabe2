// The 3D mesh of one surface (97 × 97 vertices, colours and triangles) built in
// the WebAssembly core and copied out, as the 3D view asks for it, against a
// baseline in the same run: JavaScript evaluating sin(x)·cos(y) at the same
// 9409 points. Prints the times and their ratio; the target is under 5 ms a mesh.
//   node tests/bench/mesh3d-wasm.mjs                    (the core in build/wasm)
//   VELLUMO_CORE_MJS=build/x/vellumo-core.mjs node tests/bench/mesh3d-wasm.mjs
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const coreMjs = resolve(process.env.VELLUMO_CORE_MJS ?? resolve(root, 'build/wasm/vellumo-core.mjs'));
globalThis.require = createRequire(import.meta.url);
globalThis.__dirname = dirname(coreMjs);
const { default: factory } = await import(pathToFileURL(coreMjs).href);
const core = await factory({ wasmBinary: readFileSync(coreMjs.replace(/\.mjs$/, '.wasm')) });

const ws = new core.Worksheet('rad', false);
ws.set('s', 'z = sin(x) cos(y)');
ws.set('c', 'let g(z) = (z^2 - 1)/(z^2 + 1)');
const colours = JSON.stringify({ base: [0.2, 0.4, 0.8], paper: [1, 1, 1], ink: [0, 0, 0] });

const RUNS = 40;
// Wall time and the process's own CPU time per run: on a shared machine the first
// counts other programs' turns too.
const cpu = [];
const time = (f) => {
  f();
  const c0 = process.cpuUsage();
  const t0 = performance.now();
  for (let i = 0; i < RUNS; i++) f();
  const wall = (performance.now() - t0) / RUNS;
  const used = process.cpuUsage(c0);
  cpu.push((used.user + used.system) / 1000 / RUNS);
  return wall;
};
let sink = 0;
const baseline = time(() => {
  for (let r = 0; r <= 96; r++)
    for (let c = 0; c <= 96; c++) sink += Math.sin(-5 + (10 * c) / 96) * Math.cos(-5 + (10 * r) / 96);
});
const surface = time(() => {
  const m = core.mesh3d(ws, 's', colours);
  if (m.error) throw new Error(m.error);
  sink += m.indices.length;
});
const complex = time(() => {
  const m = core.mesh3d(ws, 'c', colours);
  if (m.error) throw new Error(m.error);
  sink += m.indices.length;
});
console.log(`surface mesh z = sin(x) cos(y): ${surface.toFixed(2)} ms (CPU ${cpu[1].toFixed(2)} ms)`);
console.log(`complex modulus mesh (z^2 - 1)/(z^2 + 1): ${complex.toFixed(2)} ms (CPU ${cpu[2].toFixed(2)} ms)`);
console.log(
  `baseline (JavaScript evaluating the same 9409 points): ${baseline.toFixed(3)} ms (CPU ${cpu[0].toFixed(3)} ms), ` +
    `ratio ${(cpu[1] / cpu[0]).toFixed(1)} by CPU time`,
);
if (sink === 0.5) console.log('');
ws.delete();
