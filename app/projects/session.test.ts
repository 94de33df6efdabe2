import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { Project, ProjectContent } from './record';
import { AUTOSAVE_MS, HOLD_AFTER_LOAD_MS, HOLD_AFTER_START_MS, ProjectSession, type Clock } from './session';
import type { ProjectStore } from './store';

class FakeClock implements Clock {
  t = 1000;
  private timers: { at: number; run: () => void; id: number }[] = [];
  private next = 1;
  now = () => this.t;
  setTimeout = (run: () => void, ms: number) => {
    const id = this.next++;
    this.timers.push({ at: this.t + ms, run, id });
    return id;
  };
  clearTimeout = (id: unknown) => {
    this.timers = this.timers.filter((timer) => timer.id !== id);
  };
  advance(ms: number) {
    this.t += ms;
    const due = this.timers.filter((timer) => timer.at <= this.t);
    this.timers = this.timers.filter((timer) => timer.at > this.t);
    for (const timer of due) timer.run();
  }
}

class MemoryStore implements ProjectStore {
  records = new Map<string, Project>();
  failPuts = 0;
  failLists = 0;
  async list() {
    if (this.failLists > 0 && this.failLists--) throw new Error('list failed');
    return [...this.records.values()].sort((a, b) => b.updated - a.updated);
  }
  async get(id: string) {
    return this.records.get(id);
  }
  async put(record: Project) {
    if (this.failPuts > 0 && this.failPuts--) throw new Error('put failed');
    this.records.set(record.id, structuredClone(record));
  }
  async delete(id: string) {
    this.records.delete(id);
  }
}

const memory = new Map<string, string>();
beforeEach(() => {
  memory.clear();
  (globalThis as { localStorage?: unknown }).localStorage = {
    getItem: (k: string) => memory.get(k) ?? null,
    setItem: (k: string, v: string) => void memory.set(k, v),
    removeItem: (k: string) => void memory.delete(k),
  };
});
afterEach(() => {
  delete (globalThis as { localStorage?: unknown }).localStorage;
});

function setup(currentId: string | null = null) {
  const clock = new FakeClock();
  const store = new MemoryStore();
  const work: { name: string } = { name: 'Plan' };
  const renamed: string[] = [];
  const session = new ProjectSession(
    {
      store,
      snapshot: (): Omit<ProjectContent, 'thumb'> => ({
        name: work.name,
        lines: [{ source: 'y = x' }],
        geo: null,
        pictures: [],
        figure: {},
        tool: 'graph',
      }),
      preview: async (existing) => existing ?? 'data:image/jpeg;base64,AA',
      renamed: (name) => {
        renamed.push(name);
        work.name = name;
      },
      changed: () => {},
    },
    currentId,
    clock,
  );
  return { clock, store, work, renamed, session };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('saving', () => {
  it('names a new project uniquely and then keeps saving into it', async () => {
    const { store, session, renamed } = setup();
    await store.put({
      id: 'old',
      name: 'Plan',
      created: 1,
      updated: 1,
      lines: [],
      geo: null,
      pictures: [],
      figure: {},
      tool: 'graph',
    });
    const first = await session.save();
    expect(first?.name).toBe('Plan (2)');
    expect(renamed).toEqual(['Plan (2)']);
    expect(session.currentId).toBe(first?.id);
    expect(memory.get('vellumo.project.current')).toBe(first?.id);
    const second = await session.save();
    expect(second?.id).toBe(first?.id);
    expect(second?.name).toBe('Plan (2)');
    expect(second?.created).toBe(first?.created);
    expect(store.records.size).toBe(2);
  });

  it('saves a blank name as Untitled without renaming the field', async () => {
    const { session, work, renamed } = setup();
    work.name = '   ';
    expect((await session.save())?.name).toBe('Untitled');
    expect(renamed).toEqual([]);
  });

  it('makes a copy under a new id without changing the current project', async () => {
    const { session, store } = setup();
    const saved = await session.save();
    const copy = await session.save(true);
    expect(copy?.id).not.toBe(saved?.id);
    expect(copy?.name).toBe('Plan (2)');
    expect(session.currentId).toBe(saved?.id);
    expect(store.records.size).toBe(2);
  });

  it('reports a failed put, keeps the work and succeeds on the next try', async () => {
    const { session, store } = setup();
    store.failPuts = 1;
    expect(await session.save()).toBeNull();
    expect(session.status).toBe('failed');
    expect(session.currentId).toBeNull();
    expect(await session.save()).not.toBeNull();
    expect(session.status).toBe('saved');
  });

  it('counts a failed listing as no stored projects', async () => {
    const { session, store } = setup();
    store.failLists = 1;
    expect((await session.save())?.name).toBe('Plan');
  });
});

describe('autosave', () => {
  it('does nothing within the hold-off after start, then saves 1200 ms after the last edit', async () => {
    const { clock, session, store } = setup();
    await session.save();
    store.records.clear();
    session.edited();
    clock.advance(AUTOSAVE_MS + 10);
    await settle();
    expect(store.records.size).toBe(0);
    clock.advance(HOLD_AFTER_START_MS);
    session.edited();
    expect(session.status).toBe('saving');
    clock.advance(AUTOSAVE_MS - 100);
    session.edited();
    clock.advance(AUTOSAVE_MS - 100);
    await settle();
    expect(store.records.size).toBe(0);
    clock.advance(200);
    await settle();
    expect(store.records.size).toBe(1);
    expect(session.status).toBe('saved');
  });

  it('only marks the work unsaved while there is no current project', async () => {
    const { clock, session, store } = setup();
    clock.advance(HOLD_AFTER_START_MS);
    session.edited();
    expect(session.status).toBe('unsaved');
    clock.advance(AUTOSAVE_MS * 2);
    await settle();
    expect(store.records.size).toBe(0);
  });

  it('holds off after a project is loaded', async () => {
    const { clock, session } = setup('abc');
    clock.advance(HOLD_AFTER_START_MS);
    session.loaded('abc');
    session.edited();
    expect(session.status).toBe('saved');
    clock.advance(HOLD_AFTER_LOAD_MS);
    session.edited();
    expect(session.status).toBe('saving');
  });

  it('forgets the current project when it is deleted', () => {
    const { session } = setup('abc');
    session.forget();
    expect(session.currentId).toBeNull();
    expect(session.status).toBe('unsaved');
    expect(memory.has('vellumo.project.current')).toBe(false);
  });
});
