// GIF encoding in the WebAssembly core: 60 frames of 720 x 540 (a slider sweep of
// five anti-aliased curves over a grid, as in tests/bench/export_bench.cpp),
// against two baselines in the same run: one JavaScript pass over every pixel, and
// the npm gifenc encoder (one palette from the first frame, every frame mapped to
// it and written whole). Prints times, the ratios and the file sizes; it checks nothing.
//   node tests/bench/gif-wasm.mjs                       (the core in build/wasm)
//   VELLUMO_CORE_MJS=build/x/vellumo-core.mjs node tests/bench/gif-wasm.mjs
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import gifencPackage from 'gifenc';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const coreMjs = resolve(process.env.VELLUMO_CORE_MJS ?? resolve(root, 'build/wasm/vellumo-core.mjs'));
globalThis.require = createRequire(import.meta.url);
globalThis.__dirname = dirname(coreMjs);
const { default: factory } = await import(pathToFileURL(coreMjs).href);
const core = await factory({ wasmBinary: readFileSync(coreMjs.replace(/\.mjs$/, '.wasm')) });

const W = 720,
  H = 540;
function frame(a) {
  const px = new Uint8ClampedArray(W * H * 4).fill(255);
  const blend = (x, y, rgb, cover) => {
    if (x < 0 || y < 0 || x >= W || y >= H || cover <= 0) return;
    const i = (y * W + x) * 4;
    for (let c = 0; c < 3; c++) px[i + c] = Math.round(px[i + c] + (rgb[c] - px[i + c]) * Math.min(1, cover));
  };
  for (let y = 0; y < H; y++)
    for (let x = 0; x < W; x++) if (x % 36 === 0 || y % 36 === 0) blend(x, y, [230, 231, 233], 1);
  const colours = [
    [201, 48, 45],
    [31, 104, 188],
    [47, 145, 82],
    [122, 65, 175],
    [211, 108, 0],
  ];
  colours.forEach((rgb, k) => {
    for (let x = 0; x < W; x++) {
      const t = (x - 360) / 36;
      const y = 270 - 36 * (k - 2 + a * Math.sin(t * (k + 1) * 0.5 + a));
      for (let dy = -3; dy <= 3; dy++) blend(x, Math.floor(y) + dy, rgb, 2 - Math.abs(dy - (y - Math.floor(y))));
    }
  });
  return px;
}
const values = [];
for (let i = 0; i < 31; i++) values.push(-2 + (4 * i) / 30);
for (let i = 29; i >= 1; i--) values.push(values[i]);
const frames = values.map(frame);

const time = (f) => {
  const t0 = performance.now();
  const out = f();
  return [performance.now() - t0, out];
};
const [baseMs] = time(() => {
  let sum = 0;
  for (const f of frames) for (let i = 0; i < f.length; i += 4) sum += f[i] ^ f[i + 1] ^ f[i + 2];
  return sum;
});
core.encodeGif(frames.slice(0, 2), W, H, 6); // warm-up
const [gifMs, gif] = time(() => core.encodeGif(frames, W, H, 6));
if (gif.error) throw new Error(gif.error);
console.log(`frames: ${frames.length} of ${W} x ${H}`);
console.log(`encodeGif (WebAssembly, frames copied in): ${gifMs.toFixed(0)} ms, ${gif.bytes.length} bytes`);
console.log(
  `baseline (one JavaScript pass over the pixels): ${baseMs.toFixed(0)} ms, ratio ${(gifMs / baseMs).toFixed(1)}`,
);

// gifenc's fastest path for an animation: one quantisation, then palette lookups and LZW.
const { GIFEncoder, applyPalette, quantize } = gifencPackage; // a CommonJS package
const [gifencMs, gifenc] = time(() => {
  const out = GIFEncoder();
  const palette = quantize(frames[0], 256);
  frames.forEach((f, k) =>
    out.writeFrame(applyPalette(f, palette), W, H, k === 0 ? { palette, delay: 60, repeat: 0 } : { delay: 60 }),
  );
  out.finish();
  return out.bytes();
});
console.log(`gifenc (JavaScript): ${gifencMs.toFixed(0)} ms, ${gifenc.length} bytes`);
console.log(
  `ours / gifenc: time ${(gifMs / gifencMs).toFixed(2)}, size ${(gif.bytes.length / gifenc.length).toFixed(2)}`,
);
