import { describe, expect, it } from 'vitest';

import type { Line } from './lines';
import { canRedo, canUndo, emptyHistory, record, redo, undo, type UndoHistory } from './undo';

const edit = (lines: readonly Line[], id: string, source: string): Line[] =>
  lines.map((l) => (l.id === id ? { ...l, source } : l));

describe('undo history', () => {
  it('merges a burst of typing and splits after a pause', () => {
    let lines: Line[] = [{ id: 'a', source: '' }];
    let h: UndoHistory = emptyHistory;
    let t = 0;
    for (const text of ['x', 'x^', 'x^2']) {
      const next = edit(lines, 'a', text);
      h = record(h, lines, next, (t += 300));
      lines = next;
    }
    t += 1500;
    for (const text of ['x^2+', 'x^2+1']) {
      const next = edit(lines, 'a', text);
      h = record(h, lines, next, (t += 200));
      lines = next;
    }
    expect(h.past).toHaveLength(2);
    const first = undo(h, lines)!;
    expect(first.lines[0]?.source).toBe('x^2');
    const second = undo(first.history, first.lines)!;
    expect(second.lines[0]?.source).toBe('');
    expect(canUndo(second.history)).toBe(false);
    const again = redo(second.history, second.lines)!;
    expect(again.lines[0]?.source).toBe('x^2');
  });

  it('keeps lines and looks apart', () => {
    const lines: Line[] = [
      { id: 'a', source: '' },
      { id: 'b', source: '' },
    ];
    let h = record(emptyHistory, lines, edit(lines, 'a', '1'), 0);
    const afterA = edit(lines, 'a', '1');
    h = record(h, afterA, edit(afterA, 'b', '2'), 100);
    expect(h.past).toHaveLength(2);
    const styled = afterA.map((l) => (l.id === 'a' ? { ...l, look: { color: 'c2' } } : l));
    h = record(h, afterA, styled, 150);
    expect(h.past).toHaveLength(3);
  });

  it('keeps the newest 200 steps and forgets redo after a new edit', () => {
    let lines: Line[] = [];
    let h: UndoHistory = emptyHistory;
    for (let i = 0; i < 205; i++) {
      const next = [...lines, { id: `l${i}`, source: String(i) }];
      h = record(h, lines, next, i * 5000);
      lines = next;
    }
    expect(h.past).toHaveLength(200);
    const u = undo(h, lines)!;
    expect(canRedo(u.history)).toBe(true);
    const h2 = record(u.history, u.lines, [...u.lines, { id: 'z', source: '' }], 1e9);
    expect(canRedo(h2)).toBe(false);
    expect(record(h2, lines, lines, 0)).toBe(h2);
  });
});
