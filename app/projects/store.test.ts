import { IDBFactory } from 'fake-indexeddb';
import { describe, expect, it } from 'vitest';
import type { Project } from './record';
import { IndexedProjectStore } from './store';

const record = (id: string, updated: number, extra: Partial<Project> = {}): Project => ({
  id,
  name: `P ${id}`,
  created: 1,
  updated,
  lines: [{ source: 'y = x' }],
  geo: null,
  pictures: [],
  figure: {},
  tool: 'graph',
  ...extra,
});

describe('the project store', () => {
  it('lists newest first and gets, replaces and deletes by id', async () => {
    const store = new IndexedProjectStore(() => new IDBFactory());
    await store.put(record('a', 10));
    await store.put(record('b', 30));
    await store.put(record('c', 20));
    expect((await store.list()).map((p) => p.id)).toEqual(['b', 'c', 'a']);
    await store.put(record('a', 40, { name: 'renamed' }));
    expect((await store.get('a'))?.name).toBe('renamed');
    await store.delete('b');
    expect((await store.list()).map((p) => p.id)).toEqual(['a', 'c']);
    expect(await store.get('missing')).toBeUndefined();
  });

  it('forgets a failed opening and opens again on the next operation', async () => {
    const real = new IDBFactory();
    let opens = 0;
    const failing = {
      open: (name: string, version?: number) => {
        opens++;
        if (opens === 1) throw new Error('disk gone');
        return real.open(name, version);
      },
    } as unknown as IDBFactory;
    const store = new IndexedProjectStore(() => failing);
    await expect(store.put(record('a', 1))).rejects.toThrow('disk gone');
    await store.put(record('a', 1));
    expect((await store.list()).map((p) => p.id)).toEqual(['a']);
    expect(opens).toBe(2);
  });

  it('shares one opening between operations', async () => {
    const real = new IDBFactory();
    let opens = 0;
    const counting = { open: (n: string, v?: number) => (opens++, real.open(n, v)) } as unknown as IDBFactory;
    const store = new IndexedProjectStore(() => counting);
    await Promise.all([store.put(record('a', 1)), store.put(record('b', 2)), store.list()]);
    await store.list();
    expect(opens).toBe(1);
  });

  it('fails a put whose transaction aborts, and keeps working after it', async () => {
    const store = new IndexedProjectStore(() => new IDBFactory());
    await store.put(record('a', 1));
    // A value the store cannot keep (a function) fails its put.
    await expect(store.put({ ...record('b', 2), geo: () => 1 } as unknown as Project)).rejects.toBeTruthy();
    await store.put(record('c', 3));
    expect((await store.list()).map((p) => p.id)).toEqual(['c', 'a']);
  });

  it('leaves damaged records out of the list', async () => {
    const factory = new IDBFactory();
    const store = new IndexedProjectStore(() => factory);
    await store.put(record('a', 1));
    await store.put({ id: 'bad', name: 3 } as unknown as Project);
    expect((await store.list()).map((p) => p.id)).toEqual(['a']);
  });
});
