// The project being edited: its id, its save status and its autosave. Saves run one after
// another, so an autosave never races a Ctrl+S with an older snapshot.
import { newLineId } from '../ui/lines';
import { readText, storeKeys, writeText } from '../ui/local-store';
import { uniqueName, type Project, type ProjectContent } from './record';
import type { ProjectStore } from './store';

export type SaveStatus = 'saved' | 'saving' | 'unsaved' | 'failed';

export const AUTOSAVE_MS = 1200;
export const HOLD_AFTER_START_MS = 2000;
export const HOLD_AFTER_LOAD_MS = 800;
export const HOLD_AFTER_RENAME_MS = 500;

export interface SessionHooks {
  store: ProjectStore;
  /** The current work, without a preview. */
  snapshot(): Omit<ProjectContent, 'thumb'>;
  /** The preview of the current work; `existing` is the stored record's, kept when no new one can be made. */
  preview(existing: string | undefined): Promise<string | undefined>;
  /** A save gave the project a unique name: the project name takes it. */
  renamed(name: string): void;
  /** The status, the current id or the stored list changed. */
  changed(): void;
}

export interface Clock {
  now(): number;
  setTimeout(run: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

const realClock: Clock = {
  now: () => Date.now(),
  setTimeout: (run, ms) => setTimeout(run, ms),
  clearTimeout: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
};

export function readCurrentId(): string | null {
  const id = readText(storeKeys.project);
  return id && id.length <= 64 ? id : null;
}

function writeCurrentId(id: string | null): void {
  if (id) writeText(storeKeys.project, id);
  else {
    try {
      globalThis.localStorage?.removeItem(storeKeys.project);
    } catch {
      // A refused store keeps the old id; the next start finds no such project and lists it as gone.
    }
  }
}

export class ProjectSession {
  status: SaveStatus;
  currentId: string | null;
  /** Bumped whenever the stored list may have changed, so the browser reloads it. */
  listVersion = 0;
  private holdUntil: number;
  private timer: unknown = null;
  private queue: Promise<unknown> = Promise.resolve();

  constructor(
    private readonly hooks: SessionHooks,
    currentId: string | null,
    private readonly clock: Clock = realClock,
  ) {
    this.currentId = currentId;
    this.status = currentId ? 'saved' : 'unsaved';
    this.holdUntil = clock.now() + HOLD_AFTER_START_MS;
  }

  /** No autosave for `ms` from now (after a load or a renaming save). */
  hold(ms: number): void {
    this.holdUntil = Math.max(this.holdUntil, this.clock.now() + ms);
  }

  /** Something in the work changed: schedule the autosave, or say the work is not saved. */
  edited(): void {
    if (this.clock.now() < this.holdUntil) return;
    if (!this.currentId) {
      this.set('unsaved');
      return;
    }
    this.cancelAutosave();
    this.timer = this.clock.setTimeout(() => {
      this.timer = null;
      void this.save();
    }, AUTOSAVE_MS);
    this.set('saving');
  }

  cancelAutosave(): void {
    if (this.timer !== null) this.clock.clearTimeout(this.timer);
    this.timer = null;
  }

  get autosavePending(): boolean {
    return this.timer !== null;
  }

  /** Saves the work (as a new project when there is none, or a copy); the stored record, or null when the put failed. */
  save(copy = false): Promise<Project | null> {
    const run = this.queue.then(() => this.saveNow(copy));
    this.queue = run.catch(() => undefined);
    return run;
  }

  private async saveNow(copy: boolean): Promise<Project | null> {
    const snap = this.hooks.snapshot();
    let stored: Project[] = [];
    try {
      stored = await this.hooks.store.list();
    } catch {
      // A list that cannot be read counts as none.
    }
    const existing = copy || !this.currentId ? undefined : stored.find((p) => p.id === this.currentId);
    const trimmed = snap.name.trim() === '' ? 'Untitled' : snap.name.trim();
    const name = existing
      ? trimmed
      : uniqueName(
          trimmed,
          stored.map((p) => p.name),
        );
    let thumb: string | undefined;
    try {
      thumb = await this.hooks.preview(existing?.thumb);
    } catch {
      thumb = existing?.thumb;
    }
    const now = this.clock.now();
    // The id of a project that is being autosaved but no longer listed stays: the put stores it again.
    const id = copy ? newLineId() : (existing?.id ?? this.currentId ?? newLineId());
    const record: Project = { ...snap, name, id, created: existing?.created ?? now, updated: now };
    if (thumb !== undefined) record.thumb = thumb;
    try {
      await this.hooks.store.put(record);
    } catch {
      this.set('failed');
      return null;
    }
    if (!copy) {
      this.currentId = id;
      writeCurrentId(id);
      if (name !== trimmed) {
        this.hold(HOLD_AFTER_RENAME_MS);
        this.hooks.renamed(name);
      }
      this.status = this.timer !== null ? 'saving' : 'saved';
    }
    this.listVersion++;
    this.hooks.changed();
    return record;
  }

  /** A project was loaded: `id` when it is stored, else none. */
  loaded(id: string | null): void {
    this.cancelAutosave();
    this.hold(HOLD_AFTER_LOAD_MS);
    this.currentId = id;
    writeCurrentId(id);
    this.status = id ? 'saved' : 'unsaved';
    this.listVersion++;
    this.hooks.changed();
  }

  /** The current project was deleted: the work stays, unsaved. */
  forget(): void {
    this.cancelAutosave();
    this.currentId = null;
    writeCurrentId(null);
    this.set('unsaved');
  }

  /** The stored list changed outside a save (rename, duplicate, delete, import). */
  listChanged(): void {
    this.listVersion++;
    this.hooks.changed();
  }

  private set(status: SaveStatus): void {
    if (this.status === status) return;
    this.status = status;
    this.hooks.changed();
  }
}
