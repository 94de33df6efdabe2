// The graph window on the interface side. Scenes, ticks and sampling are all
// computed by the core; this file only holds what pointer handling needs between
// two scenes: the linear world <-> pixel maps and the zoom and pan steps, which
// the core does not expose across the module boundary.

export interface Viewport {
  /** World point at the centre of the view. */
  cx: number;
  cy: number;
  /** Pixels per world unit, the same on both axes. */
  scale: number;
  /** Size of the drawing area in pixels. */
  width: number;
  height: number;
}

export interface WorldPoint {
  x: number;
  y: number;
}

export interface Range {
  xmin: number;
  xmax: number;
  ymin: number;
  ymax: number;
}

export const DEFAULT_CENTRE = { cx: 0, cy: 0, scale: 40 } as const;
export const MIN_ZOOM_SCALE = 1e-4;
export const MAX_ZOOM_SCALE = 1e7;

// Pixel x grows to the right, pixel y downwards; world y grows upwards.
export function toScreenX(v: Viewport, x: number): number {
  return (x - v.cx) * v.scale + v.width / 2;
}

export function toScreenY(v: Viewport, y: number): number {
  return v.height / 2 - (y - v.cy) * v.scale;
}

export function toWorld(v: Viewport, px: number, py: number): WorldPoint {
  return { x: (px - v.width / 2) / v.scale + v.cx, y: (v.height / 2 - py) / v.scale + v.cy };
}

/** The world window the view shows: its pixel corners mapped back. */
export function viewRange(v: Viewport): Range {
  const low = toWorld(v, 0, v.height);
  const high = toWorld(v, v.width, 0);
  return { xmin: low.x, xmax: high.x, ymin: low.y, ymax: high.y };
}

/** Zooms by `factor` about pixel (px, py): the world point under that pixel stays put. */
export function zoomAt(v: Viewport, factor: number, px: number, py: number): Viewport {
  const next = Math.min(MAX_ZOOM_SCALE, Math.max(MIN_ZOOM_SCALE, v.scale * factor));
  if (!Number.isFinite(next)) return v;
  const w = toWorld(v, px, py);
  return { ...v, scale: next, cx: w.x - (px - v.width / 2) / next, cy: w.y - (v.height / 2 - py) / next };
}

/** Drags the content by (dx, dy) pixels. */
export function panBy(v: Viewport, dx: number, dy: number): Viewport {
  return { ...v, cx: v.cx - dx / v.scale, cy: v.cy + dy / v.scale };
}

/** Major and minor grid steps (world units) for a scale: majors are 1, 2 or 5 times a power of ten. */
export function tickSpacing(scale: number, target = 80): { major: number; minor: number } {
  const n = target / scale;
  const r = 10 ** Math.floor(Math.log10(n));
  for (const m of [1, 2, 5, 10]) {
    const t = m * r;
    if (t >= 0.999 * n) return { major: t, minor: m === 2 ? t / 4 : t / 5 };
  }
  return { major: 10 * r, minor: 2 * r };
}
