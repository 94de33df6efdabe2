// Painting helpers of the graph stage: the theme read from the page, canvas
// backing sizes, and guide texts as the figure writes them.
import type { FigureSettings } from './figure-settings';
import { prettyFormula } from '../app/ui/pretty-formula';
import { examTheme, screenTheme, type FigureTheme } from '../export/paint';

/** Guide texts as the figure shows them: written compactly, hidden guides kept hidden. */
export function guideDisplay(guides: FigureSettings['guides']): Record<string, string | null> {
  const out: Record<string, string | null> = {};
  for (const [key, text] of Object.entries(guides ?? {})) out[key] = text === null ? null : prettyFormula(text);
  return out;
}

export function readTheme(exam: boolean): FigureTheme {
  if (exam) return examTheme();
  return screenTheme(getComputedStyle(document.documentElement));
}

/** Sizes a canvas's backing store to the stage in device pixels; true when it had to change. */
export function fitBacking(el: HTMLCanvasElement, size: { width: number; height: number; ratio: number }): boolean {
  const w = Math.round(size.width * size.ratio);
  const h = Math.round(size.height * size.ratio);
  if (el.width === w && el.height === h) return false;
  el.width = w;
  el.height = h;
  return true;
}
