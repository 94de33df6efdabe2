// Checks the symbolic engine's files as the build leaves them in build/web/python.
import { execFileSync, spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { chmodSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { describe, expect, it } from 'vitest';

const root = resolve(import.meta.dirname, '..');
const dir = resolve(root, 'build/web/python');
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

const lock = () => JSON.parse(readFileSync(join(dir, 'pyodide-lock.json'), 'utf8')) as { info: { python: string }; packages: Record<string, LockEntry> };

function zipNames(path: string): string[] {
  const script = 'import sys, zipfile, json; z = zipfile.ZipFile(sys.argv[1]); print(json.dumps([(i.filename, i.compress_type) for i in z.infolist()]))';
  const pairs = JSON.parse(execFileSync('python3', ['-c', script, path], { encoding: 'utf8', maxBuffer: 64 << 20 })) as Array<[string, number]>;
  expect(pairs.every(([, method]) => method === 0), `${path} must be stored uncompressed`).toBe(true);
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
      const digest = createHash('sha256').update(readFileSync(join(dir, entry.file_name))).digest('hex');
      expect(entry.sha256, entry.file_name).toBe(digest);
    }
  });

  it.each([
    ['sympy', ['sympy/__init__.pyc', 'sympy/physics/__init__.pyc', 'isympy.pyc']],
    ['mpmath', ['mpmath/__init__.pyc']],
  ])('%s wheel is pruned, precompiled and carries its metadata', (name, required) => {
    const entry = lock().packages[name]!;
    const names = zipNames(join(dir, entry.file_name));
    for (const file of [...required, `${name}-${entry.version}.dist-info/METADATA`, `${name}-${entry.version}.dist-info/RECORD`]) {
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

describe('build-python without SymPy 1.14', () => {
  it.each([
    ['no SymPy', { python: '3.11.2', sympy: { error: 'No module named sympy' }, mpmath: { error: 'x' } }, 'has no SymPy'],
    ['an older SymPy', { python: '3.11.2', sympy: { version: '1.11.1', file: '/x/sympy/__init__.py' }, mpmath: { version: '1.3.0', file: '/x/mpmath/__init__.py' } }, 'has SymPy 1.11.1'],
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
