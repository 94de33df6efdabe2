// The project store: database `vellumo` v1, object store `projects` keyed by `id`. The database
// is opened once and the opening shared; an opening that failed is forgotten so that the next
// operation tries again. Each operation runs in its own transaction and settles only when that
// transaction completes (or fails on error or abort).
import { checkLine, newLineId } from '../ui/lines';
import { isRecord, readJson, readText, storeKeys, writeText } from '../ui/local-store';
import { cutName, type Project } from './record';

export const DB_NAME = 'vellumo';
export const DB_VERSION = 1;
export const STORE = 'projects';

export interface ProjectStore {
  list(): Promise<Project[]>;
  get(id: string): Promise<Project | undefined>;
  put(record: Project): Promise<void>;
  delete(id: string): Promise<void>;
}

function request<T>(req: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error ?? new Error('request failed'));
  });
}

export class IndexedProjectStore implements ProjectStore {
  private opening: Promise<IDBDatabase> | null = null;

  constructor(private readonly factory: () => IDBFactory | undefined = () => globalThis.indexedDB) {}

  private open(): Promise<IDBDatabase> {
    if (!this.opening) {
      const attempt = new Promise<IDBDatabase>((resolve, reject) => {
        const idb = this.factory();
        if (!idb) throw new Error('no indexed store in this browser');
        const req = idb.open(DB_NAME, DB_VERSION);
        req.onupgradeneeded = () => {
          if (!req.result.objectStoreNames.contains(STORE)) req.result.createObjectStore(STORE, { keyPath: 'id' });
        };
        req.onsuccess = () => {
          const db = req.result;
          // Another window upgrading or the browser closing it: open again next time.
          db.onversionchange = () => {
            db.close();
            this.opening = null;
          };
          db.onclose = () => {
            this.opening = null;
          };
          resolve(db);
        };
        req.onerror = () => reject(req.error ?? new Error('could not open the project store'));
        req.onblocked = () => reject(new Error('the project store is blocked'));
      });
      this.opening = attempt;
      attempt.catch(() => {
        if (this.opening === attempt) this.opening = null;
      });
    }
    return this.opening;
  }

  private async run<T>(
    mode: IDBTransactionMode,
    work: (store: IDBObjectStore) => IDBRequest<T> | null,
  ): Promise<T | undefined> {
    const db = await this.open();
    return new Promise<T | undefined>((resolve, reject) => {
      let tx: IDBTransaction;
      try {
        tx = db.transaction(STORE, mode);
      } catch (error) {
        // A closed connection: forget it so the next operation opens a new one.
        this.opening = null;
        reject(error);
        return;
      }
      let result: T | undefined;
      const req = work(tx.objectStore(STORE));
      if (req) req.onsuccess = () => (result = req.result);
      tx.oncomplete = () => resolve(result);
      tx.onerror = () => reject(tx.error ?? req?.error ?? new Error('the transaction failed'));
      tx.onabort = () => reject(tx.error ?? new Error('the transaction was aborted'));
    });
  }

  async list(): Promise<Project[]> {
    const all = ((await this.run('readonly', (s) => s.getAll())) ?? []) as unknown[];
    return sortNewest(all.filter(isProjectRecord));
  }

  async get(id: string): Promise<Project | undefined> {
    const found = await this.run('readonly', (s) => s.get(id) as IDBRequest<unknown>);
    return isProjectRecord(found) ? found : undefined;
  }

  async put(record: Project): Promise<void> {
    await this.run('readwrite', (s) => s.put(record));
  }

  async delete(id: string): Promise<void> {
    await this.run('readwrite', (s) => s.delete(id));
  }
}

/** Newest `updated` first. */
export function sortNewest(projects: Project[]): Project[] {
  return projects.sort((a, b) => b.updated - a.updated);
}

/** A stored record that the browser can show: damaged ones are left out rather than breaking the list. */
export function isProjectRecord(value: unknown): value is Project {
  return (
    isRecord(value) &&
    typeof value.id === 'string' &&
    typeof value.name === 'string' &&
    typeof value.updated === 'number' &&
    typeof value.created === 'number' &&
    Array.isArray(value.lines) &&
    Array.isArray(value.pictures)
  );
}

/**
 * Moves the documents of the older version (under calculator.docs.v1) into the store, once: the
 * marker is written after they are all stored, so a failure leaves them for the next session.
 */
export async function migrateOldDocuments(store: ProjectStore, now: () => number = Date.now): Promise<void> {
  if (readText(storeKeys.projectsMigrated) !== undefined) return;
  const docs = readJson(storeKeys.docs);
  const list = Array.isArray(docs) ? docs : [];
  for (const doc of list) {
    if (!isRecord(doc) || typeof doc.id !== 'string' || typeof doc.name !== 'string' || !Array.isArray(doc.lines))
      continue;
    const updated = typeof doc.updated === 'number' && Number.isFinite(doc.updated) ? doc.updated : now();
    const lines = doc.lines.map((l) => checkLine(l)).filter((l) => l !== undefined);
    await store.put({
      id: newLineId(),
      created: updated,
      updated,
      name: cutName(doc.name.trim()),
      lines,
      geo: null,
      pictures: [],
      figure: {},
      tool: 'graph',
    });
  }
  writeText(storeKeys.projectsMigrated, '1');
}
