// The one symbolic engine of a loaded core: its cache must outlive every worksheet
// attached to it, so it is made once per module and kept for the session.
import { createSymbolicEngine, type SymbolicEngine, type SymbolicModule } from '../symbolic/engine';
import type { EngineState } from '../symbolic/runtime';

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
  const engine = createSymbolicEngine(module as SymbolicModule, {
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
