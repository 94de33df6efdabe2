import { describe, expect, it } from 'vitest';
import { PresentationCache, present, type PresentOptions } from './present';
import type { CoreText, LineResultJson } from '../../engine/results';

const core: CoreText = {
  exactForm: () => null,
  fractionsInText: (text) => text,
  numberText: (x) => String(x),
};
const value: LineResultJson = { status: 'value', text: '2' };
const opts: PresentOptions = { text: '1 + 1', format: 'exact', lang: 'en', core, knownNames: ['sin'] };

describe('presentations kept between drawings', () => {
  it('gives the same object back while result and options are equal, even as fresh copies', () => {
    const cache = new PresentationCache();
    const first = cache.present('l1', value, opts);
    expect(first).toEqual(present(value, opts));
    expect(cache.present('l1', { ...value }, { ...opts })).toBe(first);
  });

  it.each<[string, LineResultJson | null, Partial<PresentOptions>]>([
    ['a new result', { status: 'value', text: '12' }, {}],
    ['no result', null, {}],
    ['a new text', value, { text: '1+1' }],
    ['another number form', value, { format: 'decimal' }],
    ['another language', value, { lang: 'ko' }],
    ['a pending note', value, { pendingNote: 'Calculating…' }],
    ['a graph issue', value, { graphIssue: 'no curve' }],
    ['a curve range', value, { curveRange: '0 ≤ t ≤ 2π' }],
    ['the line hidden', value, { lineHidden: true }],
    ['the steps display', value, { stepsDisplay: true }],
    ['a symbolic operation', value, { symbolicOp: 'factor' }],
    ['another line kind', value, { lineKind: 'note' }],
    ['other core texts', value, { core: { ...core } }],
    ['other known names', value, { knownNames: ['sin'] }],
  ])('draws again for %s', (_, result, over) => {
    const cache = new PresentationCache();
    const first = cache.present('l1', value, opts);
    const next = cache.present('l1', result, { ...opts, ...over });
    expect(next).not.toBe(first);
    expect(next).toEqual(present(result, { ...opts, ...over }));
  });

  it('keeps lines apart and forgets the lines no longer asked for', () => {
    const cache = new PresentationCache();
    const a = cache.present('a', value, opts);
    const b = cache.present('b', value, opts);
    expect(b).not.toBe(a);
    cache.prune(new Set(['b']));
    expect(cache.present('b', value, opts)).toBe(b);
    expect(cache.present('a', value, opts)).not.toBe(a);
  });
});
