// Whatever the local store holds, the application starts with valid lines and keeps working.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { checkLine, MAX_FOLDER_TITLE, MAX_TABLE_ROWS, MAX_TEXT } from './ui/lines';
import { loadState, saveState, stateFrom } from './state';

const en = { language: 'en-US', coarsePointer: false };

afterEach(() => {
  vi.unstubAllGlobals();
});

function storeWith(value: string | null, refuseWrites = false) {
  const writes: string[] = [];
  vi.stubGlobal('localStorage', {
    getItem: () => value,
    setItem: (_k: string, v: string) => {
      if (refuseWrites) throw new DOMException('full', 'QuotaExceededError');
      writes.push(v);
    },
  });
  return writes;
}

describe('checkLine against hostile records', () => {
  it.each([
    ['null', null],
    ['a number', 7],
    ['a function', () => ({ source: 'x' })],
    ['a source that is an object', { source: { toString: (): string => 'x' } }],
    ['a source that is an array', { source: ['x'] }],
    ['only a look', { look: { color: '#ffffff' } }],
    ['only a slider', { slider: { min: 0 } }],
    ['a folder whose title is not text', { folder: { title: ['t'] } }],
    ['a table whose columns are not lists', { table: { x: {}, y: [] } }],
  ])('drops %s', (_name, record) => {
    expect(checkLine(record)).toBeUndefined();
  });

  it('cuts every overlong text to its limit', () => {
    const long = 'y'.repeat(MAX_TEXT * 50);
    expect(checkLine({ source: long })?.source).toHaveLength(MAX_TEXT);
    expect(checkLine({ note: long })?.note).toHaveLength(MAX_TEXT);
    expect(checkLine({ folder: { title: long } })?.folder?.title).toHaveLength(MAX_FOLDER_TITLE);
    const column = Array.from({ length: MAX_TABLE_ROWS * 20 }, (_, i) => (i % 2 ? i : String(i)));
    const table = checkLine({ table: { x: column, y: ['1'] } })?.table;
    expect(table?.x).toHaveLength(MAX_TABLE_ROWS);
    expect(table?.y).toHaveLength(MAX_TABLE_ROWS);
    expect(table?.x.every((c) => typeof c === 'string')).toBe(true);
  });

  it('keeps a table with empty columns as one empty row', () => {
    expect(checkLine({ table: { x: [], y: [3, null] } })).toEqual({ source: '', table: { x: [''], y: [''] } });
  });

  it.each([
    [{ color: '#12345' }, undefined],
    [{ color: 'c0' }, undefined],
    [{ color: 'C3' }, undefined],
    [{ color: 'red' }, undefined],
    [{ width: Number.NaN, fill: Infinity }, undefined],
    [{ width: '3' }, undefined],
    [
      { width: 0.5, fill: 0 },
      { width: 0.5, fill: 0 },
    ],
    [
      { width: 12, fill: 1, dash: 'dotted' },
      { width: 12, fill: 1, dash: 'dotted' },
    ],
    [{ fill: 1.01, hidden: 1, exact: 'true' }, undefined],
  ])('look %o keeps %o', (look, kept) => {
    expect(checkLine({ source: 'y = x', look })?.look).toEqual(kept);
  });

  it.each([
    [{ min: -Infinity, max: Number.NaN }, undefined],
    [{ step: -1, speed: 0 }, undefined],
    [
      { step: 1e-9, speed: 20 },
      { step: 1e-9, speed: 20 },
    ],
    [{ min: '1', max: 2 }, { max: 2 }],
  ])('slider %o keeps %o', (slider, kept) => {
    expect(checkLine({ source: 'a = 1', slider })?.slider).toEqual(kept);
  });

  it('ignores fields named after object internals', () => {
    const record = JSON.parse('{"source": "x", "__proto__": {"note": "n"}, "constructor": 1}') as unknown;
    expect(checkLine(record)).toEqual({ source: 'x' });
  });
});

describe('loading stored state', () => {
  it.each([
    ['nothing stored', null],
    ['damaged JSON', '{"lines": [{"source": "x"'],
    ['a bare number', '42'],
    ['a list', '[{"source": "x"}]'],
    ['lines of the wrong kind', '{"lines": [1, "a", null, [], true]}'],
    ['deeply nested junk', `{"lines": ${'['.repeat(5000)}${']'.repeat(5000)}}`],
  ])('starts with one empty line from %s', (_name, raw) => {
    storeWith(raw);
    const state = loadState(en);
    expect(state.lines).toHaveLength(1);
    expect(state.lines[0]?.source).toBe('');
    expect(state.lines[0]?.id).toMatch(/^[0-9a-z]{8}$/);
  });

  it('reads 10 000 stored lines with hostile ones among them', () => {
    const lines = Array.from({ length: 10_000 }, (_, i) =>
      i % 3 === 0
        ? { id: `l${i}`, source: `x + ${i}`, look: { width: 99 } }
        : i % 3 === 1
          ? { id: i, source: i }
          : `junk ${i}`,
    );
    storeWith(JSON.stringify({ lines }));
    const state = loadState(en);
    expect(state.lines).toHaveLength(3334);
    expect(state.lines.every((l) => l.look === undefined && typeof l.id === 'string')).toBe(true);
  });

  it('reads a store that refuses access as nothing stored', () => {
    vi.stubGlobal('localStorage', {
      getItem: () => {
        throw new DOMException('denied', 'SecurityError');
      },
    });
    const state = loadState({ language: 'ko', coarsePointer: true });
    expect(state.lang).toBe('ko');
    expect(state.keypad).toBe(true);
    expect(state.lines).toHaveLength(1);
  });

  it('does not trip over a platform without a language', () => {
    const state = stateFrom(undefined, { language: undefined as unknown as string, coarsePointer: false });
    expect(state.lang).toBe('en');
  });

  it('cuts the answer history and its texts', () => {
    const history = Array.from({ length: 1000 }, (_, i) => ({ id: `h${i}`, source: 's'.repeat(9000), text: 't' }));
    const state = stateFrom({ history }, en);
    expect(state.history.length).toBeLessThanOrEqual(200);
    expect(state.history[0]?.source.length).toBe(4000);
  });
});

describe('saving state', () => {
  it('writes the whole state, and keeps working when the store refuses', () => {
    const writes = storeWith(null);
    const state = stateFrom({ lines: [{ id: 'a', source: 'y = x', look: { color: 'c2' } }] }, en);
    saveState(state);
    expect(JSON.parse(writes[0] ?? 'null')).toEqual({
      lines: [{ id: 'a', source: 'y = x', look: { color: 'c2' } }],
      history: [],
      settings: { angle: 'rad', complex: false },
      lang: 'en',
      keypad: false,
      theme: 'system',
    });
    storeWith(null, true);
    expect(() => saveState(state)).not.toThrow();
    const cyclic = { ...state, extra: {} as Record<string, unknown> };
    cyclic.extra.self = cyclic;
    expect(() => saveState(cyclic)).not.toThrow();
  });

  it('reads back what it wrote', () => {
    const writes = storeWith(null);
    const state = stateFrom(
      {
        lines: [
          { id: 'a', source: 'a = 2', slider: { min: -5, max: 5 } },
          { id: 'f', folder: { title: 'F', collapsed: true } },
          { id: 't', table: { x: ['1'], y: ['2'] } },
          { id: 'n', note: 'hello' },
        ],
        lang: 'ko',
        theme: 'dark',
        keypad: true,
        settings: { angle: 'deg', complex: true },
      },
      en,
    );
    saveState(state);
    storeWith(writes[0] ?? null);
    expect(loadState(en)).toEqual(state);
  });
});
