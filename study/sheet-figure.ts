// Worksheet figures: a private worksheet engine holds the figure's lines and the core's
// scene builder draws them in the exam style; the SVG text is cached by what it depends on.
import { symbolicSession } from '../app/ui/symbolic-session';
import type { CalcSettings } from '../app/ui/tool';
import type { Core } from '../engine/core';
import { Worksheet, worksheetModule } from '../engine/worksheet';
import { examTheme } from '../export/paint';
import { sceneModule, type SceneOptions } from '../graph/scene-client';
import type { SheetFigure } from './study-core';

const CACHE_LIMIT = 200;
const NOT_DRAWN = new Set(['surface', 'complex']);

/** The view of a figure `widthPx` wide: the range centred, its height from the y range at the same scale. */
export function figureView(figure: SheetFigure, widthPx: number) {
  const { xmin, xmax, ymin, ymax } = figure.range;
  const scale = widthPx / (xmax - xmin);
  return {
    cx: (xmin + xmax) / 2,
    cy: (ymin + ymax) / 2,
    scale,
    width: Math.round(widthPx),
    height: Math.max(40, Math.round((ymax - ymin) * scale)),
  };
}

export function figureKey(figure: SheetFigure, widthPx: number, settings: CalcSettings, version: number): string {
  return JSON.stringify([figure, Math.round(widthPx), settings.angle, settings.complex, version]);
}

export class FigurePainter {
  private readonly cache = new Map<string, string>();
  private worksheet: Worksheet | null = null;
  private detach: (() => void) | undefined;
  private settingsKey = '';
  /** Grows when symbolic answers arrive, so figures that waited for them are drawn again. */
  version = 0;

  constructor(
    private readonly core: Core,
    private readonly onAnswers: () => void,
  ) {}

  private sheetFor(settings: CalcSettings): Worksheet {
    const key = `${settings.angle}:${settings.complex}`;
    if (this.worksheet && !this.worksheet.released && this.settingsKey === key) return this.worksheet;
    this.release();
    const ws = new Worksheet(worksheetModule(this.core.module), settings);
    const symbolic = symbolicSession(this.core.module);
    this.detach = symbolic?.engine.attach(ws.raw, () => {
      this.version += 1;
      this.onAnswers();
    });
    this.worksheet = ws;
    this.settingsKey = key;
    return ws;
  }

  /** The figure as SVG text; a line that fails simply draws nothing. Throws only when the core cannot draw at all. */
  svg(figure: SheetFigure, widthPx: number, settings: CalcSettings): string {
    const key = figureKey(figure, widthPx, settings, this.version);
    const hit = this.cache.get(key);
    if (hit !== undefined) return hit;
    const ws = this.sheetFor(settings);
    ws.sync(figure.lines.map((source, k) => ({ id: String(k), source })));
    symbolicSession(this.core.module)?.engine.pump();
    const ids = ws
      .graphables()
      .filter((g) => !NOT_DRAWN.has(g.kind))
      .map((g) => g.id);
    const series: Record<string, number> = {};
    ids.forEach((id, k) => (series[id] = k));
    const options: SceneOptions = {
      style: 'exam',
      series,
      examTicks: figure.axisNumbers ? 'integers' : 'none',
      curveLabels: figure.curveLabels,
      axes: figure.axes,
      sampleStep: 0.5,
      ids,
    };
    const v = figureView(figure, widthPx);
    const scene = sceneModule(this.core.module).buildScene(
      ws.raw,
      v.cx,
      v.cy,
      v.scale,
      v.width,
      v.height,
      JSON.stringify(options),
    );
    let svg: string;
    try {
      svg = scene.svg(JSON.stringify(examTheme()), '');
    } finally {
      scene.delete();
    }
    if (this.cache.size >= CACHE_LIMIT) this.cache.clear();
    this.cache.set(key, svg);
    return svg;
  }

  release(): void {
    try {
      this.detach?.();
      this.worksheet?.release();
    } catch {
      // The module is being replaced.
    }
    this.detach = undefined;
    this.worksheet = null;
  }
}
