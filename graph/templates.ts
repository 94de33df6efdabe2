// Exam figure templates: ready-made worksheets for the figures teachers draw most,
// each with the window and axes that show it well. The study sheet uses them too.
import type { FigureSettings } from './figure-settings';
import { newLineId, type Line } from '../app/ui/lines';
import type { Lang } from '../app/ui/messages';
import { figureTexts, type TemplateId } from '../app/ui/tables/figure';
import type { Range } from './viewport';

export interface FigureTemplate {
  id: TemplateId;
  name: { en: string; ko: string };
  note: { en: string; ko: string };
  /** Worksheet lines, in order. */
  lines: readonly string[];
  range: Readonly<Range>;
  axes: boolean;
}

function template(
  id: TemplateId,
  lines: string[],
  x: [number, number],
  y: [number, number],
  axes: boolean,
): FigureTemplate {
  return Object.freeze({
    id,
    name: { en: figureTexts.en.template[id].name, ko: figureTexts.ko.template[id].name },
    note: { en: figureTexts.en.template[id].note, ko: figureTexts.ko.template[id].note },
    lines: Object.freeze(lines),
    range: Object.freeze({ xmin: x[0], xmax: x[1], ymin: y[0], ymax: y[1] }),
    axes,
  });
}

export const FIGURE_TEMPLATES: readonly FigureTemplate[] = Object.freeze([
  template(
    'tangent',
    ['let f(x) = x^3 - 3x', 'let a = 2', "y = f'(a)(x - a) + f(a)", 'let P = (a, f(a))'],
    [-3, 4],
    [-4, 6],
    true,
  ),
  template('between', ['let f(x) = -x^2 + 4', 'let g(x) = x - 2', 'y <= f(x) {y >= g(x)}'], [-4, 4], [-6, 5], true),
  template(
    'region',
    [
      'let f(x) = x^2/4 + 1',
      'let a = 1',
      'let b = 3',
      'y <= f(x) {y >= 0, a <= x <= b}',
      'let A = (a, f(a))',
      'let B = (b, f(b))',
    ],
    [-1, 5],
    [-1, 5],
    true,
  ),
  template(
    'intersections',
    [
      'let m = 1',
      'let c = 2',
      'y = x^2',
      'y = m x + c',
      'let p = (m - sqrt(m^2 + 4c))/2',
      'let q = (m + sqrt(m^2 + 4c))/2',
      'let P = (p, p^2)',
      'let Q = (q, q^2)',
    ],
    [-3, 4],
    [-2, 7],
    true,
  ),
  template(
    'inscribed',
    [
      'let r = 3',
      'let s = 2',
      'let t = 3.8',
      'let u = 5.6',
      'circle((0, 0), r)',
      'let A = (r cos(s), r sin(s))',
      'let B = (r cos(t), r sin(t))',
      'let C = (r cos(u), r sin(u))',
      'polygon(A, B, C)',
      'let O = (0, 0)',
    ],
    [-4.5, 4.5],
    [-4, 4],
    false,
  ),
]);

export function templateById(id: string): FigureTemplate | undefined {
  return FIGURE_TEMPLATES.find((t) => t.id === id);
}

export function templateName(t: FigureTemplate, lang: Lang): string {
  return t.name[lang];
}

export function templateNote(t: FigureTemplate, lang: Lang): string {
  return t.note[lang];
}

export interface TemplateChange {
  /** The new worksheet: the template's lines, each with a fresh id. */
  lines: Line[];
  /** Exam style with the template's axes; guides of the replaced lines are dropped. */
  figure: FigureSettings;
  /** The window request for the template's range. */
  fit: { range: Range; nonce: number };
}

/** The figure after choosing a template: an exam figure with the template's axes; guides of the replaced lines go. */
export function templateFigure(t: FigureTemplate, figure: FigureSettings): FigureSettings {
  const { guides: _old, ...rest } = figure;
  return { ...rest, style: 'exam', axes: t.axes };
}

/** What choosing a template does to the worksheet and the figure. */
export function templateChange(
  t: FigureTemplate,
  figure: FigureSettings,
  nonce: number,
  newId: () => string = newLineId,
): TemplateChange {
  return {
    lines: t.lines.map((source) => ({ id: newId(), source })),
    figure: templateFigure(t, figure),
    fit: { range: { ...t.range }, nonce },
  };
}
