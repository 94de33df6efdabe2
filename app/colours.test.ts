import { beforeEach, describe, expect, it } from 'vitest';

import {
  COLORS_KEY,
  darkLift,
  graphLook,
  hexToOkLch,
  loadRecent,
  paletteColour,
  parseRecent,
  SeriesSlots,
  swatchColour,
  tidyLook,
  withRecent,
} from './colours';

describe('darkLift', () => {
  it.each([
    ['navy', '#000080'],
    ['black', '#000000'],
    ['dark red', '#8b0000'],
    ['dark green', '#006400'],
  ])('lifts %s to lightness 0.72 with the same hue', (_name, hex) => {
    const before = hexToOkLch(hex);
    const lifted = darkLift(hex);
    expect(lifted).toMatch(/^#[0-9a-f]{6}$/);
    const after = hexToOkLch(lifted);
    // Rounding to whole channel values moves lightness and hue a little.
    expect(after.l).toBeCloseTo(0.72, 2);
    expect(after.c).toBeLessThanOrEqual(0.16 + 0.01);
    if (before.c > 0.02) expect(Math.abs(after.h - before.h)).toBeLessThan(3);
  });

  it.each([
    ['#ffffff', '#ffffff'],
    ['#FFD700', '#ffd700'],
    ['#87CEEB', '#87ceeb'],
  ])('keeps the light colour %s', (hex, expected) => {
    expect(darkLift(hex)).toBe(expected);
  });

  it('turns navy into a light blue', () => {
    const [r, g, b] = [1, 3, 5].map((i) => parseInt(darkLift('#000080').slice(i, i + 2), 16));
    expect(b).toBeGreaterThan(r!);
    expect(b).toBeGreaterThan(g!);
    expect(b).toBeGreaterThan(200);
  });
});

describe('palette colours', () => {
  it.each([
    [0, 'var(--color-curve-1)'],
    [7, 'var(--color-curve-8)'],
    [8, 'var(--color-curve-1)'],
    [13, 'var(--color-curve-6)'],
  ])('slot %d shows %s', (slot, expected) => {
    expect(paletteColour(slot)).toBe(expected);
  });

  it.each([
    ['c9 wraps to the first colour', { color: 'c9' }, 4, false, 'var(--color-curve-1)'],
    ['cN wins over the automatic slot', { color: 'c3' }, 0, false, 'var(--color-curve-3)'],
    ['the automatic slot without a colour', undefined, 1, false, 'var(--color-curve-2)'],
    ['a custom colour in light mode', { color: '#000080' }, 0, false, '#000080'],
    ['a custom colour lifted in dark mode', { color: '#000080' }, 0, true, darkLift('#000080')],
    ['an exact colour in dark mode', { color: '#000080', exact: true as const }, 0, true, '#000080'],
    ['nothing at all', undefined, undefined, false, undefined],
  ])('swatch: %s', (_name, look, slot, dark, expected) => {
    expect(swatchColour(look, slot, dark)).toBe(expected);
  });

  it.each([
    ['no look', undefined, false, undefined],
    ['only hidden', { hidden: true as const }, false, undefined],
    ['a palette colour gives a slot', { color: 'c9' }, false, { slot: 8 }],
    [
      'a lifted custom colour',
      { color: '#000080', dash: 'dashed' as const },
      true,
      { color: darkLift('#000080'), dash: 'dashed' },
    ],
    ['width and fill', { width: 4, fill: 0.5 }, false, { width: 4, fill: 0.5 }],
  ])('graph look: %s', (_name, look, dark, expected) => {
    expect(graphLook(look, dark)).toEqual(expected);
  });

  it.each([
    ['defaults vanish', { dash: 'solid' as const, width: 2.5 }, undefined],
    ['exact needs a custom colour', { color: 'c2', exact: true as const }, { color: 'c2' }],
    ['hidden stays', { hidden: true as const, width: 3 }, { hidden: true, width: 3 }],
  ])('tidy look: %s', (_name, look, expected) => {
    expect(tidyLook(look)).toEqual(expected);
  });
});

describe('SeriesSlots', () => {
  it('gives drawing lines slots in order and keeps them while other lines change', () => {
    const slots = new SeriesSlots();
    slots.update(['a', 'b', 'c']);
    expect(['a', 'b', 'c'].map((id) => slots.auto(id))).toEqual([0, 1, 2]);
    // Line b stops drawing while it is retyped: a and c keep their colours.
    slots.update(['a', 'c']);
    expect([slots.auto('a'), slots.auto('b'), slots.auto('c')]).toEqual([0, undefined, 2]);
    // A new curve takes the freed second colour.
    slots.update(['a', 'c', 'd']);
    expect(slots.auto('d')).toBe(1);
    // Moving lines around changes nothing.
    slots.update(['d', 'c', 'a']);
    expect([slots.auto('a'), slots.auto('c'), slots.auto('d')]).toEqual([0, 2, 1]);
  });

  it('gives lines with a palette colour no automatic slot', () => {
    const slots = new SeriesSlots();
    slots.update(['a']);
    // Line a is coloured c3: its first colour is free for the next new curve.
    slots.update(['a', 'b'], new Set(['a']));
    expect([slots.auto('a'), slots.auto('b')]).toEqual([undefined, 0]);
    expect(slots.seriesSlot('a', { color: 'c3' })).toBe(2);
    // Back to automatic, it takes the lowest free slot.
    slots.update(['a', 'b']);
    expect(slots.auto('a')).toBe(1);
  });

  it('counts upwards without limit and prefers a palette colour of the look', () => {
    const slots = new SeriesSlots();
    const ids = Array.from({ length: 10 }, (_, i) => `l${i}`);
    slots.update(ids);
    expect(slots.auto('l9')).toBe(9);
    expect(slots.seriesSlot('l9', undefined)).toBe(9);
    expect(slots.seriesSlot('l0', { color: 'c3' })).toBe(2);
    expect(slots.seriesSlot('gone', { color: 'c3' })).toBe(2);
    expect(slots.seriesSlot('gone', undefined)).toBeUndefined();
  });
});

describe('recent colours', () => {
  beforeEach(() => {
    const store = new Map<string, string>();
    globalThis.localStorage = {
      getItem: (k: string) => store.get(k) ?? null,
      setItem: (k: string, v: string) => void store.set(k, v),
    } as Storage;
  });

  it.each([
    ['not a list', { a: 1 }, []],
    ['junk dropped, lower case, distinct', ['#ABCDEF', 3, 'red', '#abcdef', '#123456'], ['#abcdef', '#123456']],
    [
      'at most eight',
      Array.from({ length: 12 }, (_, i) => `#0000${(i + 16).toString(16)}`),
      Array.from({ length: 8 }, (_, i) => `#0000${(i + 16).toString(16)}`),
    ],
  ])('reads %s', (_name, stored, expected) => {
    localStorage.setItem(COLORS_KEY, JSON.stringify(stored));
    expect(loadRecent()).toEqual(expected);
  });

  it('puts a colour first, once, keeping eight', () => {
    const eight = parseRecent(Array.from({ length: 8 }, (_, i) => `#00000${i}`));
    expect(withRecent(eight, '#000003')[0]).toBe('#000003');
    expect(withRecent(eight, '#000003')).toHaveLength(8);
    expect(withRecent(eight, '#FFFFFF')).toEqual(['#ffffff', ...eight.slice(0, 7)]);
    localStorage.setItem(COLORS_KEY, '{broken');
    expect(loadRecent()).toEqual([]);
  });
});
