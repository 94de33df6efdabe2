import { createHash } from 'node:crypto';
import { gzipSync } from 'node:zlib';
import { describe, expect, it } from 'vitest';
import {
  adapterDigest,
  checkSnapshot,
  inflate,
  readSnapshotManifest,
  startEngine,
  withCompiledWasm,
} from './python-start';
import type { AdapterRun } from './worker-core';

const DIGEST = 'a'.repeat(64);
const good = {
  snapshot: 'engine.snapshot.gz',
  size: 52_297_872,
  archives: [
    { file: 'sympy-1.14.0-py3-none-any.whl.gz', size: 21_472_340, path: '/lib/vellumo/sympy-1.14.0-py3-none-any.whl' },
  ],
  adapter: DIGEST,
};

describe('readSnapshotManifest', () => {
  it('keeps a manifest as the build writes it', () => {
    expect(readSnapshotManifest(JSON.parse(JSON.stringify(good)))).toEqual(good);
  });

  it.each([
    ['not an object', 'engine.snapshot', 'no fields'],
    ['null', null, 'no fields'],
    ['a snapshot path that leaves the folder', { ...good, snapshot: '../secret' }, 'no snapshot file'],
    ['a snapshot under a subfolder', { ...good, snapshot: 'a/b.snapshot' }, 'no snapshot file'],
    ['a short digest', { ...good, adapter: 'abc' }, 'no adapter digest'],
    ['no size', { ...good, size: undefined }, 'no usable size'],
    ['a size as text', { ...good, size: '52297872' }, 'no usable size'],
    ['a size of zero', { ...good, size: 0 }, 'no usable size'],
    ['a fractional size', { ...good, size: 1.5 }, 'no usable size'],
    ['a size no worker can allocate', { ...good, size: 2 ** 40 }, 'no usable size'],
    ['no archives', { ...good, archives: [] }, 'no archives'],
    ['archives that are not a list', { ...good, archives: {} }, 'no archives'],
    [
      'a relative archive path',
      { ...good, archives: [{ file: 'a.whl.gz', size: 9, path: 'lib/a.whl' }] },
      'unusable archive',
    ],
    [
      'an archive path that climbs',
      { ...good, archives: [{ file: 'a.whl.gz', size: 9, path: '/lib/../etc/a.whl' }] },
      'unusable archive',
    ],
    [
      'an archive file with a folder',
      { ...good, archives: [{ file: '../a.whl.gz', size: 9, path: '/lib/a.whl' }] },
      'unusable archive',
    ],
    [
      'an archive without its size',
      { ...good, archives: [{ file: 'a.whl.gz', path: '/lib/a.whl' }] },
      'unusable archive',
    ],
    [
      'an archive of negative size',
      { ...good, archives: [{ file: 'a.whl.gz', size: -1, path: '/lib/a.whl' }] },
      'unusable archive',
    ],
    ['an archive entry that is text', { ...good, archives: ['a.whl'] }, 'unusable archive'],
  ])('refuses %s', (_name, value, message) => {
    expect(() => readSnapshotManifest(value)).toThrow(message);
  });
});

describe('adapterDigest', () => {
  it('is the sha256 of the sources joined by NUL, as the build script computes it', async () => {
    const texts = ['def run():\n    return "é"\n', 'import ast\n'];
    const expected = createHash('sha256').update(texts.join('\0')).digest('hex');
    expect(await adapterDigest(texts)).toBe(expected);
    expect(await adapterDigest([texts.join('')])).not.toBe(expected);
  });
});

describe('startEngine', () => {
  const run =
    (name: string): AdapterRun =>
    () =>
      name;

  it('uses the snapshot when it starts, without the plain start', async () => {
    let plainStarts = 0;
    const started = await startEngine(
      async () => run('snapshot'),
      async () => {
        plainStarts++;
        return run('plain');
      },
    );
    expect([started.kind, started.run('diff', '[]', false), plainStarts]).toEqual(['snapshot', 'snapshot', 0]);
  });

  it.each([
    ['a missing file', new Error('engine.snapshot could not be read (404)')],
    ['another interpreter build', new Error('Snapshot build id mismatch')],
    ['a non-Error rejection', 'Aborted()'],
  ])('falls back to the plain start after %s', async (_name, failure) => {
    const started = await startEngine(
      () => Promise.reject(failure),
      async () => run('plain'),
    );
    expect(started.kind).toBe('plain');
    expect(started.run('diff', '[]', false)).toBe('plain');
    expect(started.snapshotError).toBe(failure);
  });

  it("reports the plain start's failure when both fail", async () => {
    await expect(
      startEngine(
        () => Promise.reject(new Error('bad snapshot')),
        () => Promise.reject(new Error('No module named sympy')),
      ),
    ).rejects.toThrow('No module named sympy');
  });
});

describe('checkSnapshot', () => {
  const MiB = 1 << 20;
  // A header of `start` bytes with the magic number, then an image of `image` bytes.
  const snapshot = (image: number, { magic = 1886286592, start = 64 } = {}) => {
    const bytes = new Uint8Array(start + image);
    const view = new DataView(bytes.buffer);
    view.setUint32(0, magic, true);
    view.setUint32(4, start, true);
    return bytes;
  };

  it("passes an image of whole pages as large as the interpreter's memory or larger", () => {
    for (const image of [20 * MiB, 52 * MiB]) expect(checkSnapshot(snapshot(image)).byteLength).toBe(64 + image);
  });

  it.each([
    ['empty', new Uint8Array(0)],
    ['a few bytes', new Uint8Array(8)],
    ['another magic number', snapshot(20 * MiB, { magic: 1 })],
    ['an image start past the end', snapshot(0, { start: 64 })],
    ['an image start inside the header fields', snapshot(20 * MiB, { start: 8 })],
    ['a cut image', snapshot(20 * MiB - 100)],
    ["an image smaller than the interpreter's memory", snapshot(MiB)],
    ['bytes of something else', new Uint8Array(21 * MiB).map((_, i) => (i * 7919) & 0xff)],
  ])('refuses %s', (_name, bytes) => {
    expect(() => checkSnapshot(bytes)).toThrow('the engine snapshot is damaged');
  });
});

describe('inflate', () => {
  const data = new Uint8Array(300_000).map((_, i) => (i % 251) * (i % 3));
  const gz = gzipSync(data);
  // The file arriving in pieces, as a fetch body does.
  const streamOf = (bytes: Uint8Array, piece = 4096) =>
    new ReadableStream<Uint8Array>({
      start(controller) {
        for (let at = 0; at < bytes.length; at += piece) controller.enqueue(bytes.slice(at, at + piece));
        controller.close();
      },
    });

  it('gives back the bytes of a gzip stream that arrives in pieces', async () => {
    expect(await inflate(streamOf(gz, 1000), data.length)).toEqual(data);
  });

  it.each([
    ['a size larger than the file', gz, data.length + 1, 'smaller than its manifest says'],
    ['a size smaller than the file', gz, data.length - 1, 'larger than its manifest says'],
    ['a cut file', gz.slice(0, gz.length >> 1), data.length, 'damaged'],
    ['bytes that are not gzip', data.slice(0, 5000), data.length, 'damaged'],
  ])('refuses %s', async (_name, bytes, size, message) => {
    await expect(inflate(streamOf(bytes), size)).rejects.toThrow(message);
  });
});

describe('withCompiledWasm', () => {
  // The smallest valid module: the magic number and version.
  const EMPTY = new Uint8Array([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]);
  const source = Promise.resolve(new Response(EMPTY));

  function fakeWasm() {
    const calls: unknown[] = [];
    const original = async (given: unknown) => {
      calls.push(given);
      const module = await WebAssembly.compile(EMPTY);
      return { module, instance: await WebAssembly.instantiate(module) };
    };
    return { wasm: { instantiateStreaming: original }, original, calls };
  }

  it('instantiates the module compiled beforehand, once, and puts the usual way back', async () => {
    const { wasm, original, calls } = fakeWasm();
    const compiled = WebAssembly.compile(EMPTY);
    const fetched = new Response(EMPTY);
    const made = await withCompiledWasm(
      compiled,
      async () => {
        const first = await wasm.instantiateStreaming(Promise.resolve(fetched));
        return [first.module, wasm.instantiateStreaming === original];
      },
      wasm,
    );
    expect(made).toEqual([await compiled, true]);
    expect([calls.length, wasm.instantiateStreaming === original]).toEqual([0, true]);
    // The second download of the same file is not read to its end.
    expect(fetched.bodyUsed).toBe(true);
  });

  it('falls back to the usual way when the early compile failed', async () => {
    const { wasm, original, calls } = fakeWasm();
    const failed = Promise.reject(new Error('bad module'));
    failed.catch(() => {});
    await withCompiledWasm(failed, () => wasm.instantiateStreaming(source), wasm);
    expect([calls, wasm.instantiateStreaming === original]).toEqual([[source], true]);
  });

  it('puts the usual way back when the start fails before instantiating', async () => {
    const { wasm, original } = fakeWasm();
    const start = () => Promise.reject(new Error('no snapshot'));
    await expect(withCompiledWasm(WebAssembly.compile(EMPTY), start, wasm)).rejects.toThrow('no snapshot');
    expect(wasm.instantiateStreaming === original).toBe(true);
  });
});
