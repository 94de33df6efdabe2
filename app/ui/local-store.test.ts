import { afterEach, describe, expect, it, vi } from 'vitest';
import { isRecord, readJson, readText, storeKeys, writeJson, writeText } from './local-store';

/** A store kept in a map, with switches that make each call fail the way browsers do. */
function fakeStore(fail: { get?: boolean; set?: boolean } = {}) {
  const map = new Map<string, string>();
  return {
    map,
    getItem: (k: string) => {
      if (fail.get) throw new DOMException('denied', 'SecurityError');
      return map.has(k) ? map.get(k)! : null;
    },
    setItem: (k: string, v: string) => {
      if (fail.set) throw new DOMException('full', 'QuotaExceededError');
      map.set(k, String(v));
    },
  };
}

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('guarded local store', () => {
  it('reads and writes text and JSON through a working store', () => {
    const s = fakeStore();
    vi.stubGlobal('localStorage', s);
    writeText('k', 'v');
    writeJson('j', { a: [1, 'x'] });
    expect(readText('k')).toBe('v');
    expect(readJson('j')).toEqual({ a: [1, 'x'] });
    expect(readText('missing')).toBeUndefined();
    expect(readJson('missing')).toBeUndefined();
  });

  it('reads nothing from a damaged value or a store that refuses or lies', () => {
    const s = fakeStore();
    vi.stubGlobal('localStorage', s);
    s.map.set('bad', '{"lines": [');
    expect(readJson('bad')).toBeUndefined();
    vi.stubGlobal('localStorage', fakeStore({ get: true }));
    expect(readText('k')).toBeUndefined();
    expect(readJson('k')).toBeUndefined();
    vi.stubGlobal('localStorage', { getItem: () => 42 });
    expect(readText('k')).toBeUndefined();
    vi.stubGlobal('localStorage', undefined);
    expect(readText('k')).toBeUndefined();
  });

  it('survives a store whose very access throws', () => {
    const original = Object.getOwnPropertyDescriptor(globalThis, 'localStorage');
    Object.defineProperty(globalThis, 'localStorage', {
      configurable: true,
      get() {
        throw new DOMException('blocked', 'SecurityError');
      },
    });
    try {
      expect(readText('k')).toBeUndefined();
      expect(() => writeText('k', 'v')).not.toThrow();
      expect(() => writeJson('k', { a: 1 })).not.toThrow();
    } finally {
      if (original) Object.defineProperty(globalThis, 'localStorage', original);
      else delete (globalThis as { localStorage?: unknown }).localStorage;
    }
  });

  it('ignores writes that fail, and values that cannot be written', () => {
    vi.stubGlobal('localStorage', fakeStore({ set: true }));
    expect(() => writeText('k', 'x'.repeat(10_000_000))).not.toThrow();
    const s = fakeStore();
    vi.stubGlobal('localStorage', s);
    const cyclic: Record<string, unknown> = {};
    cyclic.self = cyclic;
    expect(() => writeJson('c', cyclic)).not.toThrow();
    expect(() => writeJson('b', { n: 1n })).not.toThrow();
    writeJson('u', undefined);
    expect([...s.map.keys()]).toEqual([]);
  });

  it('tells records from other values', () => {
    expect([{}, { a: 1 }, Object.create(null)].every(isRecord)).toBe(true);
    expect([null, [], 'x', 3, undefined, () => 1].some(isRecord)).toBe(false);
  });
});

describe('store keys', () => {
  it('are distinct, dotted and versioned or product-named', () => {
    const keys = Object.values(storeKeys);
    expect(new Set(keys).size).toBe(keys.length);
    for (const key of keys)
      expect(key).toMatch(/^(calculator\.[a-z-]+(\.[a-z-]+)*\.v1|calculator\.v1|vellumo\.[a-z]+\.[a-z0-9.]+)$/);
  });
});
