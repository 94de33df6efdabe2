import { describe, expect, it } from 'vitest';
import { DEFAULT_FIGURE, type FigureSettings } from './figure-settings';
import type { SceneLabel } from '../export/scene-types';
import {
  fractionOf,
  guideBoxes,
  guideEditText,
  guideSize,
  guideSource,
  hiddenGuideCount,
  hideGuide,
  resetGuide,
  showHiddenGuides,
  storeGuide,
} from './guides';

describe('guide hit boxes', () => {
  it.each([
    ['2', 16, 18],
    ['12', 17, 18],
    ['1.5', 25.5, 18],
    ['√10', 25.5, 18],
    ['1/2', 21.25, 30],
    ['−3/4', 21.25, 30],
    ['-13/4', 29.75, 30],
    ['2π/3', 29.75, 30],
    ['(1/2)', 42.5, 18],
    ['1 /2', 34, 18],
    ['1/2/3', 42.5, 18],
    ['', 16, 18],
  ])('%s is %d × %d px', (text, width, height) => {
    expect(guideSize(text)).toEqual({ width, height });
  });

  it('tells fractions from other texts', () => {
    expect(fractionOf('−12/5')).toEqual({ numerator: '12', denominator: '5' });
    expect(fractionOf('/5')).toBeNull();
    expect(fractionOf('3/')).toBeNull();
  });

  const label = (over: Partial<SceneLabel>): SceneLabel => ({
    x: 100,
    y: 50,
    text: '2',
    kind: 'guide',
    anchor: 'middle',
    baseline: 'top',
    ...over,
  });

  it.each<[string, Partial<SceneLabel>, { left: number; top: number }]>([
    ['middle, top', {}, { left: 92, top: 50 }],
    ['end, middle', { anchor: 'end', baseline: 'middle' }, { left: 84, top: 41 }],
    ['start, bottom', { anchor: 'start', baseline: 'bottom' }, { left: 100, top: 32 }],
    ['a fraction, end, middle', { text: '1/2', anchor: 'end', baseline: 'middle' }, { left: 100 - 21.25, top: 35 }],
  ])('anchors the box like the label: %s', (_name, over, corner) => {
    const [box] = guideBoxes([label({ ref: 'p:x', ...over })]);
    expect(box).toMatchObject({ key: 'p:x', ...corner });
  });

  it('gives boxes only to labels with a guide key', () => {
    const boxes = guideBoxes([
      label({}),
      label({ ref: 'a:x' }),
      label({ kind: 'point', text: 'P' }),
      label({ ref: 'a:y', text: '3' }),
    ]);
    expect(boxes.map((b) => [b.key, b.text])).toEqual([
      ['a:x', '2'],
      ['a:y', '3'],
    ]);
  });
});

describe('guide texts', () => {
  it.each([
    ['−2', '-2'],
    ['√2', 'sqrt(2)'],
    ['3√10', '3sqrt(10)'],
    ['−√a/2', '-sqrt(a)/2'],
    ['√ab', 'sqrt(a)b'],
    ['√(x + 1)', 'sqrt(x + 1)'],
    ['2π/3', '2pi/3'],
    ['−π', '-pi'],
    ['1.25', '1.25'],
    ['√2.5', 'sqrt(2.5)'],
  ])('the drawn %s is edited as %s', (shown, source) => {
    expect(guideSource(shown)).toBe(source);
  });

  const figure: FigureSettings = { ...DEFAULT_FIGURE, guides: { 'p:x': 'sqrt(3)', 'p:y': null } };

  it('starts an edit from the stored text, else from the drawn one', () => {
    expect(guideEditText(figure, 'p:x', '√3')).toBe('sqrt(3)');
    expect(guideEditText(figure, 'q:x', '−√2')).toBe('-sqrt(2)');
    expect(guideEditText(figure, 'p:y', '1')).toBe('1');
  });

  it.each<[string, FigureSettings, FigureSettings]>([
    [
      'stores trimmed text',
      storeGuide(DEFAULT_FIGURE, 'a:x', '  2pi '),
      { ...DEFAULT_FIGURE, guides: { 'a:x': '2pi' } },
    ],
    [
      'an empty text hides',
      storeGuide(figure, 'p:x', '   '),
      { ...DEFAULT_FIGURE, guides: { 'p:x': null, 'p:y': null } },
    ],
    ['hides', hideGuide(DEFAULT_FIGURE, 'a:y'), { ...DEFAULT_FIGURE, guides: { 'a:y': null } }],
    ['ignores a key that is not a guide key', storeGuide(DEFAULT_FIGURE, '__proto__', 'x'), DEFAULT_FIGURE],
    ['as drawn forgets the text', resetGuide(figure, 'p:x'), { ...DEFAULT_FIGURE, guides: { 'p:y': null } }],
    [
      'as drawn of the last entry drops the map',
      resetGuide({ ...DEFAULT_FIGURE, guides: { 'a:x': '1' } }, 'a:x'),
      DEFAULT_FIGURE,
    ],
    ['as drawn of an unknown key changes nothing', resetGuide(figure, 'z:x'), figure],
    ['shows hidden guides', showHiddenGuides(figure), { ...DEFAULT_FIGURE, guides: { 'p:x': 'sqrt(3)' } }],
  ])('%s', (_name, got, expected) => {
    expect(got).toEqual(expected);
  });

  it('counts hidden guides of existing points only', () => {
    const f: FigureSettings = { ...DEFAULT_FIGURE, guides: { 'p:x': null, 'p:y': null, 'gone:x': null, 'q:x': '1' } };
    expect(hiddenGuideCount(f, ['p', 'q'])).toBe(2);
    expect(hiddenGuideCount(f, [])).toBe(0);
    expect(hiddenGuideCount(DEFAULT_FIGURE, ['p'])).toBe(0);
  });
});
