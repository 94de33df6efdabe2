// Worksheet refresh of 100 chained lines in the WebAssembly core against math.js
// evaluating the same lines, each compiled once beforehand, in one scope. The two
// take turns in short rounds so a busy machine slows both alike; prints medians
// and their ratio. It checks nothing.
//   node tests/bench/worksheet-refresh-wasm.mjs                      (the core in build/wasm)
//   VELLUMO_CORE_MJS=build/x/vellumo-core.mjs node tests/bench/worksheet-refresh-wasm.mjs
// VELLUMO_BASELINE_MJS=other/vellumo-core.mjs adds that core's refresh to the same
// rounds, for a before/after comparison measured under the same load.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { compile } from 'mathjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const coreMjs = resolve(process.env.VELLUMO_CORE_MJS ?? resolve(root, 'build/wasm/vellumo-core.mjs'));
globalThis.require = createRequire(import.meta.url);
globalThis.__dirname = dirname(coreMjs);
async function load(mjs) {
  const { default: factory } = await import(pathToFileURL(mjs).href);
  return factory({ wasmBinary: readFileSync(mjs.replace(/\.mjs$/, '.wasm')), print: () => {} });
}
const core = await load(coreMjs);
const baselineMjs = process.env.VELLUMO_BASELINE_MJS && resolve(process.env.VELLUMO_BASELINE_MJS);

// The same 100 lines as the native worksheet benchmark; both languages read them alike.
const lines = ['a0 = 1'];
for (let i = 1; i < 40; i++) lines.push(`a${i} = a${i - 1} + 1`);
for (let i = 0; i < 20; i++) lines.push(`f${i}(x) = x^2 + ${i}`);
for (let i = 0; i < 20; i++) lines.push(`f${i}(a${i}) / 3`);
for (let i = 0; i < 20; i++) lines.push(`sin(pi/${i + 2}) + sqrt(${i})`);

function sheetOf(c) {
  const sheet = new c.Worksheet('rad', false);
  lines.forEach((line, i) => sheet.set(String(i), line));
  return sheet;
}
const sheet = sheetOf(core);
const baseline = baselineMjs ? sheetOf(await load(baselineMjs)) : null;
if (baseline && baseline.results() !== sheet.results()) throw new Error('the baseline core shows other results');
const compiled = lines.map((line) => compile(line));

// Both must agree before their speeds mean anything.
const scope = new Map();
const theirs = compiled.map((c) => c.evaluate(scope));
const ours = JSON.parse(sheet.results());
for (let i = 0; i < lines.length; i++) {
  const r = ours[i];
  if (r.status !== 'value') continue;
  const v = Number(r.text);
  if (Number.isFinite(v) && Math.abs(v - theirs[i]) > 1e-9 * Math.max(1, Math.abs(v)))
    throw new Error(`line ${i} (${lines[i]}): ${r.text} here, ${theirs[i]} in math.js`);
}

const ways = {
  refresh: () => sheet.refresh(),
  'refresh + all results as JSON': () => {
    sheet.refresh();
    sheet.results();
  },
  ...(baseline ? { 'refresh, baseline core': () => baseline.refresh() } : {}),
  'math.js, compiled lines': () => {
    const s = new Map();
    for (const c of compiled) c.evaluate(s);
  },
};

// Median time of one call per way, from rounds of `batch` calls taken in turn.
function measure(rounds, batch) {
  const times = Object.fromEntries(Object.keys(ways).map((k) => [k, []]));
  for (let r = 0; r < rounds; r++) {
    for (const [name, fn] of Object.entries(ways)) {
      const start = performance.now();
      for (let b = 0; b < batch; b++) fn();
      times[name].push((performance.now() - start) / batch);
    }
  }
  return Object.fromEntries(Object.entries(times).map(([k, t]) => [k, t.sort((a, b) => a - b)[t.length >> 1]]));
}

measure(20, 20); // warm-up: the JIT and the engine's caches
const medians = measure(Number(process.argv[2] ?? 60), 20);
const base = medians['math.js, compiled lines'];
console.log(`100 chained lines (${coreMjs.replace(root + '/', '')})`);
for (const [name, ms] of Object.entries(medians))
  console.log(
    `  ${name.padEnd(32)} ${(ms * 1000).toFixed(1).padStart(8)} µs   math.js / this = ${(base / ms).toFixed(2)}`,
  );
sheet.delete();
baseline?.delete();
