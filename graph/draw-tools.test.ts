import { describe, expect, it } from 'vitest';
import {
  bezierText,
  coordinateLiterals,
  crossingMarkers,
  intersectForms,
  literalCoordinate,
  namedPoints,
  replaceLiteral,
  segmentCrossings,
  shapeForm,
  shapeKnobs,
  shiftLiterals,
  snapPoint,
  type Anchor,
  type Form,
  type XY,
} from './draw-tools';
import { toScreenX, toScreenY, type Viewport } from './viewport';

const VIEW: Viewport = { cx: 0, cy: 0, scale: 40, width: 800, height: 600 };
const px = (p: XY) => ({ x: toScreenX(VIEW, p.x), y: toScreenY(VIEW, p.y) });

describe('coordinate literals', () => {
  it.each([
    [
      'polygon((0, 0), (4, 0), (0, 3))',
      [
        [0, 0],
        [4, 0],
        [0, 3],
      ],
    ],
    ['segment(A, (2,1))', [[2, 1]]],
    [
      'bezier(( -1.5 , \u22122 ), (1e2, 2.5e-1))',
      [
        [-1.5, -2],
        [100, 0.25],
      ],
    ],
    ['circle((1., 2), 3)', []],
    ['f((1, 2, 3))', []],
    ['(a, 1)', []],
  ])('%s', (source, expected) => {
    expect(coordinateLiterals(source).map((l) => [l.x, l.y])).toEqual(expected);
  });

  it('records offsets that cover the brackets', () => {
    const source = 'segment(A, (2, \u22121))';
    const [lit] = coordinateLiterals(source);
    expect(source.slice(lit!.start, lit!.end)).toBe('(2, \u22121)');
  });

  it.each([
    [3, '3'],
    [2.9999999999, '3'],
    [-0.00001, '0'],
    [-0, '0'],
    [1.23456, '1.2346'],
    [0.1 + 0.2, '0.3'],
    [-2.5, '-2.5'],
  ])('literalCoordinate(%s) = %s', (v, text) => expect(literalCoordinate(v)).toBe(text));

  it.each([
    ['polygon((0, 0), (4, 0), (0, 3))', 1, 5, -1, 'polygon((0, 0), (5, -1), (0, 3))'],
    ['polygon((0, 0), (4, 0))', 2, 5, -1, 'polygon((0, 0), (4, 0))'],
    ['segment(A, (\u22122 ,1))', 0, 0.5, 1, 'segment(A, (0.5, 1))'],
  ])('replaceLiteral(%s, %i)', (source, k, x, y, out) => expect(replaceLiteral(source, k, x, y)).toBe(out));

  it.each([
    ['polygon((0, 0), (4, 0), (0, 3))', 0.5, 0, 'polygon((0.5, 0), (4.5, 0), (0.5, 3))'],
    ['segment(A, (2, 1))', -0.25, 0.1, 'segment(A, (1.75, 1.1))'],
    ['circle(A, 2)', 1, 1, 'circle(A, 2)'],
  ])('shiftLiterals(%s)', (source, dx, dy, out) => expect(shiftLiterals(source, dx, dy)).toBe(out));
});

describe('named points of a shape line', () => {
  const all = new Set(['A', 'B', 'C', 'P_1', 'T']);
  it.each([
    ['polygon(A, B, C)', ['A', 'B', 'C']],
    ['let T = polygon(A, B, T, A)', ['A', 'B']],
    ['segment(P_{1}, B)', ['P_1', 'B']],
    ['segment(Ab, p.B, C(1), D, f(A))', ['A']],
    ['const S = segment(A, (2, 1))', ['A']],
  ])('%s', (source, names) => expect(namedPoints(source, all)).toEqual(names));

  it('marks Bézier control points and joins them to their anchors', () => {
    const knobs = shapeKnobs('bezier((0, 0), (1, 1), (2, 1), (3, 0))', new Map());
    expect(knobs.map((k) => [k.control, k.anchor])).toEqual([
      [false, undefined],
      [true, 0],
      [true, 3],
      [false, undefined],
    ]);
    const named = shapeKnobs('segment(A, (2, 1))', new Map([['A', { x: 1, y: 1 }]]));
    expect(named.map((k) => [k.kind, k.name, k.x, k.y])).toEqual([
      ['literal', undefined, 2, 1],
      ['named', 'A', 1, 1],
    ]);
  });
});

describe('pen text', () => {
  const p0: Anchor = { x: 0, y: 0 };
  const p1: Anchor = { x: 1, y: 2 };
  const p2: Anchor = { x: 3, y: -1 };
  it.each([
    [[p0], false, null],
    [[p0, p1, p2], false, 'bezier((0, 0), (0, 0), (1, 2), (1, 2), (1, 2), (3, -1), (3, -1))'],
    [[p0, p1, p2], true, 'bezier((0, 0), (0, 0), (1, 2), (1, 2), (1, 2), (3, -1), (3, -1), (3, -1), (0, 0), (0, 0))'],
    [
      [
        { x: 0, y: 0, out: { x: 1, y: 0.004 } },
        { x: 2, y: 0, out: { x: 0, y: 1 } },
      ],
      false,
      'bezier((0, 0), (1, 0), (2, -1), (2, 0))',
    ],
    [[{ x: 0.333333, y: -0.001 }, p1], false, 'bezier((0.33, 0), (0.33, 0), (1, 2), (1, 2))'],
  ])('%j closed=%s', (anchors, closed, text) => expect(bezierText(anchors as Anchor[], closed as boolean)).toBe(text));
});

describe('crossings', () => {
  it('finds crossings of pixel segments once each and honours the limit', () => {
    const A = [0, 0, 100, 100];
    const B = [0, 100, 100, 0, 0, 50, 100, 50];
    expect(segmentCrossings(A, B)).toEqual([{ x: 50, y: 50 }]);
    const zig: number[] = [];
    for (let i = 0; i < 200; i++) zig.push(i * 10, 0, i * 10 + 10, i % 2 ? -10 : 10);
    expect(segmentCrossings([0, 0, 2000, 0], zig, 30)).toHaveLength(30);
  });

  const line = (a: XY, b: XY): Form => ({ kind: 'line', a, b });
  it.each<[string, Form, Form, XY, XY | null]>([
    [
      'two lines',
      line({ x: 0, y: 0 }, { x: 1, y: 1 }),
      line({ x: 0, y: 2 }, { x: 2, y: 0 }),
      { x: 1, y: 1 },
      { x: 1, y: 1 },
    ],
    [
      'parallel lines',
      line({ x: 0, y: 0 }, { x: 1, y: 1 }),
      line({ x: 0, y: 1 }, { x: 1, y: 2 }),
      { x: 0, y: 0 },
      null,
    ],
    [
      'line through the centre, nearer side',
      { kind: 'circle', c: { x: 0, y: 0 }, r: 2 },
      line({ x: -5, y: 0 }, { x: 5, y: 0 }),
      { x: -1.9, y: 0.1 },
      { x: -2, y: 0 },
    ],
    [
      'circles',
      { kind: 'circle', c: { x: 0, y: 0 }, r: 1 },
      { kind: 'circle', c: { x: 1, y: 0 }, r: 1 },
      { x: 0.5, y: -1 },
      { x: 0.5, y: -Math.sqrt(3) / 2 },
    ],
    [
      'function and line',
      { kind: 'fn', f: (x) => x * x },
      line({ x: 0, y: 1 }, { x: 1, y: 1 }),
      { x: 1.01, y: 1 },
      { x: 1, y: 1 },
    ],
    [
      'function and vertical line',
      line({ x: 2, y: 0 }, { x: 2, y: 5 }),
      { kind: 'fn', f: (x) => x * x },
      { x: 2, y: 4 },
      { x: 2, y: 4 },
    ],
    [
      'function and circle',
      { kind: 'fn', f: (x) => x },
      { kind: 'circle', c: { x: 0, y: 0 }, r: 1 },
      { x: 0.7, y: 0.7 },
      null,
    ],
  ])('%s', (_, F, G, near, expected) => {
    const p = intersectForms(F, G, near, 0.1);
    if (expected === null) expect(p).toBeNull();
    else {
      expect(p!.x).toBeCloseTo(expected.x, 9);
      expect(p!.y).toBeCloseTo(expected.y, 9);
    }
  });

  it('takes the polygon edge nearest to the point', () => {
    const square = [
      { x: 0, y: 0 },
      { x: 4, y: 0 },
      { x: 4, y: 4 },
      { x: 0, y: 4 },
    ];
    expect(shapeForm('polygon', square, { x: 3.9, y: 2 })).toEqual({
      kind: 'line',
      a: { x: 4, y: 0 },
      b: { x: 4, y: 4 },
    });
    const ring = Array.from({ length: 257 }, (_, k) => ({
      x: 1 + 2 * Math.cos((2 * Math.PI * k) / 256),
      y: 2 * Math.sin((2 * Math.PI * k) / 256),
    }));
    const circle = shapeForm('circle', ring, { x: 0, y: 0 }) as Extract<Form, { kind: 'circle' }>;
    expect(circle.c.x).toBeCloseTo(1, 12);
    expect(circle.r).toBeCloseTo(2, 12);
  });

  function polyline(f: (x: number) => number, from: number, to: number, n = 400): Float64Array {
    const out: number[] = [];
    for (let i = 0; i <= n; i++) {
      const x = from + ((to - from) * i) / n;
      const p = px({ x, y: f(x) });
      out.push(p.x, p.y);
    }
    return Float64Array.from(out);
  }

  it('gives exact crossings of a selected curve, cleaned, away from drawn points', () => {
    const parabola = (x: number) => x * x - 2;
    const scene = {
      curves: [
        { id: 'a', lines: [polyline(parabola, -10, 10)], segs: new Float64Array() },
        { id: 'b', lines: [polyline((x) => x, -10, 10)], segs: new Float64Array() },
        { id: 'c:marks', lines: [], segs: Float64Array.from([0, 0, 1, 1]) },
      ],
    } as never;
    const fns: Record<string, (x: number) => number> = { a: parabola, b: (x) => x };
    const markers = crossingMarkers({
      scene,
      view: VIEW,
      selected: 'a',
      explicitFn: (id) => fns[id] ?? null,
      shapeOf: () => null,
      avoid: [{ x: -1, y: -1 }],
    });
    expect(markers).toEqual([{ x: 2, y: 2 }]);
  });

  it('keeps at most 80 markers', () => {
    const wave = (x: number) => Math.sin(8 * x);
    const scene = {
      curves: [
        { id: 'a', lines: [polyline(wave, -10, 10, 4000)], segs: new Float64Array() },
        { id: 'b', lines: [polyline(() => 0, -10, 10, 2)], segs: new Float64Array() },
        { id: 'c', lines: [polyline(() => 0.5, -10, 10, 2)], segs: new Float64Array() },
        { id: 'd', lines: [polyline(() => -0.5, -10, 10, 2)], segs: new Float64Array() },
      ],
    } as never;
    const markers = crossingMarkers({
      scene,
      view: VIEW,
      selected: null,
      explicitFn: () => null,
      shapeOf: () => null,
      avoid: [],
    });
    expect(markers).toHaveLength(80);
  });
});

describe('point tool', () => {
  const parabola = (x: number) => x * x;
  const base = {
    view: VIEW,
    specials: [{ x: 2, y: 0 }],
    curveAt: () => null,
    explicitFn: () => null,
  };
  it.each([
    ['special point within 10 px', { ...base }, { x: 1.98, y: 0.02 }, false, false, { x: 2, y: 0 }],
    ['special point beyond 10 px for a mouse', { ...base }, { x: 2.3, y: 0 }, false, false, { x: 2.25, y: 0 }],
    ['special point within 20 px for touch', { ...base }, { x: 2.4, y: 0 }, false, true, { x: 2, y: 0 }],
    [
      'on a curve at the half step',
      { ...base, specials: [], curveAt: () => 'c', explicitFn: () => parabola },
      { x: 0.73, y: 0.55 },
      false,
      false,
      { x: 0.75, y: 0.5625 },
    ],
    ['grid with Shift', { ...base, specials: [] }, { x: 0.73, y: -1.27 }, true, false, { x: 0.75, y: -1.25 }],
    ['grid at the half step', { ...base, specials: [] }, { x: 0.73, y: -1.13 }, false, false, { x: 0.75, y: -1.25 }],
  ])('%s', (_, input, world, shift, touch, expected) => {
    const p = px(world as XY);
    expect(snapPoint(input as never, p.x, p.y, shift as boolean, touch as boolean)).toEqual(expected);
  });
});
