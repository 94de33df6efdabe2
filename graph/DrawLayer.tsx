// The drawing tools over the stage: crossing markers, the point tool's ghost,
// the pen and its preview, and the handles of a selected shape line. The view
// keeps the tool; this layer takes the stage's pointer events first while one of
// its gestures is going on.
import type { RefObject } from 'preact';
import { useEffect, useMemo, useRef, useState } from 'preact/hooks';
import { mainTexts } from '../app/ui/tables/main';
import { useTexts } from '../app/ui/texts';
import type { SceneData } from '../export/scene-types';
import {
  bezierText,
  crossingMarkers,
  penPieces,
  plainName,
  replaceLiteral,
  shapeKnobs,
  shiftLiterals,
  snapPoint,
  snapWorld,
  toolStep,
  coordinateLiterals,
  namedPoints,
  type Anchor,
  type DrawTool,
  type Knob,
  type XY,
} from './draw-tools';
import { coordText, isDraggablePoint, isExplicitCurve, roundSignificant, type GraphableLike } from './view-logic';
import { toScreenX, toScreenY, toWorld, type Viewport } from './viewport';

/** What the view asks of the drawing tools. */
export interface DrawApi {
  /** Where the point tool drops a point for a click at pixel (px, py). */
  snap(px: number, py: number, shift: boolean, touch: boolean): XY;
}

interface Props {
  stage: RefObject<HTMLElement | null>;
  view: Viewport;
  style: 'screen' | 'exam' | '3d';
  tool: DrawTool;
  setTool: (tool: DrawTool) => void;
  /** The painted scene and a counter that changes with every paint. */
  scene: { data: SceneData; curveAt(px: number, py: number, tol: number): string | null } | null;
  sceneTick: number;
  /** The drawn Graphables. */
  graphables: readonly GraphableLike[];
  selected: string | null;
  /** Points of interest of the selected curve. */
  points: readonly XY[];
  /** Points of interest of any explicit curve in the current view. */
  poiOf: (id: string) => readonly XY[];
  /** y of an explicit curve at x (NaN where there is none). */
  valueOf: (id: string, x: number) => number;
  sourceOf: (id: string) => string | undefined;
  onEditLine: (id: string, text: string) => void;
  onMovePoint: (name: string, x: number, y: number) => void;
  onAddPoint: (x: number, y: number) => void;
  onInsert: (text: string) => void;
  /** The view's click, for a press on a shape that did not move. */
  onClick: (p: { x: number; y: number }, shift: boolean, touch: boolean) => void;
  api: { current: DrawApi | null };
}

const SLOP_PX = 4;

interface ShapeDrag {
  kind: 'shape';
  pointer: number;
  id: string;
  source: string;
  start: XY;
  px: number;
  py: number;
  touch: boolean;
  moved: boolean;
  /** Named points and where they were. */
  named: { name: string; x: number; y: number }[];
  last: string;
}

interface KnobDrag {
  kind: 'knob';
  pointer: number;
  id: string;
  knob: Knob;
  last: string;
}

interface AnchorDrag {
  kind: 'anchor';
  pointer: number;
  px: number;
  py: number;
  moved: boolean;
}

type Gesture = ShapeDrag | KnobDrag | AnchorDrag;

export function DrawLayer(props: Props) {
  const { view, style, tool, graphables, selected } = props;
  const t = useTexts(mainTexts);
  const [anchors, setAnchors] = useState<Anchor[]>([]);
  const [mouse, setMouse] = useState<{ x: number; y: number } | null>(null);
  const gesture = useRef<Gesture | null>(null);
  const anchorsNow = useRef<Anchor[]>([]);
  const live = useRef(props);
  live.current = props;

  const setPen = (next: Anchor[]) => {
    anchorsNow.current = next;
    setAnchors(next);
  };

  const byId = useMemo(() => new Map(graphables.map((g) => [g.id, g])), [graphables]);
  const explicitFn = (id: string) =>
    isExplicitCurve(byId.get(id)) ? (x: number) => live.current.valueOf(id, x) : null;
  const selectedLine = selected ? byId.get(selected) : undefined;
  const nonPointSelected = selectedLine && selectedLine.kind !== 'point' ? selectedLine.id : null;

  // Crossing markers, recomputed after each paint.
  const showMarkers =
    tool !== 'pen' && (style === 'screen' || tool === 'point') && (nonPointSelected !== null || tool === 'point');
  const markers = useMemo<XY[]>(() => {
    const scene = props.scene;
    if (!showMarkers || !scene || view.width <= 0) return [];
    const avoid: XY[] = [...props.points];
    for (const g of graphables)
      if (g.kind === 'point' && typeof g.x === 'number' && typeof g.y === 'number') avoid.push({ x: g.x, y: g.y });
    try {
      return crossingMarkers({
        scene: scene.data,
        view,
        selected: nonPointSelected,
        explicitFn,
        shapeOf: (id) => {
          const g = byId.get(id);
          return g?.kind === 'shape' && typeof g.shape === 'string' ? g.shape : null;
        },
        avoid,
      });
    } catch {
      return [];
    }
  }, [props.sceneTick, showMarkers, nonPointSelected, props.points]);

  // The point tool's special points, gathered once per paint and only when asked for.
  const specials = useRef<{ tick: number; list: XY[] } | null>(null);
  const specialPoints = (): XY[] => {
    const p = live.current;
    if (specials.current?.tick === p.sceneTick) return specials.current.list;
    const list: XY[] = [...p.points, ...markers];
    let n = 0;
    for (const g of p.graphables) {
      if (!isExplicitCurve(g)) continue;
      if (++n > 8) break;
      try {
        list.push(...p.poiOf(g.id));
      } catch {
        // a curve the core cannot scan has no special points
      }
    }
    specials.current = { tick: p.sceneTick, list };
    return list;
  };
  const snap = (px: number, py: number, shift: boolean, touch: boolean): XY => {
    const p = live.current;
    return snapPoint(
      {
        view: p.view,
        specials: specialPoints(),
        curveAt: (x, y, tol) => p.scene?.curveAt(x, y, tol) ?? null,
        explicitFn,
      },
      px,
      py,
      shift,
      touch,
    );
  };
  props.api.current = { snap };

  // Shape handles of the selected shape line.
  const source = selectedLine?.kind === 'shape' ? props.sourceOf(selectedLine.id) : undefined;
  const namedAt = useMemo(() => {
    const m = new Map<string, XY>();
    for (const g of graphables) if (isDraggablePoint(g)) m.set(plainName(g.label), { x: g.x, y: g.y });
    return m;
  }, [graphables]);
  const knobs = style === 'screen' && tool !== 'pen' && source !== undefined ? shapeKnobs(source, namedAt) : [];
  const shapeDraggable = knobs.length > 0;

  // Finishing the pen: insert the path and go back to the select tool.
  const finishPen = (closed: boolean) => {
    const list = anchorsNow.current;
    setPen([]);
    const text = bezierText(list, closed);
    if (text) live.current.onInsert(text);
    live.current.setTool('select');
  };

  // Leaving the pen for another tool finishes the path, open.
  const lastTool = useRef(tool);
  useEffect(() => {
    if (lastTool.current === 'pen' && tool !== 'pen' && anchorsNow.current.length > 0) {
      const list = anchorsNow.current;
      setPen([]);
      const text = bezierText(list, false);
      if (text) live.current.onInsert(text);
    }
    lastTool.current = tool;
    if (tool !== 'point') setMouse(null);
  }, [tool]);

  const local = (event: { clientX: number; clientY: number }) => {
    const rect = live.current.stage.current?.getBoundingClientRect();
    return { x: event.clientX - (rect?.left ?? 0), y: event.clientY - (rect?.top ?? 0) };
  };

  useEffect(() => {
    const el = props.stage.current;
    if (!el) return;
    const onDown = (event: PointerEvent) => {
      const p = live.current;
      if (event.button !== 0 || !event.isPrimary || gesture.current) return;
      const at = local(event);
      const touch = event.pointerType === 'touch';
      if (p.tool === 'pen' && p.style === 'screen') {
        event.stopPropagation();
        event.preventDefault();
        // The view does not see this press, so the stage takes the focus here (Enter and Escape finish the pen).
        el.focus({ preventScroll: true });
        const list = anchorsNow.current;
        const first = list[0];
        if (
          list.length >= 2 &&
          first &&
          Math.hypot(toScreenX(p.view, first.x) - at.x, toScreenY(p.view, first.y) - at.y) <= (touch ? 22 : 10)
        ) {
          finishPen(true);
          return;
        }
        const w = snapWorld(toWorld(p.view, at.x, at.y), toolStep(p.view.scale, event.shiftKey));
        setPen([...list, { x: w.x, y: w.y }]);
        gesture.current = { kind: 'anchor', pointer: event.pointerId, px: at.x, py: at.y, moved: false };
        capture(el, event.pointerId);
        return;
      }
      const sel = p.selected;
      if (p.tool === 'pen' || p.style !== 'screen' || !sel || !shapeDraggableNow.current) return;
      const src = p.sourceOf(sel);
      if (src === undefined || p.scene?.curveAt(at.x, at.y, touch ? 20 : 10) !== sel) return;
      event.stopPropagation();
      el.focus({ preventScroll: true });
      const named = namedPoints(src, new Set(namedAtNow.current.keys())).map((name) => ({
        name,
        ...namedAtNow.current.get(name)!,
      }));
      gesture.current = {
        kind: 'shape',
        pointer: event.pointerId,
        id: sel,
        source: src,
        start: toWorld(p.view, at.x, at.y),
        px: at.x,
        py: at.y,
        touch,
        moved: false,
        named,
        last: '',
      };
      capture(el, event.pointerId);
    };
    const onMove = (event: PointerEvent) => {
      const p = live.current;
      const g = gesture.current;
      const at = local(event);
      if (!g || g.pointer !== event.pointerId) {
        if (p.tool === 'pen' && p.style === 'screen') setMouse(at);
        else if (p.tool === 'point' && event.pointerType === 'mouse' && !g) setMouse(at);
        return;
      }
      event.stopPropagation();
      if (g.kind === 'anchor') {
        setMouse(at);
        if (!g.moved && Math.hypot(at.x - g.px, at.y - g.py) < SLOP_PX) return;
        g.moved = true;
        const list = anchorsNow.current;
        const last = list[list.length - 1];
        if (!last) return;
        const w = toWorld(p.view, at.x, at.y);
        setPen([...list.slice(0, -1), { x: last.x, y: last.y, out: { x: w.x - last.x, y: w.y - last.y } }]);
      } else if (g.kind === 'shape') {
        if (!g.moved && Math.hypot(at.x - g.px, at.y - g.py) < SLOP_PX) return;
        g.moved = true;
        const w = toWorld(p.view, at.x, at.y);
        const step = toolStep(p.view.scale, event.shiftKey);
        const d = snapWorld({ x: w.x - g.start.x, y: w.y - g.start.y }, step);
        const key = `${d.x},${d.y}`;
        if (key === g.last) return;
        g.last = key;
        const text = shiftLiterals(g.source, d.x, d.y);
        if (text !== g.source || d.x !== 0 || d.y !== 0) p.onEditLine(g.id, text);
        for (const n of g.named) p.onMovePoint(n.name, roundSignificant(n.x + d.x), roundSignificant(n.y + d.y));
      }
    };
    const onUp = (event: PointerEvent) => {
      const g = gesture.current;
      if (!g || g.pointer !== event.pointerId) return;
      event.stopPropagation();
      gesture.current = null;
      if (g.kind === 'shape' && !g.moved && event.type === 'pointerup')
        live.current.onClick(local(event), event.shiftKey, g.touch);
    };
    const onLeave = () => {
      if (!gesture.current) setMouse(null);
    };
    const onKey = (event: KeyboardEvent) => {
      if ((event.key === 'Enter' || event.key === 'Escape') && anchorsNow.current.length > 0) {
        event.preventDefault();
        event.stopPropagation();
        finishPen(false);
      }
    };
    el.addEventListener('pointerdown', onDown, true);
    el.addEventListener('pointermove', onMove, true);
    el.addEventListener('pointerup', onUp, true);
    el.addEventListener('pointercancel', onUp, true);
    el.addEventListener('pointerleave', onLeave);
    el.addEventListener('keydown', onKey, true);
    return () => {
      el.removeEventListener('pointerdown', onDown, true);
      el.removeEventListener('pointermove', onMove, true);
      el.removeEventListener('pointerup', onUp, true);
      el.removeEventListener('pointercancel', onUp, true);
      el.removeEventListener('pointerleave', onLeave);
      el.removeEventListener('keydown', onKey, true);
    };
  }, [props.stage.current]);

  const shapeDraggableNow = useRef(false);
  shapeDraggableNow.current = shapeDraggable;
  const namedAtNow = useRef(namedAt);
  namedAtNow.current = namedAt;

  // Dragging one knob.
  const knobHandlers = (id: string, knob: Knob) => ({
    onPointerDown: (event: PointerEvent) => {
      if (event.button !== 0) return;
      event.stopPropagation();
      event.preventDefault();
      gesture.current = { kind: 'knob', pointer: event.pointerId, id, knob, last: '' };
      capture(event.currentTarget as Element, event.pointerId);
    },
    onPointerMove: (event: PointerEvent) => {
      const g = gesture.current;
      if (!g || g.kind !== 'knob' || g.pointer !== event.pointerId) return;
      const p = live.current;
      const at = local(event);
      const w = snapWorld(toWorld(p.view, at.x, at.y), toolStep(p.view.scale, event.shiftKey));
      const key = `${w.x},${w.y}`;
      if (key === g.last) return;
      g.last = key;
      if (g.knob.kind === 'named' && g.knob.name) p.onMovePoint(g.knob.name, w.x, w.y);
      else {
        const src = p.sourceOf(g.id);
        if (src === undefined) return;
        const text = replaceLiteral(src, g.knob.index, w.x, w.y);
        if (text !== src) p.onEditLine(g.id, text);
      }
    },
    onPointerUp: (event: PointerEvent) => {
      if (gesture.current?.pointer === event.pointerId) gesture.current = null;
    },
    onPointerCancel: (event: PointerEvent) => {
      if (gesture.current?.pointer === event.pointerId) gesture.current = null;
    },
  });

  if (view.width <= 0 || style === '3d') return null;
  const sx = (x: number) => toScreenX(view, x);
  const sy = (y: number) => toScreenY(view, y);
  const penOn = tool === 'pen' && style === 'screen';
  const ghost = tool === 'point' && mouse && !gesture.current ? snap(mouse.x, mouse.y, false, false) : null;

  let penPath = '';
  if (penOn) {
    for (const [a, c1, c2, b] of penPieces(anchors, false)) {
      penPath += `M${sx(a.x)} ${sy(a.y)}C${sx(c1.x)} ${sy(c1.y)} ${sx(c2.x)} ${sy(c2.y)} ${sx(b.x)} ${sy(b.y)}`;
    }
  }
  const lastAnchor = anchors[anchors.length - 1];
  const preview =
    penOn && lastAnchor && mouse && gesture.current?.kind !== 'anchor'
      ? `M${sx(lastAnchor.x)} ${sy(lastAnchor.y)}C${sx(lastAnchor.x + (lastAnchor.out?.x ?? 0))} ${sy(lastAnchor.y + (lastAnchor.out?.y ?? 0))} ${mouse.x} ${mouse.y} ${mouse.x} ${mouse.y}`
      : '';
  const literalPos = source !== undefined ? coordinateLiterals(source) : [];

  return (
    <div class="draw-layer">
      <svg class="draw-layer-svg" width={view.width} height={view.height} aria-hidden="true">
        {knobs.map((k) => {
          if (!k.control || k.anchor === undefined) return null;
          const a = literalPos[k.anchor];
          return a ? (
            <line key={`arm${k.index}`} class="draw-arm" x1={sx(a.x)} y1={sy(a.y)} x2={sx(k.x)} y2={sy(k.y)} />
          ) : null;
        })}
        {knobs.map((k) => (
          <circle
            key={`${k.kind}${k.index}`}
            class={k.control ? 'draw-knob draw-knob-control' : 'draw-knob'}
            data-knob={k.kind === 'named' ? k.name : String(k.index)}
            cx={sx(k.x)}
            cy={sy(k.y)}
            r={k.control ? 4 : 5.5}
            {...knobHandlers(selected!, k)}
          />
        ))}
        {penOn && (
          <g class="draw-pen">
            <path class="draw-pen-path" d={penPath} />
            {preview && <path class="draw-pen-preview" d={preview} />}
            {anchors.map((a, i) =>
              a.out ? (
                <g key={`h${i}`}>
                  <line
                    class="draw-arm"
                    x1={sx(a.x - a.out.x)}
                    y1={sy(a.y - a.out.y)}
                    x2={sx(a.x + a.out.x)}
                    y2={sy(a.y + a.out.y)}
                  />
                  <circle class="draw-pen-knob" cx={sx(a.x - a.out.x)} cy={sy(a.y - a.out.y)} r={3.5} />
                  <circle class="draw-pen-knob" cx={sx(a.x + a.out.x)} cy={sy(a.y + a.out.y)} r={3.5} />
                </g>
              ) : null,
            )}
            {anchors.map((a, i) => (
              <circle
                key={`a${i}`}
                class="draw-pen-anchor"
                cx={sx(a.x)}
                cy={sy(a.y)}
                r={i === 0 && anchors.length >= 2 ? 6 : 4.5}
              />
            ))}
          </g>
        )}
        {ghost && <circle class="draw-ghost" cx={sx(ghost.x)} cy={sy(ghost.y)} r={5} />}
      </svg>
      {markers.map((m) => {
        const label = t.markCrossing(`(${coordText(m.x)}, ${coordText(m.y)})`);
        return (
          <button
            key={`${m.x},${m.y}`}
            type="button"
            class="draw-crossing"
            style={{ left: `${sx(m.x)}px`, top: `${sy(m.y)}px` }}
            title={label}
            aria-label={label}
            onPointerDown={(e) => e.stopPropagation()}
            onClick={() => live.current.onAddPoint(m.x, m.y)}
          />
        );
      })}
      {(penOn || tool === 'point') && (
        <p class="draw-hint muted" role="status">
          {penOn ? t.penHint : t.pointToolHint}
        </p>
      )}
      {penOn && anchors.length > 0 && (
        <button type="button" class="button draw-pen-done" onClick={() => finishPen(false)}>
          {t.penDone}
        </button>
      )}
    </div>
  );
}

function capture(el: Element, pointer: number): void {
  try {
    el.setPointerCapture(pointer);
  } catch {
    // a pointer that is already gone cannot be captured
  }
}
