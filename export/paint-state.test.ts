// The painter sets canvas state only when it changes and measures label texts once per canvas;
// every curve must still get its own dash and every label its own font, and a web font that
// loads later changes the widths.
import { describe, expect, it, vi } from 'vitest';
import { examTheme, paintScene } from './paint';
import { f, label, screen, stubDocumentFonts } from './paint-fixtures';
import { RecordingContext } from './recording-context';
import type { SceneData, SceneLabel } from './scene-types';

const fonts = stubDocumentFonts();

const scene = (style: string, labels: SceneLabel[]): SceneData => ({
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
  labels,
});
const serif = examTheme().mathFont;

const drawn = (ctx: RecordingContext) =>
  ctx.ops.flatMap((o) =>
    o.op === 'text' && o.mode === 'fill' ? [[o.text, o.font, Math.round(o.x * 100) / 100] as const] : [],
  );

describe('label fonts and widths', () => {
  it.each([
    [
      'screen: tick numbers and axis letters in turn',
      scene('screen', [
        label({ text: '-2' }),
        label({ text: 'x', kind: 'axis', anchor: 'start' }),
        label({ text: '4' }),
      ]),
      screen,
      [
        ['-2', '10px sans-serif'],
        ['x', '13px sans-serif'],
        ['4', '10px sans-serif'],
      ],
    ],
    [
      'exam: a fraction between two labels of runs',
      scene('exam', [
        label({ text: 'y', kind: 'curve', runs: [{ text: 'y', italic: true, sup: false }] }),
        label({ text: '1/2', kind: 'guide', fraction: { sign: '', numerator: '1', denominator: '2' } }),
        label({ text: 'x', kind: 'curve', runs: [{ text: 'x', italic: true, sup: false }] }),
      ]),
      examTheme(),
      [
        ['y', `italic 15px ${serif}`],
        ['1', `13px ${serif}`],
        ['2', `13px ${serif}`],
        ['x', `italic 15px ${serif}`],
      ],
    ],
  ])('%s: each text in its own font, painted alike again', (_name, data, theme, expected) => {
    const ctx = new RecordingContext();
    paintScene(ctx.asContext(), data, theme);
    const first = drawn(ctx);
    expect(first.map(([text, font]) => [text, font])).toEqual(expected);
    ctx.ops.length = 0;
    paintScene(ctx.asContext(), data, theme);
    expect(drawn(ctx)).toEqual(first);
  });

  it("measures a canvas's labels once, and again after a web font has loaded", () => {
    const ctx = new RecordingContext();
    const measure = vi.spyOn(ctx, 'measureText');
    const data = scene('screen', [label({ text: '-2' }), label({ text: '2' })]);
    paintScene(ctx.asContext(), data, screen);
    expect(measure).toHaveBeenCalledTimes(2);
    paintScene(ctx.asContext(), data, screen);
    expect(measure).toHaveBeenCalledTimes(2);
    fonts.dispatchEvent(new Event('loadingdone'));
    paintScene(ctx.asContext(), data, screen);
    expect(measure).toHaveBeenCalledTimes(4);
    // Another canvas measures for itself.
    const other = new RecordingContext();
    const measured = vi.spyOn(other, 'measureText');
    paintScene(other.asContext(), data, screen);
    expect(measured).toHaveBeenCalledTimes(2);
  });
});

describe('curve dashes', () => {
  it('each curve is stroked with its own dash, solid ones after dashed ones included', () => {
    const looks = ['solid', 'dashed', 'solid', 'solid', 'dotted', 'dotted', 'solid'] as const;
    const curves = looks.map((dash, i) => ({
      id: `c${i}`,
      series: i,
      dashed: false,
      dash,
      lines: [],
      segs: f(0, i, 10, i),
    }));
    const ctx = new RecordingContext();
    ctx.setLineDash([5, 5]);
    paintScene(ctx.asContext(), { ...scene('screen', []), curves }, screen);
    const look = (dash: number[]) => (dash.length === 0 ? 'solid' : dash[0]! < 1 ? 'dotted' : 'dashed');
    const strokes = ctx.ops.flatMap((o) => (o.op === 'stroke' ? [look(o.dash)] : [])).slice(-looks.length);
    expect(strokes).toEqual(looks);
  });
});
