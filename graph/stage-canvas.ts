// Painting helpers of the graph stage: the theme read from the page, canvas
// backing sizes, and guide texts as the figure writes them.
import type { FigureSettings } from './figure-settings';
import { prettyFormula } from '../app/ui/pretty-formula';
import { examTheme, fontEpoch, paintLabels, screenTheme, type FigureTheme } from '../export/paint';
import type { SceneData } from '../export/scene-types';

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

/**
 * The scene's texts on a canvas of their own above the figure, drawn again only when they or
 * their look change. A playing slider or a moved curve leaves the axis numbers as they were,
 * and texts are what a frame costs most to draw: the canvas takes its font anew in every task.
 */
export class LabelLayer {
  private canvas: HTMLCanvasElement | null = null;
  private key = '';
  private theme: FigureTheme | null = null;

  /** Draws the labels of `scene` unless the canvas already shows them; true when it drew. */
  paint(
    el: HTMLCanvasElement,
    scene: SceneData,
    theme: FigureTheme,
    size: { width: number; height: number; ratio: number },
  ): boolean {
    const resized = fitBacking(el, size);
    const key = `${size.ratio}|${fontEpoch()}|${scene.style}|${JSON.stringify(scene.labels)}`;
    if (!resized && el === this.canvas && theme === this.theme && key === this.key) return false;
    const ctx = el.getContext('2d');
    if (!ctx) return false;
    this.canvas = el;
    this.theme = theme;
    this.key = key;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.clearRect(0, 0, el.width, el.height);
    ctx.setTransform(size.ratio, 0, 0, size.ratio, 0, 0);
    paintLabels(ctx, scene, theme);
    return true;
  }
}
