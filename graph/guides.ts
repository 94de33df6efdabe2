// Length guides of exam figures: the coordinate labels that the dashed helper lines
// of a point carry to the axes. A teacher may replace a label's text (a formula such
// as sqrt(2) or 2pi/3), hide it, or put it back as drawn; the changes live in the
// figure settings' `guides` map under the point line's id and ":x" or ":y".
import { isGuideKey, MAX_GUIDE_TEXT, type FigureSettings } from './figure-settings';
import type { LabelAnchor, LabelBaseline, SceneLabel } from '../export/scene-types';

export interface GuideBox {
  key: string;
  /** The label as drawn. */
  text: string;
  left: number;
  top: number;
  width: number;
  height: number;
}

const CHAR_PX = 8.5;
const MIN_WIDTH = 16;
const LINE_HEIGHT = 18;
const FRACTION_HEIGHT = 30;

/** An optional minus, then "a/b" with no spaces or brackets: drawn as a stacked fraction. */
const FRACTION = /^[-\u2212]?([^\s()/]+)\/([^\s()/]+)$/u;

export function fractionOf(text: string): { numerator: string; denominator: string } | null {
  const m = FRACTION.exec(text);
  return m ? { numerator: m[1] ?? '', denominator: m[2] ?? '' } : null;
}

const length = (s: string) => [...s].length;

/** The size of a guide label's hit box: fractions are two rows high. */
export function guideSize(text: string): { width: number; height: number } {
  const f = fractionOf(text);
  if (f) {
    const longest = Math.max(length(f.numerator), length(f.denominator));
    return { width: Math.max(MIN_WIDTH, (longest + 1.5) * CHAR_PX), height: FRACTION_HEIGHT };
  }
  return { width: Math.max(MIN_WIDTH, length(text) * CHAR_PX), height: LINE_HEIGHT };
}

function leftOf(x: number, width: number, anchor: LabelAnchor): number {
  if (anchor === 'middle') return x - width / 2;
  if (anchor === 'end') return x - width;
  return x;
}

function topOf(y: number, height: number, baseline: LabelBaseline): number {
  if (baseline === 'middle') return y - height / 2;
  if (baseline === 'bottom') return y - height;
  return y;
}

/** Hit boxes of the scene's labels that carry a guide key, anchored as the labels are. */
export function guideBoxes(labels: readonly SceneLabel[]): GuideBox[] {
  const boxes: GuideBox[] = [];
  for (const label of labels) {
    if (!label.ref) continue;
    const { width, height } = guideSize(label.text);
    boxes.push({
      key: label.ref,
      text: label.text,
      left: leftOf(label.x, width, label.anchor),
      top: topOf(label.y, height, label.baseline),
      width,
      height,
    });
  }
  return boxes;
}

/** A drawn label turned back into calculator text, to start an edit from. */
export function guideSource(shown: string): string {
  return shown
    .replace(/\u2212/g, '-')
    .replace(/√\(/g, 'sqrt(')
    .replace(/√(\d+(?:\.\d+)?|[\p{L}])/gu, 'sqrt($1)')
    .replace(/π/g, 'pi');
}

/** The text an edit of `key` starts with: the stored text, else the drawn one turned back. */
export function guideEditText(figure: FigureSettings, key: string, shown: string): string {
  const stored = figure.guides?.[key];
  return typeof stored === 'string' ? stored : guideSource(shown);
}

function withGuides(figure: FigureSettings, guides: Record<string, string | null>): FigureSettings {
  const { guides: _old, ...rest } = figure;
  return Object.keys(guides).length > 0 ? { ...rest, guides } : rest;
}

/** Stores an edited text: trimmed, and an empty text hides the guide. */
export function storeGuide(figure: FigureSettings, key: string, text: string | null): FigureSettings {
  if (!isGuideKey(key)) return figure;
  const trimmed = text === null ? '' : text.trim().slice(0, MAX_GUIDE_TEXT);
  return withGuides(figure, { ...figure.guides, [key]: trimmed === '' ? null : trimmed });
}

export function hideGuide(figure: FigureSettings, key: string): FigureSettings {
  return storeGuide(figure, key, null);
}

/** "As drawn": forgets the stored text so the coordinate shows again. */
export function resetGuide(figure: FigureSettings, key: string): FigureSettings {
  if (!figure.guides || !(key in figure.guides)) return figure;
  const { [key]: _gone, ...rest } = figure.guides;
  return withGuides(figure, rest);
}

/** How many guides of the given point lines are hidden. */
export function hiddenGuideCount(figure: FigureSettings, pointIds: Iterable<string>): number {
  const ids = new Set(pointIds);
  let n = 0;
  for (const [key, text] of Object.entries(figure.guides ?? {})) {
    if (text === null && ids.has(key.slice(0, key.lastIndexOf(':')))) n++;
  }
  return n;
}

/** Brings every hidden guide back. */
export function showHiddenGuides(figure: FigureSettings): FigureSettings {
  const kept: Record<string, string | null> = {};
  for (const [key, text] of Object.entries(figure.guides ?? {})) if (text !== null) kept[key] = text;
  return withGuides(figure, kept);
}
