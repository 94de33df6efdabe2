// Checks the symbolic engine's files as the build leaves them in build/web/python.
import { execFileSync, spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { chmodSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { gunzipSync } from 'node:zlib';
import { describe, expect, it } from 'vitest';
import { checkSnapshot, SNAPSHOT_FILE } from '../symbolic/python-start';

const root = resolve(import.meta.dirname, '..');
// VELLUMO_PYTHON_DIR checks another build's folder.
const dir = resolve(process.env.VELLUMO_PYTHON_DIR ?? resolve(root, 'build/web/python'));
const built = existsSync(join(dir, 'pyodide-lock.json'));
if (!built) console.warn(`scripts/build-python.test.ts: ${dir} is missing; run "npm run build" to test it`);

interface LockEntry {
  name: string;
  version: string;
  file_name: string;
  sha256: string;
  depends: string[];
  imports: string[];
}

const lock = () =>
  JSON.parse(readFileSync(join(dir, 'pyodide-lock.json'), 'utf8')) as {
    info: { python: string };
    packages: Record<string, LockEntry>;
  };

function zipNames(path: string): string[] {
  const script =
    'import sys, zipfile, json; z = zipfile.ZipFile(sys.argv[1]); print(json.dumps([(i.filename, i.compress_type) for i in z.infolist()]))';
  const pairs = JSON.parse(
    execFileSync('python3', ['-c', script, path], { encoding: 'utf8', maxBuffer: 64 << 20 }),
  ) as Array<[string, number]>;
  expect(
    pairs.every(([, method]) => method === 0),
    `${path} must be stored uncompressed`,
  ).toBe(true);
  return pairs.map(([name]) => name);
}

describe.skipIf(!built)('collected Python files', () => {
  it('holds the runtime files and a lock file that lists exactly the shipped packages', () => {
    for (const file of ['pyodide.mjs', 'pyodide.asm.js', 'pyodide.asm.wasm', 'python_stdlib.zip']) {
      expect(existsSync(join(dir, file)), file).toBe(true);
    }
    const { packages } = lock();
    expect(Object.keys(packages).sort()).toEqual(['mpmath', 'sympy']);
    expect(packages.sympy?.version).toMatch(/^1\.14(\.|$)/);
    expect(packages.sympy?.depends).toEqual(['mpmath']);
    for (const entry of Object.values(packages)) {
      expect(entry.file_name).toBe(`${entry.name}-${entry.version}-py3-none-any.whl`);
      const digest = createHash('sha256')
        .update(readFileSync(join(dir, entry.file_name)))
        .digest('hex');
      expect(entry.sha256, entry.file_name).toBe(digest);
    }
  });

  it.each([
    ['sympy', ['sympy/__init__.pyc', 'sympy/physics/__init__.pyc', 'isympy.pyc']],
    ['mpmath', ['mpmath/__init__.pyc']],
  ])('%s wheel is pruned, precompiled and carries its metadata', (name, required) => {
    const entry = lock().packages[name]!;
    const names = zipNames(join(dir, entry.file_name));
    for (const file of [
      ...required,
      `${name}-${entry.version}.dist-info/METADATA`,
      `${name}-${entry.version}.dist-info/RECORD`,
    ]) {
      expect(names, file).toContain(file);
    }
    const offending = names.filter(
      (n) =>
        n.endsWith('.py') ||
        /(^|\/)(tests|benchmarks|__pycache__)\//.test(n) ||
        /^sympy\/(integrals\/rubi|parsing\/(c|fortran|autolev))\//.test(n),
    );
    expect(offending).toEqual([]);
  });

  it('loads SymPy through the lock file in Pyodide and computes with it', async () => {
    const { loadPyodide } = await import('pyodide');
    // The runtime comes from node_modules: Node reads the copied loader as an ES module otherwise.
    const pyodide = await loadPyodide({
      indexURL: resolve(root, 'node_modules/pyodide') + '/',
      lockFileURL: join(dir, 'pyodide-lock.json'),
      packageCacheDir: dir + '/',
      stdout: () => {},
    });
    await pyodide.loadPackage('sympy', { messageCallback: () => {} });
    const answer = pyodide.runPython(
      "import sympy, mpmath\nx = sympy.Symbol('x')\nf'{sympy.__version__}|{sympy.integrate(1/(1+x**2), x)}|{sympy.__file__}'",
    ) as string;
    const [version, integral, file] = answer.split('|');
    expect(version).toBe(lock().packages.sympy?.version);
    expect(integral).toBe('atan(x)');
    expect(file).toMatch(/site-packages\/sympy\/__init__\.pyc$/);
  }, 120_000);
});

interface Manifest {
  snapshot: string;
  size: number;
  archives: Array<{ file: string; size: number; path: string }>;
  adapter: string;
}

const X = 'Sym("x")';
// Primed kinds and kinds the snapshot has never run, failures included: a restored interpreter
// must answer each exactly as a freshly started one does.
const REQUESTS: Array<[string, string[], boolean]> = [
  ['diff', [`((${X} ** Integer(3)) * cos(${X}))`], false],
  ['integrate', [`(sin(${X}) ** Integer(2))`, X], false],
  ['integrate', [`(Integer(1) / ${X})`, X, 'Integer(1)', 'oo'], false],
  ['solve', [`Lt(((${X} ** Integer(2)) - Integer(4)), Integer(0))`], false],
  ['solve', [`Eq(((${X} ** Integer(2)) + Integer(1)), Integer(0))`], true],
  ['eigenvals', ['Matrix([[Integer(0), (-Integer(1))], [Integer(1), Integer(0)]])'], true],
  ['eigenvals', ['Matrix([[Integer(0), (-Integer(1))], [Integer(1), Integer(0)]])'], false],
  ['sum', ['(Integer(1) / (Sym("k") ** Integer(2)))', 'Sym("k")', 'Integer(1)', 'oo'], false],
  ['limit', [`((Integer(1) + (Integer(1) / ${X})) ** ${X})`, X, 'oo'], false],
  ['integral_steps', [`(sin(${X}) * cos(${X}))`, X], false],
  ['nosuchop', [X], false],
  ['diff', ['__import__("os")'], false],
];

const adapterModules = JSON.parse(readFileSync(resolve(root, 'symbolic/adapter/modules.json'), 'utf8')) as string[];

describe('the adapter module list', () => {
  it('names every module the adapter imports, once', () => {
    // serve.py is the desktop's line server and __init__ the package's face: neither goes to the worker.
    const modules = readdirSync(resolve(root, 'symbolic/adapter'))
      .filter((f) => f.endsWith('.py') && f !== 'serve.py' && f !== '__init__.py')
      .sort();
    expect([...adapterModules].sort()).toEqual(modules);
    expect(new Set(adapterModules).size).toBe(adapterModules.length);
  });
});

describe.skipIf(!built)('memory snapshot', () => {
  const manifest = () => JSON.parse(readFileSync(join(dir, 'snapshot.json'), 'utf8')) as Manifest;
  const indexURL = resolve(root, 'node_modules/pyodide') + '/';
  type Py = Awaited<ReturnType<typeof import('pyodide').loadPyodide>>;
  const answers = (pyodide: Py) => {
    const run = pyodide.runPython('import cas\ncas.run') as (op: string, sources: string, complex: boolean) => string;
    return REQUESTS.map(([op, sources, complex]) => JSON.parse(run(op, JSON.stringify(sources), complex)) as unknown);
  };
  const adapter = adapterModules.map((file) => ({
    file,
    text: readFileSync(resolve(root, 'symbolic/adapter', file), 'utf8'),
  }));

  it('names the shipped wheels and was made from the current adapter', () => {
    expect(existsSync(join(dir, 'snapshot.json')), `${dir} has no snapshot: run "npm run build:python" again`).toBe(
      true,
    );
    const { snapshot, size, archives, adapter: digest } = manifest();
    // The worker starts fetching this name before it reads the manifest.
    expect(snapshot).toBe(SNAPSHOT_FILE);
    const bytes = gunzipSync(readFileSync(join(dir, snapshot)));
    expect(bytes.length).toBe(size);
    expect(checkSnapshot(bytes)).toBe(bytes);
    // The gzipped wheels are the shipped wheels byte for byte: the snapshot's import system holds their offsets.
    expect(archives.map((a) => a.file).sort()).toEqual(
      Object.values(lock().packages)
        .map((p) => `${p.file_name}.gz`)
        .sort(),
    );
    for (const { file, size } of archives) {
      const wheel = readFileSync(join(dir, file.replace(/\.gz$/, '')));
      const inflated = gunzipSync(readFileSync(join(dir, file)));
      expect([inflated.length, inflated.equals(wheel)], file).toEqual([size, true]);
    }
    expect(digest, 'the snapshot is older than the adapter: build again').toBe(
      createHash('sha256')
        .update(adapter.map((m) => m.text).join('\0'))
        .digest('hex'),
    );
  });

  it('answers exactly as an interpreter started the long way', async () => {
    const { loadPyodide } = await import('pyodide');
    const { snapshot, archives } = manifest();
    const restored = await loadPyodide({
      indexURL,
      _loadSnapshot: gunzipSync(readFileSync(join(dir, snapshot))),
      stdout: () => {},
    });
    for (const { file, path } of archives) {
      restored.FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      restored.FS.writeFile(path, gunzipSync(readFileSync(join(dir, file))));
    }
    const fromSnapshot = answers(restored);

    const plain = await loadPyodide({
      indexURL,
      lockFileURL: join(dir, 'pyodide-lock.json'),
      packageCacheDir: dir + '/',
      stdout: () => {},
    });
    await plain.loadPackage('sympy', { messageCallback: () => {} });
    plain.FS.mkdirTree('/vellumo/adapter');
    for (const { file, text } of adapter) plain.FS.writeFile(`/vellumo/adapter/${file}`, text);
    plain.runPython('import sys\nsys.path.insert(0, "/vellumo/adapter")');
    expect(fromSnapshot).toEqual(answers(plain));
    expect(fromSnapshot.filter((a) => (a as { ok: boolean }).ok).length).toBeGreaterThan(REQUESTS.length / 2);
  }, 240_000);
});

describe('build-python without SymPy 1.14', () => {
  it.each([
    [
      'no SymPy',
      { python: '3.11.2', sympy: { error: 'No module named sympy' }, mpmath: { error: 'x' } },
      'has no SymPy',
    ],
    [
      'an older SymPy',
      {
        python: '3.11.2',
        sympy: { version: '1.11.1', file: '/x/sympy/__init__.py' },
        mpmath: { version: '1.3.0', file: '/x/mpmath/__init__.py' },
      },
      'has SymPy 1.11.1',
    ],
  ])('stops with %s and says how to install it', (_name, probe, found) => {
    const tmp = mkdtempSync(join(tmpdir(), 'vellumo-python-'));
    try {
      const fake = join(tmp, 'python3');
      writeFileSync(fake, `#!/bin/sh\necho '${JSON.stringify(probe)}'\n`);
      chmodSync(fake, 0o755);
      const run = spawnSync(process.execPath, [join(root, 'scripts/build-python.mjs'), join(tmp, 'out')], {
        env: { ...process.env, PYTHON: fake },
        encoding: 'utf8',
      });
      expect(run.status).toBe(1);
      expect(run.stderr).toContain(found);
      expect(run.stderr).toContain('python3 -m pip install "sympy==1.14.0"');
      expect(existsSync(join(tmp, 'out'))).toBe(false);
    } finally {
      rmSync(tmp, { recursive: true, force: true });
    }
  });
});
