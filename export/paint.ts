// Paints a Scene on a 2D canvas: the on-screen graph, PNG export and animation
// frames. The SVG writer in the core draws the same scene; both must look alike,
// so every element here follows the SVG writer's order, colours and sizes.
import type { SceneCurve, SceneData, SceneImage, SceneLabel, MathRun } from './scene-types';

export interface FigureTheme {
  /** null leaves the canvas transparent and writes no background rectangle. */
  background: string | null;
  ink: string;
  muted: string;
  gridMinor: string;
  gridMajor: string;
  /** The series palette: series s uses entry s mod length. */
  curves: string[];
  fillOpacity: number;
  font: string;
  mathFont: string;
  /** Label size in px; screen axis numbers use fontSize − 3. */
  fontSize: number;
  curveWidth: number;
  axisWidth: number;
  /** Outline drawn behind label text, or null. */
  halo: string | null;
}

/** Anything that answers CSS custom properties, e.g. getComputedStyle(document.documentElement). */
export interface StyleSource {
  getPropertyValue(name: string): string;
}

export type Underlay = (ctx: CanvasRenderingContext2D) => void;

const EXAM_FONT = '"Times New Roman", "STIX Two Text", "Nanum Myeongjo", "AppleMyungjo", serif';

export function examTheme(): FigureTheme {
  return {
    background: '#ffffff',
    ink: '#000000',
    muted: '#000000',
    gridMinor: 'transparent',
    gridMajor: 'transparent',
    curves: ['#000000'],
    fillOpacity: 0.14,
    font: EXAM_FONT,
    mathFont: EXAM_FONT,
    fontSize: 15,
    curveWidth: 1.4,
    axisWidth: 1,
    halo: '#ffffff',
  };
}

// The light theme's values, used when a variable is missing (style sheet not
// loaded yet, or a detached document) so the graph is never drawn in "no colour".
const LIGHT_DEFAULTS: Record<string, string> = {
  '--color-paper': 'oklch(100% 0 0)',
  '--color-ink': 'oklch(23% .012 265)',
  '--color-muted': 'oklch(50% .012 265)',
  '--color-grid': 'oklch(23% .012 265/.06)',
  '--color-grid-2': 'oklch(23% .012 265/.14)',
  '--color-curve-1': 'oklch(55% .19 27)',
  '--color-curve-2': 'oklch(52% .15 255)',
  '--color-curve-3': 'oklch(55% .14 150)',
  '--color-curve-4': 'oklch(50% .17 305)',
  '--color-curve-5': 'oklch(64% .16 55)',
  '--color-curve-6': 'oklch(55% .11 195)',
  '--color-curve-7': 'oklch(55% .2 345)',
  '--color-curve-8': 'oklch(32% .02 265)',
};

function styleVar(source: StyleSource, name: string): string {
  const value = source.getPropertyValue(name).trim();
  return value || LIGHT_DEFAULTS[name] || '';
}

/**
 * The screen theme, read from the interface's style variables at paint time.
 * `paper` gives it the paper colour as background, as exports need; on screen
 * the canvas stays transparent over the panel.
 */
export function screenTheme(source: StyleSource, paper = false): FigureTheme {
  const font = source.getPropertyValue('--font-body').trim() || 'sans-serif';
  const curves: string[] = [];
  for (let i = 1; i <= 8; i++) curves.push(styleVar(source, `--color-curve-${i}`));
  return {
    background: paper ? styleVar(source, '--color-paper') : null,
    ink: styleVar(source, '--color-ink'),
    muted: styleVar(source, '--color-muted'),
    gridMinor: styleVar(source, '--color-grid'),
    gridMajor: styleVar(source, '--color-grid-2'),
    curves,
    fillOpacity: 0.16,
    font,
    mathFont: font,
    fontSize: 13,
    curveWidth: 2.5,
    axisWidth: 1.25,
    halo: styleVar(source, '--color-paper'),
  };
}

/** Dash and gap lengths of a curve drawn w px wide; empty means solid. */
export function dashPattern(curve: Pick<SceneCurve, 'dash' | 'dashed'>, exam: boolean, w: number): number[] {
  if (curve.dash === 'solid') return [];
  if (curve.dash === 'dotted') return [0.1, Math.max(4, 2.4 * w)];
  if (curve.dash === 'dashed' || curve.dashed) {
    return exam ? [5, 4] : [Math.max(8, 3.2 * w), Math.max(6, 2.4 * w)];
  }
  return [];
}

export function seriesColour(theme: FigureTheme, series: number): string {
  const n = theme.curves.length;
  if (n === 0) return '#000000';
  return theme.curves[((series % n) + n) % n] ?? '#000000';
}

/** Stroke width of a curve: its own width, else the theme's scaled by its weight. */
export function curveWidth(curve: Pick<SceneCurve, 'width' | 'weight'>, theme: FigureTheme): number {
  return curve.width ?? theme.curveWidth * (curve.weight ?? 1);
}

export function curveColour(
  curve: Pick<SceneCurve, 'ink' | 'color' | 'series'>,
  theme: FigureTheme,
  exam: boolean,
): string {
  return exam || curve.ink ? theme.ink : (curve.color ?? seriesColour(theme, curve.series));
}

/**
 * Adds a curve's polylines (open) and segments to the current path, as the SVG writer lists them;
 * with a `tolerance`, through the fewest of their points that stay within it.
 */
export function traceCurve(
  ctx: CanvasRenderingContext2D,
  curve: Pick<SceneCurve, 'lines' | 'segs'>,
  tolerance = 0,
): void {
  for (const line of curve.lines) tracePolyline(ctx, tolerance > 0 ? keptPoints(line, tolerance) : line, false);
  traceSegments(ctx, curve.segs);
}

/**
 * How far a curve on the screen may stray from its samples, in pixels: well below what
 * antialiasing shows. Figures in files are drawn through every sample, as the SVG writer does.
 */
export const SCREEN_CURVE_TOLERANCE = 0.15;

// A curve is sampled about once per pixel; stroking costs by the point, and a playing slider
// strokes every curve on every frame. The points kept are remembered per polyline.
const kept = new WeakMap<Float64Array, { tolerance: number; points: Float64Array }>();

function keptPoints(line: Float64Array, tolerance: number): Float64Array {
  const known = kept.get(line);
  if (known?.tolerance === tolerance) return known.points;
  const points = simplifyPolyline(line, tolerance);
  kept.set(line, { tolerance, points });
  return points;
}

/**
 * The polyline (x, y pairs) without the points that lie within `tol` of the straight run drawn
 * instead of them; the ends and every turn are kept. One pass: the directions from the run's
 * start that pass within `tol` of every point so far narrow down to a cone, and the run ends at
 * the last point inside it (or where the polyline turns back). The cone is kept as its two edge
 * directions and tested with cross products: no angle is taken per point.
 */
export function simplifyPolyline(line: Float64Array, tol: number): Float64Array {
  const n = line.length >> 1;
  if (n <= 2) return line;
  const out = new Float64Array(n * 2);
  let k = 0;
  const keep = (i: number) => {
    out[k++] = line[2 * i]!;
    out[k++] = line[2 * i + 1]!;
  };
  keep(0);
  let start = 0;
  let sx = line[0]!;
  let sy = line[1]!;
  // No cone yet: every point so far lies within tol of the start.
  let open = false;
  // Its edges (unit vectors), clockwise (lo) and counter-clockwise (hi); each cone is under half a turn wide.
  let lox = 0;
  let loy = 0;
  let hix = 0;
  let hiy = 0;
  let far = 0;
  let last = 0;
  for (let i = 1; i < n; i++) {
    const dx = line[2 * i]! - sx;
    const dy = line[2 * i + 1]! - sy;
    const d = Math.sqrt(dx * dx + dy * dy);
    if (!(d > tol)) {
      // Any run from the start passes within tol of a point this close to it.
      if (d === d) {
        last = i;
        continue;
      }
    }
    if (!(d === d) || d < far || (open && (lox * dy - loy * dx < 0 || dx * hiy - dy * hix < 0))) {
      // Point i cannot end this run: it ends at the last point that could, which starts the next.
      if (last === start) {
        // Nothing can be dropped here (a point that is not a number, or a turn at the first step).
        last = i;
      }
      keep(last);
      start = last;
      sx = line[2 * start]!;
      sy = line[2 * start + 1]!;
      open = false;
      far = 0;
      i = last;
      continue;
    }
    // Point i lies inside the cone. The directions within asin(tol/d) of its own pass within tol of
    // it: its direction turned both ways by that angle, whose sine is r and cosine c.
    const r = tol / d;
    const c = Math.sqrt(1 - r * r);
    const ux = dx / d;
    const uy = dy / d;
    const ax = ux * c + uy * r;
    const ay = uy * c - ux * r;
    const bx = ux * c - uy * r;
    const by = uy * c + ux * r;
    if (!open) {
      open = true;
      lox = ax;
      loy = ay;
      hix = bx;
      hiy = by;
    } else {
      if (lox * ay - loy * ax > 0) {
        lox = ax;
        loy = ay;
      }
      if (hix * by - hiy * bx < 0) {
        hix = bx;
        hiy = by;
      }
    }
    far = d;
    last = i;
  }
  if (start !== n - 1) keep(n - 1);
  return k === out.length ? line : out.subarray(0, k);
}

function traceSegments(ctx: CanvasRenderingContext2D, segs: Float64Array): void {
  for (let i = 0; i + 3 < segs.length; i += 4) {
    ctx.moveTo(segs[i]!, segs[i + 1]!);
    ctx.lineTo(segs[i + 2]!, segs[i + 3]!);
  }
}

function tracePolyline(ctx: CanvasRenderingContext2D, line: Float64Array, closed: boolean): void {
  if (line.length < 2) return;
  ctx.moveTo(line[0]!, line[1]!);
  for (let i = 2; i + 1 < line.length; i += 2) ctx.lineTo(line[i]!, line[i + 1]!);
  if (closed) ctx.closePath();
}

// A curve is drawn only when it adds something to the path (the SVG writer skips an empty `d`).
function curveHasPath(curve: Pick<SceneCurve, 'lines' | 'segs'>): boolean {
  return curve.segs.length >= 4 || curve.lines.some((l) => l.length >= 2);
}

function strokeSegments(ctx: CanvasRenderingContext2D, segs: Float64Array): void {
  ctx.beginPath();
  traceSegments(ctx, segs);
  ctx.stroke();
}

// The raster is rebuilt only when a new scene brings new bytes.
const bitmaps = new WeakMap<SceneImage, CanvasImageSource>();

function imageBitmap(image: SceneImage): CanvasImageSource | null {
  if (!image.data || image.width <= 0 || image.height <= 0) return null;
  const cached = bitmaps.get(image);
  if (cached) return cached;
  const pixels = new ImageData(new Uint8ClampedArray(image.data), image.width, image.height);
  let canvas: OffscreenCanvas | HTMLCanvasElement;
  if (typeof OffscreenCanvas !== 'undefined') {
    canvas = new OffscreenCanvas(image.width, image.height);
  } else {
    canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
  }
  const c = canvas.getContext('2d') as OffscreenCanvasRenderingContext2D | CanvasRenderingContext2D | null;
  if (!c) return null;
  c.putImageData(pixels, 0, 0);
  bitmaps.set(image, canvas);
  return canvas;
}

interface LabelStyle {
  size: number;
  colour: string;
  halo: string | null;
}

function labelStyle(label: SceneLabel, theme: FigureTheme, exam: boolean): LabelStyle {
  const screenTick = !exam && label.kind === 'tick';
  return {
    size: screenTick ? theme.fontSize - 3 : theme.fontSize,
    colour: screenTick ? theme.muted : theme.ink,
    halo: theme.halo !== null && label.kind !== 'axis' ? theme.halo : null,
  };
}

function haloThenFill(ctx: CanvasRenderingContext2D, text: string, x: number, y: number, s: LabelStyle): void {
  if (s.halo !== null) {
    ctx.strokeStyle = s.halo;
    ctx.lineWidth = 3;
    ctx.lineJoin = 'round';
    ctx.strokeText(text, x, y);
  }
  ctx.fillStyle = s.colour;
  ctx.fillText(text, x, y);
}

function paintFraction(
  ctx: CanvasRenderingContext2D,
  label: SceneLabel,
  theme: FigureTheme,
  s: LabelStyle,
  pen: LabelPen,
): void {
  const f = label.fraction!;
  const a = s.size;
  const c = Math.round(0.85 * a);
  const small = `${c}px ${theme.mathFont}`;
  const w = Math.max(pen.width(small, f.numerator), pen.width(small, f.denominator)) + 4;
  pen.use(`${a}px ${theme.mathFont}`);
  const sw = f.sign ? pen.width(`${a}px ${theme.mathFont}`, f.sign) + 1 : 0;
  const d = sw + w;
  const h = 2 * c + 4;
  const cy = label.baseline === 'top' ? label.y + h / 2 : label.baseline === 'bottom' ? label.y - h / 2 : label.y;
  const left = label.anchor === 'start' ? label.x : label.anchor === 'middle' ? label.x - d / 2 : label.x - d;
  const xc = left + sw + w / 2;
  ctx.textBaseline = 'alphabetic';
  if (f.sign) {
    ctx.textAlign = 'left';
    haloThenFill(ctx, f.sign, left, cy + 0.32 * a, s);
  }
  pen.use(small);
  ctx.textAlign = 'center';
  haloThenFill(ctx, f.numerator, xc, cy - 3, s);
  haloThenFill(ctx, f.denominator, xc, cy + 2 + 0.78 * c, s);
  ctx.fillStyle = s.colour;
  ctx.fillRect(left + sw, cy - 0.5, w, 1);
}

const BASELINE: Record<SceneLabel['baseline'], CanvasTextBaseline> = {
  top: 'top',
  middle: 'middle',
  bottom: 'alphabetic',
};

// Label widths kept per canvas: a graph's axis numbers are the same from frame to frame. A web
// font that finishes loading changes them, so they are measured anew after that.
const keptWidths = new WeakMap<object, Map<string, number>>();
let fontsLoaded = 0;
let fontsWatched = false;
const KEPT_WIDTHS = 2000;

/** Changes whenever a web font finishes loading, after which texts drawn earlier may look different. */
export function fontEpoch(): number {
  watchFonts();
  return fontsLoaded;
}

function watchFonts(): void {
  if (!fontsWatched && typeof document !== 'undefined' && document.fonts) {
    fontsWatched = true;
    document.fonts.addEventListener('loadingdone', () => fontsLoaded++);
  }
}

function widthsOf(ctx: object): Map<string, number> {
  watchFonts();
  let kept = keptWidths.get(ctx);
  if (!kept || kept.get('') !== fontsLoaded || kept.size > KEPT_WIDTHS) {
    kept = new Map([['', fontsLoaded]]);
    keptWidths.set(ctx, kept);
  }
  return kept;
}

/**
 * Sets fonts and measures texts for the labels of one painting. Setting a canvas font parses
 * it, which costs more than the text drawn with it: a font is set only when it changes.
 */
class LabelPen {
  private font = '';
  private readonly widths: Map<string, number>;

  constructor(private readonly ctx: CanvasRenderingContext2D) {
    this.widths = widthsOf(ctx);
  }

  use(font: string): void {
    if (font === this.font) return;
    this.ctx.font = font;
    this.font = font;
  }

  width(font: string, text: string): number {
    const key = `${font}\n${text}`;
    let w = this.widths.get(key);
    if (w === undefined) {
      this.use(font);
      w = this.ctx.measureText(text).width;
      this.widths.set(key, w);
    }
    return w;
  }
}

function paintRuns(
  ctx: CanvasRenderingContext2D,
  label: SceneLabel,
  theme: FigureTheme,
  exam: boolean,
  s: LabelStyle,
  pen: LabelPen,
): void {
  const a = s.size;
  const runs: MathRun[] = exam && label.runs ? label.runs : [{ text: label.text, italic: false, sup: false }];
  const family = exam ? theme.mathFont : theme.font;
  const fonts = runs.map((r) => `${r.italic ? 'italic ' : ''}${r.sup ? Math.round(0.7 * a) : a}px ${family}`);
  const widths = runs.map((r, i) => pen.width(fonts[i]!, r.text));
  const total = widths.reduce((sum, w) => sum + w, 0);
  let x = label.anchor === 'start' ? label.x : label.anchor === 'middle' ? label.x - total / 2 : label.x - total;
  ctx.textAlign = 'left';
  ctx.textBaseline = BASELINE[label.baseline] ?? 'alphabetic';
  runs.forEach((r, i) => {
    pen.use(fonts[i]!);
    haloThenFill(ctx, r.text, x, r.sup ? label.y - 0.35 * a : label.y, s);
    x += widths[i]!;
  });
}

/**
 * The selected curve drawn again over the graph: 2 px wider in its own colour,
 * with the dashes it is drawn with (so they line up with the curve underneath);
 * then its points of interest as paper-filled rings and the hover trace as a dot.
 * `marks` and `trace` are in pixels.
 */
export function paintSelection(
  ctx: CanvasRenderingContext2D,
  curve: Pick<SceneCurve, 'lines' | 'segs' | 'width' | 'weight' | 'ink' | 'color' | 'series' | 'dash' | 'dashed'>,
  theme: FigureTheme,
  marks: readonly { x: number; y: number }[],
  trace: { x: number; y: number } | null,
  curveTolerance = 0,
): void {
  const colour = curveColour(curve, theme, false);
  const w = curveWidth(curve, theme);
  const paper = theme.halo ?? theme.background ?? '#ffffff';
  ctx.save();
  try {
    ctx.strokeStyle = colour;
    ctx.lineWidth = w + 2;
    ctx.lineJoin = 'round';
    ctx.lineCap = 'round';
    ctx.setLineDash(dashPattern(curve, false, w));
    ctx.beginPath();
    traceCurve(ctx, curve, curveTolerance);
    ctx.stroke();
    ctx.setLineDash([]);
    for (const p of marks) {
      ctx.beginPath();
      ctx.arc(p.x, p.y, 5, 0, Math.PI * 2);
      ctx.fillStyle = paper;
      ctx.fill();
      ctx.lineWidth = 2.5;
      ctx.strokeStyle = colour;
      ctx.stroke();
    }
    if (trace) {
      ctx.beginPath();
      ctx.arc(trace.x, trace.y, 5, 0, Math.PI * 2);
      ctx.fillStyle = colour;
      ctx.fill();
    }
  } finally {
    ctx.restore();
  }
}

/**
 * Draws `scene` in its own pixel units. `underlay` is called once with the
 * context after the background and before everything else (pictures under the graph).
 * Curves are drawn through every sample, or within `curveTolerance` pixels of them.
 * Without `labels` the texts are left out, for a canvas of their own on top (`paintLabels`):
 * they come last, so the two canvases stacked show what one would.
 */
export function paintScene(
  ctx: CanvasRenderingContext2D,
  scene: SceneData,
  theme: FigureTheme,
  underlay?: Underlay,
  curveTolerance = 0,
  labels = true,
): void {
  const exam = scene.style === 'exam';
  ctx.save();
  try {
    // 1. Background.
    ctx.clearRect(0, 0, scene.width, scene.height);
    if (theme.background !== null) {
      ctx.fillStyle = theme.background;
      ctx.fillRect(0, 0, scene.width, scene.height);
    }
    // 2. Pictures under the graph.
    underlay?.(ctx);
    // 3. Domain colouring raster.
    if (scene.image) {
      const bitmap = imageBitmap(scene.image);
      if (bitmap) {
        ctx.imageSmoothingEnabled = true;
        ctx.drawImage(bitmap, 0, 0, scene.image.width * scene.image.step, scene.image.height * scene.image.step);
      }
    }
    // 4. Grid.
    ctx.lineWidth = 1;
    if (scene.gridMinor.length) {
      ctx.strokeStyle = theme.gridMinor;
      strokeSegments(ctx, scene.gridMinor);
    }
    if (scene.gridMajor.length) {
      ctx.strokeStyle = theme.gridMajor;
      strokeSegments(ctx, scene.gridMajor);
    }
    // 5. Fills.
    for (const fill of scene.fills) {
      ctx.globalAlpha = fill.opacity ?? theme.fillOpacity;
      ctx.beginPath();
      for (const poly of fill.polys) tracePolyline(ctx, poly, true);
      const r = fill.rects;
      for (let i = 0; i + 3 < r.length; i += 4) ctx.rect(r[i]!, r[i + 1]!, r[i + 2]!, r[i + 3]!);
      ctx.fillStyle = exam ? theme.ink : (fill.color ?? seriesColour(theme, fill.series));
      ctx.fill('nonzero');
      ctx.globalAlpha = 1;
    }
    // 6. Axes, tick marks and arrows.
    ctx.strokeStyle = theme.ink;
    ctx.lineWidth = theme.axisWidth;
    strokeSegments(ctx, scene.axes);
    if (scene.ticks.length) strokeSegments(ctx, scene.ticks);
    ctx.fillStyle = theme.ink;
    for (const { x, y, dir } of scene.arrows) {
      ctx.beginPath();
      ctx.moveTo(x, y);
      if (dir === 'right') {
        ctx.lineTo(x - 9, y - 3.5);
        ctx.lineTo(x - 7, y);
        ctx.lineTo(x - 9, y + 3.5);
      } else {
        ctx.lineTo(x - 3.5, y + 9);
        ctx.lineTo(x, y + 7);
        ctx.lineTo(x + 3.5, y + 9);
      }
      ctx.closePath();
      ctx.fill();
    }
    // 7. Guides.
    if (scene.guides.length) {
      ctx.setLineDash([3, 3]);
      ctx.lineWidth = 0.8;
      ctx.strokeStyle = theme.ink;
      strokeSegments(ctx, scene.guides);
      ctx.setLineDash([]);
    }
    // 8. Curves.
    ctx.lineJoin = 'round';
    ctx.lineCap = 'round';
    // Most curves are solid: the dash is set only when it changes.
    let dashed: number[] | null = null;
    for (const curve of scene.curves) {
      if (!curveHasPath(curve)) continue;
      const w = curveWidth(curve, theme);
      ctx.strokeStyle = curveColour(curve, theme, exam);
      ctx.lineWidth = w;
      const dash = dashPattern(curve, exam, w);
      if (!dashed || dash.length !== dashed.length || dash.some((d, i) => d !== dashed![i])) ctx.setLineDash(dash);
      dashed = dash;
      ctx.beginPath();
      traceCurve(ctx, curve, curveTolerance);
      ctx.stroke();
    }
    ctx.setLineDash([]);
    // 9. Points.
    const openFill = theme.background ?? theme.halo ?? '#ffffff';
    for (const p of scene.points) {
      const colour = exam ? theme.ink : (p.color ?? (p.colored ? seriesColour(theme, p.series) : theme.ink));
      ctx.beginPath();
      if (p.open) {
        ctx.arc(p.x, p.y, exam ? 3 : 4.5, 0, 2 * Math.PI);
        ctx.fillStyle = openFill;
        ctx.fill();
        ctx.strokeStyle = colour;
        ctx.lineWidth = exam ? 1.2 : 2;
        ctx.stroke();
      } else {
        ctx.arc(p.x, p.y, exam ? 2.6 : 4.5, 0, 2 * Math.PI);
        ctx.fillStyle = colour;
        ctx.fill();
      }
    }
    // 10. Labels.
    if (labels) labelsOf(ctx, scene, theme);
  } finally {
    // 11.
    ctx.restore();
  }
}

/** The labels of `scene` alone, as `paintScene` draws them last. */
export function paintLabels(ctx: CanvasRenderingContext2D, scene: SceneData, theme: FigureTheme): void {
  ctx.save();
  try {
    labelsOf(ctx, scene, theme);
  } finally {
    ctx.restore();
  }
}

function labelsOf(ctx: CanvasRenderingContext2D, scene: SceneData, theme: FigureTheme): void {
  const exam = scene.style === 'exam';
  const pen = new LabelPen(ctx);
  for (const label of scene.labels) {
    const s = labelStyle(label, theme, exam);
    if (exam && label.fraction) paintFraction(ctx, label, theme, s, pen);
    else paintRuns(ctx, label, theme, exam, s, pen);
  }
}
