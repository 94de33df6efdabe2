import { describe, expect, it } from 'vitest';
import {
  contentRange,
  coordText,
  curveHitRadius,
  dragTarget,
  drawnGraphables,
  fitRange,
  graphListText,
  keyView,
  nextPointName,
  pointGrabRadius,
  pointUnder,
  poiUnder,
  seedTarget,
  wheelFactor,
  withSeed,
  zoomBoxRange,
  type GraphableLike,
} from './view-logic';
import { DEFAULT_CENTRE, tickSpacing, viewRange, type Viewport } from './viewport';

const square: Viewport = { cx: 0, cy: 0, scale: 40, width: 400, height: 400 };
const wide: Viewport = { cx: 0, cy: 0, scale: 40, width: 800, height: 600 };

describe('wheel zoom', () => {
  it.each([
    ['100 px', 100, 0, Math.exp(-0.15)],
    ['3 lines', 3, 1, Math.exp(-0.15)],
    ['-100 px zooms in', -100, 0, Math.exp(0.15)],
    ['a page counts like pixels', 1, 2, Math.exp(-0.0015)],
    ['no movement', 0, 0, 1],
  ])('%s', (_name, delta, mode, factor) => {
    expect(wheelFactor(delta, mode)).toBeCloseTo(factor, 12);
  });

  it('never gives a factor that would break the view', () => {
    expect(wheelFactor(1e6, 0)).toBe(1);
    expect(wheelFactor(Number.NaN, 0)).toBe(1);
  });
});

describe('fitting a range', () => {
  it('uses the tighter axis, the margin and the range centre', () => {
    const v = fitRange(wide, { xmin: 0, xmax: 10, ymin: -1, ymax: 1 });
    expect(v).toMatchObject({ cx: 5, cy: 0, width: 800, height: 600 });
    expect(v!.scale).toBeCloseTo(80 * 0.92, 12);
  });

  it('keeps equal scales: x 0..10 and y 0..1 on a square stage shows more y than asked', () => {
    const v = fitRange(square, { xmin: 0, xmax: 10, ymin: 0, ymax: 1 }, 1)!;
    const shown = viewRange(v);
    expect(shown.xmin).toBeCloseTo(0, 12);
    expect(shown.xmax).toBeCloseTo(10, 12);
    expect(shown.ymax - shown.ymin).toBeCloseTo(10, 12);
    expect(shown.ymin).toBeLessThan(0);
    expect(shown.ymax).toBeGreaterThan(1);
  });

  it.each([
    ['an empty x range', { xmin: 1, xmax: 1, ymin: 0, ymax: 1 }, square],
    ['an inverted y range', { xmin: 0, xmax: 1, ymin: 2, ymax: 1 }, square],
    ['a non-finite bound', { xmin: 0, xmax: Infinity, ymin: 0, ymax: 1 }, square],
    ['a stage without size', { xmin: 0, xmax: 1, ymin: 0, ymax: 1 }, { ...square, width: 0 }],
  ])('does nothing for %s', (_name, range, view) => {
    expect(fitRange(view, range)).toBeNull();
  });

  it.each([
    ['a tiny range', 1e-12, 1e7],
    ['a huge range', 1e12, 1e-6],
  ])('clamps the scale for %s', (_name, half, scale) => {
    expect(fitRange(square, { xmin: -half, xmax: half, ymin: -half, ymax: half })!.scale).toBe(scale);
  });
});

describe('content range', () => {
  const none = { xs: [], ys: [], px: [], py: [] };

  it('shows nothing new without values', () => {
    expect(contentRange(none)).toBeNull();
  });

  it('widens a single point (2, 3) by 1 on each side and then by 10 %', () => {
    const r = contentRange({ ...none, px: [2], py: [3] })!;
    expect(r.xmin).toBeCloseTo(0.8, 12);
    expect(r.xmax).toBeCloseTo(3.2, 12);
    expect(r.ymin).toBeCloseTo(1.8, 12);
    expect(r.ymax).toBeCloseTo(4.2, 12);
  });

  it('trims the 2 % most extreme curve values, as y = 1/x has near its pole', () => {
    const xs: number[] = [];
    const ys: number[] = [];
    for (let i = 0; i < 401; i++) {
      const x = -10 + (20 * i) / 400;
      if (x === 0) continue;
      xs.push(x);
      ys.push(1 / x);
    }
    const r = contentRange({ ...none, xs, ys })!;
    // 400 values: 8 trimmed from each end, so the kept extremes are 1/x at the 9th sample from 0.
    const kept = 1 / ((20 * 9) / 400);
    expect(r.ymax).toBeCloseTo(kept + 0.2 * kept, 9);
    expect(r.ymin).toBeCloseTo(-kept - 0.2 * kept, 9);
    expect(r.ymax).toBeLessThan(10);
  });

  it('does not trim 50 values or fewer, and always shows the points', () => {
    const ys = Array.from({ length: 50 }, (_, i) => i);
    const r = contentRange({ xs: ys.map(() => 0), ys, px: [5], py: [100] })!;
    expect(r.ymin).toBeCloseTo(-10, 9);
    expect(r.ymax).toBeCloseTo(110, 9);
    expect(r.xmin).toBeCloseTo(-0.5, 9);
    expect(r.xmax).toBeCloseTo(5.5, 9);
  });

  it('ignores non-finite values', () => {
    const r = contentRange({ xs: [0, 1, NaN], ys: [0, Infinity, 1], px: [NaN], py: [2] })!;
    expect(Number.isFinite(r.xmin) && Number.isFinite(r.ymax)).toBe(true);
    expect(r.ymax).toBeCloseTo(2.2, 12);
  });

  it('takes a large table of points without overflowing', () => {
    const px = Array.from({ length: 300_000 }, (_, i) => i);
    expect(contentRange({ xs: [], ys: [], px, py: px })!.xmax).toBeCloseTo(299_999 * 1.1, 3);
  });
});

describe('dragging points', () => {
  const { minor } = tickSpacing(40);

  it('moves by the minor step, or a tenth of it with Shift, without float noise', () => {
    expect(minor).toBe(0.5);
    expect(dragTarget({ x: 1.26, y: -0.74 }, minor, false)).toEqual({ x: 1.5, y: -0.5 });
    expect(dragTarget({ x: 0.31, y: 0.29 }, minor, true)).toEqual({ x: 0.3, y: 0.3 });
    expect(dragTarget({ x: 0.7 + 1e-9, y: 0.1 * 3 }, 0.1, false)).toEqual({ x: 0.7, y: 0.3 });
    expect(String(dragTarget({ x: 0.3, y: 0 }, 0.05, false).x)).toBe('0.3');
  });

  it('puts field seeds on a tenth of the minor step', () => {
    expect(seedTarget({ x: 1.234, y: -0.666 }, 0.5)).toEqual({ x: 1.25, y: -0.65 });
  });

  it.each([
    ['mouse', 10, 10],
    ['pen', 10, 10],
    ['touch', 22, 20],
  ])('a %s reaches points within %i px and curves within %i px', (type, grab, hit) => {
    expect(pointGrabRadius(type)).toBe(grab);
    expect(curveHitRadius(type)).toBe(hit);
  });

  it('grabs the first draggable named point in reach', () => {
    const pts: GraphableLike[] = [
      { id: 'a', kind: 'point', x: 0, y: 0, label: 'A', drag: false },
      { id: 'b', kind: 'point', x: 0, y: 0, drag: true },
      { id: 'c', kind: 'point', x: 0, y: 0, label: 'C', drag: true },
      { id: 'd', kind: 'point', x: 0, y: 0, label: 'D', drag: true },
    ];
    const px = (x: number, y: number) => ({ x: 100 + x, y: 100 - y });
    expect(pointUnder(pts, px, 106, 108, 10)?.id).toBe('c');
    expect(pointUnder(pts, px, 108, 108, 10)).toBeNull();
  });

  it('finds the point of interest under the pointer within 9 px', () => {
    const pois = [{ x: 0, y: 0, kind: 'min' as const, ids: ['k'] }];
    const px = (x: number, y: number) => ({ x: 50 + x, y: 50 - y });
    expect(poiUnder(pois, px, 59, 50)).toBe(pois[0]);
    expect(poiUnder(pois, px, 57, 57)).toBeNull();
  });
});

describe('zoom box', () => {
  it.each([
    ['8 × 100 px is ignored', { x0: 10, y0: 10, x1: 18, y1: 110 }, false],
    ['100 × 8 px is ignored', { x0: 10, y0: 10, x1: 110, y1: 18 }, false],
    ['9 × 9 px zooms', { x0: 10, y0: 10, x1: 19, y1: 19 }, true],
    ['a box dragged up and left zooms', { x0: 119, y0: 119, x1: 10, y1: 10 }, true],
  ])('%s', (_name, box, zooms) => {
    expect(zoomBoxRange(square, box) !== null).toBe(zooms);
  });

  it('turns the pixel corners into the world window', () => {
    expect(zoomBoxRange(square, { x0: 240, y0: 160, x1: 200, y1: 200 })).toEqual({
      xmin: 0,
      xmax: 1,
      ymin: 0,
      ymax: 1,
    });
  });
});

describe('drawn graphables', () => {
  const g = (id: string, kind: string): GraphableLike => ({ id, kind });
  const ids = (list: GraphableLike[]) => list.map((x) => x.id);

  it.each([
    [
      'two complex functions alone: the first colours the plane',
      [g('a', 'complex'), g('b', 'complex')],
      'screen',
      null,
      ['a'],
    ],
    ['… until the other is selected', [g('a', 'complex'), g('b', 'complex')], 'screen', 'b', ['b']],
    ['a surface does not count as other content', [g('s', 'surface'), g('a', 'complex')], 'screen', null, ['s', 'a']],
    ['other content hides an unselected complex function', [g('c', 'curve'), g('a', 'complex')], 'screen', null, ['c']],
    ['… but not a selected one', [g('c', 'curve'), g('a', 'complex')], 'screen', 'a', ['c', 'a']],
    ['the exam figure draws none', [g('a', 'complex')], 'exam', 'a', []],
    ['the 3D style draws none on the plane', [g('a', 'complex'), g('p', 'point')], '3d', 'a', ['p']],
  ] as const)('%s', (_name, list, style, selected, expected) => {
    expect(ids(drawnGraphables([...list], style, selected))).toEqual(expected);
  });
});

describe('naming and texts', () => {
  it('names new points P, Q, R, … skipping used names, then P_ and the count', () => {
    expect(nextPointName([])).toBe('P');
    expect(nextPointName(['P', 'Q', 'f'])).toBe('R');
    const first = 'PQRSTUVWA'.split('');
    expect(nextPointName(first)).toBe('B');
    const all = 'PQRSTUVWABCDEFGHJKLMNOXYZ'.split('');
    expect(nextPointName(all)).toBe('P_25');
  });

  it.each([
    ['a slope field', 'slopefield(x*y, (0, 1))', 'slopefield(x*y, (0, 1), (2, -0.5))'],
    ['trailing space', 'slopefield(x*y)  ', 'slopefield(x*y, (2, -0.5))'],
    ['no final bracket', 'dy/dx = x*y', null],
  ])('adds a seed to %s', (_name, source, expected) => {
    expect(withSeed(source, '2', '-0.5')).toBe(expected);
  });

  it('lists points with their coordinates and other lines by label', () => {
    const list: GraphableLike[] = [
      { id: 'a', kind: 'curve', label: 'y = x^2' },
      { id: 'b', kind: 'point', label: 'A', x: 1, y: 1 / 3 },
      { id: 'c', kind: 'point', x: -2, y: 0.5 },
      { id: 'd', kind: 'implicit' },
    ];
    expect(graphListText(list, coordText)).toBe('y = x^2; A (1, 0.333); (-2, 0.5)');
    expect(graphListText([], coordText)).toBe('');
  });

  it.each([
    [-3, '-3'],
    [1 / 3, '0.333'],
    [0.0001, '0'],
    [-0, '0'],
    [2.5, '2.5'],
  ])('coordText(%d) is %s', (v, text) => {
    expect(coordText(v)).toBe(text);
  });
});

describe('navigation keys', () => {
  const off: Viewport = { cx: 3, cy: -2, scale: 40, width: 400, height: 400 };
  // Arrows move the view by a fixed 40 px (one unit at this scale); zoom keys keep the centre.
  it.each([
    ['ArrowLeft', true, { cx: 2, cy: -2, scale: 40 }],
    ['ArrowRight', false, { cx: 4, cy: -2, scale: 40 }],
    ['ArrowUp', true, { cx: 3, cy: -1, scale: 40 }],
    ['ArrowDown', true, { cx: 3, cy: -3, scale: 40 }],
    ['+', true, { cx: 3, cy: -2, scale: 50 }],
    ['=', true, { cx: 3, cy: -2, scale: 50 }],
    ['-', true, { cx: 3, cy: -2, scale: 32 }],
    ['\u2212', true, { cx: 3, cy: -2, scale: 32 }],
    ['0', true, { ...DEFAULT_CENTRE }],
  ])('%s (plain %s)', (key, plain, want) => {
    const next = keyView(off, key, plain);
    expect(next).not.toBeNull();
    expect(next!.cx).toBeCloseTo(want.cx, 9);
    expect(next!.cy).toBeCloseTo(want.cy, 9);
    expect(next!.scale).toBeCloseTo(want.scale, 9);
    expect([next!.width, next!.height]).toEqual([400, 400]);
  });

  // With Ctrl, Alt or Meta the zoom and reset keys belong to the browser and the app.
  it.each(['+', '=', '-', '0', 'v', 'Enter'])('leaves %s with a modifier, or any other key, alone', (key) => {
    expect(keyView(off, key, false)).toBeNull();
    if (key === 'v' || key === 'Enter') expect(keyView(off, key, true)).toBeNull();
  });
});
