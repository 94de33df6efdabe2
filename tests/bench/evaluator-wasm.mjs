// The compiled evaluator in WebAssembly against the same six formulas written
// by hand in C++ (in the same module), by hand in JavaScript, and math.js
// `compile().evaluate`, over a row of 1024 points. The ways take turns in short
// rounds so a busy machine slows them alike; prints medians and ratios (geometric
// means over the formulas). It checks nothing.
//
// The module comes from tests/bench/wasm/evaluator.cpp and the engine library
// of a WebAssembly build (add -msimd128 to both to try SIMD):
//   export NODE_PATH=/usr/share/nodejs
//   em++ -std=c++20 -O3 -DNDEBUG -fwasm-exceptions -I. tests/bench/wasm/evaluator.cpp engine/interval.cpp \
//     build/h-speed-wasm/libcore_engine.a -sMODULARIZE -sEXPORT_ES6 -sENVIRONMENT=node \
//     -sALLOW_MEMORY_GROWTH -sFILESYSTEM=0 -sEXPORTED_FUNCTIONS=_handRows,_programRows,_programPoints \
//     -o build/h-speed-wasm/evaluator-bench-plain.mjs
//   node tests/bench/evaluator-wasm.mjs build/h-speed-wasm/evaluator-bench-plain.mjs [more modules…]
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { compile } from 'mathjs';

const modules = process.argv.slice(2);
if (!modules.length) throw new Error('usage: node tests/bench/evaluator-wasm.mjs MODULE.mjs [MODULE.mjs…]');
globalThis.require = createRequire(import.meta.url);

// Ours, math.js's spelling (it has no ln) and by hand, in evaluator.cpp's order.
const formulas = [
  [
    '3x^4 - 2x^3 + x^2 - 5x + 7',
    '3x^4 - 2x^3 + x^2 - 5x + 7',
    (x) => 3 * x * x * x * x - 2 * x * x * x + x * x - 5 * x + 7,
  ],
  ['sin(x)^2 + cos(3x)', 'sin(x)^2 + cos(3x)', (x) => Math.sin(x) * Math.sin(x) + Math.cos(3 * x)],
  ['sqrt(abs(x)) - abs(x - 1)', 'sqrt(abs(x)) - abs(x - 1)', (x) => Math.sqrt(Math.abs(x)) - Math.abs(x - 1)],
  ['(x^2 + 1)/(x^2 - 4)', '(x^2 + 1)/(x^2 - 4)', (x) => (x * x + 1) / (x * x - 4)],
  ['exp(-x^2/2)/sqrt(2pi)', 'exp(-x^2/2)/sqrt(2pi)', (x) => Math.exp((-x * x) / 2) / Math.sqrt(2 * Math.PI)],
  ['x sin(1/x) + ln(x^2 + 1)', 'x sin(1/x) + log(x^2 + 1)', (x) => x * Math.sin(1 / x) + Math.log(x * x + 1)],
];
const n = 1024;
const xs = Float64Array.from({ length: n }, (_, i) => -5 + (10 * i) / n + 1e-3);
const out = new Float64Array(n);

const ways = {};
for (const path of modules) {
  const file = resolve(path);
  globalThis.__dirname = dirname(file);
  const { default: factory } = await import(pathToFileURL(file).href);
  const m = await factory({ wasmBinary: readFileSync(file.replace(/\.mjs$/, '.wasm')) });
  const tag = path.replace(/^.*\//, '').replace(/\.mjs$/, '');
  ways[`C++ by hand (${tag})`] = (f, rows) => m._handRows(f, rows);
  ways[`compiled, rows (${tag})`] = (f, rows) => m._programRows(f, rows);
  ways[`compiled, points (${tag})`] = (f, rows) => m._programPoints(f, rows);
}
ways['JavaScript by hand'] = (f, rows) => {
  const h = formulas[f][2];
  for (let r = 0; r < rows; r++) for (let i = 0; i < n; i++) out[i] = h(xs[i]);
};
const mathjs = formulas.map(([, text]) => compile(text));
ways['math.js'] = (f, rows) => {
  const c = mathjs[f];
  const scope = { x: 0 };
  for (let r = 0; r < rows; r++)
    for (let i = 0; i < n; i++) {
      scope.x = xs[i];
      out[i] = c.evaluate(scope);
    }
};

// Median time of one row per way and formula.
function measure(rounds) {
  const t = {};
  for (const name of Object.keys(ways)) t[name] = formulas.map(() => []);
  for (let r = 0; r < rounds; r++)
    for (const [name, fn] of Object.entries(ways))
      for (let f = 0; f < formulas.length; f++) {
        const rows = name === 'math.js' ? 1 : 20;
        const start = performance.now();
        fn(f, rows);
        t[name][f].push((performance.now() - start) / rows);
      }
  const med = (a) => a.sort((p, q) => p - q)[a.length >> 1];
  return Object.fromEntries(Object.entries(t).map(([k, v]) => [k, v.map(med)]));
}

measure(10);
const m = measure(Number(process.env.ROUNDS ?? 30));
const geomean = (a) => Math.exp(a.reduce((s, v) => s + Math.log(v), 0) / a.length);
const base = Object.keys(ways).find((k) => k.startsWith('C++ by hand'));
console.log(
  'µs per row of 1024 points; last columns: geometric mean of (this / first C++ by hand) and (math.js / this)',
);
console.log(''.padEnd(40) + formulas.map((_, f) => `f${f}`.padStart(9)).join(''));
for (const [name, times] of Object.entries(m)) {
  const vsHand = geomean(times.map((v, f) => v / m[base][f]));
  const vsMath = geomean(times.map((v, f) => m['math.js'][f] / v));
  console.log(
    name.padEnd(40) +
      times.map((v) => (v * 1000).toFixed(1).padStart(9)).join('') +
      `   ${vsHand.toFixed(2).padStart(6)}×   ${vsMath.toFixed(1).padStart(6)}×`,
  );
}
formulas.forEach(([text], f) => console.log(`  f${f}: ${text}`));
