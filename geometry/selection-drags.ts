// The selection's box and the drags that start on it: moving, resizing, turning and label offsets.
import type { Vec, Box } from './plane';
import { moveObjects, pushUndo, resizeFactors, scaleObjects, turnObjects } from './board';
import { WHOLE_SHAPE, toggle, type BoardState, type Op, type PointerInput } from './board-state';

export function selectionBox(ctl: BoardState): Box | null {
  if (ctl.tool !== 'select') return null;
  const ids = ctl.selection.filter((id) => ctl.object(id));
  if (ctl.wholeShapeIds(ids).length === 0) return null;
  return ctl.session.bounds(ids, false);
}

export function pressSelect(ctl: BoardState, e: PointerInput, px: Vec): void {
  if (e.labelKey && e.labelOwner && ctl.object(e.labelOwner)) {
    const o = ctl.object(e.labelOwner)!;
    ctl.undoStack = pushUndo(ctl.undoStack, { objects: ctl.board.objects, defaults: ctl.board.defaults });
    ctl.op = {
      type: 'label',
      key: e.labelKey,
      owner: e.labelOwner,
      startPx: px,
      startOffset: o.deco?.moved?.[e.labelKey] ?? { x: 0, y: 0 },
      moved: false,
      shift: e.shift,
    };
    return;
  }
  const moved = new Set(ctl.freeBehind(ctl.wholeShapeIds(ctl.selection)));
  if (e.handle) {
    const box = selectionBox(ctl);
    if (box) {
      ctl.undoStack = pushUndo(ctl.undoStack, { objects: ctl.board.objects, defaults: ctl.board.defaults });
      if (e.handle === 'turn') {
        const centre = { x: (box.x0 + box.x1) / 2, y: (box.y0 + box.y1) / 2 };
        const p = ctl.toBoard(px);
        ctl.op = {
          type: 'turn',
          centre,
          from: Math.atan2(p.y - centre.y, p.x - centre.x),
          start: ctl.board.objects,
          moved,
          changed: false,
        };
      } else {
        ctl.op = { type: 'resize', handle: e.handle, box, start: ctl.board.objects, moved, changed: false };
      }
      return;
    }
  }
  const anchors = ctl.shownAnchors();
  const hit =
    ctl.session.pick({ view: ctl.view, x: px.x, y: px.y, coarse: ctl.coarse, what: 'point', anchors }) ||
    ctl.session.pick({ view: ctl.view, x: px.x, y: px.y, coarse: ctl.coarse, what: 'any', anchors });
  if (!hit) {
    if (e.touch) {
      ctl.op = { type: 'pan', last: px };
      return;
    }
    if (!e.shift) ctl.selection = [];
    ctl.op = { type: 'box', startPx: px, endPx: px, add: e.shift };
    return;
  }
  if (e.shift) {
    ctl.selection = toggle(ctl.selection, hit);
    return;
  }
  let toMove: Set<string>;
  if (!ctl.selection.includes(hit) && moved.has(hit) && ctl.object(hit)?.kind === 'point') {
    toMove = new Set([hit]);
  } else {
    if (!ctl.selection.includes(hit)) ctl.selection = [hit];
    if (!WHOLE_SHAPE.has(ctl.object(hit)?.kind ?? '')) return;
    toMove = new Set(ctl.freeBehind(ctl.wholeShapeIds(ctl.selection)));
    if (toMove.size === 0) return;
  }
  ctl.undoStack = pushUndo(ctl.undoStack, { objects: ctl.board.objects, defaults: ctl.board.defaults });
  ctl.redoStack = [];
  ctl.op = { type: 'move', startPx: px, start: ctl.board.objects, moved: toMove, changed: false };
}

export function dragMove(ctl: BoardState, op: Extract<Op, { type: 'move' }>, px: Vec): void {
  const s = ctl.board.view.s;
  let d = { x: (px.x - op.startPx.x) / s, y: -(px.y - op.startPx.y) / s };
  const first = op.start.find((o) => op.moved.has(o.id) && typeof o.x === 'number');
  if (first) {
    const at = { x: (first.x as number) + d.x, y: (first.y as number) + d.y };
    const t = ctl.snapAt(ctl.toScreen(at), [...op.moved]);
    if (t.kind) {
      d = { x: t.x - (first.x as number), y: t.y - (first.y as number) };
      ctl.snapShown = t;
    } else ctl.snapShown = null;
  }
  if (d.x === 0 && d.y === 0 && !op.changed) return;
  op.changed = true;
  ctl.setDragged(moveObjects(op.start, op.moved, d));
}

export function dragResize(ctl: BoardState, op: Extract<Op, { type: 'resize' }>, px: Vec, e: PointerInput): void {
  let p = ctl.toBoard(px);
  if (ctl.board.snap) {
    const half = ctl.step / 2;
    p = { x: Math.round(p.x / half) * half, y: Math.round(p.y / half) * half };
  }
  const { fixed, fx, fy } = resizeFactors(op.box, op.handle, p, e.alt || ctl.fromCentre, e.shift || ctl.regularShape);
  op.changed = true;
  ctl.setDragged(scaleObjects(op.start, op.moved, fixed, fx, fy));
  ctl.readout = `${Math.abs((op.box.x1 - op.box.x0) * fx).toFixed(2)} × ${Math.abs((op.box.y1 - op.box.y0) * fy).toFixed(2)}`;
}

export function dragTurn(ctl: BoardState, op: Extract<Op, { type: 'turn' }>, px: Vec, shift: boolean): void {
  const p = ctl.toBoard(px);
  let deg = ((Math.atan2(p.y - op.centre.y, p.x - op.centre.x) - op.from) * 180) / Math.PI;
  if (shift) deg = Math.round(deg / 15) * 15;
  op.changed = true;
  ctl.setDragged(turnObjects(op.start, op.moved, op.centre, deg));
  const shown = ((((deg + 180) % 360) + 360) % 360) - 180;
  ctl.readout = `${shown.toFixed(1)}°`;
}

export function dragLabel(ctl: BoardState, op: Extract<Op, { type: 'label' }>, px: Vec): void {
  if (!op.moved && Math.hypot(px.x - op.startPx.x, px.y - op.startPx.y) < 4) return;
  op.moved = true;
  const s = ctl.board.view.s;
  const offset = { x: op.startOffset.x + (px.x - op.startPx.x) / s, y: op.startOffset.y - (px.y - op.startPx.y) / s };
  const objects = ctl.board.objects.map((o) =>
    o.id === op.owner
      ? { ...o, deco: { ...(o.deco ?? {}), moved: { ...(o.deco?.moved ?? {}), [op.key]: offset } } }
      : o,
  );
  ctl.setDragged(objects);
}
