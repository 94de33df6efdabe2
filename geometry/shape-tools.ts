// Construction and shape tools: pick steps, drawn segments, boxes and circles, read strokes, angle sides.
import type { GeoToolId } from '../app/ui/tables/geometry';
import { errorText } from '../app/ui/error-text';
import { geoOperation, recogniseStroke, type SnapTarget, type StrokeShape } from './geo-core';
import type { Vec, Box } from './plane';
import { newId, sidesMeet, toolInfo, type GeoObj, type Side } from './board';
import type { BoardState, Op } from './board-state';

/** One step of a multi-pick tool at `target` (a point step) or the pointer (a line or curve step). */
export function pickStep(ctl: BoardState, px: Vec, target: SnapTarget): void {
  const info = toolInfo(ctl.tool);
  const kind = info.picks[ctl.picks.length];
  let objects = ctl.board.objects;
  let made: GeoObj | null = null;
  let id: string;
  if (kind === 'point') {
    if (target.id) id = target.id;
    else {
      made = ctl.newPoint(objects, { x: target.x, y: target.y });
      objects = [...objects, made];
      id = made.id;
    }
  } else {
    id = ctl.session.pick({
      view: ctl.view,
      x: px.x,
      y: px.y,
      coarse: ctl.coarse,
      what: kind === 'line' ? 'line' : 'curve',
    });
    if (!id) {
      ctl.message = kind === 'line' ? 'pickLine' : 'pickCurve';
      ctl.changed();
      return;
    }
  }
  const picks = [...ctl.picks, id];
  if (picks.length < info.picks.length) {
    ctl.picks = picks;
    if (made) ctl.commit(objects);
    else ctl.changed();
    return;
  }
  ctl.picks = [];
  const created = create(ctl, ctl.tool, picks, objects);
  if (created) ctl.commit(created);
  else if (made) ctl.commit(objects);
  else ctl.changed();
}

/** The construction with the tool's new object(s) from `picks`, or null when refused. */
export function create(ctl: BoardState, tool: GeoToolId, picks: string[], objects: GeoObj[]): GeoObj[] | null {
  const [p1 = '', p2 = '', p3 = ''] = picks;
  const add = (kind: string, fields: Record<string, unknown>, source = ''): GeoObj[] => [
    ...objects,
    { id: newId(), kind, name: ctl.name(objects, kind, source), ...fields },
  ];
  switch (tool) {
    case 'segment':
    case 'line':
    case 'ray':
    case 'midpoint':
    case 'bisector':
      return p1 === p2 ? null : add(tool, { a: p1, b: p2 });
    case 'circle':
      return p1 === p2 ? null : add('circle', { center: p1, through: p2 });
    case 'compass':
      return p1 === p2 ? null : add('compass', { r1: p1, r2: p2, center: p3 });
    case 'perpendicular':
    case 'parallel':
      return add(tool, { line: p1, through: p2 });
    case 'reflect':
      return add('reflect', { p: p1, line: p2 }, ctl.nameOf(objects, p1));
    case 'rotate':
      return p1 === p2 ? null : add('rotate', { p: p1, center: p2, degrees: ctl.turnBy }, ctl.nameOf(objects, p1));
    case 'angle':
      return p1 === p2 || p2 === p3 ? null : add('angle', { a: p1, vertex: p2, c: p3 });
    case 'regular': {
      if (p1 === p2) return null;
      const n = Math.min(60, Math.max(3, Math.round(ctl.sides)));
      let next = add('regular', { a: p1, b: p2, n });
      const poly = next[next.length - 1]!.id;
      for (let k = 2; k <= n - 1; k++)
        next = [...next, { id: newId(), kind: 'vertex', name: ctl.name(next, 'vertex'), poly, k }];
      return next;
    }
    case 'intersection': {
      if (p1 === p2) return null;
      const first = add('intersection', { p: p1, q: p2, which: 0 });
      const trial = ctl.trialShapes([
        ...first,
        { id: '__trial', kind: 'intersection', name: '', p: p1, q: p2, which: 1 },
      ]);
      const a = trial.get(first[first.length - 1]!.id);
      if (!a?.at) {
        ctl.message = 'noCrossing';
        return null;
      }
      const b = trial.get('__trial');
      if (b?.at && Math.hypot(b.at.x - a.at.x, b.at.y - a.at.y) > 1e-9) {
        return [
          ...first,
          { id: newId(), kind: 'intersection', name: ctl.name(first, 'intersection'), p: p1, q: p2, which: 1 },
        ];
      }
      return first;
    }
    default:
      return null;
  }
}

export function pressPolygon(ctl: BoardState, px: Vec): void {
  const t = ctl.snapAt(px);
  if (t.id && t.id === ctl.picks[0] && ctl.picks.length >= 3) {
    const objects = ctl.board.objects;
    const pts = ctl.picks;
    ctl.picks = [];
    ctl.commit([...objects, { id: newId(), kind: 'polygon', name: ctl.name(objects, 'polygon'), pts }]);
    return;
  }
  if (t.id) {
    if (!ctl.picks.includes(t.id)) ctl.picks = [...ctl.picks, t.id];
    ctl.changed();
    return;
  }
  const point = ctl.newPoint(ctl.board.objects, { x: t.x, y: t.y });
  ctl.picks = [...ctl.picks, point.id];
  ctl.commit([...ctl.board.objects, point]);
}

export function drawPreview(ctl: BoardState, op: Extract<Op, { type: 'draw' }>): void {
  const s = { x: op.start.x, y: op.start.y };
  const end = drawEnd(ctl, op);
  if (ctl.tool === 'circle') {
    const r = Math.hypot(end.x - s.x, end.y - s.y);
    ctl.preview = { circle: { c: s, r } };
    ctl.readout = `r = ${lengthText(r)}`;
  } else if (ctl.tool === 'segment' || ctl.tool === 'line' || ctl.tool === 'ray') {
    ctl.preview = { pts: [s, end] };
    const len = Math.hypot(end.x - s.x, end.y - s.y);
    let deg = (Math.atan2(end.y - s.y, end.x - s.x) * 180) / Math.PI;
    if (deg < 0) deg += 360;
    ctl.readout = `${lengthText(len)} · ${deg.toFixed(1)}°`;
  } else {
    const box = shapeBox(s, { x: op.end!.x, y: op.end!.y }, op.shift, op.alt, ctl.tool === 'triangle');
    const w = box.x1 - box.x0;
    const h = box.y1 - box.y0;
    ctl.readout = `${Math.abs(w).toFixed(2)} × ${Math.abs(h).toFixed(2)}`;
    if (ctl.tool === 'ellipse')
      ctl.preview = {
        ellipse: {
          c: { x: (box.x0 + box.x1) / 2, y: (box.y0 + box.y1) / 2 },
          rx: Math.abs(w) / 2,
          ry: Math.abs(h) / 2,
        },
      };
    else ctl.preview = { pts: boxCorners(box, ctl.tool === 'triangle'), closed: true };
  }
}

/** The end of a line-like drag: the snap target, turned to a 15° step with Shift. */
export function drawEnd(ctl: BoardState, op: Extract<Op, { type: 'draw' }>): Vec {
  const end = { x: op.end!.x, y: op.end!.y };
  if (!op.shift || ctl.tool === 'circle') return end;
  const dx = end.x - op.start.x;
  const dy = end.y - op.start.y;
  const len = Math.hypot(dx, dy);
  const step = Math.PI / 12;
  const a = Math.round(Math.atan2(dy, dx) / step) * step;
  return { x: op.start.x + len * Math.cos(a), y: op.start.y + len * Math.sin(a) };
}

export function finishDraw(ctl: BoardState, op: Extract<Op, { type: 'draw' }>, endTarget: SnapTarget): void {
  ctl.readout = '';
  ctl.snapShown = null;
  if (ctl.tool === 'rect' || ctl.tool === 'triangle' || ctl.tool === 'ellipse') {
    finishBox(ctl, op.start, endTarget, op.shift, op.alt);
    return;
  }
  const end = drawEnd(ctl, op);
  const s = { x: op.start.x, y: op.start.y };
  if (Math.hypot(end.x - s.x, end.y - s.y) < 1e-9) return;
  let objects = ctl.board.objects;
  const pointAt = (t: SnapTarget, at: Vec): string => {
    if (t.id && t.x === at.x && t.y === at.y) return t.id;
    const p = ctl.newPoint(objects, at);
    objects = [...objects, p];
    return p.id;
  };
  const a = pointAt(op.start, s);
  const b = pointAt(endTarget, end);
  const created = create(ctl, ctl.tool, [a, b], objects);
  ctl.commit(created ?? objects);
}

export function finishBox(ctl: BoardState, start: SnapTarget, end: SnapTarget, keep: boolean, centre: boolean): void {
  const box = shapeBox({ x: start.x, y: start.y }, { x: end.x, y: end.y }, keep, centre, ctl.tool === 'triangle');
  let objects = ctl.board.objects;
  const reuse = (at: Vec): string => {
    for (const t of [start, end]) if (t.id && t.x === at.x && t.y === at.y) return t.id;
    const p = ctl.newPoint(objects, at);
    objects = [...objects, p];
    return p.id;
  };
  if (ctl.tool === 'ellipse') {
    const rx = Math.abs(box.x1 - box.x0) / 2;
    const ry = Math.abs(box.y1 - box.y0) / 2;
    if (rx < 1e-9 || ry < 1e-9) return;
    const c = reuse({ x: (box.x0 + box.x1) / 2, y: (box.y0 + box.y1) / 2 });
    ctl.commit([
      ...objects,
      { id: newId(), kind: 'ellipse', name: ctl.name(objects, 'ellipse'), center: c, rx, ry, rot: 0 },
    ]);
    return;
  }
  const corners = boxCorners(box, ctl.tool === 'triangle');
  let twice = 0;
  for (let i = 0; i < corners.length; i++) {
    const p = corners[i]!;
    const q = corners[(i + 1) % corners.length]!;
    twice += p.x * q.y - q.x * p.y;
  }
  if (Math.abs(twice) < 1e-9) return;
  const pts = corners.map(reuse);
  ctl.commit([...objects, { id: newId(), kind: 'polygon', name: ctl.name(objects, 'polygon'), pts }]);
}

export function finishStroke(ctl: BoardState, stroke: Vec[]): void {
  let shape: StrokeShape | null = null;
  try {
    shape = recogniseStroke(ctl.m, stroke);
  } catch (error) {
    ctl.notice({ error: errorText(error) });
    return;
  }
  if (!shape) {
    ctl.message = 'strokeUnread';
    return;
  }
  let objects = ctl.board.objects;
  const snapped = (px: Vec): string => {
    const t = ctl.snapAt(px);
    if (t.id) return t.id;
    const p = ctl.newPoint(objects, { x: t.x, y: t.y });
    objects = [...objects, p];
    return p.id;
  };
  if (shape.kind === 'segment' && shape.a && shape.b) {
    const a = snapped(shape.a);
    const b = snapped(shape.b);
    if (a === b) return;
    ctl.commit([...objects, { id: newId(), kind: 'segment', name: ctl.name(objects, 'segment'), a, b }]);
  } else if (shape.kind === 'circle' && shape.c && shape.r) {
    const c = snapped(shape.c);
    const centre = objects.find((o) => o.id === c);
    const at = ctl.shape(c)?.at ?? (centre ? { x: centre.x as number, y: centre.y as number } : ctl.toBoard(shape.c));
    const rim = ctl.newPoint(objects, { x: at.x + shape.r / ctl.board.view.s, y: at.y });
    objects = [...objects, rim];
    ctl.commit([
      ...objects,
      { id: newId(), kind: 'circle', name: ctl.name(objects, 'circle'), center: c, through: rim.id },
    ]);
  } else if (shape.kind === 'polygon' && shape.pts) {
    const ids: string[] = [];
    for (const p of shape.pts) {
      const id = snapped(p);
      if (!ids.includes(id)) ids.push(id);
    }
    if (ids.length < 3) return;
    ctl.commit([...objects, { id: newId(), kind: 'polygon', name: ctl.name(objects, 'polygon'), pts: ids }]);
  }
}

/** Segments and the sides of polygons and regular polygons whose two corners are points. */
export function boardSides(ctl: BoardState): Side[] {
  const out: Side[] = [];
  const at = (id: unknown) => (typeof id === 'string' ? ctl.shape(id)?.at : undefined);
  for (const o of ctl.board.objects) {
    if (o.kind === 'segment') {
      const pa = at(o.a);
      const pb = at(o.b);
      if (pa && pb) out.push({ owner: o.id, index: 0, a: o.a as string, b: o.b as string, pa, pb });
    } else if (o.kind === 'polygon' || o.kind === 'regular') {
      const ids = geoOperation<{ ids: string[] }>(ctl.m, {
        op: 'corners',
        objects: ctl.board.objects,
        id: o.id,
      }).ids;
      ids.forEach((a, i) => {
        const b = ids[(i + 1) % ids.length]!;
        const pa = at(a);
        const pb = at(b);
        if (pa && pb && a !== b) out.push({ owner: o.id, index: i, a, b, pa, pb });
      });
    }
  }
  return out;
}

export function finishSides(ctl: BoardState, op: Extract<Op, { type: 'sides' }>): void {
  const second = op.over;
  if (!second) {
    // A press and release on one side is a click: the first pick of three points.
    if (!op.moved) pickStep(ctl, op.startPx, ctl.snapAt(op.startPx));
    return;
  }
  const meet = sidesMeet(op.first, second);
  if (!meet) {
    ctl.message = 'sidesApart';
    return;
  }
  if (op.first.owner === second.owner && op.first.owner !== '') {
    const poly = ctl.object(op.first.owner);
    if (poly && (poly.kind === 'polygon' || poly.kind === 'regular')) {
      const ids = geoOperation<{ ids: string[] }>(ctl.m, {
        op: 'corners',
        objects: ctl.board.objects,
        id: poly.id,
      }).ids;
      const i = ids.indexOf(meet.vertex);
      const n = ids.length;
      const corners = Array.from({ length: Math.max(n, poly.deco?.corners?.length ?? 0) }, (_, k) => ({
        ...(poly.deco?.corners?.[k] ?? {}),
      }));
      const rec = corners[i]!;
      corners[i] = { ...rec, label: rec.text ? 'custom' : 'value' };
      ctl.selection = [poly.id];
      ctl.commit(ctl.board.objects.map((o) => (o.id === poly.id ? { ...o, deco: { ...(o.deco ?? {}), corners } } : o)));
      return;
    }
  }
  const created = create(ctl, 'angle', [meet.a, meet.vertex, meet.c], ctl.board.objects);
  if (created) ctl.commit(created);
}

/** A drag's length: the exact root form with its decimal when there is one, else 2 decimals. */
export function lengthText(len: number): string {
  const sq = len * len;
  for (let q = 1; q <= 12; q++) {
    const n = Math.round(sq * q * q);
    if (n > 0 && Math.abs(n / (q * q) - sq) < 1e-9 * Math.max(1, sq)) {
      // len = √n / q = (a√b)/q with b square-free
      let a = 1;
      let b = n;
      for (let f = 2; f * f <= b; f++)
        while (b % (f * f) === 0) {
          b /= f * f;
          a *= f;
        }
      if (b === 1) break;
      const g = gcd(a, q);
      const num = `${a / g === 1 ? '' : a / g}√${b}`;
      const text = q / g === 1 ? num : `${num}/${q / g}`;
      return `${text} ≈ ${len.toFixed(2)}`;
    }
  }
  return String(Number(len.toFixed(2)));
}

function gcd(a: number, b: number): number {
  return b === 0 ? a : gcd(b, a % b);
}

/** The box a shape drag spans: Shift keeps proportions (k = √3/2 for a triangle), Alt draws from the centre. */
export function shapeBox(start: Vec, end: Vec, keep: boolean, centre: boolean, triangle: boolean): Box {
  let dx = end.x - start.x;
  let dy = end.y - start.y;
  if (keep) {
    const k = triangle ? Math.sqrt(3) / 2 : 1;
    const m = Math.max(Math.abs(dx), Math.abs(dy) / k);
    dx = (dx < 0 ? -1 : 1) * m;
    dy = (dy < 0 ? -1 : 1) * m * k;
  }
  const a = centre ? { x: start.x - dx, y: start.y - dy } : start;
  const b = { x: start.x + dx, y: start.y + dy };
  return { x0: Math.min(a.x, b.x), y0: Math.min(a.y, b.y), x1: Math.max(a.x, b.x), y1: Math.max(a.y, b.y) };
}

export function boxCorners(box: Box, triangle: boolean): Vec[] {
  const ll = { x: box.x0, y: box.y0 };
  const lr = { x: box.x1, y: box.y0 };
  if (triangle) return [ll, lr, { x: (box.x0 + box.x1) / 2, y: box.y1 }];
  return [ll, lr, { x: box.x1, y: box.y1 }, { x: box.x0, y: box.y1 }];
}
