import { afterEach, describe, expect, it } from 'vitest';
import { offlineCacheWanted } from './offline-cache';

afterEach(() => {
  delete (globalThis as { HostBridge?: unknown }).HostBridge;
});

describe('offlineCacheWanted', () => {
  const withWorkers = { serviceWorker: {} } as unknown as Navigator;
  const withoutWorkers = {} as Navigator;
  it.each([
    ['http:', false, withWorkers, true],
    ['https:', false, withWorkers, true],
    ['http:', true, withWorkers, false],
    ['vellumo:', false, withWorkers, false],
    ['file:', false, withWorkers, false],
    ['https:', false, withoutWorkers, false],
  ])('%s, host %s', (protocol, host, nav, expected) => {
    if (host) globalThis.HostBridge = { invoke: async () => null };
    expect(offlineCacheWanted({ protocol }, nav)).toBe(expected);
  });
});
