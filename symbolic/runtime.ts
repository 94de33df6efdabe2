// Owner of the symbolic worker: numbers requests, stops the worker when one
// takes too long, and reports whether the engine is idle, loading or ready.
import { failedAnswer, readAnswer, type SymbolicAnswer } from './answer';

export type EngineState = 'idle' | 'loading' | 'ready';

/** The part of a Worker that the runtime uses (tests pass a fake). */
export interface WorkerLike {
  postMessage(message: unknown): void;
  terminate(): void;
  onmessage: ((event: MessageEvent) => void) | null;
  onerror: ((event: ErrorEvent) => void) | null;
}

export interface SymbolicRequestMessage {
  id: number;
  op: string;
  sources: string[];
  complex: boolean;
}

export interface SymbolicRuntimeOptions {
  /** Creates the worker; the default runs cas.worker.ts as a module worker. */
  createWorker?: () => WorkerLike;
  /** Milliseconds before a request is given up and the worker stopped. */
  timeoutMs?: number;
}

export const SYMBOLIC_TIMEOUT_MS = 30_000;
export const RESTARTED = 'The symbolic engine restarted; edit the line to try again';
export const COULD_NOT_START = 'The symbolic engine couldn\'t start: ';

export function timeoutMessage(timeoutMs: number): string {
  return `This took longer than ${timeoutMs / 1000} seconds, so it was stopped`;
}

function defaultWorker(): WorkerLike {
  return new Worker(new URL('./cas.worker.ts', import.meta.url), { type: 'module', name: 'symbolic' });
}

interface Pending {
  complete: (answer: SymbolicAnswer) => void;
  timer: ReturnType<typeof setTimeout>;
}

export class SymbolicRuntime {
  private worker: WorkerLike | undefined;
  private nextId = 1;
  private readonly pending = new Map<number, Pending>();
  private current: EngineState = 'idle';
  private readonly createWorker: () => WorkerLike;
  private readonly timeoutMs: number;

  constructor(
    private readonly onState: (state: EngineState) => void = () => {},
    options: SymbolicRuntimeOptions = {},
  ) {
    this.createWorker = options.createWorker ?? defaultWorker;
    const t = options.timeoutMs;
    this.timeoutMs = typeof t === 'number' && Number.isFinite(t) && t > 0 ? t : SYMBOLIC_TIMEOUT_MS;
  }

  get state(): EngineState {
    return this.current;
  }

  /** The answer to one request. Never rejects: time-outs, restarts and start failures are failed answers. */
  run(op: string, sources: readonly string[], complex: boolean): Promise<SymbolicAnswer> {
    return new Promise<SymbolicAnswer>((resolve) => {
      let worker: WorkerLike;
      try {
        worker = this.ensureWorker();
      } catch (error) {
        resolve(failedAnswer(COULD_NOT_START + messageOf(error)));
        return;
      }
      const id = this.nextId++;
      const timer = setTimeout(() => {
        if (!this.pending.delete(id)) return;
        resolve(failedAnswer(timeoutMessage(this.timeoutMs)));
        this.restart();
      }, this.timeoutMs);
      this.pending.set(id, { complete: resolve, timer });
      const message: SymbolicRequestMessage = { id, op, sources: [...sources], complex };
      worker.postMessage(message);
    });
  }

  /**
   * Starts the worker ahead of the first request (the interpreter takes seconds to load).
   * A worker that cannot start is reported by the first request, as without warming.
   */
  warm(): void {
    if (this.worker) return;
    try {
      this.ensureWorker().postMessage({ type: 'warm' });
    } catch {
      // The next request tries again and says why it failed.
    }
  }

  /** Stops the worker; every request in flight fails with the restart message. The next run starts a new worker. */
  restart(message: string = RESTARTED): void {
    const worker = this.worker;
    this.worker = undefined;
    if (worker) {
      worker.onmessage = null;
      worker.onerror = null;
      worker.terminate();
    }
    const waiting = [...this.pending.values()];
    this.pending.clear();
    for (const p of waiting) {
      clearTimeout(p.timer);
      p.complete(failedAnswer(message));
    }
    this.setState('idle');
  }

  private ensureWorker(): WorkerLike {
    if (this.worker) return this.worker;
    const worker = this.createWorker();
    worker.onmessage = (event) => this.handle(event.data);
    // The worker script itself failed (not found, refused by the policy):
    // nothing would ever answer, so fail now instead of at the time-out.
    worker.onerror = (event) => {
      const text = typeof event.message === 'string' && event.message ? event.message : 'the worker failed';
      this.restart(COULD_NOT_START + text);
    };
    this.worker = worker;
    this.setState('loading');
    return worker;
  }

  private handle(data: unknown): void {
    if (typeof data !== 'object' || data === null) return;
    const message = data as Record<string, unknown>;
    if (message.type === 'ready') {
      this.setState('ready');
      return;
    }
    const id = message.id;
    if (typeof id !== 'number') return;
    const p = this.pending.get(id);
    if (!p) return;  // unknown, or already given up
    clearTimeout(p.timer);
    this.pending.delete(id);
    p.complete(readAnswer(message.answer));
  }

  private setState(state: EngineState): void {
    if (state === this.current) return;
    this.current = state;
    this.onState(state);
  }
}

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}
