import { describe, expect, it } from 'vitest';
import type { CoreText, LineResultJson } from '../engine/results';
import { FORMULAS } from './formula-library';
import { liveResult, type LiveResult } from './live-result';

// Only the exact forms these cases need.
const core: CoreText = {
  exactForm: (x) => (Math.abs(x - 9 * Math.PI) < 1e-9 ? '9pi' : null),
  fractionsInText: (t) => t,
  numberText: (x) => String(x),
};
const quadratic = FORMULAS.find((f) => f.id === 'quadratic')!;
const circle = FORMULAS.find((f) => f.id === 'circle-area')!;
const gravity = FORMULAS.find((f) => f.id === 'gravity')!;
const ok: LineResultJson = { status: 'value', text: '1' };

describe('what an open formula shows', () => {
  it.each<[string, typeof quadratic, (LineResultJson | null)[], 'exact' | 'decimal', LiveResult]>([
    ['working before the worksheet has a result', quadratic, [ok, ok, ok, null], 'exact', { kind: 'working' }],
    [
      'working while the symbolic engine is asked',
      quadratic,
      [ok, ok, ok, { status: 'pending' }],
      'exact',
      { kind: 'working' },
    ],
    [
      'the solved answer typeset',
      quadratic,
      [ok, ok, ok, { status: 'solved', text: 'x = 2, x = 3' }],
      'exact',
      { kind: 'math', text: 'x = 2, x = 3' },
    ],
    [
      'no solution in words',
      quadratic,
      [ok, ok, ok, { status: 'solved', special: 'none' }],
      'exact',
      { kind: 'plain', text: 'No solution' },
    ],
    [
      'the first failing input by its name, before the result line',
      quadratic,
      [
        ok,
        { status: 'error', message: 'q is not defined' },
        { status: 'error', message: 'w is not defined' },
        { status: 'error', message: 'Uses b, which has an error' },
      ],
      'exact',
      { kind: 'error', text: 'b: q is not defined' },
    ],
    [
      'the result line’s own error',
      circle,
      [ok, { status: 'error', message: 'Division by zero' }],
      'exact',
      { kind: 'error', text: 'Division by zero' },
    ],
    [
      'an exact form with its decimal',
      circle,
      [ok, { status: 'value', text: '28.2743338823' }],
      'exact',
      { kind: 'value', text: '28.2743338823', exact: '9pi', unit: null },
    ],
    [
      'only the decimal in decimal format',
      circle,
      [ok, { status: 'value', text: '28.2743338823' }],
      'decimal',
      { kind: 'value', text: '28.2743338823', exact: null, unit: null },
    ],
    [
      'no exact form for a numeric answer',
      circle,
      [ok, { status: 'value', text: '28.2743338823', numeric: true }],
      'exact',
      { kind: 'value', text: '28.2743338823', exact: null, unit: null },
    ],
    [
      'the unit after a value',
      gravity,
      [ok, ok, ok, { status: 'value', text: '687.352804182' }],
      'exact',
      { kind: 'value', text: '687.352804182', exact: null, unit: 'N' },
    ],
    ['a graph note for a curve', quadratic, [ok, ok, ok, { status: 'equation' }], 'exact', { kind: 'graph' }],
  ])('%s', (_name, formula, results, format, shown) => {
    expect(liveResult(formula, results, format, core, 'en')).toEqual(shown);
  });

  it('says the input’s error in Korean', () => {
    const shown = liveResult(quadratic, [{ status: 'error', message: 'q is not defined' }], 'exact', core, 'ko');
    expect(shown.kind).toBe('error');
    expect(shown.kind === 'error' && shown.text.startsWith('a: ')).toBe(true);
    expect(shown.kind === 'error' && shown.text).not.toContain('is not defined');
  });
});
