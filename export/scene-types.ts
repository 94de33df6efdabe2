// The Scene as the core hands it over: one JSON description (`meta`) plus one
// Float64Array (`floats`) that holds every coordinate. Numeric lists in the
// description are [offset, length] ranges into that array. `decodeScene` turns
// the pair into typed records whose coordinate lists are subarray views, so a
// scene of many thousand samples costs no per-point objects.

/** [offset, length] into the scene's float array. */
export type FloatRange = readonly [offset: number, length: number];

export type ArrowDir = 'right' | 'up';
export type LabelKind = 'axis' | 'origin' | 'tick' | 'curve' | 'guide' | 'point';
export type LabelAnchor = 'start' | 'middle' | 'end';
export type LabelBaseline = 'top' | 'middle' | 'bottom';
export type DashName = 'solid' | 'dashed' | 'dotted';

export interface SceneArrow {
  x: number;
  y: number;
  dir: ArrowDir;
}

/** A stacked fraction of an exam label, split by the core. */
export interface FractionParts {
  /** "−" or "". */
  sign: string;
  numerator: string;
  denominator: string;
}

/** One typeset run of an exam math label. */
export interface MathRun {
  text: string;
  italic: boolean;
  sup: boolean;
}

export interface SceneLabel {
  x: number;
  y: number;
  text: string;
  kind: LabelKind;
  anchor: LabelAnchor;
  baseline: LabelBaseline;
  ref?: string;
  /** Present when the text reads as a fraction ("a/b", optionally signed). */
  fraction?: FractionParts;
  /** Present in exam scenes for labels typeset as mathematics. */
  runs?: MathRun[];
}

// ---- The description exactly as the core writes it ----

export interface FillMeta {
  id: string;
  series: number;
  polys: FloatRange[];
  rects: FloatRange;
  color?: string;
  opacity?: number;
}

export interface CurveMeta {
  id: string;
  series: number;
  dashed: boolean;
  lines: FloatRange[];
  segs: FloatRange;
  weight?: number;
  ink?: boolean;
  color?: string;
  dash?: DashName;
  width?: number;
}

export interface PointMeta {
  id: string;
  x: number;
  y: number;
  series: number;
  colored?: boolean;
  open?: boolean;
  color?: string;
}

export interface ImageMeta {
  /** Cells across and down. */
  width: number;
  height: number;
  /** Cell size in pixels. */
  step: number;
}

export interface SceneMeta {
  width: number;
  height: number;
  style: string;
  gridMinor: FloatRange;
  gridMajor: FloatRange;
  axes: FloatRange;
  ticks: FloatRange;
  guides: FloatRange;
  arrows: SceneArrow[];
  fills: FillMeta[];
  curves: CurveMeta[];
  points: PointMeta[];
  labels: SceneLabel[];
  image?: ImageMeta;
}

// ---- Decoded form used by the painters and the graph view ----

/** Flat x1, y1, x2, y2, … segments. */
export type Segments = Float64Array;
/** Flat x, y, x, y, … points. */
export type Polyline = Float64Array;

export interface SceneFill {
  id: string;
  series: number;
  polys: Polyline[];
  /** Flat x, y, w, h, … rectangles. */
  rects: Float64Array;
  color?: string;
  opacity?: number;
}

export interface SceneCurve {
  /** The line id, optionally followed by ":marks", ":diagonal" or ":path". */
  id: string;
  series: number;
  /** Drawn dashed (strict inequality) unless a look sets a dash. */
  dashed: boolean;
  lines: Polyline[];
  segs: Segments;
  weight?: number;
  ink?: boolean;
  color?: string;
  dash?: DashName;
  width?: number;
}

export type ScenePoint = PointMeta;

export interface SceneImage extends ImageMeta {
  /** RGBA bytes row by row (width·height·4), or null when not fetched. */
  data: Uint8ClampedArray | null;
}

export interface SceneData {
  width: number;
  height: number;
  style: string;
  gridMinor: Segments;
  gridMajor: Segments;
  axes: Segments;
  ticks: Segments;
  guides: Segments;
  arrows: SceneArrow[];
  fills: SceneFill[];
  curves: SceneCurve[];
  points: ScenePoint[];
  labels: SceneLabel[];
  image?: SceneImage;
}

export class SceneFormatError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'SceneFormatError';
  }
}

function view(floats: Float64Array, range: unknown, what: string): Float64Array {
  if (!Array.isArray(range) || range.length !== 2) throw new SceneFormatError(`${what}: not a range`);
  const [offset, length] = range as [unknown, unknown];
  if (
    typeof offset !== 'number' ||
    typeof length !== 'number' ||
    !Number.isInteger(offset) ||
    !Number.isInteger(length) ||
    offset < 0 ||
    length < 0 ||
    offset + length > floats.length
  ) {
    throw new SceneFormatError(
      `${what}: range [${String(offset)}, ${String(length)}] outside ${floats.length} numbers`,
    );
  }
  return floats.subarray(offset, offset + length);
}

function views(floats: Float64Array, ranges: unknown, what: string): Float64Array[] {
  if (!Array.isArray(ranges)) throw new SceneFormatError(`${what}: not a list`);
  return ranges.map((r, i) => view(floats, r, `${what}[${i}]`));
}

function list<T>(value: unknown, what: string): T[] {
  if (value === undefined) return [];
  if (!Array.isArray(value)) throw new SceneFormatError(`${what}: not a list`);
  return value as T[];
}

/**
 * Builds the typed scene from the core's description and coordinates. The
 * coordinate lists share `floats`' memory. `image` is the domain-colouring
 * raster fetched separately (it is large and only some scenes have one).
 */
export function decodeScene(
  meta: string | SceneMeta,
  floats: Float64Array,
  image: Uint8Array | Uint8ClampedArray | null = null,
): SceneData {
  const m = (typeof meta === 'string' ? JSON.parse(meta) : meta) as SceneMeta;
  if (m === null || typeof m !== 'object') throw new SceneFormatError('scene: not an object');
  const scene: SceneData = {
    width: m.width,
    height: m.height,
    style: m.style,
    gridMinor: view(floats, m.gridMinor, 'gridMinor'),
    gridMajor: view(floats, m.gridMajor, 'gridMajor'),
    axes: view(floats, m.axes, 'axes'),
    ticks: view(floats, m.ticks, 'ticks'),
    guides: view(floats, m.guides, 'guides'),
    arrows: list<SceneArrow>(m.arrows, 'arrows'),
    fills: list<FillMeta>(m.fills, 'fills').map((f, i) => ({
      ...f,
      polys: views(floats, f.polys, `fills[${i}].polys`),
      rects: view(floats, f.rects, `fills[${i}].rects`),
    })),
    curves: list<CurveMeta>(m.curves, 'curves').map((c, i) => ({
      ...c,
      lines: views(floats, c.lines, `curves[${i}].lines`),
      segs: view(floats, c.segs, `curves[${i}].segs`),
    })),
    points: list<PointMeta>(m.points, 'points'),
    labels: list<SceneLabel>(m.labels, 'labels'),
  };
  if (m.image) {
    const bytes = m.image.width * m.image.height * 4;
    let data: Uint8ClampedArray | null = null;
    if (image && image.length === bytes) data = new Uint8ClampedArray(image.buffer, image.byteOffset, image.length);
    scene.image = { width: m.image.width, height: m.image.height, step: m.image.step, data };
  }
  return scene;
}
