import { IDBFactory } from 'fake-indexeddb';
import { describe, expect, it } from 'vitest';
import { hasContent } from '../ui/lines';
import { randomProject, seeded } from './generated';
import { projectFromFile, projectToFile, type Project } from './record';
import { decodeShare, encodeShare, sharePayload } from './share';
import { IndexedProjectStore, migrateOldDocuments } from './store';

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

describe('moving the older documents into the store', () => {
  const memory = new Map<string, string>();
  const fakeStorage = {
    getItem: (k: string) => memory.get(k) ?? null,
    setItem: (k: string, v: string) => void memory.set(k, v),
    removeItem: (k: string) => void memory.delete(k),
  };

  it('stores each valid document once, with its time, name and checked lines, then marks it done', async () => {
    memory.clear();
    (globalThis as { localStorage?: unknown }).localStorage = fakeStorage;
    try {
      memory.set(
        'calculator.docs.v1',
        JSON.stringify([
          { id: 'd1', name: 'Old one', updated: 500, lines: [{ source: 'y = x' }, { source: 7 }] },
          { id: 'd2', name: 'No lines', updated: 400 },
          { id: 3, name: 'Bad id', lines: [] },
          { id: 'd4', name: 'Older', updated: 300, lines: [] },
        ]),
      );
      const store = new IndexedProjectStore(() => new IDBFactory());
      await migrateOldDocuments(store);
      const listed = await store.list();
      expect(listed.map((p) => [p.name, p.created, p.updated, p.lines, p.tool, p.geo])).toEqual([
        ['Old one', 500, 500, [{ source: 'y = x' }], 'graph', null],
        ['Older', 300, 300, [], 'graph', null],
      ]);
      expect(memory.get('vellumo.projects.migrated')).toBe('1');
      await migrateOldDocuments(store);
      expect(await store.list()).toHaveLength(2);
    } finally {
      delete (globalThis as { localStorage?: unknown }).localStorage;
    }
  });

  it('leaves the documents for the next session when the store refuses them', async () => {
    memory.clear();
    (globalThis as { localStorage?: unknown }).localStorage = fakeStorage;
    try {
      memory.set('calculator.docs.v1', JSON.stringify([{ id: 'd1', name: 'Old', updated: 1, lines: [] }]));
      const refusing = {
        open: () => {
          throw new Error('no store');
        },
      } as unknown as IDBFactory;
      await expect(migrateOldDocuments(new IndexedProjectStore(() => refusing))).rejects.toThrow();
      expect(memory.has('vellumo.projects.migrated')).toBe(false);
    } finally {
      delete (globalThis as { localStorage?: unknown }).localStorage;
    }
  });
});

describe('a generated project through the store, the file and the link', () => {
  it('comes back field for field', async () => {
    const store = new IndexedProjectStore(() => new IDBFactory());
    const r = seeded(2024);
    for (let run = 0; run < 60; run++) {
      const content = randomProject(r);
      const record: Project = { ...content, id: `p${run}`, created: run, updated: run };
      await store.put(record);
      const stored = await store.get(record.id);
      expect(stored).toEqual(record);
      expect((await store.list())[0]).toEqual(record);
      const { id: _id, created: _c, updated: _u, ...back } = stored!;
      expect(projectFromFile(projectToFile(back), 'x')).toEqual(content);
      const payload = sharePayload(back.lines.filter(hasContent), { angle: 'deg', complex: true }, back.name);
      expect(decodeShare(encodeShare(payload))).toEqual({
        items: content.lines.filter(hasContent),
        settings: { angle: 'deg', complex: true },
        name: content.name,
      });
    }
  });
});
