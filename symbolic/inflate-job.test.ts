import { gzipSync } from 'node:zlib';
import { describe, expect, it } from 'vitest';
import { inflateAside, inflateFrom, type InflateReply, type InflateRequest } from './inflate-job';

const data = new Uint8Array(200_000).map((_, i) => (i % 241) * (i % 5));
const gz = gzipSync(data);
const request: InflateRequest = { url: 'python/sympy.whl.gz', size: data.length };

const serve =
  (status: number, body: Uint8Array | null = gz) =>
  async () =>
    new Response(body as BodyInit | null, { status });

// A stand-in for the archive worker: answers with `reply`, or fails like a worker whose script
// cannot load.
function fakeWorker(reply: InflateReply | 'fails'): Worker & { terminated: boolean } {
  const worker = {
    terminated: false,
    onmessage: null as ((event: MessageEvent) => void) | null,
    onerror: null as ((event: ErrorEvent) => void) | null,
    postMessage() {
      queueMicrotask(() => {
        if (reply === 'fails') worker.onerror?.({ preventDefault() {} } as ErrorEvent);
        else worker.onmessage?.({ data: reply } as MessageEvent);
      });
    },
    terminate() {
      worker.terminated = true;
    },
  };
  return worker as unknown as Worker & { terminated: boolean };
}

describe('inflateFrom', () => {
  it('inflates a fetched archive', async () => {
    expect(await inflateFrom(request, serve(200))).toEqual({ bytes: data });
  });

  it.each([
    ['a missing file', serve(404, null), 'sympy.whl.gz could not be read (404)'],
    ['a damaged file', serve(200, gz.slice(0, 100)), 'the engine snapshot is damaged'],
    ['a failed fetch', () => Promise.reject(new Error('offline')), 'offline'],
  ])('answers %s with its error instead of rejecting', async (_name, fetchFile, error) => {
    expect(await inflateFrom(request, fetchFile)).toEqual({ error });
  });
});

describe('inflateAside', () => {
  it("takes the worker's bytes and ends the worker", async () => {
    const worker = fakeWorker({ bytes: data });
    const local = () => Promise.reject(new Error('fetched here'));
    expect(await inflateAside(request, () => worker, local)).toEqual(data);
    expect(worker.terminated).toBe(true);
  });

  it.each([
    ['no nested workers', () => undefined],
    [
      'a worker that cannot be made',
      () => {
        throw new Error('blocked');
      },
    ],
    ['a worker whose script fails', () => fakeWorker('fails')],
    ['a worker that answers with an error', () => fakeWorker({ error: 'out of memory' })],
  ])('inflates here with %s', async (_name, spawn) => {
    expect(await inflateAside(request, spawn, serve(200))).toEqual(data);
  });

  it("rejects with this thread's error when the file itself is bad", async () => {
    await expect(inflateAside(request, () => undefined, serve(404, null))).rejects.toThrow('could not be read (404)');
  });
});
