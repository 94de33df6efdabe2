// The one symbolic engine of a loaded core: its cache must outlive every worksheet
// attached to it, so it is made once per module and kept for the session.
import { createSymbolicEngine, type SymbolicEngine, type SymbolicModule } from '../../symbolic/engine';
import type { EngineState } from '../../symbolic/runtime';
import { readText, storeKeys, writeText } from './local-store';

export interface SymbolicSession {
  engine: SymbolicEngine;
  /** The runtime's state now. */
  state(): EngineState;
  /** Calls `listener` on each state change; returns an unsubscribe function. */
  onState(listener: (state: EngineState) => void): () => void;
}

const sessions = new WeakMap<object, SymbolicSession>();

/** The session of `module`, or null when the module was built without the symbolic cache. */
export function symbolicSession(module: unknown): SymbolicSession | null {
  if (typeof module !== 'object' || module === null) return null;
  const known = sessions.get(module);
  if (known) return known;
  if (typeof (module as Partial<SymbolicModule>).SymbolicEngine !== 'function') return null;
  const listeners = new Set<(state: EngineState) => void>();
  let state: EngineState = 'idle';
  let told = false;
  const engine = createSymbolicEngine(module as SymbolicModule, {
    onAsk: () => {
      if (told) return;
      told = true;
      writeText(storeKeys.symbolicUsed, '1');
    },
    onState: (next) => {
      state = next;
      for (const listener of [...listeners]) listener(next);
    },
  });
  const session: SymbolicSession = {
    engine,
    state: () => state,
    onState(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
  sessions.set(module, session);
  return session;
}

/** How long after start, at most, the warm start waits for the page to be idle. */
const WARM_AFTER_MS = 1500;

/**
 * Starts the symbolic engine in the background once the page is idle, for people who have asked
 * it something before: its interpreter takes seconds to load, which would otherwise come with
 * their first question. Nothing is started for people who never use it.
 */
export function warmWhenIdle(module: unknown, schedule: (run: () => void) => void = whenIdle): void {
  if (readText(storeKeys.symbolicUsed) !== '1') return;
  schedule(() => symbolicSession(module)?.engine.warm());
}

function whenIdle(run: () => void): void {
  const idle = (globalThis as { requestIdleCallback?: (cb: () => void, options?: { timeout: number }) => number })
    .requestIdleCallback;
  if (typeof idle === 'function') idle(run, { timeout: WARM_AFTER_MS });
  else setTimeout(run, WARM_AFTER_MS);
}
