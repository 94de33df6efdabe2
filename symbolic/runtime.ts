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
export const COULD_NOT_START = "The symbolic engine couldn't start: ";

export function timeoutMessage(timeoutMs: number): string {
  return `This took longer than ${timeoutMs / 1000} seconds, so it was stopped`;
}

/** The symbolic worker (cas.worker.ts) as a module worker. */
export function createSymbolicWorker(): Worker {
  return new Worker(new URL('./cas.worker.ts', import.meta.url), { type: 'module', name: 'symbolic' });
}

interface Pending {
  message: SymbolicRequestMessage;
  complete: (answer: SymbolicAnswer) => void;
  timer?: ReturnType<typeof setTimeout>;
}

export class SymbolicRuntime {
  private worker: WorkerLike | undefined;
  private nextId = 1;
  // The worker answers one request at a time, so requests are posted one at a time: a timer
  // that started while its request waited behind others would stop the engine for a question
  // it never began (a burst of keystrokes asks several in a row).
  private readonly waiting: Pending[] = [];
  private posted: Pending | undefined;
  private current: EngineState = 'idle';
  private readonly createWorker: () => WorkerLike;
  private readonly timeoutMs: number;

  constructor(
    private readonly onState: (state: EngineState) => void = () => {},
    options: SymbolicRuntimeOptions = {},
  ) {
    this.createWorker = options.createWorker ?? createSymbolicWorker;
    const t = options.timeoutMs;
    this.timeoutMs = typeof t === 'number' && Number.isFinite(t) && t > 0 ? t : SYMBOLIC_TIMEOUT_MS;
  }

  get state(): EngineState {
    return this.current;
  }

  /** The answer to one request. Never rejects: time-outs, restarts and start failures are failed answers. */
  run(op: string, sources: readonly string[], complex: boolean): Promise<SymbolicAnswer> {
    return new Promise<SymbolicAnswer>((resolve) => {
      try {
        this.ensureWorker();
      } catch (error) {
        resolve(failedAnswer(COULD_NOT_START + messageOf(error)));
        return;
      }
      const message: SymbolicRequestMessage = { id: this.nextId++, op, sources: [...sources], complex };
      this.waiting.push({ message, complete: resolve });
      this.postNext();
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

  /**
   * Stops the worker; the request it was answering fails with `message`. Requests still waiting
   * go to a new worker, unless the worker could not start at all: then they fail with it.
   */
  restart(message: string = RESTARTED): void {
    const worker = this.worker;
    this.worker = undefined;
    if (worker) {
      worker.onmessage = null;
      worker.onerror = null;
      worker.terminate();
    }
    const stopped = this.posted;
    this.posted = undefined;
    if (stopped) {
      clearTimeout(stopped.timer);
      stopped.complete(failedAnswer(message));
    }
    this.setState('idle');
    if (message.startsWith(COULD_NOT_START)) {
      for (const p of this.waiting.splice(0)) p.complete(failedAnswer(message));
      return;
    }
    this.postNext();
  }

  private postNext(): void {
    if (this.posted) return;
    const next = this.waiting.shift();
    if (!next) return;
    let worker: WorkerLike;
    try {
      worker = this.ensureWorker();
    } catch (error) {
      const text = COULD_NOT_START + messageOf(error);
      for (const p of [next, ...this.waiting.splice(0)]) p.complete(failedAnswer(text));
      return;
    }
    this.posted = next;
    next.timer = setTimeout(() => {
      if (this.posted !== next) return;
      this.posted = undefined;
      next.complete(failedAnswer(timeoutMessage(this.timeoutMs)));
      this.restart();
    }, this.timeoutMs);
    worker.postMessage(next.message);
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
    const p = this.posted;
    if (!p || message.id !== p.message.id) return; // unknown, or already given up
    clearTimeout(p.timer);
    this.posted = undefined;
    p.complete(readAnswer(message.answer));
    this.postNext();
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
