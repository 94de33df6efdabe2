import { describe, expect, it } from 'vitest';
import { DEFAULT_FIGURE, type FigureSettings } from './figure-settings';
import { FIGURE_TEMPLATES, templateById, templateChange, templateName, templateNote } from './templates';

describe('exam figure templates', () => {
  it('offers the five templates in order, each with a window that shows it', () => {
    expect(FIGURE_TEMPLATES.map((t) => t.id)).toEqual(['tangent', 'between', 'region', 'intersections', 'inscribed']);
    for (const t of FIGURE_TEMPLATES) {
      expect(t.range.xmax).toBeGreaterThan(t.range.xmin);
      expect(t.range.ymax).toBeGreaterThan(t.range.ymin);
      expect(t.lines.length).toBeGreaterThan(0);
    }
  });

  it.each([
    ['tangent', 'Tangent line', '접선', 'A curve and its tangent at x = a'],
    [
      'inscribed',
      'Triangle in a circle',
      '원에 내접하는 삼각형',
      'Three points on a circle of radius r, moved by their angles',
    ],
  ])('names %s in both languages', (id, en, ko, note) => {
    const t = templateById(id);
    expect(t && [templateName(t, 'en'), templateName(t, 'ko'), templateNote(t, 'en')]).toEqual([en, ko, note]);
  });

  it('knows no other template', () => {
    expect(templateById('circle')).toBeUndefined();
  });

  it('replaces the lines, switches to an exam figure with the template axes and asks for its window', () => {
    const ids = ['id000001', 'id000002', 'id000003', 'id000004'];
    let n = 0;
    const figure: FigureSettings = { ...DEFAULT_FIGURE, grid: 'polar', axes: false, guides: { 'old:x': null } };
    const tangent = templateById('tangent')!;
    const change = templateChange(tangent, figure, 7, () => ids[n++]!);
    expect(change.lines).toEqual([
      { id: 'id000001', source: 'let f(x) = x^3 - 3x' },
      { id: 'id000002', source: 'let a = 2' },
      { id: 'id000003', source: "y = f'(a)(x - a) + f(a)" },
      { id: 'id000004', source: 'let P = (a, f(a))' },
    ]);
    expect(change.figure).toEqual({ ...DEFAULT_FIGURE, grid: 'polar', style: 'exam', axes: true });
    expect(change.fit).toEqual({ range: { xmin: -3, xmax: 4, ymin: -4, ymax: 6 }, nonce: 7 });
  });

  it('turns the axes off for the circle template and gives every line its own id', () => {
    const change = templateChange(templateById('inscribed')!, DEFAULT_FIGURE, 1);
    expect(change.figure.axes).toBe(false);
    expect(new Set(change.lines.map((l) => l.id)).size).toBe(change.lines.length);
    expect(change.fit.range).toEqual({ xmin: -4.5, xmax: 4.5, ymin: -4, ymax: 4 });
  });

  it('leaves the template records unchanged', () => {
    const change = templateChange(FIGURE_TEMPLATES[0]!, DEFAULT_FIGURE, 1);
    change.fit.range.xmin = 100;
    expect(FIGURE_TEMPLATES[0]!.range.xmin).toBe(-3);
  });
});
