#!/usr/bin/env node
// Collects the symbolic engine's files into build/web/python/: the Pyodide runtime from npm and
// SymPy + mpmath from this machine's python3, pruned and precompiled to .pyc by the same Pyodide
// (a .pyc only loads in the Python minor version that wrote it; the sources are left out),
// packed as uncompressed wheels,
// with a lock file that lists exactly these two packages, and a memory snapshot of an interpreter
// that has SymPy and the adapter imported and its common operations run once, which the worker
// restores instead of starting Python and importing SymPy (seconds) on every first request.
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createHash } from 'node:crypto';
import { gzipSync } from 'node:zlib';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const pyodideDir = resolve(root, 'node_modules/pyodide');
const outDir = resolve(process.argv[2] ?? resolve(root, 'build/web/python'));

export const RUNTIME_FILES = ['pyodide.mjs', 'pyodide.asm.js', 'pyodide.asm.wasm', 'python_stdlib.zip'];
// Gzip: a third of the size to fetch and to keep in the offline cache; the worker inflates it with
// the browser's own DecompressionStream.
export const SNAPSHOT_FILE = 'engine.snapshot.gz';
export const SNAPSHOT_MANIFEST = 'snapshot.json';
// Where the wheels sit in the interpreter's file system: the snapshot's import system reads the
// modules it has not imported yet from these archives, so the worker must put them back there.
const ARCHIVE_DIR = '/lib/vellumo';
const ADAPTER_DIR = '/vellumo/adapter';
const adapterDir = resolve(root, 'symbolic/adapter');
// The adapter's modules, in the order of its digest (the worker reads the same list).
const ADAPTER_FILES = JSON.parse(readFileSync(resolve(adapterDir, 'modules.json'), 'utf8'));
const SYMPY_SERIES = '1.14';

function fail(message) {
  console.error(`build-python: ${message}`);
  process.exit(1);
}

function findPackages() {
  const probe = `
import json, sys
out = {"python": sys.version.split()[0]}
for name in ("sympy", "mpmath"):
    try:
        mod = __import__(name)
        out[name] = {"version": mod.__version__, "file": mod.__file__}
    except Exception as error:
        out[name] = {"error": str(error)}
print(json.dumps(out))
`;
  let text;
  try {
    text = execFileSync(process.env.PYTHON ?? 'python3', ['-c', probe], { encoding: 'utf8' });
  } catch (error) {
    fail(
      `python3 could not be run (${error.message.split('\n')[0]}). Install Python 3 and SymPy ${SYMPY_SERIES}: python3 -m pip install "sympy==1.14.0"`,
    );
  }
  const found = JSON.parse(text);
  const sympy = found.sympy;
  if (!sympy.version || !(sympy.version === SYMPY_SERIES || sympy.version.startsWith(`${SYMPY_SERIES}.`))) {
    const have = sympy.version ? `SymPy ${sympy.version}` : 'no SymPy';
    fail(
      `python3 (${found.python}) has ${have}; the symbolic engine needs SymPy ${SYMPY_SERIES}. Install it with: python3 -m pip install "sympy==1.14.0" (this also installs mpmath), then build again.`,
    );
  }
  if (!found.mpmath.version) {
    fail(`python3 has SymPy ${sympy.version} but no mpmath. Install it with: python3 -m pip install mpmath`);
  }
  return {
    sitePackages: dirname(dirname(sympy.file)),
    mpmathSite: dirname(dirname(found.mpmath.file)),
    sympyVersion: sympy.version,
    mpmathVersion: found.mpmath.version,
  };
}

// Runs inside Pyodide: copies the pruned packages into memory, compiles them, writes the wheels.
const PACKER = `
import compileall, hashlib, base64, os, py_compile, shutil, zipfile, json, sys

SKIP_DIRS = {"tests", "benchmarks", "__pycache__"}
SKIP_PATHS = {"sympy/integrals/rubi", "sympy/parsing/c", "sympy/parsing/fortran", "sympy/parsing/autolev"}
DROP_META = {"INSTALLER", "RECORD", "REQUESTED", "direct_url.json"}
STAMP = (1980, 1, 1, 0, 0, 0)

def copy_tree(src_root, rel, dest_root):
    for dirpath, dirnames, filenames in os.walk(os.path.join(src_root, rel)):
        relpath = os.path.relpath(dirpath, src_root)
        dirnames[:] = sorted(d for d in dirnames
                             if d not in SKIP_DIRS and os.path.join(relpath, d) not in SKIP_PATHS)
        os.makedirs(os.path.join(dest_root, relpath), exist_ok=True)
        for f in filenames:
            if f.endswith((".pyc", ".pyo")):
                continue
            shutil.copyfile(os.path.join(dirpath, f), os.path.join(dest_root, relpath, f))

def record_hash(data):
    return "sha256=" + base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()

def pack(site, name, version, extra_modules, out_path):
    work = "/work/" + name
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    copy_tree(site, name, work)
    for module in extra_modules:
        if os.path.exists(os.path.join(site, module)):
            shutil.copyfile(os.path.join(site, module), os.path.join(work, module))
    info = f"{name}-{version}.dist-info"
    src_info = os.path.join(site, info)
    os.makedirs(os.path.join(work, info))
    for dirpath, dirnames, filenames in os.walk(src_info):
        relpath = os.path.relpath(dirpath, src_info)
        os.makedirs(os.path.join(work, info, relpath), exist_ok=True)
        for f in filenames:
            if relpath == "." and f in DROP_META:
                continue
            shutil.copyfile(os.path.join(dirpath, f), os.path.join(work, info, relpath, f))
    # Sourceless .pyc files beside the modules halve the archive; unchecked-hash ones are used
    # whatever the unpacked files' times are.
    ok = compileall.compile_dir(work, quiet=2, workers=1, legacy=True,
                                invalidation_mode=py_compile.PycInvalidationMode.UNCHECKED_HASH)
    if not ok:
        raise SystemExit(f"compiling {name} failed")
    entries = []
    for dirpath, dirnames, filenames in os.walk(work):
        dirnames.sort()
        for f in sorted(filenames):
            if f.endswith(".py"):
                continue
            full = os.path.join(dirpath, f)
            entries.append((os.path.relpath(full, work), full))
    entries.sort(key=lambda e: (e[0].startswith(info + "/"), e[0]))
    record_name = info + "/RECORD"
    lines = []
    with zipfile.ZipFile(out_path, "w", compression=zipfile.ZIP_STORED) as whl:
        for arc, full in entries:
            with open(full, "rb") as fh:
                data = fh.read()
            zi = zipfile.ZipInfo(arc, STAMP)
            zi.external_attr = 0o644 << 16
            whl.writestr(zi, data)
            lines.append(f"{arc},{record_hash(data)},{len(data)}")
        lines.append(f"{record_name},,")
        zi = zipfile.ZipInfo(record_name, STAMP)
        zi.external_attr = 0o644 << 16
        whl.writestr(zi, "\\n".join(lines) + "\\n")
    shutil.rmtree(work)
    return len(entries)

args = json.loads(PACK_ARGS)
counts = {}
counts["sympy"] = pack("/site-sympy", "sympy", args["sympyVersion"], ["isympy.py"], "/out/" + args["sympyWheel"])
counts["mpmath"] = pack("/site-mpmath", "mpmath", args["mpmathVersion"], [], "/out/" + args["mpmathWheel"])
json.dumps(counts)
`;

function sha256(path) {
  return createHash('sha256').update(readFileSync(path)).digest('hex');
}

/** The digest the worker compares with its own adapter's, so a snapshot of another adapter is never used. */
function adapterDigest(texts) {
  return createHash('sha256').update(texts.join('\0')).digest('hex');
}

/**
 * Imports SymPy and the adapter from the wheels in a fresh interpreter, runs every primer (SymPy
 * imports the code of each kind of operation on first use) and returns the interpreter's memory.
 * A fresh interpreter: one that loaded packages through the lock file keeps references the
 * snapshot cannot hold.
 */
async function makeSnapshot(loadPyodide, wheels) {
  const pyodide = await loadPyodide({
    indexURL: `${pyodideDir}/`,
    _makeSnapshot: true,
    stdout: () => {},
    stderr: (t) => console.error(t),
  });
  const { FS } = pyodide;
  FS.mkdirTree(ARCHIVE_DIR);
  const archives = wheels.map((file) => `${ARCHIVE_DIR}/${file}`);
  wheels.forEach((file, i) => FS.writeFile(archives[i], readFileSync(resolve(outDir, file))));
  FS.mkdirTree(ADAPTER_DIR);
  for (const file of ADAPTER_FILES)
    FS.writeFile(`${ADAPTER_DIR}/${file}`, readFileSync(resolve(adapterDir, file), 'utf8'));
  pyodide.runPython(
    `import sys\nsys.path[0:0] = ${JSON.stringify([ADAPTER_DIR, ...archives])}\nimport sympy, mpmath, cas`,
  );
  const run = pyodide.runPython('cas.run');
  for (const [op, sources] of JSON.parse(readFileSync(resolve(adapterDir, 'primers.json'), 'utf8'))) {
    const answer = JSON.parse(run(op, JSON.stringify(sources), false));
    if (!answer.ok) throw new Error(`the adapter failed on its ${op} primer: ${answer.error}`);
  }
  run.destroy();
  pyodide.runPython('import gc\ngc.collect()');
  // The snapshot start fetches the wheels gzipped too: stored zips shrink to a quarter.
  const entries = wheels.map((file, i) => {
    const bytes = readFileSync(resolve(outDir, file));
    writeFileSync(resolve(outDir, `${file}.gz`), gzipSync(bytes, { level: 6 }));
    return { file: `${file}.gz`, size: bytes.length, path: archives[i] };
  });
  return { bytes: pyodide.makeMemorySnapshot(), archives: entries };
}

/** What the output depends on; equal stamps mean the last build is still good. */
function stampOf(found, files) {
  const hash = createHash('sha256');
  hash.update(readFileSync(fileURLToPath(import.meta.url)));
  hash.update(readFileSync(resolve(pyodideDir, 'package.json')));
  hash.update(JSON.stringify(found));
  for (const file of [...ADAPTER_FILES, 'modules.json', 'primers.json'])
    hash.update(readFileSync(resolve(adapterDir, file)));
  for (const file of files)
    hash.update(`${file}:${existsSync(resolve(outDir, file)) ? statSync(resolve(outDir, file)).size : -1}`);
  return hash.digest('hex');
}

async function main() {
  const found = findPackages();
  const sympyWheel = `sympy-${found.sympyVersion}-py3-none-any.whl`;
  const mpmathWheel = `mpmath-${found.mpmathVersion}-py3-none-any.whl`;
  const outputs = [
    ...RUNTIME_FILES,
    'pyodide-lock.json',
    sympyWheel,
    mpmathWheel,
    `${sympyWheel}.gz`,
    `${mpmathWheel}.gz`,
    SNAPSHOT_FILE,
    SNAPSHOT_MANIFEST,
  ];
  const stampFile = `${outDir}.stamp`;
  if (existsSync(stampFile) && readFileSync(stampFile, 'utf8') === stampOf(found, outputs)) {
    console.log(`build-python: ${outDir} is up to date`);
    return;
  }
  rmSync(stampFile, { force: true });

  rmSync(outDir, { recursive: true, force: true });
  mkdirSync(outDir, { recursive: true });
  for (const file of RUNTIME_FILES) copyFileSync(resolve(pyodideDir, file), resolve(outDir, file));

  const { loadPyodide } = await import('pyodide');
  const pyodide = await loadPyodide({ indexURL: `${pyodideDir}/`, stdout: () => {}, stderr: (t) => console.error(t) });
  const { FS } = pyodide;
  for (const [mount, host] of [
    ['/site-sympy', found.sitePackages],
    ['/site-mpmath', found.mpmathSite],
    ['/out', outDir],
  ]) {
    FS.mkdirTree(mount);
    FS.mount(FS.filesystems.NODEFS, { root: host }, mount);
  }
  pyodide.globals.set('PACK_ARGS', JSON.stringify({ ...found, sympyWheel, mpmathWheel }));
  const counts = JSON.parse(await pyodide.runPythonAsync(PACKER));

  const upstream = JSON.parse(readFileSync(resolve(pyodideDir, 'pyodide-lock.json'), 'utf8'));
  const entry = (name, version, fileName, imports, depends) => ({
    name,
    version,
    file_name: fileName,
    install_dir: 'site',
    sha256: sha256(resolve(outDir, fileName)),
    package_type: 'package',
    imports,
    depends,
    unvendored_tests: false,
  });
  const lock = {
    info: upstream.info,
    packages: {
      mpmath: entry('mpmath', found.mpmathVersion, mpmathWheel, ['mpmath'], []),
      sympy: entry('sympy', found.sympyVersion, sympyWheel, ['isympy', 'sympy'], ['mpmath']),
    },
  };
  writeFileSync(resolve(outDir, 'pyodide-lock.json'), `${JSON.stringify(lock, null, 2)}\n`);

  const snapshot = await makeSnapshot(loadPyodide, [sympyWheel, mpmathWheel]);
  writeFileSync(resolve(outDir, SNAPSHOT_FILE), gzipSync(snapshot.bytes, { level: 6 }));
  const manifest = {
    snapshot: SNAPSHOT_FILE,
    size: snapshot.bytes.length,
    archives: snapshot.archives,
    adapter: adapterDigest(ADAPTER_FILES.map((file) => readFileSync(resolve(adapterDir, file), 'utf8'))),
  };
  writeFileSync(resolve(outDir, SNAPSHOT_MANIFEST), `${JSON.stringify(manifest, null, 2)}\n`);
  writeFileSync(stampFile, stampOf(found, outputs));
  console.log(
    `build-python: ${outDir}: Pyodide ${upstream.info.version} (Python ${upstream.info.python}), ` +
      `${sympyWheel} (${counts.sympy} files), ${mpmathWheel} (${counts.mpmath} files), ` +
      `${SNAPSHOT_FILE} (${(snapshot.bytes.length / 1e6).toFixed(1)} MB)`,
  );
}

main().catch((error) => fail(error.stack ?? String(error)));
