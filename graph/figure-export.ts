// Files of the current figure: SVG from the core's SVG writer and PNG painted by the
// same canvas painter as the screen, at twice the pixels. Exports use finer
// sampling than the screen and the paper colour as background.
import type { FigureStyle } from './figure-settings';
import { saveFile, type SaveOutcome } from '../app/ui/save-file';
import { examTheme, paintScene, screenTheme, type FigureTheme, type StyleSource, type Underlay } from '../export/paint';
import type { BuiltScene, SceneOptions } from './scene-client';
import { errorText } from '../app/ui/error-text';

export type ExportKind = 'svg' | 'png' | 'pdf' | 'tikz';

export const EXPORT_SAMPLE_STEP = 0.5;
export const PNG_PIXEL_RATIO = 2;
/** A PDF of a figure with pictures is an image of it at 4 pixels per scene pixel. */
export const RASTER_PDF_RATIO = 4;

export interface FigureSource {
  /** Builds the scene of the current view with the given options; the caller's worksheet and view. */
  build: (options: SceneOptions) => BuiltScene;
  /** The scene options the view draws with. */
  options: SceneOptions;
  style: FigureStyle;
  /** Where the screen theme's colours come from; the document's root style by default. */
  styles?: StyleSource;
  /** Markup placed after the SVG background (pictures under the graph). */
  extra?: string;
  /** Drawn after the PNG background (pictures under the graph). */
  underlay?: Underlay;
}

export interface ExportResult {
  name: string;
  result: SaveOutcome;
}

/** "figure" for exam figures, "graph" otherwise. */
export function exportBase(style: FigureStyle): string {
  return style === 'exam' ? 'figure' : 'graph';
}

export function exportFileName(kind: ExportKind, style: FigureStyle): string {
  return `${exportBase(style)}.${kind === 'tikz' ? 'tex' : kind}`;
}

export function exportTheme(exam: boolean, styles: StyleSource): FigureTheme {
  return exam ? examTheme() : screenTheme(styles, true);
}

// ---------------------------------------------------------------- portable colours

const OKLCH =
  /^oklch\(\s*([+-]?[\d.]+)(%?)\s+([+-]?[\d.]+)(%?)\s+([+-]?[\d.]+)(?:deg)?\s*(?:\/\s*([\d.]+)(%?))?\s*\)$/i;

function toSrgb(linear: number): number {
  const c = Math.min(1, Math.max(0, linear));
  const v = c <= 0.0031308 ? 12.92 * c : 1.055 * c ** (1 / 2.4) - 0.055;
  return Math.round(Math.min(1, Math.max(0, v)) * 255);
}

/** An OKLCH colour as "#rrggbb" (or "rgba(…)" when translucent); null for any other text. */
export function oklchColour(text: string): string | null {
  const m = OKLCH.exec(text.trim());
  if (!m) return null;
  const lightness = Number(m[1]) / (m[2] ? 100 : 1);
  // Chroma given as a percentage is relative to 0.4.
  const chroma = Math.max(0, Number(m[3]) * (m[4] ? 0.004 : 1));
  const hue = (Number(m[5]) * Math.PI) / 180;
  let alpha = m[6] === undefined ? 1 : Number(m[6]) / (m[7] ? 100 : 1);
  if (![lightness, chroma, hue, alpha].every(Number.isFinite)) return null;
  alpha = Math.min(1, Math.max(0, alpha));
  const a = chroma * Math.cos(hue);
  const b = chroma * Math.sin(hue);
  const l = (lightness + 0.3963377774 * a + 0.2158037573 * b) ** 3;
  const mm = (lightness - 0.1055613458 * a - 0.0638541728 * b) ** 3;
  const s = (lightness - 0.0894841775 * a - 1.291485548 * b) ** 3;
  const r = toSrgb(4.0767416621 * l - 3.3077115913 * mm + 0.2309699292 * s);
  const g = toSrgb(-1.2684380046 * l + 2.6097574011 * mm - 0.3413193965 * s);
  const bl = toSrgb(-0.0041960863 * l - 0.7034186147 * mm + 1.707614701 * s);
  return rgbText(r, g, bl, alpha);
}

function rgbText(r: number, g: number, b: number, alpha: number): string {
  if (alpha >= 1) return `#${[r, g, b].map((v) => v.toString(16).padStart(2, '0')).join('')}`;
  return `rgba(${r}, ${g}, ${b}, ${Number(alpha.toFixed(3))})`;
}

/** Colour texts that SVG 1.1 readers understand as they are. */
const PLAIN = /^(#[0-9a-f]{3,8}|[a-z]+|rgba?\([\d\s.,%]+\))$/i;

export type ColourResolver = (css: string) => string | null;

/**
 * Any CSS colour the platform knows, as the sRGB pixel it paints: reads one pixel
 * back from a scratch canvas. Null when the text is not a colour or there is no canvas.
 */
export const canvasColour: ColourResolver = (() => {
  let ctx: CanvasRenderingContext2D | null | undefined;
  return (css) => {
    if (typeof document === 'undefined') return null;
    if (ctx === undefined) {
      const canvas = document.createElement('canvas');
      canvas.width = 1;
      canvas.height = 1;
      ctx = canvas.getContext('2d', { willReadFrequently: true });
    }
    if (!ctx) return null;
    // A text that is not a colour leaves the style unchanged: two different starting styles show it.
    ctx.fillStyle = '#010203';
    ctx.fillStyle = css;
    const first = ctx.fillStyle;
    ctx.fillStyle = '#030201';
    ctx.fillStyle = css;
    if (first !== ctx.fillStyle) return null;
    ctx.clearRect(0, 0, 1, 1);
    ctx.fillRect(0, 0, 1, 1);
    const [r = 0, g = 0, b = 0, a = 0] = ctx.getImageData(0, 0, 1, 1).data;
    return rgbText(r, g, b, a / 255);
  };
})();

/**
 * A colour as "#rrggbb" or "rgba(…)", which every SVG reader understands: OKLCH is
 * converted exactly, other modern forms (color-mix, lab, …) through `resolve`;
 * plain colours and anything unknown come back unchanged.
 */
export function portableColour(text: string, resolve: ColourResolver = canvasColour): string {
  const t = text.trim();
  if (PLAIN.test(t)) return text;
  return oklchColour(t) ?? resolve(t) ?? text;
}

/** The theme with every colour in a form older SVG readers understand. */
export function portableTheme(theme: FigureTheme, resolve: ColourResolver = canvasColour): FigureTheme {
  const c = (v: string) => portableColour(v, resolve);
  return {
    ...theme,
    background: theme.background === null ? null : c(theme.background),
    ink: c(theme.ink),
    muted: c(theme.muted),
    gridMinor: c(theme.gridMinor),
    gridMajor: c(theme.gridMajor),
    curves: theme.curves.map(c),
    halo: theme.halo === null ? null : c(theme.halo),
  };
}

// ---------------------------------------------------------------- writers

function exportOptions(source: FigureSource): SceneOptions {
  return { ...source.options, sampleStep: EXPORT_SAMPLE_STEP };
}

function styleSource(source: FigureSource): StyleSource {
  return source.styles ?? getComputedStyle(document.documentElement);
}

/** SVG text of the export figure. */
export function figureSvg(source: FigureSource): string {
  const scene = source.build(exportOptions(source));
  try {
    const theme = portableTheme(exportTheme(scene.data.style === 'exam', styleSource(source)));
    return scene.svg(theme, source.extra ?? '');
  } finally {
    scene.release();
  }
}

/** PNG bytes of a canvas; fails with "PNG failed" when the canvas gives no image. */
export function canvasToPng(canvas: HTMLCanvasElement, failure = 'PNG failed'): Promise<Uint8Array> {
  return new Promise((resolve, reject) => {
    canvas.toBlob((blob) => {
      if (!blob) {
        reject(new Error(failure));
        return;
      }
      blob.arrayBuffer().then((buffer) => resolve(new Uint8Array(buffer)), reject);
    }, 'image/png');
  });
}

/** The export figure painted on a canvas of `ratio` pixels per scene pixel; `failure` is the error text without a canvas. */
export function figureCanvas(source: FigureSource, ratio = PNG_PIXEL_RATIO, failure = 'PNG failed'): HTMLCanvasElement {
  const scene = source.build(exportOptions(source));
  try {
    const { width, height } = scene.data;
    const canvas = document.createElement('canvas');
    canvas.width = Math.max(1, Math.round(width * ratio));
    canvas.height = Math.max(1, Math.round(height * ratio));
    const ctx = canvas.getContext('2d');
    if (!ctx) throw new Error(failure);
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    const theme = exportTheme(scene.data.style === 'exam', styleSource(source));
    paintScene(ctx, scene.data, theme, source.underlay);
    return canvas;
  } finally {
    scene.release();
  }
}

/** The vector PDF or TikZ file of the export figure, written by the core. */
export function figureFile(kind: 'pdf' | 'tikz', source: FigureSource): Uint8Array {
  const scene = source.build(exportOptions(source));
  try {
    const theme = portableTheme(exportTheme(scene.data.style === 'exam', styleSource(source)));
    return kind === 'pdf' ? scene.pdf(theme) : new TextEncoder().encode(scene.tikz(theme));
  } finally {
    scene.release();
  }
}

/** Bytes in the zlib format (RFC 1950), by the platform's compressor. */
export async function zlibCompress(bytes: Uint8Array): Promise<Uint8Array> {
  const stream = new Blob([new Uint8Array(bytes)]).stream().pipeThrough(new CompressionStream('deflate'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

/** A PDF of the figure drawn as an image, pictures included (a vector PDF cannot hold them). */
export async function rasterFigurePdf(source: FigureSource, failure = 'PNG failed'): Promise<Uint8Array> {
  const canvas = figureCanvas(source, RASTER_PDF_RATIO, failure);
  const ctx = canvas.getContext('2d');
  if (!ctx) throw new Error(failure);
  const pixels = ctx.getImageData(0, 0, canvas.width, canvas.height).data;
  const scene = source.build(exportOptions(source));
  try {
    return await scene.rasterPdf(pixels, canvas.width, canvas.height, zlibCompress);
  } finally {
    scene.release();
  }
}

/** Writes the current figure as SVG, PNG, PDF or TikZ and saves it; the outcome is for a notice. */
export async function exportFigure(
  kind: ExportKind,
  source: FigureSource,
  pngFailure = 'PNG failed',
): Promise<ExportResult> {
  const name = exportFileName(kind, source.style);
  try {
    if (kind === 'svg') {
      const bytes = new TextEncoder().encode(figureSvg(source));
      return { name, result: await saveFile(name, 'image/svg+xml', bytes) };
    }
    if (kind === 'pdf' || kind === 'tikz') {
      const bytes =
        kind === 'pdf' && source.extra ? await rasterFigurePdf(source, pngFailure) : figureFile(kind, source);
      return { name, result: await saveFile(name, kind === 'pdf' ? 'application/pdf' : 'text/x-tex', bytes) };
    }
    const bytes = await canvasToPng(figureCanvas(source, PNG_PIXEL_RATIO, pngFailure), pngFailure);
    return { name, result: await saveFile(name, 'image/png', bytes) };
  } catch (error) {
    return { name, result: { outcome: 'failed', error: errorText(error) } };
  }
}

/** The system clipboard's write, as far as copyFigure needs it. */
export interface FigureClipboard {
  write(items: ClipboardItem[]): Promise<void>;
}

/**
 * Puts the figure on the clipboard as one item with a PNG and an SVG ('vector'); a
 * clipboard that refuses SVG gets the PNG alone ('image'). A second refusal, or no
 * clipboard, rejects: the caller says the clipboard refused the image.
 */
export async function copyFigure(
  png: Uint8Array,
  svg: string,
  clipboard: FigureClipboard | null = typeof navigator === 'undefined' ? null : (navigator.clipboard ?? null),
): Promise<'vector' | 'image'> {
  if (!clipboard || typeof clipboard.write !== 'function' || typeof ClipboardItem === 'undefined') {
    throw new Error('no clipboard');
  }
  const image = () => new Blob([png.slice()], { type: 'image/png' });
  try {
    await clipboard.write([
      new ClipboardItem({ 'image/png': image(), 'image/svg+xml': new Blob([svg], { type: 'image/svg+xml' }) }),
    ]);
    return 'vector';
  } catch {
    await clipboard.write([new ClipboardItem({ 'image/png': image() })]);
    return 'image';
  }
}
