// The graph stage's pointer gestures: wheel and pinch zoom, panning, the zoom
// box, point drags, and a press that turns out to be a click.
import type { Dispatch, StateUpdater } from 'preact/hooks';
import {
  CLICK_SLOP_PX,
  dragTarget,
  fitRange,
  pointGrabRadius,
  pointUnder,
  wheelFactor,
  zoomBoxRange,
  type GraphableLike,
} from './view-logic';
import { panBy, toScreenX, toScreenY, toWorld, zoomAt, type Viewport } from './viewport';
import type { DrawTool } from './draw-tools';

export interface Gesture {
  x: number;
  y: number;
  moved: boolean;
  touch: boolean;
  /** Name of the point being dragged, and whether it moved. */
  drag: string | null;
  dragged: boolean;
  last: { x: number; y: number } | null;
}

export interface ZoomBox {
  x0: number;
  y0: number;
  x1: number;
  y1: number;
  pointer: number;
}

export interface StagePointerContext {
  stage: { current: HTMLDivElement | null };
  viewNow: { current: Viewport };
  setView: (next: Viewport) => void;
  tool: DrawTool;
  zoomMode: boolean;
  setZoomMode: Dispatch<StateUpdater<boolean>>;
  box: ZoomBox | null;
  setBox: (box: ZoomBox | null) => void;
  overPoint: boolean;
  setOverPoint: (over: boolean) => void;
  setHover: (p: { x: number; y: number } | null) => void;
  pointers: { current: Map<number, { x: number; y: number }> };
  gesture: { current: Gesture | null };
  drawn: readonly GraphableLike[];
  toPixel: (x: number, y: number) => { x: number; y: number };
  /** The grid's minor step at the current zoom, which drags snap to. */
  minor: () => number;
  onMovePoint: (name: string, x: number, y: number) => void;
  click: (p: { x: number; y: number }, shift: boolean, touch: boolean) => void;
}

/** The stage's pointer handlers for this render. */
export function stagePointer(c: StagePointerContext) {
  const { stage, viewNow, setView, tool, zoomMode, setZoomMode, box, setBox, overPoint, setOverPoint, setHover } = c;
  const { pointers, gesture, drawn, toPixel, minor, click } = c;
  const local = (event: { clientX: number; clientY: number }) => {
    const rect = stage.current?.getBoundingClientRect();
    return { x: event.clientX - (rect?.left ?? 0), y: event.clientY - (rect?.top ?? 0) };
  };

  const onWheel = (event: WheelEvent) => {
    event.preventDefault();
    const p = local(event);
    setView(zoomAt(viewNow.current, wheelFactor(event.deltaY, event.deltaMode), p.x, p.y));
  };

  const onPointerDown = (event: PointerEvent) => {
    const el = event.currentTarget as HTMLElement;
    el.focus({ preventScroll: true });
    try {
      el.setPointerCapture(event.pointerId);
    } catch {
      // A pointer that is already gone cannot be captured; the gesture still works without it.
    }
    const p = local(event);
    // Shift with the point tool places a point freely, so only the select tool reads it as a zoom box.
    if ((zoomMode || (event.shiftKey && tool === 'select')) && pointers.current.size === 0 && event.button === 0) {
      setBox({ x0: p.x, y0: p.y, x1: p.x, y1: p.y, pointer: event.pointerId });
      return;
    }
    if (event.button !== 0 && event.pointerType === 'mouse') return;
    pointers.current.set(event.pointerId, p);
    if (pointers.current.size === 1) {
      const touch = event.pointerType === 'touch';
      const grab =
        tool === 'pen'
          ? null
          : pointUnder(
              drawn,
              (x, y) => ({ x: toScreenX(viewNow.current, x), y: toScreenY(viewNow.current, y) }),
              p.x,
              p.y,
              pointGrabRadius(event.pointerType),
            );
      gesture.current = { x: p.x, y: p.y, moved: false, touch, drag: grab?.label ?? null, dragged: false, last: null };
    } else {
      // A second finger turns the gesture into a pinch; nothing is dragged any more.
      if (gesture.current) gesture.current = { ...gesture.current, drag: null, moved: true };
    }
  };

  const onPointerMove = (event: PointerEvent) => {
    const p = local(event);
    if (box && box.pointer === event.pointerId) {
      setBox({ ...box, x1: p.x, y1: p.y });
      return;
    }
    const prev = pointers.current.get(event.pointerId);
    if (!prev) {
      if (event.pointerType === 'mouse') {
        setHover(p);
        const over = tool !== 'pen' && !!pointUnder(drawn, toPixel, p.x, p.y, 10);
        if (over !== overPoint) setOverPoint(over);
      }
      return;
    }
    const g = gesture.current;
    if (g && !g.moved && Math.hypot(p.x - g.x, p.y - g.y) > CLICK_SLOP_PX) g.moved = true;
    if (g?.drag && pointers.current.size === 1) {
      pointers.current.set(event.pointerId, p);
      if (!g.moved) return;
      const target = dragTarget(toWorld(viewNow.current, p.x, p.y), minor(), event.shiftKey);
      if (!g.last || g.last.x !== target.x || g.last.y !== target.y) {
        g.last = target;
        g.dragged = true;
        c.onMovePoint(g.drag, target.x, target.y);
      }
      return;
    }
    if (pointers.current.size === 1) {
      pointers.current.set(event.pointerId, p);
      if (g?.moved) setView(panBy(viewNow.current, p.x - prev.x, p.y - prev.y));
      return;
    }
    // Pinch: scale by the change of distance to the other finger, about their midpoint.
    let other: { x: number; y: number } | undefined;
    for (const [id, q] of pointers.current) if (id !== event.pointerId) other = q;
    pointers.current.set(event.pointerId, p);
    if (!other) return;
    const before = Math.hypot(prev.x - other.x, prev.y - other.y);
    const after = Math.hypot(p.x - other.x, p.y - other.y);
    if (before > 0 && after > 0)
      setView(zoomAt(viewNow.current, after / before, (p.x + other.x) / 2, (p.y + other.y) / 2));
  };

  const endPointer = (event: PointerEvent, cancelled: boolean) => {
    if (box && box.pointer === event.pointerId) {
      setBox(null);
      setZoomMode(false);
      if (!cancelled) {
        const range = zoomBoxRange(viewNow.current, box);
        const next = range && fitRange(viewNow.current, range, 1);
        if (next) setView(next);
      }
      return;
    }
    if (!pointers.current.has(event.pointerId)) return;
    pointers.current.delete(event.pointerId);
    const g = gesture.current;
    if (pointers.current.size === 0) gesture.current = null;
    if (!g || cancelled || g.moved || g.dragged || pointers.current.size > 0) return;
    click(local(event), event.shiftKey, g.touch);
  };

  const onDoubleClick = (event: MouseEvent) => {
    const p = local(event);
    setView(zoomAt(viewNow.current, 2, p.x, p.y));
  };

  return { onWheel, onPointerDown, onPointerMove, endPointer, onDoubleClick };
}
