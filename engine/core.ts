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

function wrap(module: VellumoCoreModule): Core {
  const core: Core = { version: () => module.version(), module };
  if (typeof module.evaluateLine === 'function') {
    const evaluateLine = module.evaluateLine.bind(module);
    core.evaluateLine = (text: string) => evaluateLine(text);
  }
  return core;
}
