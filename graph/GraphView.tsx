// The interactive graph beside the worksheet. The core builds the scene for the
// drawn lines at the stage's measured size; it is painted once on the base
// canvas and kept for hit tests. What follows the pointer (the selected curve's
// highlight, its points of interest, the hover trace) goes on a second canvas
// on top, so hovering never rebuilds the scene.
import { Component } from 'preact';
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import { mainTexts } from '../app/ui/tables/main';
import { useLang, useTexts } from '../app/ui/texts';
import { paintScene, paintSelection, SCREEN_CURVE_TOLERANCE, type FigureTheme } from '../export/paint';
import { DrawLayer, type DrawApi } from './DrawLayer';
import { EmptyGraph, emptyGraphPlace } from './EmptyGraph';
import type { FigureSource } from './figure-export';
import { ExportMenu, exportNotice, GraphControls } from './GraphControls';
import { coreGifEncoder, useAnimationExport, worksheetSweep } from './animation';
import { messages } from '../app/ui/messages';
import { figureTexts } from '../app/ui/tables/figure';
import { GuideLayer } from './GuideLayer';
import { hideGuide } from './guides';
import { InfoPanel, poiText } from './InfoPanel';
import { FactsPanel } from './FactsPanel';
import { factsModule, factsOf, type Facts } from './facts-client';
import { Graph3DStage } from './Graph3DStage';
import { NO_PICTURES, PictureLayer, usePictureUnderlay } from './PictureLayer';
import { pictureAt, picturesSvg } from './pictures';
import { useScopedState } from './scoped-state';
import { FigureStill, guideDisplay, LabelLayer, readTheme, StageSurface } from './stage-canvas';
import { stagePointer, type Gesture, type ZoomBox } from './stage-pointer';
import {
  buildScene,
  contentSamples,
  curveValue,
  drawableView,
  pointsOfInterest,
  sceneModule,
  type BuiltScene,
  type GraphLook,
  type PointOfInterest,
  type SceneModule,
  type SceneOptions,
} from './scene-client';
import {
  contentRange,
  coordText,
  curveHitRadius,
  drawnGraphables,
  fitRange,
  graphListText,
  isExplicitCurve,
  keyView,
  poiUnder,
  roundSignificant,
  samePoi,
  seedTarget,
  shownComplex,
} from './view-logic';
import {
  DEFAULT_CENTRE,
  tickSpacing,
  toScreenX,
  toScreenY,
  toWorld,
  viewRange,
  zoomAt,
  type Range,
  type Viewport,
} from './viewport';
import { errorText } from '../app/ui/error-text';
import type { GraphEdits, GraphFigure, GraphPictures, GraphSource } from './graph-inputs';

export type GraphTool = 'select' | 'point' | 'pen';

interface Props {
  source: GraphSource;
  edits: GraphEdits;
  figure: GraphFigure;
  pictures: GraphPictures;
  onError?: (message: string) => void;
  /** Short messages such as a finished export. */
  onNotice?: (text: string) => void;
}

type Centre = Pick<Viewport, 'cx' | 'cy' | 'scale'>;

const TOOL_KEYS: Record<string, GraphTool> = { v: 'select', d: 'point', p: 'pen' };

/** The graph view; drawn again only when one of its inputs changed (its own state aside). */
export class GraphView extends Component<Props> {
  shouldComponentUpdate(next: Props): boolean {
    const now = this.props as Props & Record<string, unknown>;
    const then = next as Props & Record<string, unknown>;
    for (const key in now) if (!Object.is(now[key], then[key])) return true;
    for (const key in then) if (!(key in now)) return true;
    return false;
  }
  render(props: Props) {
    return <GraphStage {...props} />;
  }
}

function GraphStage(props: Props) {
  const { graphables } = props.source;
  const { selected } = props.edits;
  const figure = props.figure.settings;
  const lang = useLang();
  const t = useTexts(mainTexts);
  const stage = useRef<HTMLDivElement>(null);
  const base = useRef<HTMLCanvasElement>(null);
  const overlay = useRef<HTMLCanvasElement>(null);
  const labelCanvas = useRef<HTMLCanvasElement>(null);
  const stillLabels = useRef<HTMLCanvasElement>(null);
  const labelLayer = useRef<LabelLayer | null>(null);
  labelLayer.current ??= new LabelLayer();
  const stillFigure = useRef<HTMLCanvasElement>(null);
  const figureStill = useRef<FigureStill | null>(null);
  figureStill.current ??= new FigureStill();
  useEffect(() => () => figureStill.current?.stop(), []);
  const [size, setSize] = useState({ width: 0, height: 0, ratio: 1 });
  const [centre, setCentre] = useState<Centre>({ ...DEFAULT_CENTRE });
  const [themeTick, setThemeTick] = useState(0);
  const [tool, setToolState] = useState<GraphTool>('select');
  const [hover, setHover] = useState<{ x: number; y: number } | null>(null);
  const [box, setBox] = useState<ZoomBox | null>(null);
  const [zoomMode, setZoomMode] = useState(false);
  const [overPoint, setOverPoint] = useState(false);
  const [animated, setAnimated] = useState<string | null>(null);
  const [poiFolded, setPoiFolded] = useState(false);
  const [guideSel, setGuideSel] = useState<string | null>(null);
  const [guideEdit, setGuideEdit] = useState<string | null>(null);

  const scenes = useRef<SceneModule | null>(null);
  const scene = useRef<BuiltScene | null>(null);
  const drawApi = useRef<DrawApi | null>(null);
  const pictureUnderlay = usePictureUnderlay(props.pictures.list ?? NO_PICTURES);
  // The theme is read again only when the colour scheme or the figure style changes.
  const theme = useRef<{ key: string; theme: FigureTheme } | null>(null);
  const pointers = useRef(new Map<number, { x: number; y: number }>());
  const gesture = useRef<Gesture | null>(null);
  const fitDone = useRef<number | null>(null);
  const overlayDrawn = useRef(false);
  // Handlers run between renders; they read the view that was last set, not the one last drawn.
  const viewNow = useRef<Viewport>({ ...DEFAULT_CENTRE, width: 0, height: 0 });

  const props_ = useRef(props);
  props_.current = props;

  const view: Viewport = { ...centre, width: size.width, height: size.height };
  viewNow.current = view;
  const setView = (next: Viewport) => {
    viewNow.current = next;
    setCentre({ cx: next.cx, cy: next.cy, scale: next.scale });
  };

  const module = useMemo(() => {
    try {
      return (scenes.current = sceneModule(props.source.module));
    } catch (error) {
      queueMicrotask(() => props_.current.onError?.(errorText(error)));
      return null;
    }
  }, [props.source.module]);

  const setTool = (next: GraphTool) => {
    setToolState(next);
    // Changing the tool ends the zoom-box mode.
    setZoomMode(false);
  };

  // ------------------------------------------------------------ size and theme
  useEffect(() => {
    const el = stage.current;
    if (!el) return;
    const measure = () => {
      const rect = el.getBoundingClientRect();
      setSize({ width: Math.round(rect.width), height: Math.round(rect.height), ratio: window.devicePixelRatio || 1 });
    };
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(el);
    // A change of zoom level or screen changes the pixel ratio without resizing the box.
    const onTheme = () => setThemeTick((n) => n + 1);
    window.addEventListener('resize', measure);
    // The shell announces every theme change, the system's included, as `themechange`.
    window.addEventListener('themechange', onTheme);
    return () => {
      observer.disconnect();
      window.removeEventListener('resize', measure);
      window.removeEventListener('themechange', onTheme);
    };
  }, []);

  // ------------------------------------------------------------ what is drawn
  const style = figure.style === 'exam' ? 'exam' : 'screen';
  const drawn = useMemo(
    () => drawnGraphables(graphables, figure.style, selected),
    [graphables, figure.style, selected],
  );
  const drawnIds = useMemo(() => drawn.map((g) => g.id), [drawn]);
  const idsKey = drawnIds.join('\n');
  const complex = figure.style === 'screen' ? (shownComplex(drawn) ?? null) : null;

  const optionsJson = (() => {
    const series: Record<string, number> = {};
    const looks: Record<string, GraphLook> = {};
    for (const id of drawnIds) {
      const slot = props.source.seriesOf(id);
      if (slot !== undefined) series[id] = slot;
      const look = props.source.look(id);
      if (look) looks[id] = look;
    }
    const options: SceneOptions = {
      style,
      series,
      looks,
      examTicks: figure.axisNumbers ? 'integers' : 'none',
      curveLabels: figure.curveLabels !== false,
      axes: figure.axes !== false,
      grid: figure.grid ?? 'cartesian',
      piTicks: figure.piTicks === true,
      pointLabels: figure.pointLabels !== false,
      guideText: guideDisplay(figure.guides),
      coord: props.source.format,
      ids: drawnIds,
    };
    return JSON.stringify(options);
  })();

  // ------------------------------------------------------------ the scene
  // Built while drawing, so that what shows it (hit tests, markers, guide boxes) has it in the
  // same drawing: a scene built in an effect took a second drawing of the whole stage each time.
  const built = useMemo(() => {
    const ws = props.source.worksheet;
    if (figure.style === '3d' || !module || !ws || size.width <= 0 || size.height <= 0) return null;
    try {
      return buildScene(module, ws, view, JSON.parse(optionsJson) as SceneOptions);
    } catch (error) {
      queueMicrotask(() => props_.current.onError?.(errorText(error)));
      return null;
    }
  }, [module, props.source.worksheet, props.source.revision, optionsJson, size, centre, figure.style === '3d']);
  scene.current = built;
  const counted = useRef<{ scene: BuiltScene | null; tick: number }>({ scene: null, tick: 0 });
  if (counted.current.scene !== built) counted.current = { scene: built, tick: counted.current.tick + 1 };
  const sceneTick = counted.current.tick;
  // The core's copy is freed once a newer scene is shown, and when the stage goes.
  useLayoutEffect(() => () => built?.release(), [built]);

  useLayoutEffect(() => {
    const el = base.current;
    if (!el || !built) return;
    const surface = StageSurface.of(el, false);
    const ctx = surface.begin(size)?.ctx;
    if (!ctx) return;
    try {
      const themeKey = `${themeTick}|${style}`;
      if (theme.current?.key !== themeKey) theme.current = { key: themeKey, theme: readTheme(style === 'exam') };
      ctx.setTransform(size.ratio, 0, 0, size.ratio, 0, 0);
      const labels = labelCanvas.current;
      paintScene(ctx, built.data, theme.current.theme, pictureUnderlay.underlay(view), SCREEN_CURVE_TOLERANCE, !labels);
      surface.show();
      figureStill.current!.painted(el, stillFigure.current);
      if (labels) labelLayer.current!.paint(labels, built.data, theme.current.theme, size, stillLabels.current);
    } catch (error) {
      props_.current.onError?.(errorText(error));
    }
  }, [built, size, themeTick, style, props.pictures.list, pictureUnderlay.key]);

  // ------------------------------------------------------------ fit requests
  useEffect(() => {
    const fit = props.figure.fit;
    if (!fit || fit.nonce === fitDone.current || size.width <= 0 || size.height <= 0) return;
    fitDone.current = fit.nonce;
    const next = fitRange(viewNow.current, fit.range);
    if (next) setView(next);
  }, [props.figure.fit, size]);

  // ------------------------------------------------------------ selection data
  const K = useMemo(() => {
    const g = selected ? graphables.find((x) => x.id === selected) : undefined;
    return g && g.kind !== 'point' ? g : null;
  }, [graphables, selected]);
  const explicit = isExplicitCurve(K ?? undefined);
  const viewKey = `${view.cx},${view.cy},${view.scale},${view.width},${view.height}`;
  const points = useMemo<PointOfInterest[]>(() => {
    if (!K || !explicit || !module || !props.source.worksheet || view.width <= 0) return [];
    try {
      return pointsOfInterest(module, props.source.worksheet, view, K.id, { ids: drawnIds });
    } catch (error) {
      // A failed scan is reported, not shown as a curve without points of interest.
      queueMicrotask(() => props_.current.onError?.(errorText(error)));
      return [];
    }
  }, [K?.id, explicit, module, props.source.worksheet, props.source.revision, viewKey, idsKey]);

  // A new selection starts without a pinned point.
  const [pinned, setPinned] = useScopedState<PointOfInterest | null>(selected, null);

  const toPixel = (x: number, y: number) => ({ x: toScreenX(view, x), y: toScreenY(view, y) });
  const hoveredPoi = hover ? poiUnder(points, toPixel, hover.x, hover.y) : null;
  const trace = useMemo(() => {
    if (!hover || !K || !explicit || !module || !props.source.worksheet) return null;
    const x = toWorld(view, hover.x, hover.y).x;
    const y = curveValue(module, props.source.worksheet, K.id, x);
    return Number.isFinite(y) ? { x, y } : null;
  }, [hover?.x, hover?.y, K?.id, explicit, module, props.source.worksheet, props.source.revision, viewKey]);

  // ------------------------------------------------------------ overlay
  useLayoutEffect(() => {
    const el = overlay.current;
    if (!el || size.width <= 0 || size.height <= 0) return;
    const surface = StageSurface.of(el, false);
    const begun = surface.begin(size);
    if (!begun) return;
    const { ctx, resized } = begun;
    // A resized canvas comes back blank.
    if (resized) overlayDrawn.current = false;
    // Clearing a large canvas costs a frame's worth on slow machines; skip it when nothing is shown.
    const cleared = overlayDrawn.current;
    if (cleared) {
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.clearRect(0, 0, el.width, el.height);
      overlayDrawn.current = false;
    }
    const data = scene.current?.data;
    const th = theme.current?.theme;
    const curve = style === 'screen' && th && selected ? data?.curves.find((c) => c.id === selected) : undefined;
    if (!curve || !th) {
      if (cleared) surface.show();
      return;
    }
    overlayDrawn.current = true;
    ctx.setTransform(size.ratio, 0, 0, size.ratio, 0, 0);
    paintSelection(
      ctx,
      curve,
      th,
      points.map((p) => toPixel(p.x, p.y)),
      trace ? toPixel(trace.x, trace.y) : null,
      SCREEN_CURVE_TOLERANCE,
    );
    surface.show();
  }, [sceneTick, selected, points, trace, size, style, themeTick]);

  // ------------------------------------------------------------ input
  const minor = () => tickSpacing(viewNow.current.scale, style === 'exam' ? 60 : 80).minor;
  const centreZoom = (factor: number) => {
    const v = viewNow.current;
    setView(zoomAt(v, factor, v.width / 2, v.height / 2));
  };

  const { onWheel, onPointerDown, onPointerMove, endPointer, onDoubleClick } = stagePointer({
    stage,
    viewNow,
    setView,
    tool,
    zoomMode,
    setZoomMode,
    box,
    setBox,
    overPoint,
    setOverPoint,
    setHover,
    pointers,
    gesture,
    drawn,
    toPixel,
    minor,
    onMovePoint: (name, x, y) => props_.current.edits.onMovePoint(name, x, y),
    click: (p, shift, touch) => click(p, shift, touch),
  });

  const click = (p: { x: number; y: number }, shift: boolean, touch: boolean) => {
    const v = viewNow.current;
    const w = toWorld(v, p.x, p.y);
    const current = props_.current;
    if (touch) setHover(p);
    if (tool === 'point') {
      const at = drawApi.current?.snap(p.x, p.y, shift, touch) ?? seedTarget(w, minor());
      current.edits.onAddPoint(at.x, at.y);
      return;
    }
    if (tool !== 'select') return;
    const poi = poiUnder(points, (x, y) => ({ x: toScreenX(v, x), y: toScreenY(v, y) }), p.x, p.y);
    if (poi) {
      setPinned(poi);
      return;
    }
    const hit = scene.current?.curveAt(p.x, p.y, curveHitRadius(touch ? 'touch' : 'mouse')) ?? null;
    if (K && K.kind === 'field' && (hit === null || hit === K.id)) {
      const seed = seedTarget(w, minor());
      current.edits.onAddSeed(K.id, seed.x, seed.y);
      return;
    }
    setGuideSel(null);
    if (hit === null && style === 'screen' && current.pictures.onSelect) {
      const pic = pictureAt(current.pictures.list ?? NO_PICTURES, v, p.x, p.y);
      current.pictures.onSelect(pic);
      if (pic) return;
    }
    current.edits.onSelect(hit);
  };

  const onKeyDown = (event: KeyboardEvent) => {
    const v = viewNow.current;
    const plain = !event.ctrlKey && !event.metaKey && !event.altKey;
    const key = event.key;
    const next = keyView(v, key, plain);
    if (next) {
      event.preventDefault();
      setView(next);
      return;
    }
    if (style === 'exam' && guideSel && (key === 'Delete' || key === 'Backspace')) {
      event.preventDefault();
      props.figure.onChange(hideGuide(figure, guideSel));
      setGuideSel(null);
      return;
    }
    if (style === 'exam' && guideSel && key === 'Enter') {
      event.preventDefault();
      setGuideEdit(guideSel);
      return;
    }
    if ((key === 'Delete' || key === 'Backspace') && selected && props.source.sourceOf(selected) !== undefined) {
      event.preventDefault();
      props.edits.onDeleteLine(selected);
      props.edits.onSelect(null);
      return;
    }
    const toolKey = TOOL_KEYS[key.toLowerCase()];
    if (toolKey && plain) {
      event.preventDefault();
      setTool(toolKey);
      return;
    }
    if (key === 'Escape') {
      setTool('select');
      setGuideSel(null);
      props.pictures.onSelect?.(null);
      props.edits.onSelect(null);
    }
  };

  // ------------------------------------------------------------ texts
  const list = graphListText(drawn, coordText);
  const label = list ? t.graphOf(list) : t.graphEmptyLabel;
  const shownPoi = hoveredPoi ?? pinned;
  const tip =
    style === 'screen' && shownPoi
      ? {
          text: poiText(t, shownPoi, props.source.lineNumber),
          x: toScreenX(view, shownPoi.x),
          y: toScreenY(view, shownPoi.y),
        }
      : null;
  const readoutAt = trace ?? (hover ? toWorld(view, hover.x, hover.y) : null);
  const readout =
    style === 'screen' && readoutAt
      ? `(${coordText(roundSignificant(readoutAt.x, 4))}, ${coordText(roundSignificant(readoutAt.y, 4))})`
      : null;
  const showInfo =
    style === 'screen' &&
    !props.pictures.selected &&
    (K !== null || complex !== null || props.source.sliders.length > 0);
  // The function facts are found only while they are open, once per revision of the results.
  const [factsOpen, setFactsOpen] = useState(false);
  const facts = useMemo<{ facts: Facts | null; error: string | null }>(() => {
    if (!factsOpen || !K || !explicit || !props.source.worksheet) return { facts: null, error: null };
    const fm = factsModule(props.source.module);
    if (!fm) return { facts: null, error: null };
    try {
      return { facts: factsOf(fm, props.source.worksheet, K.id, props.source.revision), error: null };
    } catch (error) {
      return { facts: null, error: errorText(error) };
    }
  }, [factsOpen, K?.id, explicit, props.source.module, props.source.worksheet, props.source.revision]);
  const cursor = box || zoomMode ? 'crosshair' : overPoint ? 'move' : tool === 'select' ? undefined : 'crosshair';

  const fitToContent = () => {
    const ws = props.source.worksheet;
    if (!module || !ws) return;
    const v = viewNow.current;
    try {
      const range = contentRange(contentSamples(module, ws, viewRange(v), { ids: drawnIds }));
      const next = range && fitRange(v, range, 1);
      if (next) setView(next);
    } catch (error) {
      props_.current.onError?.(errorText(error));
    }
  };

  const exportSource = (): FigureSource | null => {
    const ws = props.source.worksheet;
    if (!module || !ws) return null;
    const v = viewNow.current;
    return {
      build: (options) => buildScene(module, ws, v, options),
      options: JSON.parse(optionsJson) as SceneOptions,
      style: figure.style,
      // The pictures go into every export the way the canvas paints them: under the figure in both styles.
      extra: picturesSvg(props.pictures.list ?? NO_PICTURES, v),
      underlay: pictureUnderlay.underlay(v),
    };
  };
  const onWindow = (range: Range) => {
    const next = fitRange(viewNow.current, range, 1);
    if (next) setView(module ? drawableView(module, next) : next);
  };
  const notice = (text: string) => props.onNotice?.(text);
  const animation = useAnimationExport({
    sweep: (name) =>
      worksheetSweep(
        props.source.worksheet,
        props.source.sliders.find((s) => s.name === name),
      ),
    source: exportSource,
    encode: coreGifEncoder(props.source.module),
    style: figure.style,
    gifLabel: messages(figureTexts, lang).exportGif,
    onDone: (name, result) => {
      const text = exportNotice({ name, result }, lang);
      if (text) notice(text);
    },
  });

  const boxRect = box
    ? {
        left: Math.min(box.x0, box.x1),
        top: Math.min(box.y0, box.y1),
        width: Math.abs(box.x1 - box.x0),
        height: Math.abs(box.y1 - box.y0),
      }
    : null;

  const controls = (
    <GraphControls
      figure={figure}
      onFigure={props.figure.onChange}
      onTemplate={props.edits.onTemplate}
      bounds={viewRange(view)}
      onWindow={onWindow}
      pointIds={drawn.filter((g) => g.kind === 'point').map((g) => g.id)}
      exportSource={exportSource}
      onNotice={notice}
      withExport={false}
      has3d
    >
      {props.pictures.onAddImage && style === 'screen' && (
        <button type="button" title={t.addPicture} onClick={props.pictures.onAddImage}>
          {t.picture}
        </button>
      )}
    </GraphControls>
  );
  if (figure.style === '3d') {
    return (
      <section class="graph-stage" aria-label={t.graphView}>
        <Graph3DStage
          module={props.source.module}
          worksheet={props.source.worksheet}
          revision={props.source.revision}
          graphables={graphables}
          seriesOf={props.source.seriesOf}
          onInsert={props.edits.onInsert}
          onNotice={notice}
          onError={props.onError}
        />
        <div class="graph-controls-left">{controls}</div>
      </section>
    );
  }

  return (
    <section class="graph-stage" aria-label={t.graphView}>
      <div
        ref={stage}
        class="graph-canvas-box"
        tabIndex={0}
        role="img"
        aria-label={label}
        aria-describedby="graph-help"
        style={cursor ? { cursor } : undefined}
        data-tool={tool}
        onWheel={onWheel}
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={(e) => endPointer(e, false)}
        onPointerCancel={(e) => endPointer(e, true)}
        onPointerLeave={(e) => {
          if (e.pointerType === 'mouse') setHover(null);
        }}
        onDblClick={onDoubleClick}
        onKeyDown={onKeyDown}
      >
        <canvas ref={base} class="graph-canvas" data-testid="graph-canvas" />
        <canvas ref={stillFigure} class="graph-canvas graph-overlay" aria-hidden="true" style={{ display: 'none' }} />
        <canvas ref={labelCanvas} class="graph-canvas graph-overlay" aria-hidden="true" />
        <canvas ref={stillLabels} class="graph-canvas graph-overlay" aria-hidden="true" />
        <canvas ref={overlay} class="graph-canvas graph-overlay" aria-hidden="true" />
        {boxRect && <div class="graph-zoom-box" style={boxRect} />}
        {tip && (
          <p class="graph-tip" role="status" style={{ left: `${tip.x}px`, top: `${tip.y}px` }}>
            {tip.text}
          </p>
        )}
      </div>
      {props.pictures.set && props.pictures.onSelect && (
        <PictureLayer
          stage={stage}
          view={view}
          active={style === 'screen' && tool === 'select'}
          pictures={props.pictures.list ?? NO_PICTURES}
          setPictures={props.pictures.set}
          picSel={props.pictures.selected ?? null}
          onPicSel={props.pictures.onSelect}
          placeRef={props.pictures.placeRef}
          onClick={click}
        />
      )}
      <DrawLayer
        stage={stage}
        view={view}
        style={figure.style}
        tool={tool}
        setTool={setTool}
        scene={scene.current}
        sceneTick={sceneTick}
        graphables={drawn}
        selected={selected}
        points={points}
        poiOf={(id) => {
          if (!module || !props.source.worksheet) return [];
          try {
            return pointsOfInterest(module, props.source.worksheet, viewNow.current, id, { ids: drawnIds });
          } catch (error) {
            props_.current.onError?.(errorText(error));
            return [];
          }
        }}
        valueOf={(id, x) =>
          module && props.source.worksheet ? curveValue(module, props.source.worksheet, id, x) : Number.NaN
        }
        sourceOf={props.source.sourceOf}
        onEditLine={props.edits.onEditLine}
        onMovePoint={props.edits.onMovePoint}
        onAddPoint={props.edits.onAddPoint}
        onInsert={props.edits.onInsert}
        onClick={click}
        api={drawApi}
      />
      <div class="graph-controls-left">
        {style === 'screen' && (
          <div class="graph-tools" role="group" aria-label={t.graphTools}>
            {(['select', 'point', 'pen'] as const).map((name) => (
              <button
                key={name}
                type="button"
                class="graph-tool-button"
                aria-pressed={tool === name}
                title={`${t.toolName[name]} (${name === 'select' ? 'V' : name === 'point' ? 'D' : 'P'})`}
                onClick={() => setTool(name)}
              >
                {t.toolName[name]}
              </button>
            ))}
          </div>
        )}
        {controls}
      </div>
      <div class="graph-controls-right">
        <div class="graph-controls graph-export">
          <ExportMenu exportSource={exportSource} onNotice={notice} />
        </div>
        <div class="graph-zoom" role="group" aria-label={t.zoom}>
          <button type="button" title={t.zoomIn} aria-label={t.zoomIn} onClick={() => centreZoom(1.25)}>
            +
          </button>
          <button type="button" title={t.zoomOut} aria-label={t.zoomOut} onClick={() => centreZoom(0.8)}>
            −
          </button>
          <button
            type="button"
            title={t.resetView}
            aria-label={t.resetView}
            onClick={() => setView({ ...viewNow.current, ...DEFAULT_CENTRE })}
          >
            ⌂
          </button>
          <button
            type="button"
            title={t.zoomBoxHint}
            aria-label={t.zoomBox}
            aria-pressed={zoomMode}
            onClick={() => setZoomMode((on) => !on)}
          >
            ⬚
          </button>
          <button
            type="button"
            title={t.fitCurves}
            aria-label={t.fitCurves}
            disabled={graphables.length === 0}
            onClick={fitToContent}
          >
            ⤢
          </button>
        </div>
      </div>
      {style === 'exam' && tool === 'select' && scene.current && (
        <GuideLayer
          labels={scene.current.data.labels}
          figure={figure}
          onFigure={props.figure.onChange}
          selected={guideSel}
          onSelect={setGuideSel}
          editing={guideEdit}
          onEditing={setGuideEdit}
          onClearLine={() => {
            // A picture selected earlier in the screen style would otherwise take the guide's Delete key.
            props.edits.onSelect(null);
            props.pictures.onSelect?.(null);
          }}
        />
      )}
      {readout && (
        <p class="graph-readout" aria-hidden="true">
          {readout}
        </p>
      )}
      {graphables.length === 0 && style === 'screen' && (
        <EmptyGraph
          onInsert={props.edits.onInsert}
          place={
            view.width > 0
              ? emptyGraphPlace(view.width, view.height, toScreenX(view, 0), toScreenY(view, 0))
              : undefined
          }
        />
      )}
      {showInfo && (
        <InfoPanel
          line={K}
          swatch={K ? props.source.swatchOf(K.id) : undefined}
          explicit={explicit}
          points={points}
          pinned={pinned}
          onPin={(p) => setPinned(p && !samePoi(p, pinned) ? p : null)}
          onMark={(x, y) => props.edits.onAddPoint(x, y)}
          lineNumber={props.source.lineNumber}
          complex={complex}
          sliders={props.source.sliders}
          animated={animated}
          onAnimated={setAnimated}
          animation={animation}
          folded={poiFolded}
          onFolded={setPoiFolded}
          explain={{
            open: factsOpen,
            onOpen: setFactsOpen,
            facts: <FactsPanel ex={t.ex} facts={facts.facts} error={facts.error} />,
          }}
        />
      )}
      <p id="graph-help" class="visually-hidden">
        {t.graphHelp}
      </p>
    </section>
  );
}
