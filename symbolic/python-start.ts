// How the worker's interpreter starts: from the memory snapshot made at build time when it is
// there and was made from this adapter, else the long way (interpreter, packages, imports).
import type { AdapterRun } from './worker-core';

/** What scripts/build-python.mjs writes beside the snapshot. */
export interface SnapshotManifest {
  /** The gzip file of the snapshot. */
  snapshot: string;
  /** Its size once inflated. */
  size: number;
  /** The gzip files of the wheels, their inflated sizes, and where the snapshot's import system expects them. */
  archives: Array<{ file: string; size: number; path: string }>;
  /** sha256 of the adapter sources the snapshot was made with. */
  adapter: string;
}

/** The name the build gives the snapshot: its download can start before the manifest is read. */
export const SNAPSHOT_FILE = 'engine.snapshot.gz';

const FILE_NAME = /^\w[\w.-]*$/;
// Far above any real snapshot, far below what a worker can allocate.
const MOST_SNAPSHOT = 1 << 30;
const ABSOLUTE_PATH = /^\/[\w./-]+$/;

const usableSize = (size: unknown): size is number =>
  typeof size === 'number' && Number.isInteger(size) && size > 0 && size <= MOST_SNAPSHOT;

/** The manifest from its JSON value; throws when it is not one this worker can use. */
export function readSnapshotManifest(value: unknown): SnapshotManifest {
  const bad = (what: string) => new Error(`the snapshot manifest has ${what}`);
  if (typeof value !== 'object' || value === null) throw bad('no fields');
  const { snapshot, size, archives, adapter } = value as Record<string, unknown>;
  if (typeof snapshot !== 'string' || !FILE_NAME.test(snapshot)) throw bad('no snapshot file');
  if (!usableSize(size)) throw bad('no usable size');
  if (typeof adapter !== 'string' || !/^[0-9a-f]{64}$/.test(adapter)) throw bad('no adapter digest');
  if (!Array.isArray(archives) || archives.length === 0) throw bad('no archives');
  const list = archives.map((entry: unknown) => {
    const {
      file,
      size: archiveSize,
      path,
    } = (typeof entry === 'object' && entry !== null ? entry : {}) as Record<string, unknown>;
    if (
      typeof file !== 'string' ||
      !FILE_NAME.test(file) ||
      !usableSize(archiveSize) ||
      typeof path !== 'string' ||
      !ABSOLUTE_PATH.test(path) ||
      path.includes('..')
    ) {
      throw bad('an unusable archive entry');
    }
    return { file, size: archiveSize, path };
  });
  return { snapshot, size: size as number, archives: list, adapter };
}

// Pyodide's snapshot header: a magic number, then where the memory image starts. The image must be
// whole WebAssembly pages and at least the interpreter's initial memory: Pyodide sizes the new
// memory from the file, and a smaller one makes its instantiation fail without ever settling.
const SNAPSHOT_MAGIC = 1886286592;
const PAGE = 65536;
const LEAST_MEMORY = 320 * PAGE;

/** `bytes` when they can be a Pyodide memory snapshot; throws otherwise. */
export function checkSnapshot(bytes: Uint8Array): Uint8Array {
  const bad = new Error('the engine snapshot is damaged');
  if (bytes.byteLength < 16) throw bad;
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const start = view.getUint32(4, true);
  if (view.getUint32(0, true) !== SNAPSHOT_MAGIC || start < 16 || start >= bytes.byteLength) throw bad;
  const image = bytes.byteLength - start;
  if (image % PAGE !== 0 || image < LEAST_MEMORY) throw bad;
  return bytes;
}

/** Inflates the gzip `stream` into exactly `size` bytes; throws when it is damaged or another size. */
export async function inflate(stream: ReadableStream<Uint8Array>, size: number): Promise<Uint8Array> {
  const out = new Uint8Array(size);
  const reader = stream
    .pipeThrough(new DecompressionStream('gzip') as unknown as TransformStream<Uint8Array, Uint8Array>)
    .getReader();
  let at = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (at + value.byteLength > size) throw new Error('the engine snapshot is larger than its manifest says');
      out.set(value, at);
      at += value.byteLength;
    }
  } catch (error) {
    await reader.cancel().catch(() => {});
    throw error instanceof Error && error.message.startsWith('the engine snapshot')
      ? error
      : new Error('the engine snapshot is damaged');
  }
  if (at !== size) throw new Error('the engine snapshot is smaller than its manifest says');
  return out;
}

/** The hex sha256 of the adapter sources, in the way the build script computes it. */
export async function adapterDigest(texts: readonly string[]): Promise<string> {
  const bytes = new TextEncoder().encode(texts.join('\0'));
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

export type StartKind = 'snapshot' | 'plain';

/**
 * Starts from the snapshot, or the plain way when that fails for any reason (missing or damaged
 * file, another build of the interpreter, another adapter): the snapshot only saves time.
 */
export async function startEngine(
  fromSnapshot: () => Promise<AdapterRun>,
  plain: () => Promise<AdapterRun>,
): Promise<{ run: AdapterRun; kind: StartKind; snapshotError?: unknown }> {
  try {
    return { run: await fromSnapshot(), kind: 'snapshot' };
  } catch (snapshotError) {
    return { run: await plain(), kind: 'plain', snapshotError };
  }
}

type Instantiate = (
  source: Response | PromiseLike<Response>,
  imports?: WebAssembly.Imports,
) => Promise<WebAssembly.WebAssemblyInstantiatedSource>;

/**
 * Runs `start` with the interpreter's WebAssembly taken from `compiled`. Pyodide compiles its
 * module only once the snapshot has arrived; compiling while the snapshot downloads and inflates
 * takes that second off the path to the first answer. Its own response is left unread, and the
 * usual instantiation comes back as soon as `start` settles, or at once if `compiled` fails.
 */
export async function withCompiledWasm<T>(
  compiled: Promise<WebAssembly.Module>,
  start: () => Promise<T>,
  wasm: { instantiateStreaming: Instantiate } = WebAssembly as unknown as { instantiateStreaming: Instantiate },
): Promise<T> {
  const original = wasm.instantiateStreaming;
  wasm.instantiateStreaming = async (source, imports) => {
    wasm.instantiateStreaming = original;
    let module: WebAssembly.Module;
    try {
      module = await compiled;
    } catch {
      return original.call(WebAssembly, source, imports);
    }
    // Pyodide fetched the file again to compile it itself: drop that second download.
    Promise.resolve(source).then(
      (response) => response.body?.cancel(),
      () => {},
    );
    return { module, instance: await WebAssembly.instantiate(module, imports) };
  };
  try {
    return await start();
  } finally {
    wasm.instantiateStreaming = original;
  }
}
