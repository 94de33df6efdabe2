// Pointer gestures on the board: press, hover and release per tool, cancelling, pinches.
import { geoOperation } from './geo-core';
import type { Vec } from './plane';
import { dropTypedValues, nearestSide, pinchView, type GeoObj } from './board';
import { toggle, type BoardState, type PointerInput } from './board-state';
import {
  boardSides,
  drawPreview,
  finishBox,
  finishDraw,
  finishSides,
  finishStroke,
  pickStep,
  pressPolygon,
} from './shape-tools';
import { dragKnob, dragPenHandle, penPreview, pressKnob, pressPen } from './pen-paths';
import { dragLabel, dragMove, dragResize, dragTurn, pressSelect } from './selection-drags';

export function press(ctl: BoardState, e: PointerInput): void {
  ctl.coarse = e.coarse;
  ctl.message = null;
  const px = { x: e.x, y: e.y };
  if (e.button === 1 || ctl.space) {
    ctl.op = { type: 'pan', last: px };
    return;
  }
  if (e.button !== 0) return;
  if (e.knob && (ctl.tool === 'select' || ctl.tool === 'bezier') && pressKnob(ctl, e.knob)) {
    ctl.changed();
    return;
  }
  switch (ctl.tool) {
    case 'angle': {
      // The sides are found once per press: the construction stays as it is while dragging.
      const sides = ctl.picks.length === 0 ? boardSides(ctl) : [];
      const side = nearestSide(sides, px, (p) => ctl.toScreen(p), ctl.coarse ? 16 : 9);
      if (side) {
        ctl.op = { type: 'sides', sides, first: side, over: null, startPx: px, moved: false };
        ctl.snapShown = null;
      } else pickStep(ctl, px, ctl.snapAt(px));
      break;
    }
    case 'select':
      pressSelect(ctl, e, px);
      break;
    case 'point': {
      const t = ctl.snapAt(px);
      if (!t.id) ctl.commit([...ctl.board.objects, ctl.newPoint(ctl.board.objects, { x: t.x, y: t.y })]);
      break;
    }
    case 'polygon':
      pressPolygon(ctl, px);
      break;
    case 'pen':
      ctl.op = { type: 'freehand', pts: [px] };
      ctl.preview = { stroke: [px] };
      break;
    case 'bezier':
      pressPen(ctl, e, px);
      break;
    case 'rect':
    case 'triangle':
    case 'ellipse': {
      const t = ctl.snapAt(px);
      if (ctl.boxCorner) {
        const corner = ctl.boxCorner;
        ctl.boxCorner = null;
        finishBox(ctl, corner, t, e.shift || ctl.regularShape, e.alt || ctl.fromCentre);
        break;
      }
      ctl.op = { type: 'draw', start: t, startPx: px, moved: false, shift: e.shift, alt: e.alt };
      break;
    }
    case 'segment':
    case 'line':
    case 'ray':
    case 'circle':
      if (ctl.picks.length === 0) {
        ctl.op = { type: 'draw', start: ctl.snapAt(px), startPx: px, moved: false, shift: e.shift, alt: e.alt };
        break;
      }
      pickStep(ctl, px, ctl.snapAt(px));
      break;
    default:
      pickStep(ctl, px, ctl.snapAt(px));
  }
  ctl.changed();
}

export function hover(ctl: BoardState, e: PointerInput): void {
  ctl.coarse = e.coarse;
  const px = { x: e.x, y: e.y };
  const at = ctl.toBoard(px);
  ctl.coords = `(${round2(at.x)}, ${round2(at.y)})`;
  const op = ctl.op;
  if (!op) {
    ctl.snapShown = ctl.placesPoints() ? ctl.snapAt(px) : null;
    if (ctl.tool === 'bezier' && ctl.penPath) penPreview(ctl, px);
    ctl.changed();
    return;
  }
  switch (op.type) {
    case 'pan': {
      const v = ctl.board.view;
      ctl.board = {
        ...ctl.board,
        view: { ...v, cx: v.cx - (px.x - op.last.x) / v.s, cy: v.cy + (px.y - op.last.y) / v.s },
      };
      op.last = px;
      ctl.unsaved = true;
      break;
    }
    case 'draw':
      if (!op.moved && Math.hypot(px.x - op.startPx.x, px.y - op.startPx.y) > 4) op.moved = true;
      if (op.moved) {
        op.shift = e.shift || ctl.regularShape;
        op.alt = e.alt || ctl.fromCentre;
        op.end = ctl.snapAt(px);
        ctl.snapShown = op.end;
        drawPreview(ctl, op);
      }
      break;
    case 'box':
      op.endPx = px;
      break;
    case 'move':
      dragMove(ctl, op, px);
      break;
    case 'resize':
      dragResize(ctl, op, px, e);
      break;
    case 'turn':
      dragTurn(ctl, op, px, e.shift || ctl.regularShape);
      break;
    case 'label':
      dragLabel(ctl, op, px);
      break;
    case 'freehand':
      op.pts.push(px);
      ctl.preview = { stroke: op.pts };
      break;
    case 'penHandle':
      dragPenHandle(ctl, op, px);
      break;
    case 'knob':
      dragKnob(ctl, op, px, e.alt);
      break;
    case 'sides':
      ctl.snapShown = null;
      if (!op.moved && Math.hypot(px.x - op.startPx.x, px.y - op.startPx.y) > 4) op.moved = true;
      op.over = nearestSide(op.sides, px, (p) => ctl.toScreen(p), ctl.coarse ? 16 : 9, op.first);
      break;
    case 'pinch':
      break;
  }
  ctl.changed();
}

export function release(ctl: BoardState, e: PointerInput): void {
  const op = ctl.op;
  ctl.op = null;
  if (!op) return;
  ctl.saveIfDragged();
  const px = { x: e.x, y: e.y };
  switch (op.type) {
    case 'draw':
      ctl.preview = null;
      if (op.moved && op.end) finishDraw(ctl, op, op.end);
      else if (ctl.tool === 'rect' || ctl.tool === 'triangle' || ctl.tool === 'ellipse') ctl.boxCorner = op.start;
      else pickStep(ctl, op.startPx, op.start);
      break;
    case 'box': {
      if (Math.abs(px.x - op.startPx.x) < 3 && Math.abs(px.y - op.startPx.y) < 3) break;
      const a = ctl.toBoard(op.startPx);
      const b = ctl.toBoard(px);
      const ids = ctl.session.boxSelect({ x0: a.x, y0: a.y, x1: b.x, y1: b.y }, ctl.shownAnchors());
      ctl.selection = op.add ? [...new Set([...ctl.selection, ...ids])] : ids;
      break;
    }
    case 'move':
    case 'resize':
      if (!op.changed) ctl.undoStack = ctl.undoStack.slice(0, -1);
      else {
        const corners = (o: GeoObj) =>
          geoOperation<{ ids: string[] }>(ctl.m, { op: 'corners', objects: ctl.board.objects, id: o.id }).ids;
        ctl.commit(
          dropTypedValues(ctl.board.objects, corners, op.moved, op.type === 'move'),
          ctl.board.defaults,
          false,
        );
      }
      ctl.readout = '';
      ctl.snapShown = null;
      break;
    case 'turn':
      if (!op.changed) ctl.undoStack = ctl.undoStack.slice(0, -1);
      ctl.readout = '';
      break;
    case 'label':
      if (!op.moved) {
        ctl.undoStack = ctl.undoStack.slice(0, -1);
        ctl.selection = op.shift ? toggle(ctl.selection, op.owner) : [op.owner];
      } else ctl.redoStack = [];
      break;
    case 'freehand':
      ctl.preview = null;
      finishStroke(ctl, op.pts);
      break;
    case 'penHandle':
      break;
    case 'knob':
      if (!op.moved) ctl.undoStack = ctl.undoStack.slice(0, -1);
      else ctl.redoStack = [];
      break;
    case 'sides':
      finishSides(ctl, op);
      break;
    case 'pan':
    case 'pinch':
      break;
  }
  ctl.changed();
}

export function cancelOp(ctl: BoardState): boolean {
  const op = ctl.op;
  if (!op) return false;
  ctl.op = null;
  ctl.preview = null;
  ctl.readout = '';
  ctl.unsaved = false;
  if ((op.type === 'move' || op.type === 'resize' || op.type === 'turn') && op.changed) {
    ctl.board = { ...ctl.board, objects: op.start };
    ctl.reload();
    ctl.save(true);
  }
  if (op.type === 'knob' && op.moved) {
    ctl.board = { ...ctl.board, objects: ctl.undoStack.at(-1)?.objects ?? ctl.board.objects };
    ctl.reload();
    ctl.save(true);
  }
  if (op.type === 'move' || op.type === 'resize' || op.type === 'turn' || op.type === 'label' || op.type === 'knob') {
    ctl.undoStack = ctl.undoStack.slice(0, -1);
  }
  ctl.changed();
  return true;
}

/**
 * Ends the pointer operation and takes back what its press made (a point, a pen anchor) when
 * the press turned out to start a pinch or a long press rather than a click.
 */
export function takeBackPress(ctl: BoardState, undoDepth?: number): void {
  cancelOp(ctl);
  if (undoDepth === undefined || ctl.undoStack.length !== undoDepth + 1) return;
  const picks = ctl.picks;
  ctl.undo();
  ctl.redoStack = ctl.redoStack.slice(1);
  ctl.picks = picks.filter((id) => ctl.object(id));
  if (ctl.penPath && !ctl.object(ctl.penPath)) ctl.penPath = null;
  ctl.changed();
}

/** Two touches: the view follows their distance and midpoint. */
export function pinchStart(ctl: BoardState, p: Vec, q: Vec, undoDepth?: number): void {
  takeBackPress(ctl, undoDepth);
  ctl.op = { type: 'pinch', start: { ...ctl.board.view }, m0: mid(p, q), d0: Math.hypot(q.x - p.x, q.y - p.y) };
  ctl.changed();
}

export function pinchMove(ctl: BoardState, p: Vec, q: Vec): void {
  const op = ctl.op;
  if (op?.type !== 'pinch') return;
  ctl.board = {
    ...ctl.board,
    view: pinchView(op.start, ctl.W, ctl.H, op.m0, op.d0, mid(p, q), Math.hypot(q.x - p.x, q.y - p.y)),
  };
  ctl.unsaved = true;
  ctl.changed();
}

function mid(p: Vec, q: Vec): Vec {
  return { x: (p.x + q.x) / 2, y: (p.y + q.y) / 2 };
}

function round2(v: number): string {
  const r = Math.round(v * 100) / 100;
  return String(r === 0 ? 0 : r).replace('-', '−');
}
