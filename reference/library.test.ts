// The whole formula library and every example of the function reference, run through the
// core's worksheet engine with the symbolic adapter behind it.
import { existsSync } from 'node:fs';
import { resolve } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { createNodeCore, wasmDir } from '../engine/core-node';
import type { Core } from '../engine/core';
import { engineText } from '../engine/text';
import { Worksheet, worksheetModule, type LineResult } from '../engine/worksheet';
import { createSymbolicEngine, type SymbolicEngine, type SymbolicModule } from '../symbolic/engine';
import { FORMULAS, type Formula } from './formula-library';
import { formulaLines, ownNames } from './formula-logic';
import { REFERENCE } from './function-reference';
import { LESSONS } from './lessons';
import { liveResult } from './live-result';
import { nativeSymbolicAvailable, settled, startNativeSymbolic, type NativeSymbolicRunner } from './native-symbolic';

const built = existsSync(resolve(wasmDir, 'vellumo-core.wasm'));
const python = nativeSymbolicAvailable();

let core: Core;
let runner: NativeSymbolicRunner;
let engine: SymbolicEngine;

/** Every line's result after the symbolic answers are in, in a fresh worksheet. */
async function evaluate(
  lines: readonly string[],
  settings = { angle: 'rad' as const, complex: false },
): Promise<(LineResult | null)[]> {
  const ws = new Worksheet(worksheetModule(core.module), settings);
  const detach = engine.attach(ws.raw, () => {});
  try {
    ws.sync(lines.map((source, i) => ({ id: String(i), source })));
    engine.pump();
    await settled(() => engine.pending());
    return lines.map((_, i) => ws.result(String(i)));
  } finally {
    detach();
    ws.release();
  }
}

// What each formula gives with its default inputs; numbers are worked out here, apart from the engine.
const DEFAULTS: Record<string, number | string> = {
  quadratic: 'x = 2, x = 3',
  discriminant: 2 ** 2 - 4 * 1 * -3,
  slope: (8 - 2) / (4 - 1),
  'arith-term': 3 + 9 * 4,
  'arith-sum': (10 * (6 + 9 * 4)) / 2,
  'geo-term': 2 * 3 ** 4,
  'geo-sum': (2 * (1 - 3 ** 5)) / (1 - 3),
  compound: 1000 * (1 + 0.05 / 12) ** 120,
  distance: 5,
  midpoint: '(1, 3)',
  pythagoras: 5,
  'circle-area': 9 * Math.PI,
  circumference: 6 * Math.PI,
  sector: (16 * Math.PI) / 6,
  triangle: 12,
  heron: Math.sqrt(9 * 4 * 3 * 2),
  trapezoid: 20,
  sphere: 36 * Math.PI,
  'sphere-area': 36 * Math.PI,
  cylinder: 20 * Math.PI,
  cone: (20 * Math.PI) / 3,
  cosines: Math.sqrt(25 + 49 - 70 * Math.cos(Math.PI / 3)),
  sines: (8 * Math.sin(Math.PI / 4)) / Math.sin(Math.PI / 3),
  'sas-area': (35 * Math.sin(Math.PI / 6)) / 2,
  'deg-rad': Math.PI / 3,
  rate: (9 - 1) / 2,
  tangent: 'graph',
  area: 9,
  mean: 5,
  z: 1.5,
  normal: 0.682689492137086,
  binomial: 120 / 1024,
  combinations: 120,
  velocity: 14,
  displacement: 32,
  force: 19.6,
  kinetic: 9,
  potential: 196,
  momentum: 6,
  ohm: 10,
  power: 440,
  density: 2.5,
  wave: 343.2,
  gravity: (6.674e-11 * 5.97e24 * 70) / 6.37e6 ** 2,
  pendulum: 2 * Math.PI * Math.sqrt(1 / 9.8),
};

function expectShown(formula: Formula, result: LineResult | null | undefined) {
  const want = DEFAULTS[formula.id];
  expect(want, `${formula.id} has an expected value`).toBeDefined();
  if (want === 'graph') {
    expect(['equation', 'curve', 'function']).toContain(result?.status);
  } else if (typeof want === 'number') {
    expect(result?.status, JSON.stringify(result)).toBe('value');
    const got = Number(result?.text);
    expect(Number.isFinite(got)).toBe(true);
    expect(Math.abs(got - want)).toBeLessThanOrEqual(1e-9 * Math.max(1, Math.abs(want)));
  } else {
    expect(['value', 'solved']).toContain(result?.status);
    expect(result?.text).toBe(want);
  }
}

const ready = built && python;
if (ready) {
  beforeAll(async () => {
    core = await createNodeCore();
    runner = startNativeSymbolic();
    engine = createSymbolicEngine(core.module as SymbolicModule, { runtime: runner });
  });
  afterAll(() => runner?.stop());
}

describe.skipIf(!ready)('the formula library in the engine', () => {
  it.each(FORMULAS.map((f) => [f.id, f] as const))(
    '%s gives its answer from the defaults, shown in both languages',
    async (_id, formula) => {
      const results = await evaluate(formulaLines(formula, {}));
      results.slice(0, -1).forEach((r, i) => expect(r?.status, `input ${formula.inputs[i]!.name}`).not.toBe('error'));
      expectShown(formula, results.at(-1));
      const text = engineText(core.module);
      for (const lang of ['en', 'ko'] as const) {
        for (const format of ['exact', 'decimal'] as const) {
          const shown = liveResult(formula, results, format, text, lang);
          expect(['value', 'math', 'graph'], `${lang} ${format}: ${JSON.stringify(shown)}`).toContain(shown.kind);
          if (shown.kind === 'value' && format === 'decimal') expect(shown.exact).toBeNull();
        }
      }
    },
  );

  it.each(FORMULAS.map((f) => [f.id, f] as const))(
    '%s inserted beside names it uses gives the same answer',
    async (_id, formula) => {
      // Every own name is taken already, and so is the first new name of the first one.
      const own = ownNames(formula);
      const before = [...own.map((name, i) => `let ${name} = ${i + 101}`), `let ${own[0]}_2 = 7`];
      const taken = new Set([...own, `${own[0]}_2`]);
      const inserted = formulaLines(formula, {}, taken);
      const results = await evaluate([...before, ...inserted]);
      results.slice(0, before.length).forEach((r, i) => {
        expect(r?.status, before[i]).toBe('value');
        expect(r?.text, before[i]).toBe(i < own.length ? String(i + 101) : '7');
      });
      expectShown(formula, results.at(-1));
      expect(inserted.some((line) => line.includes(`${own[0]}_3`))).toBe(true);
    },
  );

  // The typeset formula says what the result line computes: its right-hand side, read by the
  // calculator with the default inputs, gives the same answer. Names the formula uses but the
  // result line spells out are defined here; a probability and a curve have no value to compare.
  const DISPLAY_SETUP: Record<string, readonly string[]> = {
    heron: ['let s = (a + b + c)/2'],
    gravity: ['let G = 6.674e-11'],
  };
  const DISPLAY_VALUE: Record<string, number> = { quadratic: 3 };
  const shownFormulas = FORMULAS.filter((f) => f.id !== 'normal' && f.id !== 'tangent');
  it.each(shownFormulas.map((f) => [f.id, f] as const))('%s shows the formula it computes', async (id, formula) => {
    const rhs = formula.formula.slice(formula.formula.lastIndexOf('=') + 1).trim();
    const inputs = formulaLines(formula, {}).slice(0, -1);
    const results = await evaluate([...inputs, ...(DISPLAY_SETUP[id] ?? []), rhs]);
    const want = DISPLAY_VALUE[id] ?? DEFAULTS[id];
    const got = results.at(-1);
    expect(got?.status, `${rhs}: ${JSON.stringify(got)}`).toBe('value');
    if (typeof want === 'number')
      expect(Math.abs(Number(got?.text) - want)).toBeLessThanOrEqual(1e-9 * Math.max(1, Math.abs(want)));
    else expect(got?.text).toBe(want);
  });

  it('reports a name that an input cannot use against that input', async () => {
    const discriminant = FORMULAS.find((f) => f.id === 'discriminant')!;
    const results = await evaluate(formulaLines(discriminant, { 0: 'q' }));
    expect(liveResult(discriminant, results, 'exact', engineText(core.module), 'en')).toEqual({
      kind: 'error',
      text: 'a: q is not defined',
    });
  });

  it('shows the cone exactly with its decimal beside, and a unit after a value', async () => {
    const text = engineText(core.module);
    const cone = FORMULAS.find((f) => f.id === 'cone')!;
    const coneResults = await evaluate(formulaLines(cone, { 0: '3', 1: ' 4 ' }));
    expect(liveResult(cone, coneResults, 'exact', text, 'en')).toEqual({
      kind: 'value',
      text: '37.6991118431',
      exact: '12pi',
      unit: null,
    });
    expect(liveResult(cone, coneResults, 'decimal', text, 'en')).toEqual({
      kind: 'value',
      text: '37.6991118431',
      exact: null,
      unit: null,
    });
    const gravity = FORMULAS.find((f) => f.id === 'gravity')!;
    const shown = liveResult(gravity, await evaluate(formulaLines(gravity, {})), 'exact', text, 'en');
    expect(shown).toMatchObject({ kind: 'value', unit: 'N' });
  });
});

// Lines that use each item of the function reference as its note describes. The walk fails
// when an item has no examples here, so a new item cannot go in untried.
const SETUP = [
  'let f(x) = x^2 + 1',
  'let A = (0, 0)',
  'let B = (4, 0)',
  'let C = (1, 3)',
  'let O = (0, 0)',
  'let P = (2, 5)',
  'let xs = [1, 2, 3, 4, 5]',
  'let ys = [2.1, 3.9, 6.2, 7.8, 10.1]',
];
const EXAMPLES: Record<string, readonly string[]> = {
  "f'(x)  f''(x)  diff(f, x)": ["f'(x)", "f''(x)", 'diff(x^2 + 1, x)', 'diff(x^4, x, 3)'],
  'integrate(f, x)  integrate(f, x, a, b)': ['integrate(x^2, x)', 'integrate(x^2, x, 0, 3)'],
  'limit(f, x, a)  limit(f, x, inf)': ['limit(sin(x)/x, x, 0)', 'limit(1/x, x, inf)'],
  'taylor(f, x, a, n)': ['taylor(e^x, x, 0, 4)'],
  'factor(…)  expand(…)': ['factor(x^2 - 5x + 6)', 'expand((x - 2)(x - 3))'],
  'simplify(…)  apart(…)': ['simplify(sin(x)^2 + cos(x)^2)', 'apart(1/(x^2 - 1))'],
  'x^2 - 5x + 6 = 0': ['x^2 - 5x + 6 = 0'],
  'solve(x + y = 3, x - y = 1)': ['solve(x + y = 3, x - y = 1)', 'solve(x^2 > 4)'],
  'eigenvals(A)': ['eigenvals([[2, 0], [0, 3]])'],
  'y = x^2 - 1  x = y^2': ['y = x^2 - 1', 'x = y^2'],
  'x^2 + y^2 = 9': ['x^2 + y^2 = 9'],
  'y < sin(x)  x^2 + y^2 <= 4': ['y < sin(x)', 'x^2 + y^2 <= 4'],
  '(cos(t), sin(t))': ['(cos(t), sin(t))'],
  'r = 1 + cos(θ)': ['r = 1 + cos(θ)', 'r = 1 + cos(theta)'],
  'y = x^2 {x > 0}': ['y = x^2 {x > 0}', '(cos(t), sin(t)) {0 <= t <= 1}'],
  'let P = (2, 3)': ['let Q = (2, 3)'],
  'let a = 2': ['let a = 2', 'y = a x'],
  'segment(A, B)  line(A, B)  ray(A, B)': ['segment(A, B)', 'line(A, B)', 'ray(A, B)'],
  'circle(O, r)  circle(O, A)  circle(A, B, C)': ['circle(O, 2)', 'circle(O, C)', 'circle(A, B, C)'],
  'polygon(A, B, C, …)': ['polygon(A, B, C)', 'polygon(A, B, C, (0, 3))'],
  'midpoint  foot(P, l)  intersect(a, b, k)': [
    'midpoint(A, B)',
    'foot(P, line(A, B))',
    'intersect(circle(O, 5), line(A, B), 1)',
  ],
  'perpendicular(l, P)  parallel(l, P)': ['perpendicular(line(A, B), P)', 'parallel(line(A, B), P)'],
  'perpbisector(A, B)  bisector(A, B, C)  tangent(c, P, k)': [
    'perpbisector(A, B)',
    'bisector(A, B, C)',
    'tangent(circle(O, 2), P, 1)',
  ],
  'angle(A, B, C)  distance  length  area  perimeter': [
    'angle(A, B, C)',
    'distance(A, B)',
    'length(segment(A, B))',
    'area(polygon(A, B, C))',
    'perimeter(polygon(A, B, C))',
  ],
  'rotate(P, O, θ)  reflect(P, l)  A + B  2A': ['rotate(P, O, pi/2)', 'reflect(P, line(A, B))', 'A + B', '2B'],
  'mean  median  sum  count  quantile(xs, p)': [
    'mean([3, 1, 4])',
    'median([3, 1, 4])',
    'sum([3, 1, 4])',
    'count([3, 1, 4])',
    'quantile(xs, 0.25)',
  ],
  'stdev  var': ['stdev(xs)', 'var(xs)'],
  'pstdev  pvar': ['pstdev(xs)', 'pvar(xs)'],
  'points(xs, ys)  corr(xs, ys)': ['points(xs, ys)', 'corr(xs, ys)'],
  'linreg  quadreg  polyreg(xs, ys, n)': [
    'linreg(xs, ys)',
    'quadreg(xs, ys)',
    'polyreg(xs, ys, 3)',
    'let g = linreg(xs, ys)',
    'g(10)',
  ],
  'expreg  logreg  powreg': ['expreg(xs, ys)', 'logreg(xs, ys)', 'powreg(xs, ys)'],
  'normalpdf  normalcdf(a, b, μ, σ)  invnorm(p, μ, σ)': [
    'normalpdf(0)',
    'normalcdf(60, 80, 70, 10)',
    'invnorm(0.975, 0, 1)',
    'normalcdf(-1, 1)',
  ],
  'binompdf(n, p, k)  binomcdf  poissonpdf(λ, k)  poissoncdf': [
    'binompdf(10, 0.5, 3)',
    'binomcdf(10, 0.5, 3)',
    'poissonpdf(2, 3)',
    'poissoncdf(2, 3)',
  ],
  'tpdf(x, ν)  tcdf(a, b, ν)  chisqpdf(x, k)  chisqcdf(a, b, k)': [
    'tpdf(0.5, 4)',
    'tcdf(-1, 1, 4)',
    'chisqpdf(2, 3)',
    'chisqcdf(0, 2, 3)',
  ],
  'y ≤ normalpdf(x) {-1 ≤ x ≤ 1}': ['y ≤ normalpdf(x) {-1 ≤ x ≤ 1}'],
  'seq(n^2, n, 1, 10)': ['seq(n^2, n, 1, 10)', 'seq(n^2, n, 1, 10, 2)'],
  'iterate(f, x0, n)': ['iterate(cos, 1, 5)'],
  'cobweb(f, x0, n)': ['cobweb(cos, 1, 5)'],
  'slopefield(x - y)  slopefield(x - y, (0, 1))': ['slopefield(x - y)', 'slopefield(x - y, (0, 1))'],
  'vectorfield(-y, x)': ['vectorfield(-y, x)', 'vectorfield(-y, x, (1, 0))'],
  'let a = 2, then ▶': ['let a = 2'],
  'z = x^2 - y^2  let h(x, y) = …': ['z = x^2 - y^2', 'let h(x, y) = x y'],
  'let g(z) = (z^2 - 1)/(z^2 + 1)': ['let g(z) = (z^2 - 1)/(z^2 + 1)'],
  'const g = 9.81': ['const g = 9.81'],
  'let f(x) = x^2 + 1': ['f(3)'],
  'sqrt(x)  cbrt(x)  root(x, n)': ['sqrt(2)', 'cbrt(27)', 'root(16, 4)'],
  'ln(x)  log(x)  log_2(x)': ['ln(e)', 'log(100)', 'log_2(8)'],
  'abs(x)  |x|  x!': ['abs(-3)', '|-3|', '5!'],
  'floor  ceil  round  min  max': ['floor(2.7)', 'ceil(2.1)', 'round(2.5)', 'min(3, 1, 2)', 'max(3, 1, 2)'],
  'sin  cos  tan  sec  csc  cot': ['sin(1)', 'cos(1)', 'tan(1)', 'sec(1)', 'csc(1)', 'cot(1)'],
  'arcsin  arccos  arctan': ['arcsin(0.5)', 'arccos(0.5)', 'arctan(1)'],
  'sinh  cosh  tanh': ['sinh(1)', 'cosh(1)', 'tanh(1)'],
  '3 + 4i': [],
  're  im  arg  conj  |z|': [],
  'gcd  lcm  mod(a, b)': ['gcd(12, 18)', 'lcm(4, 6)', 'mod(-7, 3)'],
  'isprime(n)  primefactors(n)  divisors(n)': ['isprime(97)', 'primefactors(360)', 'divisors(28)'],
  'nCr(n, r)  nPr(n, r)': ['nCr(10, 3)', 'nPr(10, 3)'],
  '0b1010  0o17  0xff': ['0b1010', '0o17', '0xff'],
  'bin(n)  oct(n)  hex(n)  base(n, b)  dec(n)': ['bin(10)', 'oct(15)', 'hex(255)', 'base(255, 16)', 'dec(0xff)'],
  '[[1, 2], [3, 4]]': ['[[1, 2], [3, 4]]'],
  'det  inv  rank  rref  trace': [
    'det([[1, 2], [3, 4]])',
    'inv([[1, 2], [3, 4]])',
    'rank([[1, 2], [2, 4]])',
    'rref([[1, 2], [3, 4]])',
    'trace([[1, 2], [3, 4]])',
  ],
  'A^T  A^-1  A^2  A * v': ['let M = [[1, 2], [3, 4]]', 'M^T', 'M^-1', 'M^2', 'M * [1, 1]'],
  'dot  cross  norm  identity(n)': [
    'dot([1, 2, 3], [4, 5, 6])',
    'cross([1, 0, 0], [0, 1, 0])',
    'norm([3, 4])',
    'identity(3)',
  ],
};
// Complex numbers only work with the Complex setting on, as the note says.
const COMPLEX_EXAMPLES: Record<string, readonly string[]> = {
  '3 + 4i': ['3 + 4i'],
  're  im  arg  conj  |z|': ['let w = 3 + 4i', 're(w)', 'im(w)', 'arg(w)', 'conj(w)', '|w|'],
};

describe.skipIf(!ready)('the function reference in the engine', () => {
  const items = REFERENCE.flatMap((group) => group.items.map((item) => [group.title.en, item.syntax] as const));
  it.each(items)('%s: %s works as its note says', async (_group, syntax) => {
    const lines = EXAMPLES[syntax];
    expect(lines, `examples for ${syntax}`).toBeDefined();
    const complex = COMPLEX_EXAMPLES[syntax];
    const tries = complex ? [{ lines: complex, complex: true }] : [{ lines: lines!, complex: false }];
    for (const run of tries) {
      const all = [...SETUP, ...run.lines];
      const results = await evaluate(all, { angle: 'rad', complex: run.complex });
      results.forEach((r, i) => {
        expect(r, all[i]).not.toBeNull();
        expect(['error', 'pending', 'empty'], `${all[i]}: ${JSON.stringify(r)}`).not.toContain(r!.status);
      });
    }
  });
});

describe.skipIf(!ready)('the tutorial examples in the engine', () => {
  const steps = LESSONS.en.flatMap((lesson) =>
    lesson.steps.flatMap((step, i) => (step.lines ? [[`${lesson.id} ${i + 1}`, step.lines] as const] : [])),
  );
  it.each(steps)('%s: each example line answers as "Try it" adds them', async (_step, lines) => {
    const results = await evaluate(lines);
    results.forEach((r, i) => {
      expect(r, lines[i]).not.toBeNull();
      expect(['error', 'pending', 'empty'], `${lines[i]}: ${JSON.stringify(r)}`).not.toContain(r!.status);
    });
  });
});
