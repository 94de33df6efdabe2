import { describe, expect, it } from 'vitest';

import { stateFrom } from './state';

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
    for (const raw of [42, 'text', [], { lines: 'nope' }, { lines: {} }]) {
      expect(stateFrom(raw, en).lines).toHaveLength(1);
    }
  });

  it('keeps unique ids', () => {
    const s = stateFrom({ lines: [{ id: 'a', source: '1' }, { id: 'a', source: '2' }] }, en);
    expect(new Set(s.lines.map((l) => l.id)).size).toBe(2);
  });
});
