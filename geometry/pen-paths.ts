// Pen paths: anchors placed one by one, the handles pulled out of them and their knobs.
import { geoOperation } from './geo-core';
import type { Vec } from './plane';
import { newId, pushUndo, setPenHandle, type GeoObj, type PenNode } from './board';
import type { BoardState, Knob, Op, PointerInput } from './board-state';

export function pressPen(ctl: BoardState, e: PointerInput, px: Vec): void {
  const t = ctl.snapAt(px);
  const path = ctl.penPath ? ctl.object(ctl.penPath) : undefined;
  const nodes = (path?.nodes as { p: string; in?: Vec; out?: Vec }[] | undefined) ?? [];
  if (path && nodes.length >= 2 && t.id === nodes[0]?.p) {
    const objects = ctl.board.objects.map((o) => (o.id === path.id ? { ...o, closed: true } : o));
    ctl.penPath = null;
    ctl.selection = [path.id];
    ctl.preview = null;
    ctl.commit(objects);
    return;
  }
  let objects = ctl.board.objects;
  let anchor = t.id && !nodes.some((n) => n.p === t.id) ? t.id : '';
  if (!anchor) {
    const p = ctl.newPoint(objects, { x: t.x, y: t.y }, true);
    objects = [...objects, p];
    anchor = p.id;
  }
  let pathId = path?.id;
  if (path) {
    objects = objects.map((o) => (o.id === path.id ? { ...o, nodes: [...nodes, { p: anchor }] } : o));
    // The path must come after its new anchor.
    const moved = objects.find((o) => o.id === path.id)!;
    objects = [...objects.filter((o) => o.id !== path.id), moved];
  } else {
    pathId = newId();
    objects = [
      ...objects,
      { id: pathId, kind: 'path', name: ctl.name(objects, 'path'), nodes: [{ p: anchor }], closed: false },
    ];
    ctl.penPath = pathId;
  }
  // The anchor and the handle pulled out of it are one undo step.
  ctl.commit(objects);
  const at = ctl.shape(anchor)?.at ?? { x: t.x, y: t.y };
  ctl.op = {
    type: 'penHandle',
    path: pathId!,
    node: path ? nodes.length : 0,
    anchor: at,
    moved: false,
    shift: e.shift,
  };
}

export function dragPenHandle(ctl: BoardState, op: Extract<Op, { type: 'penHandle' }>, px: Vec): void {
  const a = ctl.toScreen(op.anchor);
  if (!op.moved && Math.hypot(px.x - a.x, px.y - a.y) < 4) return;
  op.moved = true;
  const p = ctl.toBoard(px);
  let out = { x: p.x - op.anchor.x, y: p.y - op.anchor.y };
  if (op.shift) {
    const len = Math.hypot(out.x, out.y);
    const step = Math.PI / 4;
    const ang = Math.round(Math.atan2(out.y, out.x) / step) * step;
    out = { x: len * Math.cos(ang), y: len * Math.sin(ang) };
  }
  const objects = ctl.board.objects.map((o) => {
    if (o.id !== op.path) return o;
    const nodes = [...((o.nodes as { p: string; in?: Vec; out?: Vec }[]) ?? [])];
    const node = nodes[op.node];
    if (node) nodes[op.node] = { ...node, out, in: { x: -out.x, y: -out.y } };
    return { ...o, nodes };
  });
  ctl.board = { ...ctl.board, objects };
  ctl.reload();
  ctl.unsaved = true;
}

export function penPreview(ctl: BoardState, px: Vec): void {
  const path = ctl.penPath ? ctl.object(ctl.penPath) : undefined;
  const nodes = (path?.nodes as { p: string; out?: Vec }[] | undefined) ?? [];
  const last = nodes.at(-1);
  const at = last ? ctl.shape(last.p)?.at : undefined;
  if (!at || !last) return;
  const t = ctl.snapAt(px);
  const out = last.out ?? { x: 0, y: 0 };
  const pts: Vec[] = [];
  const p1 = { x: at.x + out.x, y: at.y + out.y };
  for (let i = 0; i <= 20; i++) {
    const s = i / 20;
    const q = {
      x: (1 - s) * (1 - s) * at.x + 2 * (1 - s) * s * p1.x + s * s * t.x,
      y: (1 - s) * (1 - s) * at.y + 2 * (1 - s) * s * p1.y + s * s * t.y,
    };
    pts.push(q);
  }
  ctl.preview = { pts };
}

export function finishPen(ctl: BoardState): void {
  if (!ctl.penPath) return;
  const id = ctl.penPath;
  ctl.penPath = null;
  ctl.preview = null;
  const path = ctl.object(id);
  const nodes = (path?.nodes as unknown[] | undefined) ?? [];
  if (path && nodes.length < 2) {
    ctl.commit(
      geoOperation<{ objects: GeoObj[] }>(ctl.m, { op: 'remove', objects: ctl.board.objects, ids: [id] }).objects,
    );
    ctl.selection = [];
  } else if (path) ctl.selection = [id];
  ctl.changed();
}

/** Handle knobs of the paths being drawn or selected, for handles longer than a pixel on screen. */
export function knobs(ctl: BoardState): Knob[] {
  const sel = new Set(ctl.selection);
  const out: Knob[] = [];
  const s = ctl.board.view.s;
  for (const o of ctl.board.objects) {
    if (o.kind !== 'path') continue;
    const nodes = (o.nodes as PenNode[] | undefined) ?? [];
    if (!(o.id === ctl.penPath || sel.has(o.id) || nodes.some((n) => sel.has(n.p)))) continue;
    nodes.forEach((n, i) => {
      const anchor = ctl.shape(n.p)?.at;
      if (!anchor) return;
      for (const which of ['in', 'out'] as const) {
        const h = n[which];
        if (h && Math.hypot(h.x, h.y) * s > 1)
          out.push({ path: o.id, node: i, which, anchor, at: { x: anchor.x + h.x, y: anchor.y + h.y } });
      }
    });
  }
  return out;
}

export function pressKnob(ctl: BoardState, name: string): boolean {
  const [path = '', nodeText = '', which = ''] = name.split(' ');
  const knob = knobs(ctl).find((k) => k.path === path && String(k.node) === nodeText && k.which === which);
  if (!knob) return false;
  ctl.undoStack = pushUndo(ctl.undoStack, { objects: ctl.board.objects, defaults: ctl.board.defaults });
  ctl.op = { type: 'knob', path: knob.path, node: knob.node, which: knob.which, anchor: knob.anchor, moved: false };
  return true;
}

export function dragKnob(ctl: BoardState, op: Extract<Op, { type: 'knob' }>, px: Vec, alt: boolean): void {
  op.moved = true;
  const p = ctl.toBoard(px);
  const to = { x: p.x - op.anchor.x, y: p.y - op.anchor.y };
  const objects = ctl.board.objects.map((o) => {
    if (o.id !== op.path) return o;
    const nodes = [...((o.nodes as PenNode[]) ?? [])];
    const node = nodes[op.node];
    if (node) nodes[op.node] = setPenHandle(node, op.which, to, alt);
    return { ...o, nodes };
  });
  ctl.setDragged(objects);
}
