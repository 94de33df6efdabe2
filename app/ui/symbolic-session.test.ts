// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { storeKeys } from './local-store';
import { symbolicSession, warmWhenIdle } from './symbolic-session';

// A module whose symbolic engine has one question queued.
function fakeModule() {
  let queued = JSON.stringify([{ id: 1, op: 'diff', sources: ['Sym("x")'], complex: false }]);
  class SymbolicEngine {
    takeRequests() {
      const text = queued;
      queued = '[]';
      return text;
    }
    complete() {
      return false;
    }
    attach() {
      return '[]';
    }
    detach() {}
    pending() {
      return 0;
    }
  }
  return { SymbolicEngine };
}

describe('warming the symbolic engine', () => {
  afterEach(() => localStorage.clear());

  it('starts nothing for someone who has never asked a symbolic question', () => {
    const schedule = vi.fn();
    warmWhenIdle(fakeModule(), schedule);
    expect(schedule).not.toHaveBeenCalled();
  });

  it('remembers the first question and warms on the next start', () => {
    const module = fakeModule();
    const session = symbolicSession(module)!;
    session.engine.pump();
    expect(localStorage.getItem(storeKeys.symbolicUsed)).toBe('1');
    const warm = vi.spyOn(session.engine, 'warm');
    const schedule = vi.fn((run: () => void) => run());
    warmWhenIdle(module, schedule);
    expect(schedule).toHaveBeenCalledTimes(1);
    expect(warm).toHaveBeenCalledTimes(1);
  });
});
