// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from 'vitest';

import { CoalescedWrites, loadTool, saveTool, StateKeeper, stateFrom, TOOL_KEY } from './state';

const en = { language: 'en-US', coarsePointer: false };

describe('stored state', () => {
  it('starts in Korean with one empty line when nothing is stored and the system is Korean', () => {
    const s = stateFrom(undefined, { language: 'ko-KR', coarsePointer: false });
    expect(s.lang).toBe('ko');
    expect(s.lines).toHaveLength(1);
    expect(s.lines[0]?.source).toBe('');
    expect(s.settings).toEqual({ angle: 'rad', complex: false });
    expect(s.theme).toBe('system');
    expect(s.keypad).toBe(false);
  });

  it('drops hostile parts without throwing', () => {
    const raw = {
      lines: [{ id: 5, source: 'a = 1' }, { id: 'x', source: 3 }, null, { id: 'x', source: 'b' }, 'junk'],
      history: [{ id: 'h', source: 's', text: 't' }, { id: 1 }],
      settings: { angle: 'grad', complex: 'yes' },
      lang: 'fr',
      keypad: 'on',
      theme: 'neon',
    };
    const s = stateFrom(raw, { language: 'en', coarsePointer: true });
    expect(s.lines.map((l) => l.source)).toEqual(['a = 1', 'b']);
    expect(s.lines[0]?.id).toBe('5');
    expect(s.history).toEqual([{ id: 'h', source: 's', text: 't' }]);
    expect(s.settings).toEqual({ angle: 'rad', complex: false });
    expect(s.lang).toBe('en');
    expect(s.keypad).toBe(true);
    expect(s.theme).toBe('system');
  });

  it('copes with 10 000 lines and wrong top-level types', () => {
    const lines = Array.from({ length: 10000 }, (_, i) => ({ id: `l${i}`, source: `x + ${i}` }));
    expect(stateFrom({ lines }, en).lines).toHaveLength(10000);
    // The answer history keeps its 100 newest (first) entries.
    const history = Array.from({ length: 150 }, (_, i) => ({ id: `h${i}`, source: `${i}`, text: `${i}` }));
    const kept = stateFrom({ history }, en).history;
    expect(kept).toHaveLength(100);
    expect([kept[0]?.id, kept[99]?.id]).toEqual(['h0', 'h99']);
    for (const raw of [42, 'text', [], { lines: 'nope' }, { lines: {} }]) {
      expect(stateFrom(raw, en).lines).toHaveLength(1);
    }
  });

  it('keeps unique ids', () => {
    const s = stateFrom(
      {
        lines: [
          { id: 'a', source: '1' },
          { id: 'a', source: '2' },
        ],
      },
      en,
    );
    expect(new Set(s.lines.map((l) => l.id)).size).toBe(2);
  });
});

describe('state keeper', () => {
  afterEach(() => {
    localStorage.clear();
    vi.restoreAllMocks();
  });
  const saved = () => JSON.parse(localStorage.getItem('calculator.v1') ?? 'null') as unknown;

  it('writes the whole state with every part from whoever changed it last', () => {
    const keeper = new StateKeeper(stateFrom({ lines: [{ id: 'a', source: '1' }] }, en));
    keeper.update({ lang: 'ko' });
    keeper.update({ lines: [{ id: 'a', source: '2' }], history: [] });
    keeper.update({ theme: 'dark' });
    expect(saved()).toEqual({
      lines: [{ id: 'a', source: '2' }],
      history: [],
      settings: { angle: 'rad', complex: false },
      lang: 'ko',
      keypad: false,
      theme: 'dark',
    });
  });

  it('writes nothing when nothing changed, and ignores a refused write', () => {
    const keeper = new StateKeeper(stateFrom({}, en));
    const { lang, theme } = keeper.current();
    keeper.update({ lang, theme });
    expect(saved()).toBeNull();
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('quota');
    });
    expect(() => keeper.update({ keypad: true })).not.toThrow();
    expect(keeper.current().keypad).toBe(true);
  });
});

describe('open tool', () => {
  afterEach(() => localStorage.clear());

  it.each([
    [null, 'graph'],
    ['calc', 'calc'],
    ['projects', 'projects'],
    ['Graph', 'graph'],
    ['"geo"', 'graph'],
    ['', 'graph'],
  ])('reads %j as %s', (raw, tool) => {
    if (raw !== null) localStorage.setItem(TOOL_KEY, raw);
    expect(loadTool()).toBe(tool);
  });

  it('stores plain text', () => {
    saveTool('sheet');
    expect(localStorage.getItem(TOOL_KEY)).toBe('sheet');
  });
});

describe('coalesced writes', () => {
  afterEach(() => vi.useRealTimers());

  // A stream of writes 0, 1, 2, … every `every` ms; what went out, and when.
  function stream(count: number, every: number, gap = 250) {
    vi.useFakeTimers();
    const start = Date.now();
    const writes = new CoalescedWrites(gap);
    const out: [number, number][] = [];
    for (let i = 0; i < count; i++) {
      writes.soon(() => out.push([i, Date.now() - start]));
      vi.advanceTimersByTime(every);
    }
    return { writes, out };
  }

  it.each([
    // One write per display frame for half a second: the first at once, then one per gap, the last one kept.
    [
      'a playing slider',
      30,
      16,
      [
        [0, 0],
        [15, 250],
        [29, 500],
      ],
    ],
    // Writes further apart than the gap all go out at once.
    [
      'slow changes',
      3,
      300,
      [
        [0, 0],
        [1, 300],
        [2, 600],
      ],
    ],
  ] as const)('spaces out %s and never loses the last write', (_name, count, every, expected) => {
    const { out } = stream(count, every);
    vi.advanceTimersByTime(1000);
    expect(out).toEqual(expected);
  });

  it('writes the waiting value at once on flush, and a direct write drops the older waiting one', () => {
    const { writes, out } = stream(3, 10);
    expect(writes.pending).toBe(true);
    writes.flush();
    expect(out.map(([v]) => v)).toEqual([0, 2]);
    writes.soon(() => out.push([3, 0]));
    writes.now(() => out.push([4, 0]));
    vi.advanceTimersByTime(1000);
    expect(out.map(([v]) => v)).toEqual([0, 2, 4]);
    expect(writes.pending).toBe(false);
  });

  it.each([
    ['the page is left', (w: Window, _d: Document) => w.dispatchEvent(new Event('pagehide'))],
    [
      'the page is hidden',
      (_w: Window, d: Document) => {
        Object.defineProperty(d, 'visibilityState', { value: 'hidden', configurable: true });
        d.dispatchEvent(new Event('visibilitychange'));
      },
    ],
    ['the owner lets go', (_w: Window, _d: Document, detach: () => void) => detach()],
  ])('writes the waiting value when %s', (_name, happen) => {
    const { writes, out } = stream(2, 10);
    const detach = writes.attach(window, document);
    try {
      expect(out.map(([v]) => v)).toEqual([0]);
      happen(window, document, detach);
      expect(out.map(([v]) => v)).toEqual([0, 1]);
    } finally {
      detach();
      Reflect.deleteProperty(document, 'visibilityState');
    }
  });
});
