import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  dashPattern,
  examTheme,
  paintScene,
  paintSelection,
  screenTheme,
  seriesColour,
  type FigureTheme,
  type StyleSource,
} from './paint';
import { RecordingContext, type DrawOp } from './recording-context';
import type { SceneData, SceneLabel } from './scene-types';

const f = (...v: number[]) => Float64Array.from(v);

function emptyScene(style = 'screen', over: Partial<SceneData> = {}): SceneData {
  return {
    width: 200,
    height: 100,
    style,
    gridMinor: f(),
    gridMajor: f(),
    axes: f(),
    ticks: f(),
    guides: f(),
    arrows: [],
    fills: [],
    curves: [],
    points: [],
    labels: [],
    ...over,
  };
}

function paint(
  scene: SceneData,
  theme: FigureTheme,
  underlay?: (ctx: CanvasRenderingContext2D) => void,
): RecordingContext {
  const ctx = new RecordingContext();
  paintScene(ctx.asContext(), scene, theme, underlay);
  return ctx;
}

const ops = <K extends DrawOp['op']>(ctx: RecordingContext, op: K) =>
  ctx.ops.filter((o): o is Extract<DrawOp, { op: K }> => o.op === op);

const LIGHT: Record<string, string> = {
  '--color-paper': 'oklch(100% 0 0)',
  '--color-ink': ' oklch(23% .012 265) ',
  '--color-muted': 'oklch(50% .012 265)',
  '--color-grid': 'oklch(23% .012 265/.06)',
  '--color-grid-2': 'oklch(23% .012 265/.14)',
  ...Object.fromEntries(Array.from({ length: 8 }, (_, i) => [`--color-curve-${i + 1}`, `c${i + 1}`])),
  '--font-body': '"IBM Plex Sans", sans-serif',
};
const source = (vars: Record<string, string>): StyleSource => ({ getPropertyValue: (n) => vars[n] ?? '' });

describe('dashPattern', () => {
  it.each([
    ['screen, look dashed, width 4', { dash: 'dashed' as const, dashed: false }, false, 4, [12.8, 9.6]],
    ['screen, look dotted, width 4', { dash: 'dotted' as const, dashed: false }, false, 4, [0.1, 9.6]],
    ['screen, strict inequality, thin', { dashed: true }, false, 2.5, [8, 6]],
    ['exam, strict inequality', { dashed: true }, true, 1.4, [5, 4]],
    ['exam, look dashed, wide', { dash: 'dashed' as const, dashed: false }, true, 6, [5, 4]],
    ['dotted, thin: gap at least 4', { dash: 'dotted' as const, dashed: false }, false, 1, [0.1, 4]],
    ['solid look wins over a strict inequality', { dash: 'solid' as const, dashed: true }, false, 2.5, []],
    ['plain curve', { dashed: false }, false, 2.5, []],
  ])('%s', (_name, curve, exam, w, expected) => {
    const got = dashPattern(curve, exam, w);
    expect(got).toHaveLength(expected.length);
    got.forEach((v, i) => expect(v).toBeCloseTo(expected[i]!, 12));
  });
});

describe('themes', () => {
  it('exam theme: black on white, serif, halo white', () => {
    expect(examTheme()).toEqual({
      background: '#ffffff',
      ink: '#000000',
      muted: '#000000',
      gridMinor: 'transparent',
      gridMajor: 'transparent',
      curves: ['#000000'],
      fillOpacity: 0.14,
      font: '"Times New Roman", "STIX Two Text", "Nanum Myeongjo", "AppleMyungjo", serif',
      mathFont: '"Times New Roman", "STIX Two Text", "Nanum Myeongjo", "AppleMyungjo", serif',
      fontSize: 15,
      curveWidth: 1.4,
      axisWidth: 1,
      halo: '#ffffff',
    });
  });

  it('screen theme reads the style variables, transparent unless painted on paper', () => {
    const t = screenTheme(source(LIGHT));
    expect(t.background).toBeNull();
    expect(t.ink).toBe('oklch(23% .012 265)');
    expect(t.muted).toBe('oklch(50% .012 265)');
    expect([t.gridMinor, t.gridMajor]).toEqual(['oklch(23% .012 265/.06)', 'oklch(23% .012 265/.14)']);
    expect(t.curves).toEqual(['c1', 'c2', 'c3', 'c4', 'c5', 'c6', 'c7', 'c8']);
    expect([t.font, t.mathFont]).toEqual(['"IBM Plex Sans", sans-serif', '"IBM Plex Sans", sans-serif']);
    expect([t.fontSize, t.curveWidth, t.axisWidth, t.fillOpacity]).toEqual([13, 2.5, 1.25, 0.16]);
    expect(t.halo).toBe('oklch(100% 0 0)');
    expect(screenTheme(source(LIGHT), true).background).toBe('oklch(100% 0 0)');
  });

  it('screen theme without style sheet: sans-serif and the light colours', () => {
    const t = screenTheme(source({}));
    expect(t.font).toBe('sans-serif');
    expect(t.ink).toBe('oklch(23% .012 265)');
    expect(t.curves[7]).toBe('oklch(32% .02 265)');
    expect(t.curves.every((c) => c.startsWith('oklch('))).toBe(true);
  });

  it('series colours wrap around the palette, negative slots too', () => {
    const t = screenTheme(source(LIGHT));
    expect([0, 7, 8, 17, -1].map((s) => seriesColour(t, s))).toEqual(['c1', 'c8', 'c1', 'c2', 'c8']);
  });
});

describe('paintScene', () => {
  afterEach(() => vi.unstubAllGlobals());

  it('background, then the underlay once, then the rest; state restored', () => {
    const scene = emptyScene('screen', { gridMinor: f(0, 0, 0, 100), axes: f(0, 50, 200, 50) });
    const underlay = vi.fn((ctx: CanvasRenderingContext2D) => (ctx as unknown as RecordingContext).mark('underlay'));
    const ctx = paint(scene, { ...screenTheme(source(LIGHT)), background: '#fafafa' }, underlay);
    expect(underlay).toHaveBeenCalledTimes(1);
    expect(ctx.ops.slice(0, 3)).toEqual([
      { op: 'clear', x: 0, y: 0, w: 200, h: 100 },
      { op: 'fill', path: [['R', 0, 0, 200, 100]], color: '#fafafa', alpha: 1, rule: 'nonzero' },
      { op: 'mark', name: 'underlay' },
    ]);
    expect(ctx.depth).toBe(0);
    expect(ctx.getLineDash()).toEqual([]);
  });

  it('a theme without background leaves the canvas transparent', () => {
    const ctx = paint(emptyScene(), screenTheme(source(LIGHT)));
    expect(ctx.ops[0]).toMatchObject({ op: 'clear' });
    expect(ops(ctx, 'fill')).toEqual([]);
    // The axes are stroked even when there are none, as the SVG writer writes an empty path.
    expect(ops(ctx, 'stroke')).toEqual([
      expect.objectContaining({ path: [], color: 'oklch(23% .012 265)', width: 1.25 }),
    ]);
  });

  it('exam scene: every stroke, fill and point black; fills at 0.14; open dots white with a 1.2 px outline', () => {
    const scene = emptyScene('exam', {
      axes: f(0, 50, 200, 50),
      fills: [{ id: 'a', series: 3, polys: [f(0, 0, 10, 0, 10, 10)], rects: f(20, 20, 5, 5), color: '#ff0000' }],
      curves: [{ id: 'c', series: 2, dashed: true, lines: [f(0, 0, 50, 50, 100, 0)], segs: f(), color: '#00ff00' }],
      points: [
        { id: 'p', x: 10, y: 10, series: 1, colored: true, open: true },
        { id: 'q', x: 30, y: 10, series: 1, color: '#0000ff' },
      ],
    });
    const ctx = paint(scene, examTheme());
    const fills = ops(ctx, 'fill');
    const strokes = ops(ctx, 'stroke');
    expect(fills[1]).toMatchObject({
      color: '#000000',
      alpha: 0.14,
      path: [['M', 0, 0], ['L', 10, 0], ['L', 10, 10], ['Z'], ['R', 20, 20, 5, 5]],
    });
    expect(strokes.map((s) => s.color)).toEqual(['#000000', '#000000', '#000000']);
    expect(strokes[1]).toMatchObject({ width: 1.4, dash: [5, 4], join: 'round', cap: 'round' });
    // Open point: filled white then outlined; filled point: black, radius 2.6.
    expect(fills[2]).toMatchObject({ color: '#ffffff', path: [['A', 10, 10, 3, 0, 2 * Math.PI]] });
    expect(strokes[2]).toMatchObject({ color: '#000000', width: 1.2, path: [['A', 10, 10, 3, 0, 2 * Math.PI]] });
    expect(fills[3]).toMatchObject({ color: '#000000', path: [['A', 30, 10, 2.6, 0, 2 * Math.PI]] });
    expect(fills.slice(1).every((x) => x.alpha === 1 || x === fills[1])).toBe(true);
  });

  it('screen colours: look colour, series colour, ink curves, uncoloured points', () => {
    const theme = { ...screenTheme(source(LIGHT)), background: null, halo: null };
    const scene = emptyScene('screen', {
      fills: [{ id: 'a', series: 9, polys: [], rects: f(0, 0, 1, 1), opacity: 0.5 }],
      curves: [
        { id: 'c', series: 1, dashed: false, lines: [], segs: f(0, 0, 1, 1), weight: 2 },
        {
          id: 'd',
          series: 1,
          dashed: false,
          lines: [],
          segs: f(0, 0, 1, 1),
          ink: true,
          color: '#123456',
          width: 4,
          dash: 'dotted',
        },
        { id: 'e', series: 1, dashed: false, lines: [f(5)], segs: f(1, 2, 3) },
      ],
      points: [
        { id: 'p', x: 1, y: 1, series: 4 },
        { id: 'q', x: 1, y: 1, series: 4, colored: true, open: true },
      ],
    });
    const ctx = paint(scene, theme);
    const [fill, point, open] = ops(ctx, 'fill');
    expect(fill).toMatchObject({ color: 'c2', alpha: 0.5 });
    const strokes = ops(ctx, 'stroke').slice(1);
    // A curve without a whole point or segment has nothing to draw and is skipped, as in SVG.
    expect(strokes).toHaveLength(3);
    expect(strokes[0]).toMatchObject({ color: 'c2', width: 5, dash: [] });
    expect(strokes[1]).toMatchObject({ color: 'oklch(23% .012 265)', width: 4, dash: [0.1, 9.6] });
    expect(point).toMatchObject({ color: 'oklch(23% .012 265)' });
    // No background and no halo: open points are filled white.
    expect(open).toMatchObject({ color: '#ffffff' });
    expect(strokes[2]).toMatchObject({ color: 'c5', width: 2 });
  });

  it('guides are dashed 3 3 at 0.8 px and the dash is cleared afterwards', () => {
    const scene = emptyScene('exam', {
      guides: f(0, 0, 10, 10),
      curves: [{ id: 'c', series: 0, dashed: false, lines: [], segs: f(0, 0, 1, 1) }],
    });
    const strokes = ops(paint(scene, examTheme()), 'stroke');
    expect(strokes[1]).toMatchObject({
      dash: [3, 3],
      width: 0.8,
      path: [
        ['M', 0, 0],
        ['L', 10, 10],
      ],
    });
    expect(strokes[2]).toMatchObject({ dash: [] });
  });

  it('arrows as closed filled heads', () => {
    const scene = emptyScene('exam', {
      arrows: [
        { x: 100, y: 50, dir: 'right' },
        { x: 20, y: 5, dir: 'up' },
      ],
    });
    const fills = ops(paint(scene, examTheme()), 'fill').slice(1);
    expect(fills.map((x) => x.path)).toEqual([
      [['M', 100, 50], ['L', 91, 46.5], ['L', 93, 50], ['L', 91, 53.5], ['Z']],
      [['M', 20, 5], ['L', 16.5, 14], ['L', 20, 12], ['L', 23.5, 14], ['Z']],
    ]);
  });

  it('draws the domain colouring raster scaled by its cell size, smoothed', () => {
    const put = vi.fn();
    class FakeOffscreen {
      constructor(
        public width: number,
        public height: number,
      ) {}
      getContext() {
        return { putImageData: put };
      }
    }
    class FakeImageData {
      constructor(
        public data: Uint8ClampedArray,
        public width: number,
        public height: number,
      ) {}
    }
    vi.stubGlobal('OffscreenCanvas', FakeOffscreen);
    vi.stubGlobal('ImageData', FakeImageData);
    const data = new Uint8ClampedArray(3 * 2 * 4).fill(200);
    const scene = emptyScene('screen', { image: { width: 3, height: 2, step: 2, data }, gridMinor: f(0, 0, 1, 1) });
    const ctx = paint(scene, screenTheme(source(LIGHT)), (c) => (c as unknown as RecordingContext).mark('u'));
    const kinds = ctx.ops.map((o) => o.op);
    expect(kinds.slice(0, 4)).toEqual(['clear', 'mark', 'image', 'stroke']);
    expect(ctx.ops[2]).toMatchObject({ x: 0, y: 0, w: 6, h: 4, smoothing: true });
    expect(put).toHaveBeenCalledTimes(1);
    expect((put.mock.calls[0]![0] as FakeImageData).width).toBe(3);
    // A raster without bytes is left out rather than drawn blank.
    const none = paint(
      emptyScene('screen', { image: { width: 3, height: 2, step: 2, data: null } }),
      screenTheme(source(LIGHT)),
    );
    expect(ops(none, 'image')).toEqual([]);
  });
});

describe('labels', () => {
  const label = (over: Partial<SceneLabel>): SceneLabel => ({
    x: 100,
    y: 50,
    text: 't',
    kind: 'curve',
    anchor: 'start',
    baseline: 'bottom',
    ...over,
  });
  const texts = (ctx: RecordingContext) => ops(ctx, 'text');

  it('exam "y = x^2": italic y, upright " = ", italic x, superscript 2 at 70% raised 0.35 em', () => {
    const runs = [
      { text: 'y', italic: true, sup: false },
      { text: ' = ', italic: false, sup: false },
      { text: 'x', italic: true, sup: false },
      { text: '2', italic: false, sup: true },
    ];
    const ctx = paint(emptyScene('exam', { labels: [label({ text: 'y = x^2', runs, anchor: 'end' })] }), examTheme());
    const fills = texts(ctx).filter((t) => t.mode === 'fill');
    const serif = examTheme().mathFont;
    expect(fills.map((t) => [t.text, t.font])).toEqual([
      ['y', `italic 15px ${serif}`],
      [' = ', `15px ${serif}`],
      ['x', `italic 15px ${serif}`],
      ['2', `11px ${serif}`],
    ]);
    // Laid out left to right, ending at x (anchor end): widths 8.25 + 24.75 + 8.25 + 6.05.
    const xs = fills.map((t) => t.x);
    expect(xs[0]).toBeCloseTo(100 - 47.3);
    expect(xs[3]! + 6.05).toBeCloseTo(100);
    expect(fills.map((t) => t.y)).toEqual([50, 50, 50, 50 - 0.35 * 15]);
    expect(fills.every((t) => t.align === 'left' && t.baseline === 'alphabetic')).toBe(true);
    // Each run: halo first, then fill.
    expect(texts(ctx).map((t) => t.mode)).toEqual([
      'stroke',
      'fill',
      'stroke',
      'fill',
      'stroke',
      'fill',
      'stroke',
      'fill',
    ]);
    expect(texts(ctx)[0]).toMatchObject({ color: '#ffffff', width: 3, join: 'round' });
  });

  it('exam guide "−3/4": a minus before a stacked 3 over 4 with a 1 px bar', () => {
    const l = label({
      text: '−3/4',
      kind: 'guide',
      anchor: 'middle',
      baseline: 'top',
      fraction: { sign: '−', numerator: '3', denominator: '4' },
    });
    const ctx = paint(emptyScene('exam', { labels: [l] }), examTheme());
    const fills = texts(ctx).filter((t) => t.mode === 'fill');
    // c = 13, w = 7.15 + 4, sign 8.25 + 1, height 30; centred on x, hanging below y.
    const w = 11.15;
    const sw = 9.25;
    const left = 100 - (sw + w) / 2;
    const cy = 50 + 15;
    expect(fills.map((t) => [t.text, t.align, t.font.split('px')[0]])).toEqual([
      ['−', 'left', '15'],
      ['3', 'center', '13'],
      ['4', 'center', '13'],
    ]);
    expect(fills[0]!.x).toBeCloseTo(left);
    expect(fills[0]!.y).toBeCloseTo(cy + 0.32 * 15);
    expect(fills[1]!.x).toBeCloseTo(left + sw + w / 2);
    expect(fills[1]!.y).toBeCloseTo(cy - 3);
    expect(fills[2]!.y).toBeCloseTo(cy + 2 + 0.78 * 13);
    const bar = ops(ctx, 'fill').at(-1)!;
    expect(bar.path[0]![0]).toBe('R');
    const [, bx, by, bw, bh] = bar.path[0] as [string, number, number, number, number];
    expect([bx, by, bw, bh].map((v) => Math.round(v * 1000) / 1000)).toEqual([
      Math.round((left + sw) * 1000) / 1000,
      cy - 0.5,
      w,
      1,
    ]);
  });

  it('screen labels: no stacking, tick numbers smaller and muted, axis letters without halo', () => {
    const theme = screenTheme(source(LIGHT));
    const scene = emptyScene('screen', {
      labels: [
        label({ text: '1/2', kind: 'guide', fraction: { sign: '', numerator: '1', denominator: '2' } }),
        label({ text: '-2', kind: 'tick', anchor: 'middle', baseline: 'top' }),
        label({ text: 'x', kind: 'axis', baseline: 'middle' }),
      ],
    });
    const t = texts(paint(scene, theme));
    expect(t.map((x) => [x.mode, x.text, x.font, x.color, x.baseline])).toEqual([
      ['stroke', '1/2', `13px ${theme.font}`, theme.halo, 'alphabetic'],
      ['fill', '1/2', `13px ${theme.font}`, theme.ink, 'alphabetic'],
      ['stroke', '-2', `10px ${theme.font}`, theme.halo, 'top'],
      ['fill', '-2', `10px ${theme.font}`, theme.muted, 'top'],
      ['fill', 'x', `13px ${theme.font}`, theme.ink, 'middle'],
    ]);
    expect(t[3]!.x).toBeCloseTo(100 - 11 / 2);
  });
});

describe('selected curve highlight', () => {
  const theme = screenTheme(source(LIGHT));
  const base = { id: 'a', series: 1, dashed: false, lines: [f(0, 0, 10, 10)], segs: f() };
  const highlight = (curve: Parameters<typeof paintSelection>[1], trace: { x: number; y: number } | null = null) => {
    const ctx = new RecordingContext();
    paintSelection(ctx.asContext(), curve, theme, [{ x: 3, y: 4 }], trace);
    expect(ctx.depth).toBe(0);
    return ctx;
  };

  it.each([
    ['series colour, theme width + 2, solid', base, 'c2', 4.5, []],
    [
      'look colour and width + 2, dashes of the drawn width',
      { ...base, color: '#123456', width: 4, dash: 'dashed' as const },
      '#123456',
      6,
      [12.8, 9.6],
    ],
    ['a strict inequality keeps its dashes', { ...base, dashed: true }, 'c2', 4.5, [8, 6]],
  ])('%s', (_name, curve, colour, width, dash) => {
    const [stroke] = ops(highlight(curve), 'stroke');
    expect(stroke).toMatchObject({
      color: colour,
      width,
      dash,
      join: 'round',
      cap: 'round',
      path: [
        ['M', 0, 0],
        ['L', 10, 10],
      ],
    });
  });

  it('rings points of interest in paper and the curve colour, and dots the hover trace', () => {
    const ctx = highlight(base, { x: 7, y: 8 });
    const [, ring] = ops(ctx, 'stroke');
    const [ringFill, dot] = ops(ctx, 'fill');
    expect(ringFill).toMatchObject({ color: 'oklch(100% 0 0)', path: [['A', 3, 4, 5, 0, 2 * Math.PI]] });
    expect(ring).toMatchObject({ color: 'c2', width: 2.5, dash: [], path: [['A', 3, 4, 5, 0, 2 * Math.PI]] });
    expect(dot).toMatchObject({ color: 'c2', path: [['A', 7, 8, 5, 0, 2 * Math.PI]] });
  });
});
