// The graph stage beside the worksheet: a canvas that shows the scene the core
// builds for the worksheet's graphables at the canvas's measured size, redrawn
// after every change; wheel zooms about the pointer and dragging pans.
import { useEffect, useRef, useState } from 'preact/hooks';
import { buildScene, sceneModule, type SceneModule, type SceneOptions } from '../graph/scene-client';
import { DEFAULT_CENTRE, panBy, zoomAt, type Viewport } from '../graph/viewport';
import { paintScene, screenTheme } from '../export/paint';
import type { Worksheet } from '../engine/worksheet';
import type { MainTexts } from './tables/main';

interface Props {
  worksheet: Worksheet;
  module: unknown;
  /** Changes whenever the worksheet's lines or results may have changed. */
  revision: unknown;
  /** Line numbers by id, for the graph's accessible name. */
  labels: readonly string[];
  series: Record<string, number>;
  t: MainTexts;
  onError?: (message: string) => void;
}

type Centre = Pick<Viewport, 'cx' | 'cy' | 'scale'>;

const KEY_PAN_PX = 40;
const KEY_ZOOM = 1.25;

/** Zoom factor of one wheel event: a notch (100 px) zooms by about 16 %. */
export function wheelFactor(deltaY: number, deltaMode: number): number {
  const px = deltaMode === 1 ? deltaY * 16 : deltaMode === 2 ? deltaY * 400 : deltaY;
  return Math.exp(-px * 0.0015);
}

export function GraphPanel({ worksheet, module, revision, labels, series, t, onError }: Props) {
  const stage = useRef<HTMLDivElement>(null);
  const canvas = useRef<HTMLCanvasElement>(null);
  const [size, setSize] = useState({ width: 0, height: 0, ratio: 1 });
  const [centre, setCentre] = useState<Centre>({ ...DEFAULT_CENTRE });
  const [themeTick, setThemeTick] = useState(0);
  const scenes = useRef<SceneModule | null>(null);
  const drag = useRef<{ x: number; y: number; pointer: number } | null>(null);

  useEffect(() => {
    const el = stage.current;
    if (!el) return;
    const measure = () => {
      const box = el.getBoundingClientRect();
      setSize({ width: Math.floor(box.width), height: Math.floor(box.height), ratio: window.devicePixelRatio || 1 });
    };
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(el);
    // A change of zoom level or screen changes the pixel ratio without resizing the box.
    const onResize = () => measure();
    const onTheme = () => setThemeTick((n) => n + 1);
    window.addEventListener('resize', onResize);
    window.addEventListener('themechange', onTheme);
    const dark = window.matchMedia('(prefers-color-scheme: dark)');
    dark.addEventListener('change', onTheme);
    return () => {
      observer.disconnect();
      window.removeEventListener('resize', onResize);
      window.removeEventListener('themechange', onTheme);
      dark.removeEventListener('change', onTheme);
    };
  }, []);

  const view: Viewport = { ...centre, width: size.width, height: size.height };

  useEffect(() => {
    const el = canvas.current;
    if (!el || size.width <= 0 || size.height <= 0 || worksheet.released) return;
    const ctx = el.getContext('2d');
    if (!ctx) return;
    el.width = Math.round(size.width * size.ratio);
    el.height = Math.round(size.height * size.ratio);
    try {
      scenes.current ??= sceneModule(module);
      const options: SceneOptions = { style: 'screen', series };
      const scene = buildScene(scenes.current, worksheet.raw, view, options);
      try {
        ctx.setTransform(size.ratio, 0, 0, size.ratio, 0, 0);
        paintScene(ctx, scene.data, screenTheme(getComputedStyle(document.documentElement)));
      } finally {
        scene.release();
      }
    } catch (error) {
      onError?.(error instanceof Error ? error.message : String(error));
    }
    // `view` is rebuilt every render from the values listed here.
  }, [worksheet, module, revision, size, centre, themeTick, series]);

  const onWheel = (event: WheelEvent) => {
    event.preventDefault();
    const box = (event.currentTarget as HTMLElement).getBoundingClientRect();
    const next = zoomAt(view, wheelFactor(event.deltaY, event.deltaMode), event.clientX - box.left, event.clientY - box.top);
    setCentre({ cx: next.cx, cy: next.cy, scale: next.scale });
  };

  const onPointerDown = (event: PointerEvent) => {
    if (event.button !== 0) return;
    (event.currentTarget as HTMLElement).setPointerCapture(event.pointerId);
    drag.current = { x: event.clientX, y: event.clientY, pointer: event.pointerId };
  };
  const onPointerMove = (event: PointerEvent) => {
    const d = drag.current;
    if (!d || d.pointer !== event.pointerId) return;
    const dx = event.clientX - d.x;
    const dy = event.clientY - d.y;
    drag.current = { ...d, x: event.clientX, y: event.clientY };
    setCentre((c) => {
      const next = panBy({ ...c, width: size.width, height: size.height }, dx, dy);
      return { cx: next.cx, cy: next.cy, scale: next.scale };
    });
  };
  const endDrag = (event: PointerEvent) => {
    if (drag.current?.pointer === event.pointerId) drag.current = null;
  };

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.ctrlKey || event.metaKey || event.altKey) return;
    const mid = { x: size.width / 2, y: size.height / 2 };
    let next: Viewport | null = null;
    if (event.key === 'ArrowLeft') next = panBy(view, KEY_PAN_PX, 0);
    else if (event.key === 'ArrowRight') next = panBy(view, -KEY_PAN_PX, 0);
    else if (event.key === 'ArrowUp') next = panBy(view, 0, KEY_PAN_PX);
    else if (event.key === 'ArrowDown') next = panBy(view, 0, -KEY_PAN_PX);
    else if (event.key === '+' || event.key === '=') next = zoomAt(view, KEY_ZOOM, mid.x, mid.y);
    else if (event.key === '-' || event.key === '\u2212') next = zoomAt(view, 1 / KEY_ZOOM, mid.x, mid.y);
    else if (event.key === '0') next = { ...view, ...DEFAULT_CENTRE };
    if (!next) return;
    event.preventDefault();
    setCentre({ cx: next.cx, cy: next.cy, scale: next.scale });
  };

  const label = labels.length > 0 ? t.graphOf(labels.join(', ')) : t.graphEmptyLabel;
  return (
    <section class="graph-stage" aria-label={t.graphView}>
      <div
        ref={stage}
        class="graph-canvas-box"
        tabIndex={0}
        role="img"
        aria-label={label}
        aria-describedby="graph-help"
        onWheel={onWheel}
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={endDrag}
        onPointerCancel={endDrag}
        onKeyDown={onKeyDown}
      >
        <canvas ref={canvas} class="graph-canvas" data-testid="graph-canvas" />
      </div>
      {labels.length === 0 && <p class="graph-empty muted">{t.graphEmpty}</p>}
      <p id="graph-help" class="visually-hidden">
        {t.graphHelp}
      </p>
    </section>
  );
}
