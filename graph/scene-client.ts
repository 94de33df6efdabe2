// Typed access to the core's scene builder. The core's module is passed in as it
// is loaded (the raw Emscripten module object); this file only names the
// bindings it uses and takes care that every core-side scene is released.
import { decodeScene, type SceneData, type SceneMeta } from '../export/scene-types';
import type { FigureTheme } from '../export/paint';
import type { Viewport } from './viewport';

/** The core's Scene object (embind class). */
export interface CoreScene {
  meta(): string;
  floats(): Float64Array;
  svg(themeJson: string, extra: string): string;
  /** Vector PDF and TikZ files of the scene, or why there is none (a core built before them lacks them). */
  pdf?(themeJson: string): { bytes?: Uint8Array; error?: string };
  tikz?(themeJson: string): { text?: string; error?: string };
  /** Line id of the curve within `tol` px of (px, py), or "". */
  curveAt(px: number, py: number, tol: number): string;
  delete(): void;
}

/** The core's Worksheet object; only passed through here. */
export interface CoreWorksheet {
  delete(): void;
}

export interface SceneModule {
  buildScene(
    worksheet: CoreWorksheet,
    cx: number,
    cy: number,
    scale: number,
    width: number,
    height: number,
    optionsJson: string,
  ): CoreScene;
  domainImage(scene: CoreScene): Uint8Array | null;
  pointsOfInterest(
    worksheet: CoreWorksheet,
    cx: number,
    cy: number,
    scale: number,
    width: number,
    height: number,
    id: string,
    optionsJson: string,
  ): string;
  curveValue(worksheet: CoreWorksheet, id: string, x: number): number;
  /** The nearest view the core can draw, as JSON (a core built before it lacks it). */
  clampView?(cx: number, cy: number, scale: number, width: number, height: number): string;
  contentSamples(
    worksheet: CoreWorksheet,
    xmin: number,
    xmax: number,
    ymin: number,
    ymax: number,
    optionsJson: string,
  ): string;
  /** The raster PDF writer (a core built before it lacks them). */
  rgbOfRgba?(rgba: Uint8Array | Uint8ClampedArray): { bytes?: Uint8Array; error?: string };
  writeRasterPdf?(
    zlibRgb: Uint8Array,
    canvasWidth: number,
    canvasHeight: number,
    figureWidth: number,
    figureHeight: number,
  ): { bytes?: Uint8Array; error?: string };
}

export interface GraphLook {
  color?: string;
  slot?: number;
  dash?: 'solid' | 'dashed' | 'dotted';
  width?: number;
  /** Fill opacity 0..1. */
  fill?: number;
}

/** Scene options as the core reads them; anything left out keeps the core's default. */
export interface SceneOptions {
  style?: 'screen' | 'exam';
  examTicks?: 'integers' | 'none';
  curveLabels?: boolean;
  axes?: boolean;
  grid?: 'cartesian' | 'polar' | 'none';
  piTicks?: boolean;
  pointLabels?: boolean;
  /** Sampling step in pixels (0.1 to 10). */
  sampleStep?: number;
  /** Colour slot by line id. */
  series?: Record<string, number>;
  looks?: Record<string, GraphLook>;
  /** Exam guide texts by key (line id + ":x" / ":y"); null hides the guide. */
  guideText?: Record<string, string | null>;
  /** Point coordinates as exact fractions, roots and π where they are such numbers. */
  coord?: 'exact' | 'decimal';
  /** Line ids to draw; without it every graphable of the worksheet is drawn. */
  ids?: string[];
}

export type PoiKind = 'x-intercept' | 'y-intercept' | 'max' | 'min' | 'intersection';

/** A point of interest of an explicit curve: the curve's id, plus the other curve's for an intersection. */
export interface PointOfInterest {
  x: number;
  y: number;
  kind: PoiKind;
  ids: string[];
}

/** World values that fitting the view to its content has to show. */
export interface ContentSamples {
  /** Curve samples, paired: (xs[i], ys[i]). */
  xs: number[];
  ys: number[];
  /** Points that must stay in view. */
  px: number[];
  py: number[];
}

/** Checks that a loaded core module carries the scene bindings and gives it its type. */
export function sceneModule(module: unknown): SceneModule {
  const m = module as Partial<Record<keyof SceneModule, unknown>> | null;
  const names: (keyof SceneModule)[] = [
    'buildScene',
    'domainImage',
    'pointsOfInterest',
    'curveValue',
    'contentSamples',
  ];
  if (!m || names.some((name) => typeof m[name] !== 'function')) {
    throw new Error('The math engine was built without the graph scene functions.');
  }
  return module as SceneModule;
}

/**
 * The nearest view the core can draw: a typed window far out (a centre of 1e300, a scale finer
 * than the numbers there can tell apart) is pulled in rather than handed to the drawing code.
 */
export function drawableView(module: SceneModule, view: Viewport): Viewport {
  if (!module.clampView) return view;
  const v = JSON.parse(module.clampView(view.cx, view.cy, view.scale, view.width, view.height)) as Viewport;
  return { cx: v.cx, cy: v.cy, scale: v.scale, width: view.width, height: view.height };
}

/** A scene built by the core: the decoded data plus the core-side queries on it. */
export class BuiltScene {
  readonly data: SceneData;
  private handle: CoreScene | null;

  private readonly module: SceneModule | null;

  constructor(handle: CoreScene, data: SceneData, module: SceneModule | null = null) {
    this.handle = handle;
    this.data = data;
    this.module = module;
  }

  private live(): CoreScene {
    if (!this.handle) throw new Error('The scene was already released.');
    return this.handle;
  }

  /** SVG text of the scene in `theme`; `extra` markup goes after the background. */
  svg(theme: FigureTheme, extra = ''): string {
    return this.live().svg(JSON.stringify(theme), extra);
  }

  /** A one-page vector PDF of the scene in `theme`; throws the core's message when it cannot be written. */
  pdf(theme: FigureTheme): Uint8Array {
    const h = this.live();
    if (!h.pdf) throw new Error('The math engine was built without the PDF writer.');
    const out = h.pdf(JSON.stringify(theme));
    if (!out.bytes) throw new Error(out.error ?? 'The PDF could not be written.');
    return out.bytes;
  }

  /** A tikzpicture of the scene in `theme`; throws the core's message when it cannot be written. */
  tikz(theme: FigureTheme): string {
    const h = this.live();
    if (!h.tikz) throw new Error('The math engine was built without the TikZ writer.');
    const out = h.tikz(JSON.stringify(theme));
    if (out.text === undefined) throw new Error(out.error ?? 'The TikZ picture could not be written.');
    return out.text;
  }

  /**
   * A PDF page of a canvas drawn from this scene (RGBA pixels of canvasWidth ×
   * canvasHeight), at the scene's size; `compress` gives the zlib format.
   */
  async rasterPdf(
    rgba: Uint8Array | Uint8ClampedArray,
    canvasWidth: number,
    canvasHeight: number,
    compress: (bytes: Uint8Array) => Promise<Uint8Array>,
  ): Promise<Uint8Array> {
    const m = this.module;
    if (!m?.rgbOfRgba || !m.writeRasterPdf) throw new Error('The math engine was built without the PDF writer.');
    const rgb = m.rgbOfRgba(rgba);
    if (!rgb.bytes) throw new Error(rgb.error ?? 'The image could not be read.');
    const out = m.writeRasterPdf(
      await compress(rgb.bytes),
      canvasWidth,
      canvasHeight,
      this.data.width,
      this.data.height,
    );
    if (!out.bytes) throw new Error(out.error ?? 'The PDF could not be written.');
    return out.bytes;
  }

  /** Line id of the curve under pixel (px, py) within `tol` px, or null. A released scene hits nothing. */
  curveAt(px: number, py: number, tol: number): string | null {
    if (!this.handle) return null;
    return this.handle.curveAt(px, py, tol) || null;
  }

  get released(): boolean {
    return this.handle === null;
  }

  /** Frees the core's copy. The decoded data stays usable (it owns its own arrays). */
  release(): void {
    if (!this.handle) return;
    const h = this.handle;
    this.handle = null;
    h.delete();
  }
}

/** Builds the scene of `worksheet`'s graphables in `view` and decodes it. */
export function buildScene(
  module: SceneModule,
  worksheet: CoreWorksheet,
  view: Viewport,
  options: SceneOptions = {},
): BuiltScene {
  const handle = module.buildScene(
    worksheet,
    view.cx,
    view.cy,
    view.scale,
    view.width,
    view.height,
    JSON.stringify(options),
  );
  try {
    const meta = JSON.parse(handle.meta()) as SceneMeta;
    // The raster is copied out only for the scenes that have one.
    const image = meta.image ? module.domainImage(handle) : null;
    return new BuiltScene(handle, decodeScene(meta, handle.floats(), image), module);
  } catch (error) {
    handle.delete();
    throw error;
  }
}

const POI_KINDS = new Set<string>(['x-intercept', 'y-intercept', 'max', 'min', 'intersection']);

function numbers(value: unknown): number[] {
  return Array.isArray(value) ? value.filter((v): v is number => typeof v === 'number' && Number.isFinite(v)) : [];
}

/** A query's JSON answer; the core's {error} (a fault, not an empty answer) is thrown with its message. */
function coreAnswer(text: string): unknown {
  const value = JSON.parse(text) as unknown;
  if (
    value &&
    typeof value === 'object' &&
    !Array.isArray(value) &&
    typeof (value as { error?: unknown }).error === 'string'
  ) {
    throw new Error((value as { error: string }).error);
  }
  return value;
}

/** Points of interest of the explicit curve `id` in `view`, sorted by x; throws the core's message when the query fails. */
export function pointsOfInterest(
  module: SceneModule,
  worksheet: CoreWorksheet,
  view: Viewport,
  id: string,
  options: Pick<SceneOptions, 'ids'> = {},
): PointOfInterest[] {
  const value = coreAnswer(
    module.pointsOfInterest(
      worksheet,
      view.cx,
      view.cy,
      view.scale,
      view.width,
      view.height,
      id,
      JSON.stringify(options),
    ),
  );
  if (!Array.isArray(value)) return [];
  const out: PointOfInterest[] = [];
  for (const item of value as unknown[]) {
    const p = item as Partial<Record<keyof PointOfInterest, unknown>> | null;
    if (
      !p ||
      typeof p.x !== 'number' ||
      typeof p.y !== 'number' ||
      typeof p.kind !== 'string' ||
      !POI_KINDS.has(p.kind)
    )
      continue;
    const ids = Array.isArray(p.ids) ? p.ids.filter((s): s is string => typeof s === 'string') : [];
    out.push({ x: p.x, y: p.y, kind: p.kind as PoiKind, ids });
  }
  return out;
}

/** y of the explicit curve `id` at x with its restriction applied; NaN where there is none. */
export function curveValue(module: SceneModule, worksheet: CoreWorksheet, id: string, x: number): number {
  const y = module.curveValue(worksheet, id, x);
  return typeof y === 'number' ? y : Number.NaN;
}

/** Samples of the drawn curves and points for fitting the view to them; `bounds` is the current window. Throws the core's message when the query fails. */
export function contentSamples(
  module: SceneModule,
  worksheet: CoreWorksheet,
  bounds: { xmin: number; xmax: number; ymin: number; ymax: number },
  options: Pick<SceneOptions, 'ids'> = {},
): ContentSamples {
  const value = coreAnswer(
    module.contentSamples(worksheet, bounds.xmin, bounds.xmax, bounds.ymin, bounds.ymax, JSON.stringify(options)),
  ) as Record<string, unknown> | null;
  const xs = numbers(value?.xs);
  const ys = numbers(value?.ys);
  const n = Math.min(xs.length, ys.length);
  return { xs: xs.slice(0, n), ys: ys.slice(0, n), px: numbers(value?.px), py: numbers(value?.py) };
}
