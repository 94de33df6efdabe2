// Carries the requests that the WebAssembly cache queued (QueuedSymbolicRunner)
// to the SymbolicRuntime, and each answer back by id.
import type { SymbolicAnswer } from './answer';
import type { SymbolicRuntime } from './runtime';

/** The queued runner as the WebAssembly module exposes it. */
export interface QueuedRunnerPort {
  /** A JSON array of request messages {id, op, sources, complex} started since the last call. */
  takeJson(): string;
  /** Completes one request with the JSON text of its SymbolicAnswer. */
  complete(id: number, answerJson: string): boolean;
}

type Runner = Pick<SymbolicRuntime, 'run'>;

interface QueuedRequest {
  id: number;
  op: string;
  sources: string[];
  complex: boolean;
}

function readRequests(text: string): QueuedRequest[] {
  let raw: unknown;
  try {
    raw = JSON.parse(text);
  } catch {
    return [];
  }
  if (!Array.isArray(raw)) return [];
  return raw.filter(
    (r): r is QueuedRequest =>
      typeof r === 'object' &&
      r !== null &&
      typeof r.id === 'number' &&
      typeof r.op === 'string' &&
      typeof r.complex === 'boolean' &&
      Array.isArray(r.sources) &&
      r.sources.every((s: unknown) => typeof s === 'string'),
  );
}

/**
 * Returns a function to call after any call into the module that may have asked
 * the symbolic engine something: it sends every newly queued request. Answers
 * reach the cache, which tells its listeners.
 */
export function createSymbolicPump(port: QueuedRunnerPort, runtime: Runner): () => void {
  return () => {
    for (const request of readRequests(port.takeJson())) {
      void runtime.run(request.op, request.sources, request.complex).then((answer: SymbolicAnswer) => {
        port.complete(request.id, JSON.stringify(answer));
      });
    }
  };
}
