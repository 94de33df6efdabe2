import { describe, expect, it } from 'vitest';
import { hintFor, knownNameList } from './hints';
import {
  curveRangeText,
  eNotationRuns,
  literalKind,
  pendingNotes,
  piMultiple,
  present,
  resultHidden,
  showsSteps,
  stepsLabel,
  type PresentOptions,
} from './present';
import type { CoreText, LineResultJson } from '../../engine/results';

// A stand-in for the core's number texts, good enough for the values used here.
function fraction(x: number, maxDen: number): string | null {
  if (!Number.isFinite(x) || Number.isInteger(x)) return null;
  for (let d = 2; d <= maxDen; d++) {
    const n = Math.round(x * d);
    if (Math.abs(n / d - x) <= 1e-10 * Math.max(1, Math.abs(x))) return `${n}/${d}`;
  }
  return null;
}
const fakeCore: CoreText = {
  exactForm(x) {
    if (Number.isInteger(x)) return null;
    const f = fraction(x, 100);
    if (f) return f;
    if (Math.abs(x - Math.SQRT2) < 1e-10) return 'sqrt(2)';
    if (Math.abs(x - Math.PI / 3) < 1e-10) return 'pi/3';
    return null;
  },
  fractionsInText: (text) => text.replace(/(?<![\d.e])-?\d+\.\d+(?![\d.e])/g, (m) => fraction(Number(m), 1000) ?? m),
  numberText: (x, digits = 12) => String(Number(x.toPrecision(digits))),
};

function show(result: LineResultJson, over: Partial<PresentOptions> = {}) {
  return present(result, { text: '', format: 'exact', lang: 'en', core: fakeCore, ...over });
}

const plainText = (p: ReturnType<typeof show>['main']) =>
  p && p.kind === 'plain' ? p.runs.map((r) => (r.sup ? `^${r.text}` : r.text)).join('') : p;
const noteTexts = (p: ReturnType<typeof show>) =>
  p.notes.map((n) => n.map((r) => (r.sup ? `^${r.text}` : r.text)).join(''));

describe('literal kinds', () => {
  it.each([
    ['a = 0.5', 'number'],
    ['let b = -3', 'number'],
    ['const c = \u22122.5', 'number'],
    ['a = 1/2', null],
    ['P = (1, 2)', 'point'],
    ['let P = (0.5, -1) {x > 0}', 'point'],
    ['P = (a, 2)', null],
    ['2 + 3', null],
  ])('%s is %s', (text, kind) => {
    expect(literalKind(text)).toBe(kind);
  });
});

describe('writing values', () => {
  it('shows a decimal that is a fraction as the fraction with the decimal beside it', () => {
    const p = show({ status: 'value', text: '0.75' }, { text: '0.5 + 0.25' });
    expect(p.main).toEqual({ kind: 'math', text: '3/4' });
    expect(noteTexts(p)).toEqual(['= 0.75']);
    expect(p.hidden).toBe(false);
  });

  it('shows the decimal alone in decimal form', () => {
    const p = show({ status: 'value', text: '0.75' }, { text: '0.5 + 0.25', format: 'decimal' });
    expect(plainText(p.main)).toBe('0.75');
    expect(p.notes).toEqual([]);
  });

  it('hides the result of a plain number definition, which has a slider', () => {
    for (const text of ['a = 0.5', 'let k = 3/4', 'a = -2']) {
      expect(show({ status: 'value', text: '0.5' }, { text }).hidden, text).toBe(true);
    }
    expect(show({ status: 'value', text: '1' }, { text: 'a = 2 - 1' }).hidden).toBe(false);
    expect(show({ status: 'error', message: 'x' }, { text: 'a = 0.5' }).hidden).toBe(false);
  });

  it('writes a number literal as typed, never as a fraction', () => {
    const p = show({ status: 'value', text: '-0.5' }, { text: 'a = \u22120.5' });
    expect(plainText(p.main)).toBe('\u22120.5');
  });

  it('marks numeric answers as approximate', () => {
    const p = show({ status: 'value', text: '1.41421356237', numeric: true }, { text: 'nsolve' });
    expect(plainText(p.main)).toBe('≈ 1.41421356237');
    expect(noteTexts(p)).toEqual(['found numerically']);
  });

  it('shows the engine’s exact form first in exact form only', () => {
    const result: LineResultJson = { status: 'value', text: '1.41421356237', exact: 'sqrt(2)' };
    const exact = show(result, { text: 'sqrt(2)' });
    expect(exact.main).toEqual({ kind: 'math', text: 'sqrt(2)' });
    expect(noteTexts(exact)).toEqual(['≈ 1.41421356237']);
    expect(plainText(show(result, { text: 'sqrt(2)', format: 'decimal' }).main)).toBe('1.41421356237');
  });

  it('writes points with exact coordinates', () => {
    const p = show({ status: 'value', text: '(0.5, 1.41421356237)' }, { text: '(1/2, sqrt(2))' });
    expect(p.main).toEqual({ kind: 'math', text: '(1/2, sqrt(2))' });
    expect(noteTexts(p)).toEqual(['= (0.5, 1.41421356237)']);
  });

  it.each([
    ['P = (0.5, 2)', '(0.5, 2)', 'exact', false, { kind: 'math', text: '(1/2, 2)' }],
    ['P = (1, 2)', '(1, 2)', 'exact', true, null],
    ['P = (0.5, 2)', '(0.5, 2)', 'decimal', true, null],
    ['P = (0.1234567, 2)', '(0.1234567, 2)', 'exact', true, null],
    ['P = (.25, 2)', '(0.25, 2)', 'exact', false, { kind: 'math', text: '(1/4, 2)' }],
  ] as const)('point literal %s (%s, %s)', (text, r, format, hidden, main) => {
    const p = show({ status: 'value', text: r }, { text, format });
    expect(p.hidden).toBe(hidden);
    expect(p.main).toEqual(main);
    expect(p.notes).toEqual([]);
    expect(resultHidden({ status: 'value', text: r }, text, format, fakeCore)).toBe(hidden);
  });

  it('takes an empty text from the core as no exact form', () => {
    const core: CoreText = { ...fakeCore, exactForm: () => '', fractionsInText: (t) => t };
    expect(plainText(show({ status: 'value', text: '2.5' }, { core }).main)).toBe('2.5');
    expect(show({ status: 'value', text: '0.25' }, { core: { ...core, fractionsInText: () => '1/4' } }).main).toEqual({
      kind: 'math',
      text: '1/4',
    });
  });

  it('leaves lists and complex numbers without an exact form as they are', () => {
    expect(plainText(show({ status: 'value', text: '[0.5, 2]' }).main)).toBe('[0.5, 2]');
    expect(show({ status: 'value', text: '0.5 + 2i' }).main).toEqual({ kind: 'math', text: '1/2 + 2i' });
    expect(plainText(show({ status: 'value', text: '0xff' }).main)).toBe('0xff');
  });

  it('raises E-notation exponents', () => {
    expect(eNotationRuns('1.5e+21')).toEqual([{ text: '1.5 × 10' }, { text: '21', sup: true }]);
    expect(eNotationRuns('1e-7')).toEqual([{ text: '1 × 10' }, { text: '\u22127', sup: true }]);
    expect(eNotationRuns('(2e+20, 3)')).toEqual([{ text: '(2 × 10' }, { text: '20', sup: true }, { text: ', 3)' }]);
    expect(eNotationRuns('exp(2)')).toEqual([{ text: 'exp(2)' }]);
    const p = show({ status: 'value', text: '-1.5e+21' }, { text: '-1.5*10^21' });
    expect(plainText(p.main)).toBe('\u22121.5 × 10^21');
  });
});

describe('other values', () => {
  it('lays a matrix out as a grid of written cells', () => {
    const p = show({ status: 'value', text: '[[0.5, 1], [2, 3]]' }, { text: 'inv(A)' });
    expect(p.main?.kind).toBe('matrix');
    if (p.main?.kind !== 'matrix') return;
    expect(p.main.label).toBe('2 × 2: [[0.5, 1], [2, 3]]');
    expect(p.main.rows[0]?.[0]).toEqual({ kind: 'math', text: '1/2' });
    expect(plainText(p.main.rows[1]?.[1] ?? null)).toBe('3');
  });

  it.each([
    ['true', 'True'],
    ['false', 'False'],
    ['segment, length 5', 'Segment, length 5'],
    ['ray from (0, 1)', 'Ray from (0, 1)'],
    ['line y = 2x - 3', 'Line y = 2x \u2212 3'],
    ['circle, centre (0, 0), radius 2', 'Circle, centre (0, 0), radius 2'],
    ['curve through 4 points, closed', 'Curve through 4 points, closed'],
    ['1 point', '1 point, plotted'],
    ['12 points', '12 points, plotted'],
  ])('%s reads %s', (text, shown) => {
    const p = show({ status: 'value', text });
    expect(plainText(p.main)).toBe(shown);
    expect(p.notes).toEqual([]);
  });

  it('names a polygon by the vertex count the engine gives', () => {
    expect(plainText(show({ status: 'value', text: 'polygon, area 6', vertices: 3 }).main)).toBe('Triangle, area 6');
    expect(plainText(show({ status: 'value', text: 'polygon, area 6', vertices: 5 }).main)).toBe('5-gon, area 6');
    expect(plainText(show({ status: 'value', text: 'polygon, area 6', vertices: 4 }, { lang: 'ko' }).main)).toBe(
      '사각형, 넓이 6',
    );
    // Without a count from the engine, a line that is itself the polygon call still tells it.
    const area = { status: 'value', text: 'polygon, area 6' } as const;
    expect(plainText(show(area, { text: 'polygon((0, 0), (4, 0), (0, 3))' }).main)).toBe('Triangle, area 6');
    expect(plainText(show(area, { text: 'let T = polygon(A, B, C, D) {x > 0}' }).main)).toBe('Quadrilateral, area 6');
    expect(plainText(show(area, { text: 'T' }).main)).toBe('Polygon, area 6');
  });

  it('splits a fitted model into its formula and R²', () => {
    const p = show({ status: 'value', text: 'y = 2x - 3, R² = 0.998' });
    expect(p.main).toEqual({ kind: 'math', text: 'y = 2x - 3' });
    expect(noteTexts(p)).toEqual(['R² = 0.998']);
  });
});

describe('results by status', () => {
  it('adds + C to an indefinite integral', () => {
    expect(show({ status: 'symbolic', text: 'x^3/3', constant: true }).main).toEqual({
      kind: 'math',
      text: 'x^3/3 + C',
    });
  });

  it.each([
    ['factor', 'expand', 'Expand'],
    ['expand', 'factor', 'Factor'],
  ])('a %s result offers %s', (op, to, label) => {
    expect(show({ status: 'symbolic', text: '(x - 1)(x + 1)', op }).buttons).toEqual([{ kind: 'toggle', to, label }]);
  });

  it.each([
    [{ special: 'none' }, 'No solution', []],
    [{ special: 'all' }, 'Every number is a solution', []],
    [{ text: 'x = n*pi', periodic: true }, { kind: 'math', text: 'x = n*pi' }, ['n is any whole number']],
    [
      { text: 'x ≈ 1.5', numeric: true, periodic: true },
      { kind: 'math', text: 'x ≈ 1.5' },
      ['n is any whole number', 'found numerically'],
    ],
  ])('solved %o', (fields, main, notes) => {
    const p = show({ status: 'solved', text: '', ...fields });
    expect(typeof main === 'string' ? plainText(p.main) : p.main).toEqual(main);
    expect(noteTexts(p)).toEqual(notes);
  });

  it('shows functions with and without a formula', () => {
    expect(plainText(show({ status: 'function', name: 'f', params: ['x', 'y'] }).main)).toBe('function of x, y');
    expect(plainText(show({ status: 'function', name: 'f', params: [] }).main)).toBe('function');
    expect(plainText(show({ status: 'function', name: 'g', params: ['z'] }).main)).toBe(
      'Complex function: select it to colour the graph, or open 3D',
    );
    const withFormula = show(
      { status: 'function', name: 'g', params: ['x'], formula: '3x^2' },
      { graphIssue: 'it has no real values here' },
    );
    expect(withFormula.main).toEqual({ kind: 'math', text: 'g(x) = 3x^2' });
    expect(noteTexts(withFormula)).toEqual(['function of x', 'Not graphed: it has no real values here']);
  });

  it.each([
    [{ curve: 'field' }, {}, 'Slope field: click the graph to draw a solution curve'],
    [{ curve: 'surface' }, {}, 'Surface, shown in the 3D view'],
    [{ curve: 'polar' }, { curveRange: '0 ≤ θ ≤ 2π' }, 'Polar curve, 0 ≤ θ ≤ 2π'],
    [{ curve: 'parametric' }, { curveRange: '0 ≤ t ≤ 2π' }, 'Parametric curve, 0 ≤ t ≤ 2π'],
    [{ curve: 'parametric' }, { curveRange: '0 ≤ t ≤ 1', graphIssue: 'too few points' }, 'Not graphed: too few points'],
  ])('curve %o with %o', (fields, over, text) => {
    expect(plainText(show({ status: 'curve', ...fields }, over).main)).toBe(text);
  });

  it.each([
    [{ graphable: true }, {}, 'Shown on the graph', []],
    [{ graphable: true }, { lineHidden: true }, 'Hidden from the graph', []],
    [{ graphable: true }, { graphIssue: 'no points' }, 'Not graphed: no points', []],
    [{ graphable: false, undefinedNames: ['k', 'mu'] }, {}, 'Define k, mu to graph this', ['k']],
  ])('equation %o', (fields, over, text, defines) => {
    const p = show({ status: 'equation', unknowns: ['x', 'y'], ...fields }, over);
    expect(plainText(p.main)).toBe(text);
    expect(p.buttons.map((b) => b.kind === 'define' && b.name)).toEqual(defines);
  });

  it('shows an error with define buttons for one-letter names', () => {
    const p = show({ status: 'error', message: 'a, bc are not defined', undefinedNames: ['a', 'bc', 'θ'] });
    expect(p.error).toBe('a, bc are not defined');
    expect(plainText(p.main)).toBe('a, bc are not defined');
    expect(p.buttons).toEqual([
      { kind: 'define', name: 'a', label: 'Define a' },
      { kind: 'define', name: 'θ', label: 'Define θ' },
    ]);
  });

  it('shows relations, pending bars and nothing for empty lines', () => {
    expect(plainText(show({ status: 'relation', holds: true }).main)).toBe('True');
    expect(plainText(show({ status: 'relation', holds: false }, { lang: 'ko' }).main)).toBe('거짓');
    const pending = show({ status: 'pending' }, { pendingNote: 'Calculating…' });
    expect(pending.main).toEqual({ kind: 'placeholder' });
    expect(noteTexts(pending)).toEqual(['Calculating…']);
    const empty = show({ status: 'empty' });
    expect(empty.hidden).toBe(true);
    expect(empty.main).toBeNull();
  });
});

describe('the whole row', () => {
  const known = knownNameList(['sin', 'cos']);

  it('carries the hint and the steps control with the result', () => {
    const error = show(
      { status: 'error', message: 'sinx is not defined', undefinedNames: ['sinx'] },
      { text: 'sinx', knownNames: known, symbolicOp: null },
    );
    expect(error.hint).toEqual({ text: 'Did you mean sin(x)?', fixed: 'sin(x)' });
    expect(error.steps).toBe(false);
    const solvedResult: LineResultJson = { status: 'solved', text: 'x = 2' };
    const solved = show(solvedResult, {
      text: 'solve(x = 2)',
      knownNames: known,
      symbolicOp: 'solve',
      stepsDisplay: true,
    });
    expect(solved.hint).toBeNull();
    expect(solved.steps).toBe(true);
    expect(solved.stepsLabels).toEqual({ show: 'Show steps', hide: 'Hide steps' });
    // Until the steps display is there, no row offers it.
    const withoutDisplay = show(solvedResult, { text: 'solve(x = 2)', symbolicOp: 'solve' });
    expect(withoutDisplay.steps).toBe(false);
    expect(withoutDisplay.stepsLabels).toBeUndefined();
    expect(stepsLabel(false, 'en')).toBe('Show steps');
    expect(stepsLabel(true, 'ko')).toBe('풀이 숨기기');
  });

  it('gives no hint for note lines or without known names', () => {
    const result: LineResultJson = { status: 'error', message: 'm', undefinedNames: ['sinx'] };
    expect(show(result, { text: 'sinx', knownNames: known, lineKind: 'note' }).hint).toBeNull();
    expect(show(result, { text: 'sinx' }).hint).toBeNull();
  });
});

describe('pending notes', () => {
  const results = [
    { id: 'a', status: 'pending' },
    { id: 'b', status: 'value' },
    { id: 'c', status: 'pending' },
  ];

  it('tells only the first pending line that the engine is loading', () => {
    for (const state of ['idle', 'loading'] as const) {
      const notes = pendingNotes(results, state, 'en');
      expect(notes.get('a')).toBe('Loading the symbolic engine, first time only…');
      expect(notes.get('c')).toBeNull();
      expect(notes.has('b')).toBe(false);
    }
  });

  it('shows Calculating on every pending line once the engine is ready', () => {
    const notes = pendingNotes(results, 'ready', 'ko');
    expect(notes.get('a')).toBe('계산 중…');
    expect(notes.get('c')).toBe('계산 중…');
  });
});

describe('curve ranges', () => {
  it.each([
    [0, '0'],
    [Math.PI, 'π'],
    [-Math.PI, '\u2212π'],
    [2 * Math.PI, '2π'],
    [Math.PI / 2, 'π/2'],
    [(-3 * Math.PI) / 4, '\u22123π/4'],
    [(5 * Math.PI) / 6, '5π/6'],
    [(4 * Math.PI) / 3, '4π/3'],
    [1, null],
    [Math.PI + 1e-6, null],
  ])('%f as a multiple of π is %s', (x, text) => {
    expect(piMultiple(x)).toBe(text);
  });

  it('writes parametric and polar ranges', () => {
    expect(curveRangeText({ kind: 'parametric', tmin: 0, tmax: 2 * Math.PI }, 'rad', fakeCore)).toBe('0 ≤ t ≤ 2π');
    expect(curveRangeText({ kind: 'polar', tmin: -Math.PI, tmax: 12.5 }, 'rad', fakeCore)).toBe('\u2212π ≤ θ ≤ 12.5');
    expect(curveRangeText({ kind: 'polar', tmin: -1.2345678, tmax: 360 }, 'deg', fakeCore)).toBe(
      '\u22121.23457 ≤ θ ≤ 360',
    );
    expect(curveRangeText({ kind: 'parametric', tmin: 0, tmax: Math.PI }, 'deg', fakeCore)).toBe('0 ≤ t ≤ 3.14159');
    expect(curveRangeText({ kind: 'curve', tmin: 0, tmax: 1 }, 'rad', fakeCore)).toBeNull();
  });
});

describe('steps control', () => {
  it.each([
    ['symbolic', 'integrate', true],
    ['value', 'integrate', true],
    ['solved', 'solve', true],
    ['function', 'diff', true],
    ['error', 'diff', false],
    ['pending', 'solve', false],
    ['empty', 'solve', false],
    ['symbolic', 'factor', false],
    ['value', null, false],
  ] as const)('%s result of %s shows steps: %s', (status, op, shows) => {
    expect(showsSteps({ status }, op)).toBe(shows);
  });
});

describe('did-you-mean hints', () => {
  const known = knownNameList(['sin', 'cos', 'tan', 'sinh', 'asin', 'floor', 'gcd', 'e', 'max', 'min']);

  it('keeps only names longer than one character and adds the usual aliases', () => {
    expect(known).not.toContain('e');
    expect(known).toEqual(expect.arrayContaining(['sqrt', 'cbrt', 'log', 'ln', 'exp', 'abs']));
  });

  it.each([
    ['sinx', ['x'], 'Did you mean sin(x)?', 'sin(x)'],
    ['sinθ + 1', ['sinθ'], 'Did you mean sin(θ) + 1?', 'sin(θ) + 1'],
    ['ln2', ['ln2'], 'Did you mean ln(2)?', 'ln(2)'],
    ['sinhx', ['sinhx'], 'Did you mean sinh(x)?', 'sinh(x)'],
    ['sqr(2)', ['sqr'], 'Did you mean sqrt(2)?', 'sqrt(2)'],
    ['SIN(2)', ['SIN'], 'Did you mean sin(2)?', 'sin(2)'],
    ['flor(2.5) + flor(1)', ['flor'], 'Did you mean floor(2.5) + flor(1)?', 'floor(2.5) + flor(1)'],
    ['flooor(2)', ['flooor'], 'Did you mean floor(2)?', 'floor(2)'],
  ])('%s', (text, names, hint, fixed) => {
    // Names not in the text (x in "sinx") cannot be fixed and are passed over.
    const undefinedNames = names[0] === 'x' ? ['sinx', 'x'] : names;
    expect(hintFor(text, { status: 'error', message: 'not defined', undefinedNames }, 'en', known)).toEqual({
      text: hint,
      fixed,
    });
  });

  it.each([
    ['sn(2)', ['sn']],
    ['qqq(2)', ['qqq']],
    ['zzzz', ['zzzz']],
    ['2sinx', ['sinx']],
  ])('offers nothing for %s', (text, undefinedNames) => {
    expect(hintFor(text, { status: 'error', message: 'm', undefinedNames }, 'en', known)).toBeNull();
  });

  it('hints at unfinished lines and percent signs', () => {
    expect(hintFor('2 +', { status: 'error', message: 'The line Ends too early' }, 'en', known)).toEqual({
      text: 'This line stops before it is finished: something is missing after the last sign or bracket.',
    });
    expect(hintFor('5 % 2', { status: 'error', message: 'Unexpected "%"' }, 'ko', known)?.text).toBe(
      '나머지는 mod(a, b)로 쓰고, 백분율은 100으로 나누세요.',
    );
  });

  it('only looks at math lines with an error or an equation', () => {
    const error = { status: 'error', message: 'x', undefinedNames: ['sinx'] };
    expect(hintFor('y = sinx', { status: 'equation', undefinedNames: ['sinx'] }, 'en', known)?.fixed).toBe(
      'y = sin(x)',
    );
    expect(hintFor('sinx', error, 'en', known, 'note')).toBeNull();
    expect(hintFor('sinx', error, 'en', known, 'table')).toBeNull();
    expect(hintFor('   ', error, 'en', known)).toBeNull();
    expect(hintFor('sinx', { status: 'value', undefinedNames: ['sinx'] }, 'en', known)).toBeNull();
  });
});

describe('edges of presentation', () => {
  it('names a polygon in general when the vertex count is unknown, in both languages', () => {
    const area = { status: 'value', text: 'polygon, area 6' } as const;
    expect(plainText(show(area, { text: 'T', lang: 'ko' }).main)).toBe('다각형, 넓이 6');
    expect(plainText(show({ ...area, vertices: 2 }, { text: 'T' }).main)).toBe('Polygon, area 6');
  });

  it.each([
    [1e7, null],
    [Number.NaN, null],
    [Infinity, null],
    [1000 * Math.PI, '1000π'],
    [-0, '0'],
  ])('bound %f as a multiple of π is %s', (x, text) => {
    expect(piMultiple(x)).toBe(text);
  });

  it('gives no range for a graphable without numeric bounds', () => {
    expect(curveRangeText({ kind: 'polar', tmin: '0', tmax: 1 }, 'rad', fakeCore)).toBeNull();
    expect(curveRangeText({ kind: 'parametric' }, 'rad', fakeCore)).toBeNull();
    expect(curveRangeText(undefined, 'rad', fakeCore)).toBeNull();
  });

  it('writes E notation everywhere a value text appears', () => {
    const note = show({ status: 'value', text: '2.5e-7' }, { core: { ...fakeCore, exactForm: () => '1/4000000' } });
    expect(note.main).toEqual({ kind: 'math', text: '1/4000000' });
    expect(noteTexts(note)).toEqual(['= 2.5 × 10^\u22127']);
    const matrix = show({ status: 'value', text: '[[1e+20, 2]]' }, { format: 'decimal' });
    expect(matrix.main?.kind === 'matrix' && plainText(matrix.main.rows[0]?.[0] ?? null)).toBe('1 × 10^20');
    expect(plainText(show({ status: 'value', text: '3e+15 - 2i' }, { format: 'decimal' }).main)).toBe(
      '3 × 10^15 \u2212 2i',
    );
    expect(plainText(show({ status: 'value', text: 'segment, length 1.2e+16' }).main)).toBe(
      'Segment, length 1.2 × 10^16',
    );
    const core: CoreText = { ...fakeCore, numberText: (x) => (x > 1e6 ? '1e+7' : String(x)) };
    const range = curveRangeText({ kind: 'parametric', tmin: 0, tmax: 1e7 }, 'deg', core);
    expect(plainText(show({ status: 'curve', curve: 'parametric' }, { curveRange: range }).main)).toBe(
      'Parametric curve, 0 ≤ t ≤ 1 × 10^7',
    );
  });

  it('copes with result records that miss their fields', () => {
    for (const status of ['value', 'symbolic', 'solved', 'function', 'equation', 'error', 'curve'] as const) {
      expect(() => show({ status }, { text: 'x' })).not.toThrow();
    }
    expect(present(null, { text: 'x', format: 'exact', lang: 'en', core: fakeCore }).hidden).toBe(true);
  });
});
