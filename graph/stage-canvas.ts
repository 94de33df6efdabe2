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
 * A stage canvas as the graph paints it. Without a GPU the browser copies every 2D canvas for the
 * compositor on each frame it draws, changed or not (about 0.4 ms for a full stage, on every key
 * typed in a line); a canvas showing a bitmap is not copied again. So a canvas drawn again only now
 * and then (the texts, the selection) is painted offscreen and shown as a bitmap once painted,
 * where the browser has both. One drawn on every frame of a drag stays a 2D canvas: a new bitmap
 * per frame costs more than the copy. Elsewhere `show` does nothing.
 */
export class StageSurface {
  private static readonly known = new WeakMap<HTMLCanvasElement, StageSurface>();
  private readonly shown: ImageBitmapRenderingContext | null = null;
  private readonly off: OffscreenCanvas | null = null;

  /** The one surface of `el` (a canvas keeps the kind of context it was first given); `still` for one seldom drawn. */
  static of(el: HTMLCanvasElement, still: boolean): StageSurface {
    let surface = StageSurface.known.get(el);
    if (!surface) {
      surface = new StageSurface(el, still);
      StageSurface.known.set(el, surface);
    }
    return surface;
  }

  private constructor(
    readonly el: HTMLCanvasElement,
    still: boolean,
  ) {
    if (!still || typeof OffscreenCanvas !== 'function') return;
    const shown = el.getContext('bitmaprenderer');
    if (!shown) return;
    this.shown = shown;
    this.off = new OffscreenCanvas(el.width, el.height);
  }

  /**
   * The context to paint on, its backing sized to the stage; `resized` when the size changed, which
   * leaves the canvas blank. What is painted shows once `show` is called.
   */
  begin(size: {
    width: number;
    height: number;
    ratio: number;
  }): { ctx: CanvasRenderingContext2D; resized: boolean } | null {
    const resized = fitBacking(this.el, size);
    if (!this.off) {
      const ctx = this.el.getContext('2d');
      return ctx ? { ctx, resized } : null;
    }
    if (this.off.width !== this.el.width || this.off.height !== this.el.height) {
      this.off.width = this.el.width;
      this.off.height = this.el.height;
    }
    // The offscreen context draws with the same calls; only the type differs.
    const ctx = this.off.getContext('2d') as unknown as CanvasRenderingContext2D | null;
    return ctx ? { ctx, resized } : null;
  }

  /** True when what is painted shows as a bitmap (the browser has both kinds of canvas). */
  get bitmap(): boolean {
    return this.shown !== null;
  }

  /** Shows what was painted since `begin`; the offscreen canvas starts blank again. */
  show(): void {
    if (this.off && this.shown) this.shown.transferFromImageBitmap(this.off.transferToImageBitmap());
  }
}

// Texts drawn again within this time of their last drawing are taken to be moving (a drag, a zoom).
const MOVING_MS = 250;

/**
 * The scene's texts on a canvas of their own above the figure, drawn again only when they or
 * their look change. A playing slider or a moved curve leaves the axis numbers as they were,
 * and texts are what a frame costs most to draw: the canvas takes its font anew in every task.
 * Still texts go on `still` (shown as a bitmap, which costs nothing while the page draws other
 * things); texts that move frame after frame go on the 2D canvas `el`, and back onto `still`
 * once they have stopped.
 */
export class LabelLayer {
  private shown: HTMLCanvasElement | null = null;
  private key = '';
  private theme: FigureTheme | null = null;
  private drawnAt = -Infinity;
  private settle: ReturnType<typeof setTimeout> | undefined;

  /** Draws the labels of `scene` unless a canvas already shows them; true when it drew. */
  paint(
    el: HTMLCanvasElement,
    scene: SceneData,
    theme: FigureTheme,
    size: { width: number; height: number; ratio: number },
    still: HTMLCanvasElement | null = null,
  ): boolean {
    const key = `${size.ratio}|${fontEpoch()}|${scene.style}|${JSON.stringify(scene.labels)}`;
    const shown = this.shown;
    const same = theme === this.theme && key === this.key && (shown === el || (shown !== null && shown === still));
    // A resized canvas comes back blank.
    if (same && !fitBacking(shown!, size)) return false;
    const now = performance.now();
    const moving = now - this.drawnAt < MOVING_MS;
    this.drawnAt = now;
    this.theme = theme;
    this.key = key;
    clearTimeout(this.settle);
    const target = still && !moving ? still : el;
    if (!this.draw(target, scene, theme, size, still)) return false;
    if (target !== still && still) {
      this.settle = setTimeout(() => {
        if (this.key === key && this.theme === theme && el.isConnected && still.isConnected)
          this.draw(still, scene, theme, size, still);
      }, MOVING_MS);
    }
    return true;
  }

  private draw(
    target: HTMLCanvasElement,
    scene: SceneData,
    theme: FigureTheme,
    size: { width: number; height: number; ratio: number },
    still: HTMLCanvasElement | null,
  ): boolean {
    const surface = StageSurface.of(target, target === still);
    const ctx = surface.begin(size)?.ctx;
    if (!ctx) return false;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.clearRect(0, 0, target.width, target.height);
    ctx.setTransform(size.ratio, 0, 0, size.ratio, 0, 0);
    paintLabels(ctx, scene, theme);
    surface.show();
    // Only one of the two is shown: a hidden canvas is not copied for the compositor either.
    if (this.shown && this.shown !== target) this.shown.style.display = 'none';
    target.style.display = '';
    this.shown = target;
    return true;
  }
}

/**
 * The figure's copy as a bitmap, shown once the figure has stopped changing. The figure is painted
 * on its 2D canvas (which the pointer, the previews and the figure's readers use) frame after frame
 * while it moves; once it has been still for a while, a copy goes onto a bitmap canvas stacked
 * on it and the 2D canvas turns transparent. The browser neither paints nor copies a transparent
 * canvas, which saves that copy on every frame drawn for other reasons, every key typed in a line
 * among them.
 */
export class FigureStill {
  private settle: ReturnType<typeof setTimeout> | undefined;
  private paintedAt = 0;
  private last: { figure: HTMLCanvasElement; still: HTMLCanvasElement } | null = null;

  /** After each painting of `figure`: it shows again, and its copy on `still` once it has stayed. */
  painted(figure: HTMLCanvasElement, still: HTMLCanvasElement | null): void {
    // Written only when they change: a drag paints on every frame.
    if (figure.style.opacity) figure.style.opacity = '';
    if (!still) return;
    if (still.style.display !== 'none') still.style.display = 'none';
    this.paintedAt = performance.now();
    this.last = { figure, still };
    // One timer that waits on while paintings keep coming: cancelling and setting a timer on
    // every frame of a drag costs more than the painting's other bookkeeping.
    if (this.settle === undefined) this.wait(MOVING_MS);
  }

  /** Stops a copy still to come (the stage is going). */
  stop(): void {
    clearTimeout(this.settle);
    this.settle = undefined;
    this.last = null;
  }

  private wait(ms: number): void {
    this.settle = setTimeout(() => {
      this.settle = undefined;
      const left = this.paintedAt + MOVING_MS - performance.now();
      if (left > 0) this.wait(left);
      else if (this.last) this.copy(this.last.figure, this.last.still);
    }, ms);
  }

  private copy(figure: HTMLCanvasElement, still: HTMLCanvasElement): void {
    if (!figure.isConnected || !still.isConnected || figure.width === 0 || figure.height === 0) return;
    const surface = StageSurface.of(still, true);
    if (!surface.bitmap) return;
    const ctx = surface.begin({ width: figure.width, height: figure.height, ratio: 1 })?.ctx;
    if (!ctx) return;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.drawImage(figure, 0, 0);
    surface.show();
    still.style.display = '';
    figure.style.opacity = '0';
  }
}
