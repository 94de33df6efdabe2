// The geometry board as stored, its view, the tool table and the pure edits
// the tool makes (moving, scaling and turning free objects, quick actions).
import type { GeoToolId } from '../app/ui/tables/geometry';
import type { Box, Vec } from './plane';

export const STORAGE_KEY = 'calculator.geometry.v1';
export const UNDO_LIMIT = 200;

/** A stored `GeoObject`: kind-specific fields stay as stored. */
export interface GeoObj {
  id: string;
  kind: string;
  name: string;
  props?: Record<string, unknown>;
  deco?: {
    sides?: Record<string, unknown>[];
    corners?: Record<string, unknown>[];
    text?: string;
    moved?: Record<string, Vec>;
  };
  color?: string;
  [field: string]: unknown;
}

export interface BoardView {
  cx: number;
  cy: number;
  s: number;
}

export interface Board {
  objects: GeoObj[];
  view: BoardView;
  grid: boolean;
  axes: boolean;
  snap: boolean;
  defaults: Record<string, unknown>;
  exam: boolean;
  margin: number;
  snapPoints: boolean;
  guides: boolean;
}

export function defaultBoard(): Board {
  return {
    objects: [],
    view: { cx: 0, cy: 0, s: 50 },
    grid: true,
    axes: true,
    snap: true,
    defaults: {},
    exam: false,
    margin: 0.5,
    snapPoints: true,
    guides: true,
  };
}

/**
 * The stored board through the core's strict reader (`normalise`); anything it cannot
 * read, or a reader that fails, gives the default board so the tool always opens.
 */
export function loadBoard(text: string | null, normalise: (text: string) => string): Board {
  if (text === null) return defaultBoard();
  try {
    const board = JSON.parse(normalise(text)) as Board;
    if (!Array.isArray(board.objects) || typeof board.view?.s !== 'number') return defaultBoard();
    return { ...defaultBoard(), ...board };
  } catch {
    return defaultBoard();
  }
}

export interface UndoEntry {
  objects: GeoObj[];
  defaults: Record<string, unknown>;
}

/** The stack with `entry` on top, the oldest dropped beyond the limit. */
export function pushUndo(stack: readonly UndoEntry[], entry: UndoEntry): UndoEntry[] {
  const next = [...stack, entry];
  return next.length > UNDO_LIMIT ? next.slice(next.length - UNDO_LIMIT) : next;
}

// ---------------------------------------------------------------- tools

export type PickKind = 'point' | 'line' | 'curve';
export type GroupId = 'line' | 'shape' | 'construct';

export interface ToolInfo {
  id: GeoToolId;
  key: string;
  picks: PickKind[];
  group?: GroupId;
}

export const TOOLS: ToolInfo[] = [
  { id: 'select', key: 'V', picks: [] },
  { id: 'bezier', key: 'P', picks: [] },
  { id: 'point', key: 'D', picks: [] },
  { id: 'segment', key: 'L', picks: ['point', 'point'], group: 'line' },
  { id: 'line', key: 'I', picks: ['point', 'point'], group: 'line' },
  { id: 'ray', key: 'Y', picks: ['point', 'point'], group: 'line' },
  { id: 'rect', key: 'R', picks: [], group: 'shape' },
  { id: 'triangle', key: 'T', picks: [], group: 'shape' },
  { id: 'regular', key: 'N', picks: ['point', 'point'], group: 'shape' },
  { id: 'polygon', key: 'G', picks: [], group: 'shape' },
  { id: 'circle', key: 'O', picks: ['point', 'point'], group: 'shape' },
  { id: 'ellipse', key: 'E', picks: [], group: 'shape' },
  { id: 'pen', key: 'B', picks: [], group: 'shape' },
  { id: 'angle', key: 'A', picks: ['point', 'point', 'point'] },
  { id: 'midpoint', key: 'M', picks: ['point', 'point'], group: 'construct' },
  { id: 'perpendicular', key: 'U', picks: ['line', 'point'], group: 'construct' },
  { id: 'parallel', key: 'J', picks: ['line', 'point'], group: 'construct' },
  { id: 'bisector', key: 'W', picks: ['point', 'point'], group: 'construct' },
  { id: 'intersection', key: 'X', picks: ['curve', 'curve'], group: 'construct' },
  { id: 'compass', key: 'C', picks: ['point', 'point', 'point'], group: 'construct' },
  { id: 'reflect', key: 'F', picks: ['point', 'line'], group: 'construct' },
  { id: 'rotate', key: 'Q', picks: ['point', 'point'], group: 'construct' },
];

export const toolInfo = (id: GeoToolId): ToolInfo =>
  TOOLS.find((t) => t.id === id) ?? { id: 'select', key: 'V', picks: [] };
export const toolByKey = (key: string): ToolInfo | undefined => TOOLS.find((t) => t.key === key.toUpperCase());

/** The hint line: the step's text (the last when past them) and the pick count of a multi-pick tool. */
export function hintText(
  hints: readonly string[],
  picks: number,
  needed: number,
  waiting: boolean,
  pickCount: (p: number, n: number) => string,
): string {
  const step = waiting ? 1 : picks;
  const text = hints[Math.min(step, hints.length - 1)] ?? '';
  return needed > 1 && picks > 0 ? text + pickCount(picks, needed) : text;
}

// ---------------------------------------------------------------- view

export function gridStep(s: number): number {
  if (!(s > 0) || !Number.isFinite(s)) return 1;
  const raw = 60 / s;
  const t = 10 ** Math.floor(Math.log10(raw));
  const m = raw / t;
  return t * (m < 1.5 ? 1 : m < 3.5 ? 2 : m < 7.5 ? 5 : 10);
}

export const clampScale = (s: number): number => Math.min(5000, Math.max(2, s));

/** Zoom about the pixel (px, py), keeping the board point under it fixed. */
export function zoomAt(view: BoardView, W: number, H: number, px: number, py: number, delta: number): BoardView {
  const rate = Math.abs(delta) < 40 ? 0.01 : 0.0015;
  const s = clampScale(view.s * Math.exp(-delta * rate));
  const bx = view.cx + (px - W / 2) / view.s;
  const by = view.cy - (py - H / 2) / view.s;
  return { s, cx: bx - (px - W / 2) / s, cy: by + (py - H / 2) / s };
}

/** The view that shows `box` (objects and labels), or the default view for nothing. */
export function fitView(box: Box | null, W: number, H: number): BoardView {
  if (!box) return { cx: 0, cy: 0, s: 50 };
  const bw = Math.max(1, box.x1 - box.x0);
  const bh = Math.max(1, box.y1 - box.y0);
  return {
    cx: (box.x0 + box.x1) / 2,
    cy: (box.y0 + box.y1) / 2,
    s: Math.min(400, Math.max(4, 0.75 * Math.min(W / bw, H / bh))),
  };
}

// ---------------------------------------------------------------- transforms of free objects

const POSITIONED = new Set(['point', 'text', 'image']);

/** Each moved point, text and image at its start position plus `d`. */
export function moveObjects(start: readonly GeoObj[], moved: ReadonlySet<string>, d: Vec): GeoObj[] {
  return start.map((o) =>
    moved.has(o.id) && POSITIONED.has(o.kind) ? { ...o, x: (o.x as number) + d.x, y: (o.y as number) + d.y } : o,
  );
}

/** Every moved object scaled by (fx, fy) about `fixed`; ellipses and images change size, fully moved paths their handles. */
export function scaleObjects(
  start: readonly GeoObj[],
  moved: ReadonlySet<string>,
  fixed: Vec,
  fx: number,
  fy: number,
): GeoObj[] {
  return start.map((o) => {
    if (o.kind === 'path' && allAnchorsMoved(o, moved)) {
      return { ...o, nodes: mapHandles(o, (h) => ({ x: h.x * fx, y: h.y * fy })) };
    }
    if (!moved.has(o.id)) return o;
    let next: GeoObj = o;
    if (POSITIONED.has(o.kind)) {
      next = { ...next, x: fixed.x + ((o.x as number) - fixed.x) * fx, y: fixed.y + ((o.y as number) - fixed.y) * fy };
    }
    if (o.kind === 'ellipse')
      next = { ...next, rx: (o.rx as number) * Math.abs(fx), ry: (o.ry as number) * Math.abs(fy) };
    if (o.kind === 'image') next = { ...next, w: (o.w as number) * Math.abs(fx), h: (o.h as number) * Math.abs(fy) };
    return next;
  });
}

/** Every moved object turned by `deg` degrees about `centre`. */
export function turnObjects(start: readonly GeoObj[], moved: ReadonlySet<string>, centre: Vec, deg: number): GeoObj[] {
  const th = (deg * Math.PI) / 180;
  const cos = Math.cos(th);
  const sin = Math.sin(th);
  const turn = (v: Vec): Vec => ({ x: v.x * cos - v.y * sin, y: v.x * sin + v.y * cos });
  return start.map((o) => {
    if (o.kind === 'path' && allAnchorsMoved(o, moved)) return { ...o, nodes: mapHandles(o, turn) };
    if (!moved.has(o.id)) return o;
    if (POSITIONED.has(o.kind)) {
      const p = turn({ x: (o.x as number) - centre.x, y: (o.y as number) - centre.y });
      return { ...o, x: centre.x + p.x, y: centre.y + p.y };
    }
    if (o.kind === 'ellipse') return { ...o, rot: (o.rot as number) + deg };
    return o;
  });
}

type PathNode = { p: string; in?: Vec; out?: Vec };

function allAnchorsMoved(o: GeoObj, moved: ReadonlySet<string>): boolean {
  const nodes = (o.nodes as PathNode[] | undefined) ?? [];
  return nodes.length > 0 && nodes.every((n) => moved.has(n.p));
}

function mapHandles(o: GeoObj, f: (v: Vec) => Vec): PathNode[] {
  return ((o.nodes as PathNode[]) ?? []).map((n) => ({
    ...n,
    ...(n.in ? { in: f(n.in) } : {}),
    ...(n.out ? { out: f(n.out) } : {}),
  }));
}

/** The resize factors for dragging `handle` of `box` to `pointer`. */
export function resizeFactors(
  box: Box,
  handle: string,
  pointer: Vec,
  fromCentre: boolean,
  keep: boolean,
): { fixed: Vec; fx: number; fy: number } {
  const horizontal = handle !== 'n' && handle !== 's';
  const vertical = handle !== 'e' && handle !== 'w';
  const movingX = handle.includes('w') ? box.x0 : box.x1;
  const movingY = handle.includes('s') ? box.y0 : box.y1;
  const centre = { x: (box.x0 + box.x1) / 2, y: (box.y0 + box.y1) / 2 };
  const fixed = fromCentre
    ? centre
    : { x: handle.includes('w') ? box.x1 : box.x0, y: handle.includes('s') ? box.y1 : box.y0 };
  const den = (v: number) => (Math.abs(v) < 1e-9 ? 1e-9 : v);
  let fx = horizontal ? (pointer.x - fixed.x) / den(movingX - fixed.x) : 1;
  let fy = vertical ? (pointer.y - fixed.y) / den(movingY - fixed.y) : 1;
  if (keep) {
    const sign = (v: number) => (v < 0 ? -1 : 1);
    if (horizontal && vertical) {
      const m = Math.max(Math.abs(fx), Math.abs(fy));
      fx = sign(fx) * m;
      fy = sign(fy) * m;
    } else if (horizontal) fy = Math.abs(fx);
    else fx = Math.abs(fy);
  }
  return { fixed, fx, fy };
}

/** Polygons with a moved corner (unless all moved, for a move) lose their typed lengths and angles. */
export function dropTypedValues(
  objects: readonly GeoObj[],
  corners: (o: GeoObj) => string[],
  moved: ReadonlySet<string>,
  isMove: boolean,
): GeoObj[] {
  return objects.map((o) => {
    if (o.kind !== 'polygon' && o.kind !== 'regular') return o;
    const ids = corners(o);
    const any = ids.some((id) => moved.has(id));
    const all = ids.every((id) => moved.has(id));
    if (!any || (isMove && all) || !o.deco) return o;
    const strip = (list?: Record<string, unknown>[]) =>
      list?.map((r) => Object.fromEntries(Object.entries(r).filter(([k]) => k !== 'len' && k !== 'deg' && k !== 'at')));
    return { ...o, deco: { ...o.deco, sides: strip(o.deco.sides), corners: strip(o.deco.corners) } };
  });
}

// ---------------------------------------------------------------- quick actions

export type QuickAction = 'sideLengths' | 'angles' | 'hideLabels' | 'resetLabels';

const dropHidden = (list?: Record<string, unknown>[]) =>
  list?.map((r) => (r.label === 'hidden' ? withoutKey(r, 'label') : r));

function withoutKey<T extends Record<string, unknown>>(r: T, key: string): T {
  const { [key]: _gone, ...rest } = r;
  return rest as T;
}

export function quickAction(
  objects: readonly GeoObj[],
  targets: ReadonlySet<string> | null,
  action: QuickAction,
): GeoObj[] {
  return objects.map((o) => {
    if (targets && !targets.has(o.id)) return o;
    const props = { ...(o.props ?? {}) };
    const deco = { ...(o.deco ?? {}) };
    const poly = o.kind === 'polygon' || o.kind === 'regular';
    switch (action) {
      case 'sideLengths':
        if (o.kind === 'segment') props.segLabel = 'value';
        else if (poly) {
          props.sideLabel = 'value';
          deco.sides = dropHidden(deco.sides);
        } else return o;
        break;
      case 'angles':
        if (poly) {
          props.cornerLabel = 'value';
          deco.corners = dropHidden(deco.corners);
        } else if (o.kind === 'angle') props.angleLabel = 'value';
        else return o;
        break;
      case 'hideLabels':
        for (const k of ['segLabel', 'sideLabel', 'cornerLabel', 'angleLabel', 'areaLabel', 'circleValue'])
          props[k] = 'hidden';
        props.pointLabel = false;
        deco.sides = deco.sides?.map((r) => withoutKey(r, 'label'));
        deco.corners = deco.corners?.map((r) => withoutKey(r, 'label'));
        if (o.kind !== 'circle' && o.kind !== 'compass') delete deco.text;
        break;
      case 'resetLabels':
        if (!deco.moved) return o;
        delete deco.moved;
        return { ...o, deco };
    }
    return { ...o, props, deco };
  });
}

// ---------------------------------------------------------------- typed values

/** A typed length or angle as calculator text: roots, times and π in the forms people type them. */
export function typedSource(text: string, angle: boolean): string {
  let t = text.trim();
  if (angle) t = t.replaceAll('°', '');
  t = t.replace(/√\(([^()]*)\)/g, 'sqrt($1)');
  t = t.replace(/√(\d+(?:\.\d+)?)/g, 'sqrt($1)');
  t = t.replace(/(\d)sqrt/g, '$1*sqrt');
  return t.replaceAll('×', '*').replaceAll('π', 'pi');
}

/** Eight random base-36 characters. */
export function newId(): string {
  const bytes = new Uint8Array(8);
  crypto.getRandomValues(bytes);
  return Array.from(bytes, (b) => (b % 36).toString(36)).join('');
}

// ---------------------------------------------------------------- angle by sides and pen handles

/** A segment, or a polygon side between two point corners, with its ends in board units. */
export interface Side {
  owner: string;
  index: number;
  a: string;
  b: string;
  pa: Vec;
  pb: Vec;
}

/** The side nearest to the pixel `px` within `radius` pixels, skipping `skip`. */
export function nearestSide(
  sides: readonly Side[],
  px: Vec,
  toScreen: (p: Vec) => Vec,
  radius: number,
  skip?: Side | null,
): Side | null {
  let best: Side | null = null;
  let bestD = radius;
  for (const side of sides) {
    if (skip && side.owner === skip.owner && side.index === skip.index) continue;
    const d = pixelDistanceToSegment(px, toScreen(side.pa), toScreen(side.pb));
    if (d <= bestD) {
      best = side;
      bestD = d;
    }
  }
  return best;
}

function pixelDistanceToSegment(p: Vec, a: Vec, b: Vec): number {
  const dx = b.x - a.x;
  const dy = b.y - a.y;
  const len2 = dx * dx + dy * dy;
  const t = len2 === 0 ? 0 : Math.min(1, Math.max(0, ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2));
  return Math.hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

/** The angle two sides make at their one shared end: far end of the first, shared point, far end of the second. */
export function sidesMeet(first: Side, second: Side): { a: string; vertex: string; c: string } | null {
  const shared = [first.a, first.b].filter((id) => id === second.a || id === second.b);
  // Two sides on the same two points (or one side twice) enclose no angle.
  if (shared.length !== 1 || first.a === first.b || second.a === second.b) return null;
  const v = shared[0]!;
  return { a: first.a === v ? first.b : first.a, vertex: v, c: second.a === v ? second.b : second.a };
}

export interface PenNode {
  p: string;
  in?: Vec;
  out?: Vec;
}

/**
 * A node with one handle dragged to `to` (relative to the anchor). Unless `broken`, the other
 * handle points the opposite way, keeping its own length, or taking this one's when it has none.
 */
export function setPenHandle(node: PenNode, which: 'in' | 'out', to: Vec, broken: boolean): PenNode {
  const other = which === 'in' ? 'out' : 'in';
  const next: PenNode = { ...node, [which]: to };
  if (broken) return next;
  const len = Math.hypot(to.x, to.y);
  const own = node[other] ? Math.hypot(node[other]!.x, node[other]!.y) : 0;
  const keep = own > 0 ? own : len;
  next[other] = len === 0 ? { x: 0, y: 0 } : { x: (-to.x / len) * keep, y: (-to.y / len) * keep };
  return next;
}

/** The view after a pinch: scale by d/d₀, with the board point under the first midpoint kept under the current one. */
export function pinchView(start: BoardView, W: number, H: number, m0: Vec, d0: number, m: Vec, d: number): BoardView {
  const s = clampScale(start.s * (d0 > 0 ? d / d0 : 1));
  const bx = start.cx + (m0.x - W / 2) / start.s;
  const by = start.cy - (m0.y - H / 2) / start.s;
  return { cx: bx - (m.x - W / 2) / s, cy: by + (m.y - H / 2) / s, s };
}

/**
 * The board's number settings as the figure uses them: the application's decimal form wins;
 * under its exact form a document's stored decimal counts as exact.
 */
export function effectiveDefaults(
  defaults: Record<string, unknown>,
  appForm: 'exact' | 'decimal',
): Record<string, unknown> {
  if (appForm === 'decimal') return { ...defaults, format: 'decimal' };
  if (defaults.format === 'decimal') return { ...defaults, format: 'auto' };
  return defaults;
}
