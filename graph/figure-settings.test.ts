// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from 'vitest';
import {
  checkGuides,
  DEFAULT_FIGURE,
  FIGURE_KEY,
  figureFromStored,
  figureSceneOptions,
  loadFigure,
  MAX_GUIDE_TEXT,
  MAX_GUIDES,
  saveFigure,
  storedFigure,
  type FigureSettings,
} from './figure-settings';

describe('figure settings read from the store', () => {
  it.each<[string, unknown, Partial<FigureSettings>]>([
    ['nothing', undefined, {}],
    ['null', null, {}],
    ['a number', 42, {}],
    ['an array', [{ grid: 'polar' }], {}],
    ['a string', 'grid', {}],
    ['polar grid', { grid: 'polar' }, { grid: 'polar' }],
    ['no grid', { grid: 'none' }, { grid: 'none' }],
    ['cartesian is the default, not kept', { grid: 'cartesian' }, {}],
    ['unknown grid', { grid: 'hex' }, {}],
    ['pi ticks on', { piTicks: true }, { piTicks: true }],
    ['pi ticks as text', { piTicks: 'true' }, {}],
    ['point labels off', { pointLabels: false }, { pointLabels: false }],
    ['point labels as 0', { pointLabels: 0 }, {}],
    ['axes off', { axes: false }, { axes: false }],
    ['axes as null', { axes: null }, {}],
    ['style is never restored', { style: 'exam', axisNumbers: true, curveLabels: false }, {}],
    [
      'guides',
      { guides: { 'abc12345:x': 'sqrt(2)', 'abc12345:y': null } },
      { guides: { 'abc12345:x': 'sqrt(2)', 'abc12345:y': null } },
    ],
    ['guides as an array', { guides: ['a:x'] }, {}],
    ['prototype keys are plain data', JSON.parse('{"__proto__": {"grid": "polar"}, "guides": {"__proto__": "x"}}'), {}],
  ])('%s', (_name, stored, expected) => {
    expect(figureFromStored(stored)).toEqual({ ...DEFAULT_FIGURE, ...expected });
  });

  it.each<[string, unknown, Record<string, string | null> | undefined]>([
    [
      'bad keys',
      { 'a:z': 'x', ':x': 'x', 'a\nb:x': 'x', 'id:x:y': 'x', x: '1', 'ok:y': '1', 'line 1.a:x': '2' },
      { 'id:x:y': 'x', 'ok:y': '1', 'line 1.a:x': '2' },
    ],
    ['bad values', { 'a:x': 3, 'b:x': {}, 'c:x': '   ', 'd:x': ' 1/2 ', 'e:x': false }, { 'd:x': '1/2' }],
    ['only bad entries', { 'a:x': 3 }, undefined],
    ['long text is cut', { 'a:x': 'y'.repeat(5000) }, { 'a:x': 'y'.repeat(MAX_GUIDE_TEXT) }],
    ['long key', { [`${'k'.repeat(65)}:x`]: '1', [`${'k'.repeat(64)}:y`]: '2' }, { [`${'k'.repeat(64)}:y`]: '2' }],
  ])('guides with %s', (_name, guides, expected) => {
    expect(checkGuides(guides)).toEqual(expected);
  });

  it('keeps at most the limit of guides', () => {
    const many = Object.fromEntries(Array.from({ length: MAX_GUIDES + 50 }, (_, i) => [`p${i}:x`, String(i)]));
    expect(Object.keys(checkGuides(many) ?? {})).toHaveLength(MAX_GUIDES);
  });
});

describe('figure settings written to the store', () => {
  afterEach(() => localStorage.clear());

  it('stores only the kept choices that differ from the defaults', () => {
    const figure: FigureSettings = {
      style: 'exam',
      axisNumbers: true,
      curveLabels: false,
      axes: false,
      grid: 'cartesian',
      piTicks: false,
      pointLabels: true,
      guides: { 'p:x': 'pi', 'q:y': null },
    };
    expect(storedFigure(figure)).toEqual({ axes: false, guides: { 'p:x': 'pi', 'q:y': null } });
    expect(storedFigure(DEFAULT_FIGURE)).toEqual({});
  });

  it('reads back what it wrote, with the style starting over', () => {
    const figure: FigureSettings = {
      ...DEFAULT_FIGURE,
      style: 'exam',
      grid: 'polar',
      piTicks: true,
      pointLabels: false,
      guides: { 'p:x': '2' },
    };
    saveFigure(figure);
    expect(JSON.parse(localStorage.getItem(FIGURE_KEY) ?? '')).toEqual({
      grid: 'polar',
      piTicks: true,
      pointLabels: false,
      guides: { 'p:x': '2' },
    });
    expect(loadFigure()).toEqual({ ...figure, style: 'screen' });
  });

  it('reads defaults from a damaged record', () => {
    localStorage.setItem(FIGURE_KEY, '{"grid": "polar"');
    expect(loadFigure()).toEqual(DEFAULT_FIGURE);
  });
});

describe('scene options of the figure', () => {
  it.each<[string, FigureSettings, Record<string, unknown>]>([
    [
      'defaults',
      DEFAULT_FIGURE,
      {
        style: 'screen',
        examTicks: 'none',
        curveLabels: true,
        axes: true,
        grid: 'cartesian',
        piTicks: false,
        pointLabels: true,
        guideText: {},
      },
    ],
    ['3D draws as a screen graph', { ...DEFAULT_FIGURE, style: '3d' }, { style: 'screen' }],
    [
      'exam with axis numbers',
      { ...DEFAULT_FIGURE, style: 'exam', axisNumbers: true },
      { style: 'exam', examTicks: 'integers' },
    ],
    [
      'guide texts are shown compactly, hidden ones stay hidden',
      { ...DEFAULT_FIGURE, guides: { 'p:x': 'sqrt(2)', 'p:y': null, 'q:x': '2*pi/3' } },
      { guideText: { 'p:x': '√2', 'p:y': null, 'q:x': '2π/3' } },
    ],
  ])('%s', (_name, figure, expected) => {
    expect(figureSceneOptions(figure)).toMatchObject(expected);
  });
});
