/// <reference lib="webworker" />
// The symbolic worker: Pyodide from the app's own python/ folder (nothing from
// a network), SymPy from the wheels listed in its lock file, then the adapter.
import casSource from './adapter/cas.py?raw';
import safeEvalSource from './adapter/safe_eval.py?raw';
import { createWorkerCore, type AdapterRun } from './worker-core';

interface PyProxyFunction {
  (...args: unknown[]): unknown;
}

interface Pyodide {
  FS: {
    mkdirTree(path: string): void;
    writeFile(path: string, data: string): void;
  };
  loadPackage(names: string | string[], options?: { messageCallback?: (m: string) => void; errorCallback?: (m: string) => void }): Promise<unknown>;
  runPython(code: string): unknown;
  globals: { get(name: string): unknown };
}

interface PyodideModule {
  loadPyodide(options: {
    indexURL: string;
    lockFileURL?: string;
    stdout?: (text: string) => void;
    stderr?: (text: string) => void;
  }): Promise<Pyodide>;
}

const scope = self as unknown as DedicatedWorkerGlobalScope;
const ADAPTER_DIR = '/vellumo/adapter';

function pythonBase(): string {
  return new URL(`${import.meta.env.BASE_URL}python/`, scope.location.href).href;
}

async function load(): Promise<AdapterRun> {
  const base = pythonBase();
  const { loadPyodide } = (await import(/* @vite-ignore */ `${base}pyodide.mjs`)) as PyodideModule;
  const quiet = () => {};
  const pyodide = await loadPyodide({
    indexURL: base,
    lockFileURL: `${base}pyodide-lock.json`,
    stdout: quiet,
    stderr: quiet,
  });
  const errors: string[] = [];
  await pyodide.loadPackage('sympy', { messageCallback: quiet, errorCallback: (m) => errors.push(m) });
  if (errors.length) throw new Error(errors.join('; '));
  pyodide.FS.mkdirTree(ADAPTER_DIR);
  pyodide.FS.writeFile(`${ADAPTER_DIR}/cas.py`, casSource);
  pyodide.FS.writeFile(`${ADAPTER_DIR}/safe_eval.py`, safeEvalSource);
  pyodide.runPython(`import sys\nif ${JSON.stringify(ADAPTER_DIR)} not in sys.path: sys.path.insert(0, ${JSON.stringify(ADAPTER_DIR)})\nimport cas`);
  const cas = pyodide.globals.get('cas') as { run: PyProxyFunction };
  const run = cas.run;
  return (op, sourcesJson, complex) => String(run(op, sourcesJson, complex));
}

// One small call of each common kind: SymPy imports the code for each on first use, which would
// otherwise be paid by the user's first derivative, equation and integral.
const X = 'Sym("x")';
const PRIMERS: ReadonlyArray<[string, string[]]> = [
  ['diff', [`((${X} ** Integer(2)) * sin(${X}))`]],
  ['solve', [`Eq(((${X} ** Integer(2)) - (Integer(5) * ${X})), (-Integer(6)))`]],
  ['integrate', [`(Integer(1) / ((${X} ** Integer(2)) + Integer(1)))`, X]],
  ['factor', [`((${X} ** Integer(2)) - Integer(1))`]],
];

function prime(run: AdapterRun): void {
  for (const [op, sources] of PRIMERS) run(op, JSON.stringify(sources), false);
}

const handle = createWorkerCore({ load, prime, post: (reply) => scope.postMessage(reply) });
scope.onmessage = (event: MessageEvent) => {
  void handle(event.data);
};
