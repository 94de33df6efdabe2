// Loads the WebAssembly build of the math engine and gives it a typed face.
import type { VellumoCoreModule, VellumoCoreOptions } from '../build/wasm/vellumo-core.mjs';

export interface Core {
  /** The engine's version, e.g. "0.1.0". */
  version(): string;
  /** Evaluates one line of the calculator's language to its value text or error message; absent until bound. */
  evaluateLine?: (text: string) => string;
  /** The raw module, for the typed wrappers of engine/worksheet.ts, engine/text.ts and the scene client. */
  readonly module?: unknown;
}

export type CoreOptions = VellumoCoreOptions;

let shared: Promise<Core> | undefined;

/** Instantiates a fresh module. In the browser the .wasm file is found next to the script; Node passes `wasmBinary`. */
export async function createCore(options: CoreOptions = {}): Promise<Core> {
  const { default: factory } = await import('../build/wasm/vellumo-core.mjs');
  const module = await factory({
    // The engine never prints on purpose; keep stray output out of the user's console.
    print: () => {},
    ...options,
  });
  return wrap(module);
}

/** The one module the interface shares; loaded on first use. A failed load is retried on the next call. */
export function loadCore(options?: CoreOptions): Promise<Core> {
  if (!shared) {
    shared = createCore(options).catch((error: unknown) => {
      shared = undefined;
      throw error;
    });
  }
  return shared;
}

/**
 * A new module instance in place of the shared one, for when the shared one trapped: after a
 * trap its memory and stack may be left half-changed, so nothing more is asked of it.
 */
export function replaceCore(options?: CoreOptions): Promise<Core> {
  shared = undefined;
  return loadCore(options);
}

// What the WebAssembly machine throws when it stops in the middle of a call. The core's own
// failures come back as answers ({"error": …}), never as exceptions, so anything else thrown
// out of a call into the module means the module can no longer be trusted.
const TRAP =
  /memory access out of bounds|unreachable|stack overflow|call stack|table index|indirect call|integer overflow|divide by zero|integer divide|out of memory|Aborted\(/i;

/** Whether `error` is a trap of the WebAssembly module (not an answer of the engine). */
export function isCoreTrap(error: unknown): boolean {
  const Runtime = (globalThis as { WebAssembly?: { RuntimeError?: new () => Error } }).WebAssembly?.RuntimeError;
  if (Runtime && error instanceof Runtime) return true;
  if (error instanceof RangeError && /call stack/i.test(error.message)) return true;
  return error instanceof Error && TRAP.test(error.message);
}

function wrap(module: VellumoCoreModule): Core {
  const core: Core = { version: () => module.version(), module };
  if (typeof module.evaluateLine === 'function') {
    const evaluateLine = module.evaluateLine.bind(module);
    core.evaluateLine = (text: string) => evaluateLine(text);
  }
  return core;
}
