// Handwriting and photo recognition in the WebAssembly core, each against a
// baseline in the same run: a ten-symbol line against one symbol, and a
// written 1200 × 400 photo against a blank one (thresholding and components
// only). The photo set holds as many templates as the app's (about 130 glyph
// rasters stand in for the font glyphs). Prints numbers; it checks nothing.
//   node tests/bench/input-wasm.mjs                       (the core in build/wasm)
//   VELLUMO_CORE_MJS=build/x/vellumo-core.mjs node tests/bench/input-wasm.mjs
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

// A few symbols as a pad reports them (unit size, y down).
const arc = (cx, cy, rx, ry, a0, a1) =>
  Array.from({ length: 17 }, (_, k) => {
    const a = ((a0 + ((a1 - a0) * k) / 16) * Math.PI) / 180;
    return [cx + rx * Math.cos(a), cy + ry * Math.sin(a)];
  });
const line = (...p) => {
  const out = [p[0]];
  for (let i = 1; i < p.length; i++)
    for (let k = 1; k <= 12; k++)
      out.push([p[i - 1][0] + ((p[i][0] - p[i - 1][0]) * k) / 12, p[i - 1][1] + ((p[i][1] - p[i - 1][1]) * k) / 12]);
  return out;
};
const SYMBOLS = {
  2: [[...arc(0.3, 0.3, 0.3, 0.3, 200, 360), ...line([0.6, 0.3], [0, 1], [0.65, 1])]],
  x: [line([0, 0.4], [0.6, 1]), line([0.6, 0.4], [0, 1])],
  '+': [line([0, 0.5], [1, 0.5]), line([0.5, 0], [0.5, 1])],
  3: [[...arc(0.28, 0.25, 0.28, 0.25, 200, 450), ...arc(0.28, 0.75, 0.32, 0.25, 270, 520)]],
  0: [arc(0.3, 0.5, 0.3, 0.5, -90, 270)],
  '-': [line([0, 0.5], [1, 0.5])],
  4: [line([0.45, 1], [0.45, 0], [0, 0.7], [0.6, 0.7])],
  '=': [line([0, 0.3], [1, 0.3]), line([0, 0.8], [1, 0.8])],
  7: [line([0, 0], [0.6, 0], [0.2, 1])],
  1: [line([0.1, 0], [0.1, 1])],
};
const LINE = ['2', 'x', '+', '3', '0', '-', '4', '=', '7', '1'];
const written = (labels, size, x0, y0) =>
  labels.flatMap((label, i) =>
    SYMBOLS[label].map((s) => s.map(([x, y]) => [x0 + (i * 1.3 + x) * size, y0 + y * size])),
  );

function photo(strokes, w, h, pen) {
  const px = new Uint8Array(w * h * 4).fill(240);
  const dot = (cx, cy) => {
    for (let y = Math.max(0, Math.floor(cy - pen)); y <= Math.min(h - 1, cy + pen); y++)
      for (let x = Math.max(0, Math.floor(cx - pen)); x <= Math.min(w - 1, cx + pen); x++)
        if ((x - cx) ** 2 + (y - cy) ** 2 <= pen * pen) px.fill(30, (y * w + x) * 4, (y * w + x) * 4 + 3);
  };
  for (const s of strokes)
    for (let i = 1; i < s.length; i++)
      for (let k = 0; k <= 8; k++)
        dot(s[i - 1][0] + ((s[i][0] - s[i - 1][0]) * k) / 8, s[i - 1][1] + ((s[i][1] - s[i - 1][1]) * k) / 8);
  return px;
}

// Stand-in glyph rasters: each symbol at five pen widths, repeated to the app's count.
const glyphLabels = [];
const rasters = [];
while (glyphLabels.length < 130)
  for (const label of Object.keys(SYMBOLS))
    for (const pen of [3, 4, 5, 6, 7]) {
      if (glyphLabels.length >= 130) break;
      glyphLabels.push(label);
      rasters.push(photo(written([label], 64, 32, 32), 128, 128, pen));
    }
const all = new Uint8Array(rasters.length * 128 * 128 * 4);
rasters.forEach((r, i) => all.set(r, i * r.length));
console.log('photo templates:', core.inputSetPhotoGlyphs(JSON.stringify(glyphLabels), all, 128));

// Processor time (not wall time: the machine may be shared) per call, over `runs` calls.
function time(name, runs, fn) {
  fn();
  const t0 = process.cpuUsage();
  for (let i = 0; i < runs; i++) fn();
  const used = process.cpuUsage(t0);
  const ms = (used.user + used.system) / 1000 / runs;
  console.log(`${name}: ${ms.toFixed(2)} ms of processor time`);
  return ms;
}
const one = JSON.stringify(written(['2'], 60, 0, 0));
const ten = JSON.stringify(written(LINE, 60, 0, 0));
console.log('line reads as', JSON.parse(core.inputRecogniseStrokes(ten)).text);
const a = time('one symbol', 50, () => core.inputRecogniseStrokes(one));
const b = time('ten-symbol line', 20, () => core.inputRecogniseStrokes(ten));
console.log(`ratio ${(b / a).toFixed(1)} (ten classifications alone would be about 10)`);
const blank = photo([], 1200, 400, 6);
const text = photo(written(LINE, 80, 40, 120), 1200, 400, 6);
console.log('photo reads as', JSON.parse(core.inputRecognisePhoto(text, 1200, 400, 'null')).text);
const c = time('blank photo 1200 x 400', 10, () => core.inputRecognisePhoto(blank, 1200, 400, 'null'));
const d = time('written photo 1200 x 400', 10, () => core.inputRecognisePhoto(text, 1200, 400, 'null'));
console.log(`ratio ${(d / c).toFixed(1)}`);
// The worst photo: a 1200 × 1200 picture of random speckle (many components, the symbol cap applies).
let seed = 7;
const noise = new Uint8Array(1200 * 1200 * 4).map(() => (seed = (seed * 1103515245 + 12345) >>> 0) >>> 24);
time('noise photo 1200 x 1200', 3, () => core.inputRecognisePhoto(noise, 1200, 1200, 'null'));
