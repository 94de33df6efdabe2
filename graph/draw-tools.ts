// The drawing tools of the graph, as plain functions: where the point tool drops
// a point, where curves cross, the pen's Bézier text, and the coordinate
// literals of a shape line that its handles rewrite.
import type { SceneData } from '../export/scene-types';
import { snapTo } from './view-logic';
import { tickSpacing, toScreenX, toScreenY, toWorld, type Viewport } from './viewport';

export type DrawTool = 'select' | 'point' | 'pen';

export interface XY {
  x: number;
  y: number;
}

/** The snapping grid at a scale: the minor tick, its half and its tenth. */
export function snapSteps(scale: number): { minor: number; half: number; fine: number } {
  const { minor } = tickSpacing(scale, 80);
  return { minor, half: minor / 2, fine: minor / 10 };
}

/** Half step, or the fine step with Shift. */
export function toolStep(scale: number, shift: boolean): number {
  const s = snapSteps(scale);
  return shift ? s.fine : s.half;
}

export function snapWorld(p: XY, step: number): XY {
  return { x: snapTo(p.x, step), y: snapTo(p.y, step) };
}

// ---- Coordinate literals of a line's source ----

export interface CoordinateLiteral {
  /** Offsets of "(" and just after ")". */
  start: number;
  end: number;
  x: number;
  y: number;
}

const NUM = String.raw`[-\u2212]?\d+(?:\.\d+)?(?:e[+-]?\d+)?`;
const LITERAL = new RegExp(String.raw`\(\s*(${NUM})\s*,\s*(${NUM})\s*\)`, 'g');

function literalNumber(text: string): number {
  return Number(text.replace('\u2212', '-'));
}

/** Every "(number, number)" written in the source, in order. */
export function coordinateLiterals(source: string): CoordinateLiteral[] {
  const out: CoordinateLiteral[] = [];
  for (const m of source.matchAll(LITERAL)) {
    const x = literalNumber(m[1]!);
    const y = literalNumber(m[2]!);
    if (!Number.isFinite(x) || !Number.isFinite(y)) continue;
    out.push({ start: m.index, end: m.index + m[0].length, x, y });
  }
  return out;
}

/** A coordinate as written back into a line: an integer when within 1e-9 of one, else 4 decimals at most. */
export function literalCoordinate(v: number): string {
  if (!Number.isFinite(v)) return '0';
  const r = Math.round(v);
  const value = Math.abs(v - r) <= 1e-9 ? r : Math.round(v * 1e4) / 1e4;
  if (value === 0) return '0';
  return String(value);
}

function pointText(x: number, y: number): string {
  return `(${literalCoordinate(x)}, ${literalCoordinate(y)})`;
}

/** The source with its k-th literal replaced by (x, y); unchanged when there is no k-th literal. */
export function replaceLiteral(source: string, k: number, x: number, y: number): string {
  const lit = coordinateLiterals(source)[k];
  if (!lit) return source;
  return source.slice(0, lit.start) + pointText(x, y) + source.slice(lit.end);
}

/** The source with every literal moved by (dx, dy). */
export function shiftLiterals(source: string, dx: number, dy: number): string {
  let out = '';
  let at = 0;
  for (const lit of coordinateLiterals(source)) {
    out += source.slice(at, lit.start) + pointText(lit.x + dx, lit.y + dy);
    at = lit.end;
  }
  return out + source.slice(at);
}

// ---- Named points of a shape line ----

const HEAD = /^\s*(?:(?:let|const)\s+)?(?:([^\s=(]+)\s*=(?!=))?/;
const NAME = /(?<![\w.])([A-Z](?:_(?:\{\w+\}|\w+))?)(?![\w(])/g;

/** Subscripts written with or without braces are the same name. */
export function plainName(name: string): string {
  return name.replace(/_\{(\w+)\}$/, '_$1');
}

/**
 * Names of points the shape line uses that can be dragged: capital letters with
 * an optional subscript, not the line's own name, each once, in order.
 */
export function namedPoints(source: string, draggable: ReadonlySet<string>): string[] {
  const head = HEAD.exec(source);
  const own = head?.[1] ? plainName(head[1]) : null;
  const body = head ? source.slice(head[0].length) : source;
  const out: string[] = [];
  for (const m of body.matchAll(NAME)) {
    const name = plainName(m[1]!);
    if (name === own || out.includes(name) || !draggable.has(name)) continue;
    out.push(name);
  }
  return out;
}

// ---- Shape handles ----

export interface Knob {
  kind: 'literal' | 'named';
  /** Literal position (for `literal`) or index among the named points. */
  index: number;
  name?: string;
  x: number;
  y: number;
  /** A Bézier control point rather than a point the curve passes. */
  control: boolean;
  /** For a control point: the literal position of its anchor. */
  anchor?: number;
}

/** The handles of a shape line: its literals, then its draggable named points. */
export function shapeKnobs(source: string, points: ReadonlyMap<string, XY>): Knob[] {
  const lits = coordinateLiterals(source);
  const bezier = /^\s*bezier\(/.test(source) && lits.length >= 4;
  const knobs: Knob[] = lits.map((l, k) => {
    const control = bezier && k % 3 !== 0;
    const knob: Knob = { kind: 'literal', index: k, x: l.x, y: l.y, control };
    if (control) knob.anchor = k % 3 === 1 ? k - 1 : k + 1;
    return knob;
  });
  namedPoints(source, new Set(points.keys())).forEach((name, i) => {
    const p = points.get(name)!;
    knobs.push({ kind: 'named', index: i, name, x: p.x, y: p.y, control: false });
  });
  // A control point whose anchor is missing (a cut-off path) gets no arm.
  for (const k of knobs) if (k.anchor !== undefined && k.anchor >= lits.length) delete k.anchor;
  return knobs;
}

// ---- Pen ----

export interface Anchor extends XY {
  /** The outgoing handle as a world vector. */
  out?: XY;
}

function penNumber(v: number): string {
  const r = Math.round(v * 100) / 100;
  return r === 0 ? '0' : String(r);
}

/** Cubic pieces through the anchors: [start, control 1, control 2, end]. */
export function penPieces(anchors: readonly Anchor[], closed: boolean): [XY, XY, XY, XY][] {
  const pieces: [XY, XY, XY, XY][] = [];
  const piece = (p: Anchor, q: Anchor) => {
    const po = p.out ?? { x: 0, y: 0 };
    const qo = q.out ?? { x: 0, y: 0 };
    pieces.push([p, { x: p.x + po.x, y: p.y + po.y }, { x: q.x - qo.x, y: q.y - qo.y }, q]);
  };
  for (let i = 0; i + 1 < anchors.length; i++) piece(anchors[i]!, anchors[i + 1]!);
  if (closed && anchors.length >= 2) piece(anchors[anchors.length - 1]!, anchors[0]!);
  return pieces;
}

/** The `bezier(…)` line of a pen path, or null with fewer than two anchors. */
export function bezierText(anchors: readonly Anchor[], closed: boolean): string | null {
  if (anchors.length < 2) return null;
  const pt = (p: XY) => `(${penNumber(p.x)}, ${penNumber(p.y)})`;
  const list = [pt(anchors[0]!)];
  for (const [, c1, c2, q] of penPieces(anchors, closed)) list.push(pt(c1), pt(c2), pt(q));
  return `bezier(${list.join(', ')})`;
}

// ---- Geometry on pixel segments ----

/** Flat x1, y1, x2, y2 segments of every polyline and loose segment of a scene curve. */
export function curveSegments(curve: { lines: readonly Float64Array[]; segs: Float64Array }): number[] {
  const out: number[] = [];
  for (const line of curve.lines) {
    for (let i = 0; i + 3 < line.length; i += 2) out.push(line[i]!, line[i + 1]!, line[i + 2]!, line[i + 3]!);
  }
  for (let i = 0; i + 3 < curve.segs.length; i += 4)
    out.push(curve.segs[i]!, curve.segs[i + 1]!, curve.segs[i + 2]!, curve.segs[i + 3]!);
  return out;
}

const BUCKET = 40;

/** Where segments of A cross segments of B (pixels), at most `limit`, none within 6 px of another. */
export function segmentCrossings(A: readonly number[], B: readonly number[], limit = 60): XY[] {
  const found: XY[] = [];
  if (A.length > 24000 || B.length > 400000) return found;
  const buckets = new Map<string, number[]>();
  for (let j = 0; j + 3 < B.length; j += 4) {
    const x0 = Math.min(B[j]!, B[j + 2]!),
      x1 = Math.max(B[j]!, B[j + 2]!);
    const y0 = Math.min(B[j + 1]!, B[j + 3]!),
      y1 = Math.max(B[j + 1]!, B[j + 3]!);
    if (!(x1 - x0 <= 4000 && y1 - y0 <= 4000)) continue;
    for (let bx = Math.floor(x0 / BUCKET); bx <= Math.floor(x1 / BUCKET); bx++) {
      for (let by = Math.floor(y0 / BUCKET); by <= Math.floor(y1 / BUCKET); by++) {
        const key = `${bx},${by}`;
        let list = buckets.get(key);
        if (!list) buckets.set(key, (list = []));
        list.push(j);
      }
    }
  }
  for (let i = 0; i + 3 < A.length && found.length < limit; i += 4) {
    const x1 = A[i]!,
      y1 = A[i + 1]!,
      x2 = A[i + 2]!,
      y2 = A[i + 3]!;
    if (![x1, y1, x2, y2].every(Number.isFinite)) continue;
    const seen = new Set<number>();
    for (let bx = Math.floor(Math.min(x1, x2) / BUCKET); bx <= Math.floor(Math.max(x1, x2) / BUCKET); bx++) {
      for (let by = Math.floor(Math.min(y1, y2) / BUCKET); by <= Math.floor(Math.max(y1, y2) / BUCKET); by++) {
        for (const j of buckets.get(`${bx},${by}`) ?? []) {
          if (seen.has(j) || found.length >= limit) continue;
          seen.add(j);
          const x3 = B[j]!,
            y3 = B[j + 1]!,
            x4 = B[j + 2]!,
            y4 = B[j + 3]!;
          const den = (x2 - x1) * (y4 - y3) - (y2 - y1) * (x4 - x3);
          if (Math.abs(den) < 1e-12) continue;
          const t = ((x3 - x1) * (y4 - y3) - (y3 - y1) * (x4 - x3)) / den;
          const u = ((x3 - x1) * (y2 - y1) - (y3 - y1) * (x2 - x1)) / den;
          if (t < 0 || t > 1 || u < 0 || u > 1) continue;
          const p = { x: x1 + t * (x2 - x1), y: y1 + t * (y2 - y1) };
          if (!found.some((q) => Math.hypot(q.x - p.x, q.y - p.y) < 6)) found.push(p);
        }
      }
      // Stop scanning buckets once enough points are found.
      if (found.length >= limit) break;
    }
  }
  return found;
}

// ---- Exact crossings of geometric forms ----

export type Form =
  { kind: 'fn'; f: (x: number) => number } | { kind: 'line'; a: XY; b: XY } | { kind: 'circle'; c: XY; r: number };

function segmentDistance(p: XY, a: XY, b: XY): number {
  const dx = b.x - a.x;
  const dy = b.y - a.y;
  const len2 = dx * dx + dy * dy;
  const t = len2 > 0 ? Math.min(1, Math.max(0, ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2)) : 0;
  return Math.hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

function circumcircle(p: XY, q: XY, s: XY): { c: XY; r: number } | null {
  const d = 2 * (p.x * (q.y - s.y) + q.x * (s.y - p.y) + s.x * (p.y - q.y));
  if (Math.abs(d) < 1e-12) return null;
  const p2 = p.x * p.x + p.y * p.y;
  const q2 = q.x * q.x + q.y * q.y;
  const s2 = s.x * s.x + s.y * s.y;
  const c = {
    x: (p2 * (q.y - s.y) + q2 * (s.y - p.y) + s2 * (p.y - q.y)) / d,
    y: (p2 * (s.x - q.x) + q2 * (p.x - s.x) + s2 * (q.x - p.x)) / d,
  };
  return { c, r: Math.hypot(p.x - c.x, p.y - c.y) };
}

/**
 * The form of a drawn shape near a world point, from the world points of its
 * outline: a circle, the infinite line of a segment, line or ray, or a
 * polygon's edge nearest to `near`.
 */
export function shapeForm(shape: string, outline: readonly XY[], near: XY): Form | null {
  const n = outline.length;
  if (shape === 'circle' && n >= 3) {
    const cc = circumcircle(outline[0]!, outline[Math.floor(n / 3)]!, outline[Math.floor((2 * n) / 3)]!);
    return cc ? { kind: 'circle', ...cc } : null;
  }
  if ((shape === 'segment' || shape === 'line' || shape === 'ray') && n >= 2) {
    return { kind: 'line', a: outline[0]!, b: outline[n - 1]! };
  }
  if (shape === 'polygon' && n > 1) {
    let best: Form | null = null;
    let bestD = Infinity;
    for (let i = 0; i < n; i++) {
      const a = outline[i]!;
      const b = outline[(i + 1) % n]!;
      if (a.x === b.x && a.y === b.y) continue;
      const d = segmentDistance(near, a, b);
      if (d < bestD) {
        bestD = d;
        best = { kind: 'line', a, b };
      }
    }
    return best;
  }
  return null;
}

function nearer(p: XY, q: XY, near: XY): XY {
  return Math.hypot(p.x - near.x, p.y - near.y) <= Math.hypot(q.x - near.x, q.y - near.y) ? p : q;
}

function formOrder(f: Form): number {
  return f.kind === 'line' ? 0 : f.kind === 'circle' ? 1 : 2;
}

/** The exact crossing of two forms near a point (r: search radius for functions), or null. */
export function intersectForms(F0: Form, G0: Form, near: XY, r: number): XY | null {
  const [F, G] = formOrder(F0) <= formOrder(G0) ? [F0, G0] : [G0, F0];
  if (F.kind === 'line' && G.kind === 'line') {
    const d1 = { x: F.b.x - F.a.x, y: F.b.y - F.a.y };
    const d2 = { x: G.b.x - G.a.x, y: G.b.y - G.a.y };
    const cross = d1.x * d2.y - d1.y * d2.x;
    if (Math.abs(cross) < 1e-12) return null;
    const t = ((G.a.x - F.a.x) * d2.y - (G.a.y - F.a.y) * d2.x) / cross;
    return { x: F.a.x + t * d1.x, y: F.a.y + t * d1.y };
  }
  if (F.kind === 'line' && G.kind === 'circle') {
    const dx = F.b.x - F.a.x;
    const dy = F.b.y - F.a.y;
    const A = dx * dx + dy * dy;
    if (A === 0) return null;
    const fx = F.a.x - G.c.x;
    const fy = F.a.y - G.c.y;
    const B = 2 * (fx * dx + fy * dy);
    const C = fx * fx + fy * fy - G.r * G.r;
    const disc = B * B - 4 * A * C;
    if (disc < 0) return null;
    const s = Math.sqrt(disc);
    const at = (t: number) => ({ x: F.a.x + t * dx, y: F.a.y + t * dy });
    return nearer(at((-B - s) / (2 * A)), at((-B + s) / (2 * A)), near);
  }
  if (F.kind === 'circle' && G.kind === 'circle') {
    const d = Math.hypot(G.c.x - F.c.x, G.c.y - F.c.y);
    if (d === 0 || d > F.r + G.r || d < Math.abs(F.r - G.r)) return null;
    const a = (F.r * F.r - G.r * G.r + d * d) / (2 * d);
    const h = Math.sqrt(Math.max(0, F.r * F.r - a * a));
    const ux = (G.c.x - F.c.x) / d;
    const uy = (G.c.y - F.c.y) / d;
    const m = { x: F.c.x + a * ux, y: F.c.y + a * uy };
    return nearer({ x: m.x - h * uy, y: m.y + h * ux }, { x: m.x + h * uy, y: m.y - h * ux }, near);
  }
  if (G.kind !== 'fn') return null;
  const f = G.f;
  let g: (x: number) => number;
  if (F.kind === 'fn') g = F.f;
  else if (F.kind === 'line') {
    if (Math.abs(F.b.x - F.a.x) < 1e-12) {
      const y = f(F.a.x);
      return Number.isFinite(y) ? { x: F.a.x, y } : null;
    }
    const slope = (F.b.y - F.a.y) / (F.b.x - F.a.x);
    g = (x) => F.a.y + slope * (x - F.a.x);
  } else return null;
  const q = (x: number) => f(x) - g(x);
  let lo = near.x - r;
  let hi = near.x + r;
  const qlo = q(lo);
  if (!(Math.sign(qlo) * Math.sign(q(hi)) < 0)) return null;
  let slo = Math.sign(qlo);
  for (let i = 0; i < 60; i++) {
    const mid = (lo + hi) / 2;
    const s = Math.sign(q(mid));
    if (s === slo) lo = mid;
    else if (s === 0) {
      lo = hi = mid;
      break;
    } else hi = mid;
    slo = Math.sign(q(lo));
  }
  const x = (lo + hi) / 2;
  return { x, y: f(x) };
}

// ---- Crossing markers ----

export interface CrossingInput {
  scene: Pick<SceneData, 'curves'>;
  view: Viewport;
  /** The selected line, when it is not a point. */
  selected: string | null;
  /** y = f(x) of an explicit curve, null for other lines. */
  explicitFn(id: string): ((x: number) => number) | null;
  /** The shape type of a shape line ("circle", "segment", …), null for other lines. */
  shapeOf(id: string): string | null;
  /** World points near which no marker is shown (special points of the selected curve, drawn points). */
  avoid: readonly XY[];
}

function lineIdOf(curveId: string): string {
  const i = curveId.indexOf(':');
  return i < 0 ? curveId : curveId.slice(0, i);
}

function cleanCoordinate(v: number): number {
  const r = Math.round(v * 1e9) / 1e9;
  return Math.abs(v - r) <= 1e-10 ? (r === 0 ? 0 : r) : v;
}

/** Where the drawn lines cross: with a selected line, its crossings with the others; else all pairs. */
export function crossingMarkers(input: CrossingInput): XY[] {
  const { view } = input;
  const segments = new Map<string, number[]>();
  for (const curve of input.scene.curves) {
    const id = lineIdOf(curve.id);
    const list = segments.get(id) ?? [];
    if (!segments.has(id)) segments.set(id, list);
    for (const v of curveSegments(curve)) list.push(v);
  }
  const ids = [...segments.keys()].slice(0, 16);
  const pairs: [string, string][] = [];
  if (input.selected !== null) {
    if (ids.includes(input.selected) || segments.has(input.selected)) {
      for (const other of ids) if (other !== input.selected) pairs.push([input.selected, other]);
    }
  } else {
    for (let i = 0; i < ids.length; i++) for (let j = i + 1; j < ids.length; j++) pairs.push([ids[i]!, ids[j]!]);
  }
  const outline = (id: string): XY[] => {
    const pts: XY[] = [];
    for (const curve of input.scene.curves) {
      if (curve.id !== id) continue;
      for (const line of curve.lines)
        for (let i = 0; i + 1 < line.length; i += 2) pts.push(toWorld(view, line[i]!, line[i + 1]!));
    }
    return pts;
  };
  const formOf = (id: string, w: XY): Form | null => {
    const f = input.explicitFn(id);
    if (f) return { kind: 'fn', f };
    const shape = input.shapeOf(id);
    return shape ? shapeForm(shape, outline(id), w) : null;
  };
  const px = (p: XY) => ({ x: toScreenX(view, p.x), y: toScreenY(view, p.y) });
  const dist = (a: XY, b: XY) => Math.hypot(a.x - b.x, a.y - b.y);
  const found: XY[] = [];
  const foundPx: XY[] = [];
  for (const [a, b] of pairs) {
    const A = segments.get(a)!;
    const B = segments.get(b)!;
    if (A.length === 0 || B.length === 0) continue;
    for (const hit of segmentCrossings(A, B, 30)) {
      let w = toWorld(view, hit.x, hit.y);
      const fa = formOf(a, w);
      const fb = fa ? formOf(b, w) : null;
      if (fa && fb) {
        const exact = intersectForms(fa, fb, w, 3 / view.scale);
        if (exact && Number.isFinite(exact.x) && Number.isFinite(exact.y) && dist(px(exact), hit) <= 6) w = exact;
      }
      w = { x: cleanCoordinate(w.x), y: cleanCoordinate(w.y) };
      const p = px(w);
      if (foundPx.some((q) => dist(q, p) < 6)) continue;
      found.push(w);
      foundPx.push(p);
    }
  }
  const avoidPx = input.avoid.map(px);
  const out: XY[] = [];
  found.forEach((w, i) => {
    if (out.length < 80 && !avoidPx.some((q) => dist(q, foundPx[i]!) < 8)) out.push(w);
  });
  return out;
}

// ---- Point tool ----

export interface SnapInput {
  view: Viewport;
  /** Special points in order of preference: the selected curve's, the crossing markers, the first explicit curves'. */
  specials: readonly XY[];
  /** Line id of the curve under a pixel within `tol` px, or null. */
  curveAt(px: number, py: number, tol: number): string | null;
  explicitFn(id: string): ((x: number) => number) | null;
}

/** Where the point tool drops a point for a click at pixel (px, py). */
export function snapPoint(input: SnapInput, px: number, py: number, shift: boolean, touch: boolean): XY {
  const { view } = input;
  const a = touch ? 20 : 10;
  for (const s of input.specials) {
    if (Math.hypot(toScreenX(view, s.x) - px, toScreenY(view, s.y) - py) <= a) return { x: s.x, y: s.y };
  }
  const step = toolStep(view.scale, shift);
  const w = toWorld(view, px, py);
  const hit = input.curveAt(px, py, a);
  const f = hit ? input.explicitFn(hit) : null;
  if (f) {
    const x = snapTo(w.x, step);
    const y = f(x);
    if (Number.isFinite(y) && Math.abs(toScreenY(view, y) - py) <= 2 * a) return { x, y: snapTo(y, 0) };
  }
  return snapWorld(w, step);
}
