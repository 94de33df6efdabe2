#!/usr/bin/env node
// Symbolic engine timings: cold start in Chromium to the first answer (the app's own
// path, page to worker and back), warm latency of each operation in Chromium's Pyodide,
// and the same operations through the native runner of the command line.
//   node scripts/bench-symbolic.mjs [--root dist] [--wasm-dir build/wasm]
//        [--vellumo build/lead/vellumo] [--rounds 3] [--skip cold,warm,native]
// Targets (this machine kind, 2 cores): first answer in Chromium within 10 s of the request,
// warm operations within 300 ms each in the browser; each figure is marked when it misses.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { performance } from 'node:perf_hooks';
import { launchContext } from './chromium.mjs';
import { createAppServer, listen } from './serve.mjs';

const rootDir = resolve(dirname(fileURLToPath(import.meta.url)), '..');

function options(argv) {
  const o = { root: 'dist', wasmDir: 'build/wasm', vellumo: 'build/lead/vellumo', rounds: 3, skip: new Set() };
  for (let i = 0; i < argv.length; i += 1) {
    const [name, value] = [argv[i], argv[i + 1]];
    if (name === '--root') o.root = value;
    else if (name === '--wasm-dir') o.wasmDir = value;
    else if (name === '--vellumo') o.vellumo = value;
    else if (name === '--rounds') o.rounds = Math.max(1, Number.parseInt(value, 10) || 1);
    else if (name === '--skip') o.skip = new Set(value.split(','));
    else throw new Error(`unknown option ${name}`);
    i += 1;
  }
  o.root = resolve(rootDir, o.root);
  o.wasmDir = resolve(rootDir, o.wasmDir);
  o.vellumo = resolve(rootDir, o.vellumo);
  return o;
}

// Distinct questions per operation, so no answer is reused: the first of each
// operation pays for SymPy's lazy imports, the rest are warm.
const LINES = {
  diff: [1, 2, 3, 4, 5, 6].map((k) => `diff(x^${k + 2}*sin(${k}x), x)`),
  integrate: [1, 2, 3, 4, 5, 6].map((k) => `integrate(x^${k}*e^x, x)`),
  solve: [1, 2, 3, 4, 5, 6].map((k) => `solve(x^2-${k}x=${k + 1}, x)`),
  factor: [1, 2, 3, 4, 5, 6].map((k) => `factor(x^3-${k * k}x)`),
  limit: [1, 2, 3, 4, 5, 6].map((k) => `limit(sin(${k + 1}x)/x, x, 0)`),
};

const median = (values) => {
  const s = [...values].sort((a, b) => a - b);
  const m = Math.floor(s.length / 2);
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};
const ms = (v) => `${v.toFixed(v < 10 ? 1 : 0)} ms`;
const FIRST_ANSWER_TARGET_MS = 10_000;
const WARM_TARGET_MS = 300;
const against = (v, target) => (v <= target ? '' : `  (over the ${ms(target)} target)`);

/** The exact requests the WebAssembly cache sends for each line. */
async function requestsFor(wasmDir) {
  const mjs = join(wasmDir, 'vellumo-core.mjs');
  if (!existsSync(mjs)) throw new Error(`${mjs} is missing: build the WebAssembly module first`);
  globalThis.require ??= createRequire(import.meta.url);
  globalThis.__dirname ??= wasmDir;
  const { default: factory } = await import(pathToFileURL(mjs).href);
  const module = await factory({ wasmBinary: readFileSync(join(wasmDir, 'vellumo-core.wasm')), print: () => {} });
  if (typeof module.SymbolicEngine !== 'function') throw new Error(`${mjs} has no SymbolicEngine`);
  const engine = new module.SymbolicEngine();
  const out = {};
  for (const [op, lines] of Object.entries(LINES)) {
    const ws = new module.Worksheet('rad', false);
    engine.attach(ws);
    out[op] = lines.map((line) => {
      ws.set('a', line);
      const taken = JSON.parse(engine.takeRequests());
      if (taken.length !== 1) throw new Error(`${line} sent ${taken.length} requests`);
      const { op: sentOp, sources, complex } = taken[0];
      return { line, op: sentOp, sources, complex };
    });
    engine.detach(ws);
    ws.delete();
  }
  return out;
}

async function withApp(root, run) {
  if (!existsSync(join(root, 'index.html')))
    throw new Error(`${root}/index.html is missing: run "npm run build" first`);
  const server = createAppServer({ root });
  const port = await listen(server, 0);
  try {
    return await run(`http://127.0.0.1:${port}`);
  } finally {
    server.closeAllConnections?.();
    await new Promise((done) => server.close(done));
  }
}

/** Page load to the first symbolic answer, through the app's own self-test (fresh profile each round). */
async function coldStart(url, rounds) {
  const rows = [];
  for (let i = 0; i < rounds; i += 1) {
    const browser = await launchContext({ serviceWorkers: 'block' });
    try {
      const page = browser.context.pages()[0] ?? (await browser.context.newPage());
      const started = performance.now();
      await page.goto(`${url}/?selftest=symbolic`);
      const result = await page
        .waitForFunction(() => window.__vellumoSymbolicSelfTest, null, { timeout: 150_000, polling: 100 })
        .then((h) => h.jsonValue());
      const total = performance.now() - started;
      if (!result.ok) throw new Error(`the symbolic self-test failed: ${JSON.stringify(result.checks)}`);
      rows.push({ total, answer: result.answerMs });
    } finally {
      await browser.close();
    }
  }
  return rows;
}

/** Each request through the adapter in Chromium's Pyodide (the worker's code path without the message hop). */
async function warmInBrowser(url, requests, rounds) {
  const browser = await launchContext({ serviceWorkers: 'block' });
  try {
    const page = browser.context.pages()[0] ?? (await browser.context.newPage());
    // A missing page of the origin: same policy, no app code competing for the CPU.
    await page.goto(`${url}/bench-symbolic`);
    const adapter = JSON.parse(readFileSync(join(rootDir, 'symbolic/adapter/modules.json'), 'utf8')).map((file) => ({
      file,
      text: readFileSync(join(rootDir, 'symbolic/adapter', file), 'utf8'),
    }));
    return await page.evaluate(
      async ({ adapter, requests, rounds }) => {
        const t0 = performance.now();
        const { loadPyodide } = await import('/python/pyodide.mjs');
        const pyodide = await loadPyodide({
          indexURL: '/python/',
          lockFileURL: '/python/pyodide-lock.json',
          stdout: () => {},
          stderr: () => {},
        });
        await pyodide.loadPackage('sympy', { messageCallback: () => {} });
        pyodide.FS.mkdirTree('/vellumo/adapter');
        for (const { file, text } of adapter) pyodide.FS.writeFile(`/vellumo/adapter/${file}`, text);
        pyodide.runPython("import sys\nsys.path.insert(0, '/vellumo/adapter')\nimport cas");
        const loadMs = performance.now() - t0;
        const run = pyodide.globals.get('cas').run;
        const out = { loadMs, ops: {} };
        for (const [op, list] of Object.entries(requests)) {
          const distinct = [];
          const repeated = [];
          const answers = [];
          // Round 0 asks each question once: the first pays for SymPy's lazy imports, the rest are
          // warm. Later rounds repeat them (SymPy's own caches help there; the app never repeats).
          for (let r = 0; r < rounds + 1; r += 1) {
            for (const req of list) {
              const t = performance.now();
              const answer = JSON.parse(String(run(req.op, JSON.stringify(req.sources), req.complex)));
              (r === 0 ? distinct : repeated).push(performance.now() - t);
              if (r === 0) answers.push(answer.ok ? (answer.display ?? answer.expr) : `failed: ${answer.error}`);
            }
          }
          out.ops[op] = { first: distinct[0], warm: distinct.slice(1), repeated, answers };
        }
        return out;
      },
      { adapter, requests, rounds },
    );
  } finally {
    await browser.close();
  }
}

/** The command line's runner (a python3 child process): whole runs, and per-operation cost by difference. */
function native(vellumo, rounds) {
  if (!existsSync(vellumo)) throw new Error(`${vellumo} is missing: build the command line first`);
  const dir = mkdtempSync(join(tmpdir(), 'vellumo-bench-'));
  try {
    const time = (lines) => {
      const file = join(dir, 'lines.txt');
      writeFileSync(file, `${lines.join('\n')}\n`);
      const t = performance.now();
      const out = execFileSync(vellumo, ['eval', file], { encoding: 'utf8', timeout: 120_000 });
      const elapsed = performance.now() - t;
      const results = out
        .trim()
        .split('\n')
        .map((l) => JSON.parse(l));
      const unanswered = results.filter((r) => r.status === 'pending' || r.status === 'error');
      if (unanswered.length) throw new Error(`${vellumo} eval left ${JSON.stringify(unanswered)}`);
      return elapsed;
    };
    const baseline = ['diff(x^2, x)'];
    const oneLine = [];
    const rows = {};
    for (let r = 0; r < rounds; r += 1) oneLine.push(time(baseline));
    for (const [op, lines] of Object.entries(LINES)) {
      const per = [];
      for (let r = 0; r < rounds; r += 1) {
        const base = time(baseline);
        const withOp = time([...baseline, ...lines]);
        per.push(Math.max(0, withOp - base) / lines.length);
      }
      rows[op] = median(per);
    }
    return { oneLine: median(oneLine), rows };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

const o = options(process.argv.slice(2));
const requests = await requestsFor(o.wasmDir);
console.log(`symbolic benchmarks (${o.rounds} rounds)`);

if (!o.skip.has('cold') || !o.skip.has('warm')) {
  await withApp(o.root, async (url) => {
    if (!o.skip.has('cold')) {
      const rows = await coldStart(url, o.rounds);
      console.log('\nChromium, cold start (fresh profile, Pyodide and SymPy load included):');
      console.log(
        `  page load to first answer:   median ${ms(median(rows.map((r) => r.total)))}  [${rows.map((r) => ms(r.total)).join(', ')}]`,
      );
      const answer = median(rows.map((r) => r.answer));
      console.log(
        `  request to first answer:     median ${ms(answer)}  [${rows.map((r) => ms(r.answer)).join(', ')}]${against(answer, FIRST_ANSWER_TARGET_MS)}`,
      );
    }
    if (!o.skip.has('warm')) {
      const warm = await warmInBrowser(url, requests, o.rounds);
      console.log(`\nChromium, adapter in Pyodide (load with SymPy: ${ms(warm.loadMs)}):`);
      console.log('  op          first call   warm median   warm max   repeated median   first answer');
      for (const [op, row] of Object.entries(warm.ops)) {
        const cells = [
          ms(row.first).padStart(10),
          ms(median(row.warm)).padStart(11),
          ms(Math.max(...row.warm)).padStart(8),
          ms(median(row.repeated)).padStart(15),
        ];
        console.log(
          `  ${op.padEnd(10)}  ${cells.join('   ')}   ${row.answers[0]}${against(Math.max(...row.warm), WARM_TARGET_MS)}`,
        );
      }
    }
  });
}

if (!o.skip.has('native')) {
  const n = native(o.vellumo, o.rounds);
  console.log(`\nNative runner (${o.vellumo.replace(`${rootDir}/`, '')} eval, python3 child process):`);
  console.log(`  one line, whole run (process, python3, SymPy import): median ${ms(n.oneLine)}`);
  // Differences of whole runs: noisy when other work shares the machine.
  console.log('  op          per question (warm, difference of whole runs)');
  for (const [op, v] of Object.entries(n.rows)) console.log(`  ${op.padEnd(10)}  ${ms(v).padStart(10)}`);
}
