// The gallery scene (BM_SceneGallery's ten lines at 800 × 600) built in WebAssembly, one or
// more modules taking turns in short rounds after a second of warm-up each, so a busy
// machine slows them alike; prints the median, quartiles and the main thread's CPU time
// per build. It checks nothing.
//
// The module comes from tests/bench/wasm/scene.cpp and the engine and graph libraries of a
// WebAssembly build:
//   export NODE_PATH=/usr/share/nodejs
//   em++ -std=c++20 -O3 -DNDEBUG -fwasm-exceptions -I. tests/bench/wasm/scene.cpp \
//     build/h-scene-wasm/libcore_graph.a build/h-scene-wasm/libcore_engine.a -sMODULARIZE -sEXPORT_ES6 \
//     -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH -sFILESYSTEM=0 -sEXPORTED_FUNCTIONS=_sceneGallery \
//     -o build/h-scene-wasm/scene-bench.mjs
//   node tests/bench/scene-wasm.mjs build/h-scene-wasm/scene-bench.mjs [more modules…]
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const modules = process.argv.slice(2);
if (!modules.length) throw new Error('usage: node tests/bench/scene-wasm.mjs MODULE.mjs [MODULE.mjs…]');
globalThis.require = createRequire(import.meta.url);

const builds = [];
for (const path of modules) {
  const file = resolve(path);
  globalThis.__dirname = dirname(file);
  const { default: factory } = await import(pathToFileURL(file).href);
  const m = await factory({ wasmBinary: readFileSync(file.replace(/\.mjs$/, '.wasm')) });
  builds.push({
    tag: path.replace(/^.*\//, '').replace(/\.mjs$/, ''),
    run: (n) => m._sceneGallery(n),
    wall: [],
    cpu: [],
  });
}

for (const b of builds) {
  const end = performance.now() + 1000;
  while (performance.now() < end) b.run(1);
}
const rounds = Number(process.env.ROUNDS ?? 40);
const per = 5;
for (let r = 0; r < rounds; r++)
  for (const b of builds) {
    const c0 = process.cpuUsage();
    const t0 = performance.now();
    b.run(per);
    const wall = (performance.now() - t0) / per;
    const c = process.cpuUsage(c0);
    b.wall.push(wall);
    b.cpu.push((c.user + c.system) / 1000 / per);
  }
const q = (a, p) => [...a].sort((x, y) => x - y)[Math.min(a.length - 1, Math.floor(p * a.length))];
console.log('ms per gallery scene build: median [25%, 75%] wall, median CPU');
for (const b of builds)
  console.log(
    `${b.tag.padEnd(28)} ${q(b.wall, 0.5).toFixed(3)} [${q(b.wall, 0.25).toFixed(3)}, ${q(b.wall, 0.75).toFixed(3)}]` +
      `   cpu ${q(b.cpu, 0.5).toFixed(3)}`,
  );
