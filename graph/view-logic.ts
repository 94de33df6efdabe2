// The graph view's decisions that do not need a canvas: how far a wheel step
// zooms, how a window is fitted, where a dragged point lands, which curves are
// drawn, what the graph is called for screen readers, and how new points are named.
import type { PointOfInterest } from './scene-client';
import type { ContentSamples } from './scene-client';
import { DEFAULT_CENTRE, panBy, zoomAt, type Range, type Viewport } from './viewport';

/** The figure record fields the view reads. */
export interface ViewFigure {
  style: 'screen' | 'exam' | '3d';
  axisNumbers?: boolean;
  curveLabels?: boolean;
  axes?: boolean;
  grid?: 'cartesian' | 'polar' | 'none';
  piTicks?: boolean;
  pointLabels?: boolean;
  guides?: Record<string, string | null>;
}

/** What the view needs of a Graphable (the core's description). */
export interface GraphableLike {
  id: string;
  kind: string;
  label?: unknown;
  x?: unknown;
  y?: unknown;
  drag?: unknown;
  dir?: unknown;
  [field: string]: unknown;
}

export const FIT_MIN_SCALE = 1e-6;
export const FIT_MAX_SCALE = 1e7;
/** A press that moves further than this is a pan, not a click. */
export const CLICK_SLOP_PX = 4;
/** Points of interest answer the pointer within this distance. */
export const POI_RADIUS_PX = 9;
/** A zoom box must be wider and taller than this to zoom. */
export const ZOOM_BOX_MIN_PX = 8;

/** Zoom factor of one wheel event: lines (deltaMode 1) count 0.05 each, pixels 0.0015. */
export function wheelFactor(deltaY: number, deltaMode: number): number {
  const k = deltaMode === 1 ? 0.05 : 0.0015;
  const f = Math.exp(-deltaY * k);
  return Number.isFinite(f) && f > 0 ? f : 1;
}

/**
 * The view that shows `range` as large as fits, centred, with equal scales on
 * both axes; null when the view has no size or the range is empty or inverted.
 */
export function fitRange(view: Viewport, range: Range, margin = 0.92): Viewport | null {
  const { xmin, xmax, ymin, ymax } = range;
  if (!(view.width > 0 && view.height > 0)) return null;
  if (![xmin, xmax, ymin, ymax].every(Number.isFinite) || !(xmax > xmin) || !(ymax > ymin)) return null;
  const raw = Math.min(view.width / (xmax - xmin), view.height / (ymax - ymin)) * margin;
  if (!Number.isFinite(raw)) return null;
  const scale = Math.min(FIT_MAX_SCALE, Math.max(FIT_MIN_SCALE, raw));
  return { ...view, scale, cx: (xmin + xmax) / 2, cy: (ymin + ymax) / 2 };
}

function axisRange(curve: number[], must: number[]): [number, number] | null {
  const values = curve.filter(Number.isFinite).sort((a, b) => a - b);
  const pinned = must.filter(Number.isFinite);
  if (values.length === 0 && pinned.length === 0) return null;
  // Poles send a few samples far away; the extreme 2 % of them do not decide the window.
  const trim = values.length > 50 ? Math.floor(values.length * 0.02) : 0;
  const kept = values.slice(trim, values.length - trim);
  let lo = kept.length ? kept[0]! : Infinity;
  let hi = kept.length ? kept[kept.length - 1]! : -Infinity;
  // A loop, not Math.min(...): a large table of points would overflow the argument list.
  for (const v of pinned) {
    if (v < lo) lo = v;
    if (v > hi) hi = v;
  }
  if (hi - lo < 1e-9) {
    lo -= 1;
    hi += 1;
  }
  const pad = (hi - lo) * 0.1;
  return [lo - pad, hi + pad];
}

/** The window that shows the drawn curves and points, or null when there is nothing to show. */
export function contentRange(samples: ContentSamples): Range | null {
  const x = axisRange(samples.xs, samples.px);
  const y = axisRange(samples.ys, samples.py);
  if (!x || !y) return null;
  return { xmin: x[0], xmax: x[1], ymin: y[0], ymax: y[1] };
}

/** v to 12 significant digits, so that sums of steps print without float noise. */
export function roundSignificant(v: number, digits = 12): number {
  if (!Number.isFinite(v) || v === 0) return 0;
  const r = Number(v.toPrecision(digits));
  return Object.is(r, -0) ? 0 : r;
}

/** Snaps a world value to a multiple of `step` (12 significant digits). */
export function snapTo(v: number, step: number, digits = 12): number {
  if (!(step > 0) || !Number.isFinite(step)) return roundSignificant(v, digits);
  return roundSignificant(Math.round(v / step) * step, digits);
}

/** Grid step of a dragged point: the minor tick, or a tenth of it with Shift. */
export function dragStep(minor: number, fine: boolean): number {
  return fine ? minor / 10 : minor;
}

/** Where a dragged point goes for the world position under the pointer. */
export function dragTarget(world: { x: number; y: number }, minor: number, fine: boolean): { x: number; y: number } {
  const step = dragStep(minor, fine);
  return { x: snapTo(world.x, step), y: snapTo(world.y, step) };
}

/** A slope field's new seed: a tenth of the minor tick, 10 significant digits. */
export function seedTarget(world: { x: number; y: number }, minor: number): { x: number; y: number } {
  return { x: snapTo(world.x, minor / 10, 10), y: snapTo(world.y, minor / 10, 10) };
}

/** How close (px) a press must be to a draggable point. */
export function pointGrabRadius(pointerType: string): number {
  return pointerType === 'touch' ? 22 : 10;
}

/** How close (px) a click must be to a curve to select it. */
export function curveHitRadius(pointerType: string): number {
  return pointerType === 'touch' ? 20 : 10;
}

/**
 * The Graphables the figure draws. Only one complex function can colour the
 * plane: the selected one, or the first when nothing else is drawn; the exam
 * figure and the 3D style draw none.
 */
export function drawnGraphables<G extends GraphableLike>(
  graphables: readonly G[],
  style: ViewFigure['style'],
  selected: string | null,
): G[] {
  const complex = graphables.filter((g) => g.kind === 'complex');
  let keep: G | undefined;
  if (style === 'screen') {
    keep = complex.find((g) => g.id === selected);
    if (!keep && graphables.every((g) => g.kind === 'complex' || g.kind === 'surface')) keep = complex[0];
  }
  return graphables.filter((g) => g.kind !== 'complex' || g === keep);
}

/** The complex function shown by `drawnGraphables`, if any. */
export function shownComplex<G extends GraphableLike>(drawn: readonly G[]): G | undefined {
  return drawn.find((g) => g.kind === 'complex');
}

export function isExplicitCurve(g: GraphableLike | undefined): boolean {
  return !!g && g.kind === 'curve' && g.dir === 'y';
}

export function isDraggablePoint(g: GraphableLike): g is GraphableLike & { x: number; y: number; label: string } {
  return (
    g.kind === 'point' &&
    g.drag === true &&
    typeof g.label === 'string' &&
    g.label !== '' &&
    typeof g.x === 'number' &&
    typeof g.y === 'number'
  );
}

/** The first draggable named point within `radius` px of (px, py). */
export function pointUnder<G extends GraphableLike>(
  graphables: readonly G[],
  toPixel: (x: number, y: number) => { x: number; y: number },
  px: number,
  py: number,
  radius: number,
): (G & { x: number; y: number; label: string }) | null {
  for (const g of graphables) {
    if (!isDraggablePoint(g)) continue;
    const p = toPixel(g.x, g.y);
    if (Math.hypot(p.x - px, p.y - py) <= radius) return g as G & { x: number; y: number; label: string };
  }
  return null;
}

/** The first point of interest within `radius` px of (px, py). */
export function poiUnder(
  points: readonly PointOfInterest[],
  toPixel: (x: number, y: number) => { x: number; y: number },
  px: number,
  py: number,
  radius = POI_RADIUS_PX,
): PointOfInterest | null {
  for (const p of points) {
    const s = toPixel(p.x, p.y);
    if (Math.hypot(s.x - px, s.y - py) <= radius) return p;
  }
  return null;
}

export function samePoi(a: PointOfInterest | null, b: PointOfInterest | null): boolean {
  if (!a || !b) return a === b;
  return a.x === b.x && a.y === b.y && a.kind === b.kind && a.ids.join('\n') === b.ids.join('\n');
}

/** A zoom box counts when it is wider and taller than 8 px. */
export function zoomBoxRange(view: Viewport, box: { x0: number; y0: number; x1: number; y1: number }): Range | null {
  const w = Math.abs(box.x1 - box.x0);
  const h = Math.abs(box.y1 - box.y0);
  if (!(w > ZOOM_BOX_MIN_PX && h > ZOOM_BOX_MIN_PX)) return null;
  const toX = (px: number) => (px - view.width / 2) / view.scale + view.cx;
  const toY = (py: number) => (view.height / 2 - py) / view.scale + view.cy;
  return {
    xmin: toX(Math.min(box.x0, box.x1)),
    xmax: toX(Math.max(box.x0, box.x1)),
    ymin: toY(Math.max(box.y0, box.y1)),
    ymax: toY(Math.min(box.y0, box.y1)),
  };
}

const POINT_LETTERS = 'PQRSTUVWABCDEFGHJKLMNOXYZ';

/** Name of a point added on the graph: the first free letter of the list, else P_ and the number of names. */
export function nextPointName(defined: readonly string[]): string {
  const used = new Set(defined);
  for (const letter of POINT_LETTERS) if (!used.has(letter)) return letter;
  return `P_${used.size}`;
}

/** The text of a field line with one more seed: put before its final bracket; null when it has none. */
export function withSeed(source: string, x: string, y: string): string | null {
  const trimmed = source.replace(/\s+$/, '');
  if (!trimmed.endsWith(')')) return null;
  return `${trimmed.slice(0, -1)}, (${x}, ${y}))`;
}

/** The accessible name's list: points as "{label} (x, y)", other Graphables by their label. */
export function graphListText(graphables: readonly GraphableLike[], coord: (v: number) => string): string {
  const parts: string[] = [];
  for (const g of graphables) {
    const label = typeof g.label === 'string' ? g.label : '';
    if (g.kind === 'point' && typeof g.x === 'number' && typeof g.y === 'number') {
      const at = `(${coord(g.x)}, ${coord(g.y)})`;
      parts.push(label ? `${label} ${at}` : at);
    } else if (label) {
      parts.push(label);
    }
  }
  return parts.join('; ');
}

/** Default text of a coordinate: integers as such, else 3 decimals in shortest form. */
export function coordText(v: number): string {
  if (!Number.isFinite(v)) return String(v);
  if (Number.isInteger(v)) return String(Object.is(v, -0) ? 0 : v);
  const r = Math.round(v * 1000) / 1000;
  return String(r === 0 ? 0 : r);
}

const KEY_PAN_PX = 40;
const KEY_ZOOM = 1.25;

/** The view after a navigation key (arrows pan, + and − zoom, 0 resets), or null for other keys. */
export function keyView(v: Viewport, key: string, plain: boolean): Viewport | null {
  if (key === 'ArrowLeft') return panBy(v, KEY_PAN_PX, 0);
  if (key === 'ArrowRight') return panBy(v, -KEY_PAN_PX, 0);
  if (key === 'ArrowUp') return panBy(v, 0, KEY_PAN_PX);
  if (key === 'ArrowDown') return panBy(v, 0, -KEY_PAN_PX);
  if (plain && (key === '+' || key === '=')) return zoomAt(v, KEY_ZOOM, v.width / 2, v.height / 2);
  if (plain && (key === '-' || key === '\u2212')) return zoomAt(v, 1 / KEY_ZOOM, v.width / 2, v.height / 2);
  if (plain && key === '0') return { ...v, ...DEFAULT_CENTRE };
  return null;
}
