// The worker side of the symbolic engine, apart from how the interpreter is
// loaded: starts the engine on the first request (later requests wait for the
// same start), answers each request exactly once, and forgets an engine whose
// start or call failed so the next request starts it again.
import { failedAnswer, type SymbolicAnswer } from './answer';

/** The adapter's entry point: operation, JSON text of the sources, complex flag; JSON text back. */
export type AdapterRun = (op: string, sourcesJson: string, complex: boolean) => string;

export type WorkerReply =
  | { type: 'ready' }
  | { type: 'answer'; id: number; answer: SymbolicAnswer };

export interface WorkerCoreOptions {
  /** Loads the interpreter, SymPy and the adapter; gives the adapter's run. */
  load: () => Promise<AdapterRun>;
  post: (reply: WorkerReply) => void;
}

const COULD_NOT_START = 'The symbolic engine couldn\'t start: ';

function messageOf(error: unknown): string {
  if (error instanceof Error) return error.message;
  return String(error);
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
    const id = request.id;
    if (typeof id !== 'number') return;  // nobody could match the answer
    const { op, sources } = request;
    if (typeof op !== 'string' || !Array.isArray(sources) || !sources.every((s) => typeof s === 'string')) {
      options.post({ type: 'answer', id, answer: failedAnswer('Symbolic engine error: the request couldn\'t be read') });
      return;
    }
    const current = start();
    let answer: SymbolicAnswer;
    try {
      const run = await current;
      answer = JSON.parse(run(op, JSON.stringify(sources), request.complex === true)) as SymbolicAnswer;
    } catch (error) {
      if (engine === current) engine = undefined;
      answer = failedAnswer(COULD_NOT_START + messageOf(error));
    }
    options.post({ type: 'answer', id, answer });
  };
}
