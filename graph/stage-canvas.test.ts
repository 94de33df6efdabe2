// The graph stage paints a scene's texts on a canvas of their own above the rest. Stacked, the two
// canvases must show what one canvas painted whole shows, and the text canvas is drawn again
// exactly when what it shows would change.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { examTheme, paintLabels, paintScene, type FigureTheme } from '../export/paint';
import { f, label as anyLabel, screen, stubDocumentFonts } from '../export/paint-fixtures';
import { RecordingContext } from '../export/recording-context';
import type { SceneData, SceneLabel } from '../export/scene-types';
import { FigureStill, LabelLayer, StageSurface } from './stage-canvas';

const fonts = stubDocumentFonts();
const label = (over: Partial<SceneLabel>): SceneLabel => anyLabel({ text: '2', ...over });

/** A figure with something of every kind, the labels last drawn over a point. */
const scene = (style: string, labels: SceneLabel[]): SceneData => ({
  width: 200,
  height: 100,
  style,
  gridMinor: f(0, 10, 200, 10),
  gridMajor: f(0, 50, 200, 50),
  axes: f(0, 50, 200, 50, 100, 0, 100, 100),
  ticks: f(120, 48, 120, 52),
  guides: f(140, 50, 140, 20),
  arrows: [{ x: 200, y: 50, dir: 'right' }],
  fills: [{ id: 'f', series: 1, polys: [f(0, 0, 50, 0, 50, 50)], rects: f(10, 10, 5, 5) }],
  curves: [
    { id: 'c', series: 0, dashed: false, lines: [f(0, 90, 50, 40, 100, 60, 150, 20)], segs: f() },
    { id: 'd', series: 2, dashed: true, lines: [f(0, 10, 200, 90)], segs: f(5, 5, 10, 10) },
  ],
  points: [{ id: 'P', x: 140, y: 20, series: 3, colored: true }],
  labels,
});

describe('texts on a canvas of their own', () => {
  it.each([
    [
      'screen',
      scene('screen', [
        label({}),
        label({ text: 'x', kind: 'axis', anchor: 'start' }),
        label({ kind: 'point', text: '(1, 2)' }),
      ]),
      screen,
    ],
    [
      'exam',
      scene('exam', [
        label({ text: 'y', kind: 'curve', runs: [{ text: 'y', italic: true, sup: false }] }),
        label({ text: '−1/2', kind: 'guide', fraction: { sign: '−', numerator: '1', denominator: '2' } }),
      ]),
      examTheme(),
    ],
  ])('%s: the figure without texts, then the texts, paint what the whole scene paints', (_name, data, theme) => {
    const whole = new RecordingContext();
    paintScene(whole.asContext(), data, theme, undefined, 0.15);
    const split = new RecordingContext();
    paintScene(split.asContext(), data, theme, undefined, 0.15, false);
    expect(split.ops.some((o) => o.op === 'text')).toBe(false);
    paintLabels(split.asContext(), data, theme);
    expect(split.ops).toEqual(whole.ops);
    expect(split.depth).toBe(0);
  });
});

/** A canvas element as far as the layer uses it, drawing into a recorder. */
class FakeCanvas {
  width = 300;
  height = 150;
  readonly style = { display: '' };
  readonly isConnected = true;
  readonly ctx = Object.assign(new RecordingContext(), { setTransform: () => {} });
  /** Bitmaps handed to the canvas, when it shows them (its context is then a bitmap renderer). */
  readonly bitmaps: { width: number; height: number }[] = [];
  kind: string | null = null;
  getContext(kind: string) {
    // A canvas keeps the kind of context it was first given.
    if (this.kind && this.kind !== kind) return null;
    this.kind = kind;
    if (kind === 'bitmaprenderer')
      return { transferFromImageBitmap: (b: { width: number; height: number }) => this.bitmaps.push(b) };
    return this.ctx.asContext();
  }
  texts(): string[] {
    return this.ctx.ops.flatMap((o) => (o.op === 'text' && o.mode === 'fill' ? [o.text] : []));
  }
  clears(): number {
    return this.ctx.ops.filter((o) => o.op === 'clear').length;
  }
}

describe('the text canvas', () => {
  const size = { width: 200, height: 100, ratio: 2 };
  const labels = [label({ text: '1' }), label({ text: '2', x: 140 })];

  it('is drawn again only when its texts, their look, the size or the fonts change', () => {
    const layer = new LabelLayer();
    const canvas = new FakeCanvas();
    const el = canvas as unknown as HTMLCanvasElement;
    const paint = (data: SceneData, theme: FigureTheme = screen, at = size) => layer.paint(el, data, theme, at);
    const steps: [string, () => boolean, boolean][] = [
      ['first paint', () => paint(scene('screen', labels)), true],
      // A new scene whose curves moved but whose texts are the same.
      [
        'same texts',
        () =>
          paint({
            ...scene(
              'screen',
              labels.map((l) => ({ ...l })),
            ),
            curves: [],
          }),
        false,
      ],
      ['a text changed', () => paint(scene('screen', [labels[0]!, label({ text: '3', x: 140 })])), true],
      ['a text moved', () => paint(scene('screen', [labels[0]!, label({ text: '3', x: 141 })])), true],
      ['unchanged again', () => paint(scene('screen', [labels[0]!, label({ text: '3', x: 141 })])), false],
      ['another theme', () => paint(scene('screen', [labels[0]!, label({ text: '3', x: 141 })]), { ...screen }), true],
      ['the exam style', () => paint(scene('exam', [labels[0]!, label({ text: '3', x: 141 })]), examTheme()), true],
    ];
    for (const [name, step, drawn] of steps) {
      const before = canvas.clears();
      expect(step(), name).toBe(drawn);
      expect(canvas.clears() - before, name).toBe(drawn ? 1 : 0);
    }
    expect(canvas.width).toBe(400);
    expect(canvas.height).toBe(200);
  });

  it('draws anew after a resize, on a new canvas and after a web font has loaded', () => {
    const layer = new LabelLayer();
    const first = new FakeCanvas();
    const data = scene('screen', labels);
    expect(layer.paint(first as unknown as HTMLCanvasElement, data, screen, size)).toBe(true);
    expect(layer.paint(first as unknown as HTMLCanvasElement, data, screen, { ...size, width: 201 })).toBe(true);
    const second = new FakeCanvas();
    second.width = 402;
    second.height = 200;
    expect(layer.paint(second as unknown as HTMLCanvasElement, data, screen, { ...size, width: 201 })).toBe(true);
    expect(second.texts()).toEqual(['1', '2']);
    expect(layer.paint(second as unknown as HTMLCanvasElement, data, screen, { ...size, width: 201 })).toBe(false);
    fonts.dispatchEvent(new Event('loadingdone'));
    expect(layer.paint(second as unknown as HTMLCanvasElement, data, screen, { ...size, width: 201 })).toBe(true);
  });
});

/** An offscreen canvas as the stage uses it: it draws into a recorder and hands its picture over as a bitmap. */
class FakeOffscreen {
  static made: FakeOffscreen[] = [];
  readonly ctx = Object.assign(new RecordingContext(), { setTransform: () => {} });
  constructor(
    public width: number,
    public height: number,
  ) {
    FakeOffscreen.made.push(this);
  }
  getContext() {
    return this.ctx.asContext();
  }
  transferToImageBitmap() {
    return { width: this.width, height: this.height };
  }
}

describe('stage canvases where the browser paints offscreen', () => {
  afterEach(() => {
    vi.unstubAllGlobals();
    vi.useRealTimers();
    FakeOffscreen.made = [];
  });
  const size = { width: 200, height: 100, ratio: 2 };

  it('shows a still canvas as one bitmap per painting, sized to the stage, and leaves a moving one a 2D canvas', () => {
    vi.stubGlobal('OffscreenCanvas', FakeOffscreen);
    const still = new FakeCanvas();
    const surface = StageSurface.of(still as unknown as HTMLCanvasElement, true);
    expect(StageSurface.of(still as unknown as HTMLCanvasElement, true)).toBe(surface);
    const begun = surface.begin(size)!;
    expect(begun.resized).toBe(true);
    begun.ctx.fillRect(0, 0, 10, 10);
    expect(still.bitmaps).toEqual([]);
    surface.show();
    expect(still.bitmaps).toEqual([{ width: 400, height: 200 }]);
    expect([still.width, still.height]).toEqual([400, 200]);
    expect(FakeOffscreen.made[0]!.ctx.ops.length).toBeGreaterThan(0);
    expect(surface.begin(size)!.resized).toBe(false);

    const moving = new FakeCanvas();
    const live = StageSurface.of(moving as unknown as HTMLCanvasElement, false);
    live.begin(size)!.ctx.fillRect(0, 0, 10, 10);
    live.show();
    expect(moving.kind).toBe('2d');
    expect(moving.bitmaps).toEqual([]);
    expect(moving.ctx.ops.length).toBeGreaterThan(0);
  });

  it('puts texts that change frame after frame on the 2D canvas, and back on the still one once they stop', () => {
    vi.stubGlobal('OffscreenCanvas', FakeOffscreen);
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'performance'] });
    const layer = new LabelLayer();
    const live = new FakeCanvas();
    const still = new FakeCanvas();
    const paint = (text: string) =>
      layer.paint(
        live as unknown as HTMLCanvasElement,
        scene('screen', [label({ text })]),
        screen,
        size,
        still as unknown as HTMLCanvasElement,
      );
    const shown = () => [live.style.display, still.style.display];

    expect(paint('1')).toBe(true);
    expect(still.bitmaps.length).toBe(1);
    expect(live.texts()).toEqual([]);
    expect(shown()).toEqual(['', '']);
    // A drag: new texts every frame.
    vi.advanceTimersByTime(16);
    expect(paint('2')).toBe(true);
    vi.advanceTimersByTime(16);
    expect(paint('3')).toBe(true);
    expect(live.texts()).toEqual(['2', '3']);
    expect(still.bitmaps.length).toBe(1);
    expect(shown()).toEqual(['', 'none']);
    expect(paint('3')).toBe(false);
    // Stopped: the last texts go back on the still canvas, and the 2D one is hidden.
    vi.advanceTimersByTime(1000);
    expect(still.bitmaps.length).toBe(2);
    expect(shown()).toEqual(['none', '']);
    expect(paint('3')).toBe(false);
    // A lone change later is drawn straight onto the still canvas.
    expect(paint('4')).toBe(true);
    expect(still.bitmaps.length).toBe(3);
    expect(live.texts()).toEqual(['2', '3']);
  });
});

describe('the figure shown as a bitmap once still', () => {
  afterEach(() => {
    vi.unstubAllGlobals();
    vi.useRealTimers();
    FakeOffscreen.made = [];
  });

  const setUp = () => {
    const figure = Object.assign(new FakeCanvas(), { width: 400, height: 200 });
    (figure.style as { opacity?: string }).opacity = '';
    const still = new FakeCanvas();
    const layer = new FigureStill();
    const shown = () => [(figure.style as { opacity?: string }).opacity, still.style.display];
    const painted = () => layer.painted(figure as unknown as HTMLCanvasElement, still as unknown as HTMLCanvasElement);
    return { figure, still, layer, shown, painted };
  };

  it('copies the figure once it has stayed, and shows the figure itself again when it is painted', () => {
    vi.stubGlobal('OffscreenCanvas', FakeOffscreen);
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'performance'] });
    const { still, shown, painted } = setUp();
    // Frames of a drag longer than the wait: no copy while the figure keeps changing.
    for (let i = 0; i < 40; i++) {
      painted();
      vi.advanceTimersByTime(16);
    }
    expect(still.bitmaps).toEqual([]);
    expect(shown()).toEqual(['', 'none']);
    vi.advanceTimersByTime(1000);
    expect(still.bitmaps).toEqual([{ width: 400, height: 200 }]);
    expect(FakeOffscreen.made[0]!.ctx.ops.some((o) => o.op === 'image')).toBe(true);
    expect(shown()).toEqual(['0', '']);
    // A new painting shows at once; its copy follows when it has stayed in turn.
    painted();
    expect(shown()).toEqual(['', 'none']);
    vi.advanceTimersByTime(1000);
    expect(still.bitmaps.length).toBe(2);
    expect(shown()).toEqual(['0', '']);
  });

  it('leaves the figure shown where the browser has no offscreen canvas, and after the stage has gone', () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'performance'] });
    const bare = setUp();
    vi.stubGlobal('OffscreenCanvas', undefined);
    bare.painted();
    vi.advanceTimersByTime(1000);
    expect(bare.shown()).toEqual(['', 'none']);
    expect(bare.still.kind).toBe(null);

    vi.stubGlobal('OffscreenCanvas', FakeOffscreen);
    const going = setUp();
    going.painted();
    going.layer.stop();
    vi.advanceTimersByTime(1000);
    expect(going.still.bitmaps).toEqual([]);
    expect(going.shown()).toEqual(['', 'none']);
  });
});
