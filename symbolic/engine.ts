// The symbolic cache of the WebAssembly module joined to the symbolic worker:
// worksheets attached here ask the one shared cache, its queued requests go
// to the SymbolicRuntime, and every answer refreshes the attached worksheets
// and tells their owners which lines changed.
import { createSymbolicPump } from './bridge';
import { SymbolicRuntime, type EngineState, type WorkerLike } from './runtime';

/** The module's SymbolicEngine object (symbolic_bindings.cpp). */
export interface SymbolicEngineHandle {
  /** JSON array of request messages queued since the last call. */
  takeRequests(): string;
  /** Completes one request with the JSON text of its answer; false for an unknown or finished id. */
  complete(id: number, answerJson: string): boolean;
  /** Requests sent and not answered yet. */
  pending(): number;
  /** Makes the worksheet ask this cache; JSON array of changed line ids, or {"error": ...}. */
  attach(worksheet: WorksheetHandleLike): string;
  /** The worksheet stops asking this cache. */
  detach(worksheet: WorksheetHandleLike): string;
}

/** What the module's Worksheet handle must offer here. */
export interface WorksheetHandleLike {
  /** Recomputes with the answers known now; JSON array of changed line ids, or {"error": ...}. */
  refresh(): string;
}

/** The part of the loaded WebAssembly module that this glue uses. */
export interface SymbolicModule {
  SymbolicEngine: new () => SymbolicEngineHandle;
}

/** The runtime as used here (tests pass a fake). */
export type SymbolicRunnerLike = Pick<SymbolicRuntime, 'run'> & Partial<Pick<SymbolicRuntime, 'warm'>>;

export interface SymbolicEngineOptions {
  /** Runs the requests; by default a new SymbolicRuntime on the symbolic worker. */
  runtime?: SymbolicRunnerLike;
  /** Engine state changes of the default runtime. */
  onState?: (state: EngineState) => void;
  /** Creates the default runtime's worker (tests pass a fake). */
  createWorker?: () => WorkerLike;
  /** Told each time a question is sent to the engine. */
  onAsk?: () => void;
}

export interface SymbolicEngine {
  /**
   * Makes the worksheet use the shared cache and pumps any request that this
   * caused. `onChanged` gets the ids of the worksheet's lines that changed,
   * never an empty list: at once for the lines that attaching changed, then
   * after each answer. Returns a function that detaches the worksheet again;
   * call it before deleting the worksheet.
   */
  attach(worksheet: WorksheetHandleLike, onChanged: (ids: string[]) => void): () => void;
  /**
   * Sends every request queued since the last call. Call it after each call
   * into an attached worksheet that can change results (set, remove,
   * setOrder, updateSettings, setValue, movePoint): those are what ask new
   * questions.
   */
  pump(): void;
  /** Calls `listener` after each answer, once the attached worksheets have been refreshed; returns an unsubscribe function. */
  onAnswer(listener: () => void): () => void;
  /** Requests sent and not answered yet. */
  pending(): number;
  /** Starts the engine before the first question, when the runtime can. */
  warm(): void;
  /** The default runtime's state; `idle` when a runtime was passed in. */
  readonly state: EngineState;
}

/** Line ids from a JSON array text; an error object or unreadable text gives none. */
export function readIds(text: string): string[] {
  let raw: unknown;
  try {
    raw = JSON.parse(text);
  } catch {
    return [];
  }
  return Array.isArray(raw) ? raw.filter((id): id is string => typeof id === 'string') : [];
}

interface Attached {
  worksheet: WorksheetHandleLike;
  onChanged: (ids: string[]) => void;
}

/**
 * One engine per module and session: the cache it holds must outlive every
 * worksheet attached to it, so it is never deleted.
 */
export function createSymbolicEngine(module: SymbolicModule, options: SymbolicEngineOptions = {}): SymbolicEngine {
  const handle = new module.SymbolicEngine();
  let state: EngineState = 'idle';
  const runtime =
    options.runtime ??
    new SymbolicRuntime(
      (next) => {
        state = next;
        options.onState?.(next);
      },
      options.createWorker ? { createWorker: options.createWorker } : {},
    );
  const attached = new Set<Attached>();
  const listeners = new Set<{ call: () => void }>();

  const refreshAll = () => {
    // A snapshot: an owner may detach or attach while being told.
    for (const entry of [...attached]) {
      if (!attached.has(entry)) continue;
      let ids: string[];
      try {
        ids = readIds(entry.worksheet.refresh());
      } catch {
        // The handle was deleted without detaching: nothing is left to refresh.
        attached.delete(entry);
        continue;
      }
      // A refreshed line can ask a question of its own (a line that uses the answer).
      pump();
      if (ids.length) entry.onChanged(ids);
    }
    for (const listener of [...listeners]) if (listeners.has(listener)) listener.call();
  };

  const pump = createSymbolicPump(
    {
      takeJson: () => handle.takeRequests(),
      complete: (id, answerJson) => {
        const known = handle.complete(id, answerJson);
        if (known) refreshAll();
        return known;
      },
    },
    {
      run: (op, sources, complex) => {
        options.onAsk?.();
        return runtime.run(op, sources, complex);
      },
    },
  );

  return {
    attach(worksheet, onChanged) {
      const entry: Attached = { worksheet, onChanged };
      attached.add(entry);
      const ids = readIds(handle.attach(worksheet));
      pump();
      if (ids.length) onChanged(ids);
      return () => {
        if (!attached.delete(entry)) return;
        handle.detach(worksheet);
      };
    },
    pump,
    onAnswer(listener) {
      const entry = { call: listener };
      listeners.add(entry);
      return () => {
        listeners.delete(entry);
      };
    },
    pending: () => handle.pending(),
    warm: () => runtime.warm?.(),
    get state() {
      return state;
    },
  };
}
