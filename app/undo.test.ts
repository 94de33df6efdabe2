import { describe, expect, it } from 'vitest';

import type { Line } from './ui/lines';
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

describe('what counts as one typing step', () => {
  const a: Line = { id: 'a', source: '1' };
  const b: Line = { id: 'b', source: '2' };
  const base: readonly Line[] = [a, b];
  const typed = (lines: readonly Line[], id: string, source: string) => edit(lines, id, source);

  it.each([
    ['the same line within the window', 999, (l: readonly Line[]) => typed(l, 'a', '12x'), 1],
    ['the same line at the end of the window', 1000, (l: readonly Line[]) => typed(l, 'a', '12x'), 2],
    ['another line within the window', 10, (l: readonly Line[]) => typed(l, 'b', '2x'), 2],
    [
      'a restyled line',
      10,
      (l: readonly Line[]) => l.map((x) => (x.id === 'a' ? { ...x, look: { dash: 'dashed' as const } } : x)),
      2,
    ],
    ['a line inserted', 10, (l: readonly Line[]) => [...l, { id: 'c', source: '' }], 2],
    ['two lines changed at once', 10, (l: readonly Line[]) => typed(typed(l, 'a', 'p'), 'b', 'q'), 2],
    ['a line replaced by another id', 10, (l: readonly Line[]) => [{ id: 'z', source: '12' }, l[1]!], 2],
  ])('%s', (_name, dt, change, steps) => {
    const first = typed(base, 'a', '12');
    let h = record(emptyHistory, base, first, 5000);
    h = record(h, first, change(first), 5000 + dt);
    expect(h.past).toHaveLength(steps);
  });

  it('does not merge into nothing: the first edit after an undo to the start is its own step', () => {
    const first = typed(base, 'a', '12');
    const h = record(emptyHistory, base, first, 0);
    const u = undo(h, first)!;
    expect(u.history.last).toBeNull();
    const again = record(u.history, u.lines, typed(u.lines, 'a', '13'), 10);
    expect(again.past).toHaveLength(1);
    expect(again.past[0]).toBe(base);
  });

  it('keeps typing one step however long it lasts without a pause', () => {
    let lines: readonly Line[] = base;
    let h: UndoHistory = emptyHistory;
    for (let i = 0; i < 100; i++) {
      const next = typed(lines, 'a', `${lines[0]!.source}${i % 10}`);
      h = record(h, lines, next, i * 900);
      lines = next;
    }
    expect(h.past).toHaveLength(1);
    expect(undo(h, lines)!.lines).toBe(base);
  });

  it('shares unchanged line records between snapshots', () => {
    const first = typed(base, 'a', '12');
    const h = record(emptyHistory, base, first, 0);
    expect(h.past[0]![1]).toBe(first[1]);
  });

  it('answers nothing when there is nothing to undo or redo', () => {
    expect(undo(emptyHistory, base)).toBeNull();
    expect(redo(emptyHistory, base)).toBeNull();
  });

  it('walks back and forth through many steps', () => {
    const states: (readonly Line[])[] = [base];
    let h: UndoHistory = emptyHistory;
    for (let i = 0; i < 10; i++) {
      const prev = states[states.length - 1]!;
      const next = [...prev, { id: `n${i}`, source: String(i) }];
      h = record(h, prev, next, i * 2000);
      states.push(next);
    }
    let current = states[10]!;
    for (let i = 9; i >= 0; i--) {
      const u = undo(h, current)!;
      expect(u.lines).toBe(states[i]);
      h = u.history;
      current = u.lines;
    }
    for (let i = 1; i <= 10; i++) {
      const r = redo(h, current)!;
      expect(r.lines).toBe(states[i]);
      h = r.history;
      current = r.lines;
    }
    expect(canRedo(h)).toBe(false);
  });
});
