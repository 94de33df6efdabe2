/// <reference lib="webworker" />
// The symbolic worker: Pyodide from the app's own python/ folder (nothing from a network). It
// restores the build's memory snapshot (SymPy and the adapter already imported) when it can, and
// otherwise loads SymPy from the wheels listed in the lock file and imports the adapter.
import primers from './adapter/primers.json';
import {
  adapterDigest,
  checkSnapshot,
  inflate,
  readSnapshotManifest,
  SNAPSHOT_FILE,
  startEngine,
  withCompiledWasm,
  type StartKind,
} from './python-start';
import { createWorkerCore, type AdapterRun } from './worker-core';
import { inflateAside } from './inflate-job';
import { ADAPTER_SOURCES } from './adapter-sources';

interface PyProxyFunction {
  (...args: unknown[]): unknown;
}

interface Pyodide {
  FS: {
    mkdirTree(path: string): void;
    writeFile(path: string, data: string | Uint8Array, options?: { canOwn?: boolean }): void;
  };
  loadPackage(
    names: string | string[],
    options?: { messageCallback?: (m: string) => void; errorCallback?: (m: string) => void },
  ): Promise<unknown>;
  runPython(code: string): unknown;
  globals: { get(name: string): unknown };
}

interface PyodideModule {
  loadPyodide(options: {
    indexURL: string;
    lockFileURL?: string;
    stdout?: (text: string) => void;
    stderr?: (text: string) => void;
    _loadSnapshot?: Promise<Uint8Array>;
  }): Promise<Pyodide>;
}

const scope = self as unknown as DedicatedWorkerGlobalScope;
const ADAPTER_DIR = '/vellumo/adapter';
const quiet = () => {};

function pythonBase(): string {
  return new URL(`${import.meta.env.BASE_URL}python/`, scope.location.href).href;
}

async function fetchOk(url: string): Promise<Response> {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url.split('/').pop()} could not be read (${response.status})`);
  return response;
}

async function inflated(request: Promise<Response>, size: number): Promise<Uint8Array> {
  const response = await request;
  if (!response.body) throw new Error(`${response.url.split('/').pop()} has no body`);
  return inflate(response.body, size);
}

// Nested workers are not everywhere; without one the archives are inflated on this thread.
const spawnInflater = (): Worker | undefined =>
  typeof Worker === 'function'
    ? new Worker(new URL('./inflate.worker.ts', import.meta.url), { type: 'module', name: 'archives' })
    : undefined;

function writeAdapter(pyodide: Pyodide): void {
  pyodide.FS.mkdirTree(ADAPTER_DIR);
  for (const { file, text } of ADAPTER_SOURCES) pyodide.FS.writeFile(`${ADAPTER_DIR}/${file}`, text);
}

function adapterRun(pyodide: Pyodide): AdapterRun {
  const run = pyodide.runPython('import cas\ncas.run') as PyProxyFunction;
  return (op, sourcesJson, complex) => String(run(op, sourcesJson, complex));
}

async function fromSnapshot(base: string, loader: Promise<PyodideModule>): Promise<AdapterRun> {
  const compiled = WebAssembly.compileStreaming(fetchOk(`${base}pyodide.asm.wasm`));
  compiled.then(() => mark('compiled'), quiet);
  // The snapshot's download starts beside the manifest's rather than after it.
  const early = fetchOk(base + SNAPSHOT_FILE);
  const dropEarly = () => void early.then((r) => r.body?.cancel(), quiet);
  early.catch(quiet);
  const [manifest, digest] = await Promise.all([
    fetchOk(`${base}snapshot.json`)
      .then((r) => r.json())
      .then(readSnapshotManifest),
    adapterDigest(ADAPTER_SOURCES.map((m) => m.text)),
  ]).catch((error: unknown) => {
    dropEarly();
    throw error;
  });
  mark('manifest');
  if (manifest.adapter !== digest) {
    dropEarly();
    throw new Error('the snapshot was made with another adapter');
  }
  let request = early;
  if (manifest.snapshot !== SNAPSHOT_FILE) {
    dropEarly();
    request = fetchOk(base + manifest.snapshot);
  }
  // Everything is fetched at once; the interpreter's own files come while the snapshot downloads.
  const snapshot = inflated(request, manifest.size).then(checkSnapshot);
  snapshot.then(() => mark('snapshot'), quiet);
  const archives = Promise.all(
    manifest.archives.map(async ({ file, size, path }) => ({
      path,
      bytes: await inflateAside({ url: base + file, size }, spawnInflater, fetch),
    })),
  );
  archives.then(() => mark('archives'), quiet);
  const { loadPyodide } = await loader;
  mark('module');
  const pyodide = await withCompiledWasm(compiled, () =>
    loadPyodide({
      indexURL: base,
      lockFileURL: `${base}pyodide-lock.json`,
      stdout: quiet,
      stderr: quiet,
      _loadSnapshot: snapshot,
    }),
  );
  mark('restored');
  for (const { path, bytes } of await archives) {
    pyodide.FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
    pyodide.FS.writeFile(path, bytes, { canOwn: true });
  }
  writeAdapter(pyodide);
  return adapterRun(pyodide);
}

async function plainStart(base: string, loader: Promise<PyodideModule>): Promise<AdapterRun> {
  const { loadPyodide } = await loader;
  const pyodide = await loadPyodide({
    indexURL: base,
    lockFileURL: `${base}pyodide-lock.json`,
    stdout: quiet,
    stderr: quiet,
  });
  const errors: string[] = [];
  await pyodide.loadPackage('sympy', { messageCallback: quiet, errorCallback: (m) => errors.push(m) });
  if (errors.length) throw new Error(errors.join('; '));
  writeAdapter(pyodide);
  pyodide.runPython(
    `import sys\nif ${JSON.stringify(ADAPTER_DIR)} not in sys.path: sys.path.insert(0, ${JSON.stringify(ADAPTER_DIR)})`,
  );
  return adapterRun(pyodide);
}

// The snapshot ran the primers at build time; only the plain start still has them to run.
let primed = false;
let startKind: StartKind = 'plain';
let startMs = 0;
// Milliseconds from the start of the worker's load to each step of the snapshot start.
const phases: Record<string, number> = {};
let loadBegan = 0;
const mark = (name: string) => {
  phases[name] = Math.round(performance.now() - loadBegan);
};

async function load(): Promise<AdapterRun> {
  loadBegan = performance.now();
  for (const name of Object.keys(phases)) delete phases[name];
  const base = pythonBase();
  const loader = import(/* @vite-ignore */ `${base}pyodide.mjs`) as Promise<PyodideModule>;
  const started = await startEngine(
    () => fromSnapshot(base, loader),
    () => plainStart(base, loader),
  );
  startKind = started.kind;
  startMs = Math.round(performance.now() - loadBegan);
  primed = started.kind === 'snapshot';
  return started.run;
}

// One small call of each common kind: SymPy imports the code for each on first use, which would
// otherwise be paid by the user's first derivative, equation and integral.
function prime(run: AdapterRun): void {
  if (primed) return;
  primed = true;
  for (const [op, sources] of primers as Array<[string, string[]]>) run(op, JSON.stringify(sources), false);
}

const handle = createWorkerCore({
  load,
  prime,
  post: (reply) => scope.postMessage(reply.type === 'ready' ? { ...reply, start: startKind, startMs, phases } : reply),
});
scope.onmessage = (event: MessageEvent) => {
  void handle(event.data);
};
