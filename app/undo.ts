// Undo history over the worksheet's line list: whole snapshots, with a burst of
// typing in one line merged into one step.
import type { Line } from './ui/lines';

export interface UndoHistory {
  past: readonly (readonly Line[])[];
  future: readonly (readonly Line[])[];
  last: { id: string; at: number } | null;
}

export const MERGE_WINDOW_MS = 1000;
export const MAX_STEPS = 200;

export const emptyHistory: UndoHistory = { past: [], future: [], last: null };

/** The id of the one line that changed (same id and look record), or null. */
export function singleLineEdit(before: readonly Line[], after: readonly Line[]): string | null {
  if (before.length !== after.length) return null;
  let changed: string | null = null;
  for (let i = 0; i < before.length; i++) {
    const a = before[i]!;
    const b = after[i]!;
    if (a === b) continue;
    if (changed !== null || a.id !== b.id || a.look !== b.look) return null;
    changed = a.id;
  }
  return changed;
}

export function record(
  history: UndoHistory,
  before: readonly Line[],
  after: readonly Line[],
  now: number,
): UndoHistory {
  if (before === after) return history;
  const single = singleLineEdit(before, after);
  if (
    single !== null &&
    history.last !== null &&
    history.last.id === single &&
    now - history.last.at < MERGE_WINDOW_MS &&
    history.past.length > 0
  ) {
    return { past: history.past, future: [], last: { id: single, at: now } };
  }
  const past = [...history.past, before].slice(-MAX_STEPS);
  return { past, future: [], last: single !== null ? { id: single, at: now } : null };
}

export function undo(
  history: UndoHistory,
  current: readonly Line[],
): { history: UndoHistory; lines: readonly Line[] } | null {
  const taken = history.past[history.past.length - 1];
  if (!taken) return null;
  return {
    history: { past: history.past.slice(0, -1), future: [current, ...history.future], last: null },
    lines: taken,
  };
}

export function redo(
  history: UndoHistory,
  current: readonly Line[],
): { history: UndoHistory; lines: readonly Line[] } | null {
  const taken = history.future[0];
  if (!taken) return null;
  return { history: { past: [...history.past, current], future: history.future.slice(1), last: null }, lines: taken };
}

export const canUndo = (h: UndoHistory): boolean => h.past.length > 0;
export const canRedo = (h: UndoHistory): boolean => h.future.length > 0;
