// The graph's figure options. Only the choices a user would want back on the next
// start are stored (under calculator.graph.v1), and only when they differ from the
// defaults; the figure style and the exam toggles always start fresh.
import { isRecord, readJson, writeText } from '../app/ui/local-store';
import { prettyFormula } from '../app/ui/pretty-formula';

export type FigureStyle = 'screen' | 'exam' | '3d';
export type GridKind = 'cartesian' | 'polar' | 'none';

/** Guide key (a point line's id followed by ":x" or ":y") → its text, or null for a hidden guide. */
export type GuideTexts = Readonly<Record<string, string | null>>;

export interface FigureSettings {
  style: FigureStyle;
  /** Exam figure shows axis numbers. */
  axisNumbers: boolean;
  /** Exam figure labels its curves. */
  curveLabels: boolean;
  /** Axes and axis numbers shown. */
  axes: boolean;
  /** Absent means `cartesian`. */
  grid?: GridKind;
  /** Absent means false: x-axis numbers at multiples of π. */
  piTicks?: boolean;
  /** Absent means true: coordinates beside points in the screen style. */
  pointLabels?: boolean;
  guides?: GuideTexts;
}

export const FIGURE_KEY = 'calculator.graph.v1';

export const DEFAULT_FIGURE: FigureSettings = Object.freeze({
  style: 'screen',
  axisNumbers: false,
  curveLabels: true,
  axes: true,
});

// Limits for what is read back: a line id has at most 64 characters, and a guide text is a short formula.
export const MAX_GUIDES = 400;
export const MAX_GUIDE_TEXT = 120;
const GUIDE_KEY = /^[^\u0000-\u001f\u007f]{1,64}:[xy]$/u;

export function isGuideKey(key: string): boolean {
  return GUIDE_KEY.test(key);
}

/** The guides map with every invalid entry dropped and texts cut to the limit; undefined when nothing is left. */
export function checkGuides(value: unknown): GuideTexts | undefined {
  if (!isRecord(value)) return undefined;
  const out: Record<string, string | null> = {};
  let n = 0;
  for (const [key, text] of Object.entries(value)) {
    if (n >= MAX_GUIDES) break;
    if (!isGuideKey(key)) continue;
    if (text === null) out[key] = null;
    else if (typeof text === 'string' && text.trim() !== '') out[key] = text.trim().slice(0, MAX_GUIDE_TEXT);
    else continue;
    n++;
  }
  return n > 0 ? out : undefined;
}

/** The figure settings from a stored record: the defaults plus each stored choice that is valid. */
export function figureFromStored(value: unknown): FigureSettings {
  const figure: FigureSettings = { ...DEFAULT_FIGURE };
  if (!isRecord(value)) return figure;
  if (value.grid === 'polar' || value.grid === 'none') figure.grid = value.grid;
  if (value.piTicks === true) figure.piTicks = true;
  if (value.pointLabels === false) figure.pointLabels = false;
  if (value.axes === false) figure.axes = false;
  const guides = checkGuides(value.guides);
  if (guides) figure.guides = guides;
  return figure;
}

/** What is written to the store: only the kept fields that differ from their defaults. */
export function storedFigure(figure: FigureSettings): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  if (figure.grid === 'polar' || figure.grid === 'none') out.grid = figure.grid;
  if (figure.piTicks === true) out.piTicks = true;
  if (figure.pointLabels === false) out.pointLabels = false;
  if (figure.axes === false) out.axes = false;
  const guides = checkGuides(figure.guides);
  if (guides) out.guides = guides;
  return out;
}

export function loadFigure(): FigureSettings {
  return figureFromStored(readJson(FIGURE_KEY));
}

export function saveFigure(figure: FigureSettings): void {
  writeText(FIGURE_KEY, JSON.stringify(storedFigure(figure)));
}

/** The scene options that follow from the figure settings (the 3D style draws its 2D scene as a screen graph). */
export function figureSceneOptions(figure: FigureSettings): {
  style: 'screen' | 'exam';
  examTicks: 'integers' | 'none';
  curveLabels: boolean;
  axes: boolean;
  grid: GridKind;
  piTicks: boolean;
  pointLabels: boolean;
  guideText: Record<string, string | null>;
} {
  const guideText: Record<string, string | null> = {};
  for (const [key, text] of Object.entries(figure.guides ?? {}))
    guideText[key] = text === null ? null : prettyFormula(text);
  return {
    style: figure.style === 'exam' ? 'exam' : 'screen',
    examTicks: figure.axisNumbers ? 'integers' : 'none',
    curveLabels: figure.curveLabels,
    axes: figure.axes,
    grid: figure.grid ?? 'cartesian',
    piTicks: figure.piTicks === true,
    pointLabels: figure.pointLabels !== false,
    guideText,
  };
}
