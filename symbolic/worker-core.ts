// The worker side of the symbolic engine, apart from how the interpreter is
// loaded: starts the engine on the first request (later requests wait for the
// same start), answers each request exactly once, and forgets an engine whose
// start or call failed so the next request starts it again.
import { failedAnswer, type SymbolicAnswer } from './answer';

/** The adapter's entry point: operation, JSON text of the sources, complex flag; JSON text back. */
export type AdapterRun = (op: string, sourcesJson: string, complex: boolean) => string;

export type WorkerReply =
  /**
   * `start` says how the interpreter started (`snapshot` or `plain`) and `startMs` how long that
   * took in the worker, for tests and measurements.
   */
  | { type: 'ready'; start?: string; startMs?: number; phases?: Record<string, number> }
  | { type: 'answer'; id: number; answer: SymbolicAnswer };

export interface WorkerCoreOptions {
  /** Loads the interpreter, SymPy and the adapter; gives the adapter's run. */
  load: () => Promise<AdapterRun>;
  post: (reply: WorkerReply) => void;
  /** Runs throwaway calls after a warm start so that the first real call skips SymPy's lazy imports. */
  prime?: (run: AdapterRun) => void;
}

const COULD_NOT_START = "The symbolic engine couldn't start: ";
const TOO_MUCH_MEMORY = 'The calculation needs too much memory';
const NESTED = 'This expression is nested too deeply';

// How the interpreter says it ran out of memory or stack, from Python
// (MemoryError, RecursionError) or from the WebAssembly machine under it.
const MEMORY_FAILURE =
  /MemoryError|out of memory|\bOOM\b|Cannot enlarge memory|could not allocate|allocation failed|memory access out of bounds/i;
const STACK_FAILURE = /RecursionError|Maximum call stack size exceeded|stack overflow/i;

function messageOf(error: unknown): string {
  if (error instanceof Error) return error.message;
  return String(error);
}

/** The answer's text for a call that failed inside the interpreter: a sentence for running out of memory or stack; otherwise the last line of the report (a Python traceback ends with its summary). */
export function callFailureText(error: unknown): string {
  const parts = [messageOf(error)];
  if (error instanceof Error) {
    parts.push(error.name);
    if (error.cause !== undefined) parts.push(messageOf(error.cause));
  }
  const text = parts.join('\n');
  if (MEMORY_FAILURE.test(text)) return TOO_MUCH_MEMORY;
  if (STACK_FAILURE.test(text)) return NESTED;
  const lines = messageOf(error)
    .split('\n')
    .map((l) => l.trim())
    .filter((l) => l !== '');
  return COULD_NOT_START + (lines.length ? lines[lines.length - 1] : 'the engine stopped');
}

/** A handler for the worker's incoming messages. */
export function createWorkerCore(options: WorkerCoreOptions): (data: unknown) => Promise<void> {
  let engine: Promise<AdapterRun> | undefined;

  const start = (): Promise<AdapterRun> => {
    if (!engine) {
      engine = options.load().then((run) => {
        options.post({ type: 'ready' });
        return run;
      });
    }
    return engine;
  };

  return async (data: unknown) => {
    if (typeof data !== 'object' || data === null) return;
    const request = data as Record<string, unknown>;
    if (request.type === 'warm') {
      // Starting ahead of the first question: a failure is only reported when a question comes.
      const current = start();
      try {
        options.prime?.(await current);
      } catch {
        if (engine === current) engine = undefined;
      }
      return;
    }
    const id = request.id;
    if (typeof id !== 'number') return; // nobody could match the answer
    const { op, sources } = request;
    if (typeof op !== 'string' || !Array.isArray(sources) || !sources.every((s) => typeof s === 'string')) {
      options.post({ type: 'answer', id, answer: failedAnswer("Symbolic engine error: the request couldn't be read") });
      return;
    }
    const current = start();
    let run: AdapterRun;
    try {
      run = await current;
    } catch (error) {
      if (engine === current) engine = undefined;
      options.post({ type: 'answer', id, answer: failedAnswer(COULD_NOT_START + messageOf(error)) });
      return;
    }
    let answer: SymbolicAnswer;
    try {
      answer = JSON.parse(run(op, JSON.stringify(sources), request.complex === true)) as SymbolicAnswer;
    } catch (error) {
      // An interpreter that failed inside a call may be left broken: start afresh next time.
      if (engine === current) engine = undefined;
      answer = failedAnswer(callFailureText(error));
    }
    options.post({ type: 'answer', id, answer });
  };
}
