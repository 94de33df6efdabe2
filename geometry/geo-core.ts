// The geometry core's WebAssembly surface: one session per board (evaluation,
// snapping, picking, drawing) and stateless edits by the construction's rules.
import type { Core } from '../engine/core';
import type { GeoObj } from './board';
import type { Box, Vec } from './plane';

export interface GeoShapeData {
  id: string;
  type: 'point' | 'text' | 'image' | 'line' | 'circle' | 'ellipse' | 'polygon' | 'path' | 'angle';
  at?: Vec;
  free?: boolean;
  a?: Vec;
  b?: Vec;
  c?: Vec;
  v?: Vec;
  extent?: 'segment' | 'line' | 'ray';
  r?: number;
  rx?: number;
  ry?: number;
  rot?: number;
  w?: number;
  h?: number;
  pts?: Vec[];
  controls?: Vec[];
  closed?: boolean;
  degrees?: number;
}

export interface ScreenView {
  cx: number;
  cy: number;
  s: number;
  W: number;
  H: number;
}

export interface SnapTarget {
  kind: '' | 'point' | 'midpoint' | 'intersection' | 'guide' | 'grid';
  x: number;
  y: number;
  id: string;
  gx?: number;
  gy?: number;
}

export interface RowValue {
  text: string;
  approx: boolean;
  value: number;
  held: boolean;
}

export interface MeasureRows {
  sides: RowValue[];
  corners: RowValue[];
  radius: RowValue | null;
}

interface SessionHandle {
  load(board: string): string;
  moveFree(query: string): string;
  shapes(): string;
  markup(query: string): string;
  snap(query: string): string;
  pick(query: string): string;
  boxSelect(query: string): string;
  bounds(query: string): string;
  rows(query: string): string;
  graphLines(): string;
  delete(): void;
}

/** The functions the geometry bindings add to the module. */
export interface GeometryModule {
  GeometrySession: new () => SessionHandle;
  geometryNormaliseBoard(text: string): string;
  geometryExportSvg(board: string, options: string): string;
  geometryRecogniseStroke(points: string): string;
  geometrySetTypedValue(request: string): string;
  geometryOperation(request: string): string;
  geometryReadNumber(text: string): string;
}

export function geometryModule(core: Core): GeometryModule {
  const m = core.module as Partial<GeometryModule> | undefined;
  if (!m?.GeometrySession || !m.geometryOperation)
    throw new Error('The math engine was built without the geometry core.');
  return m as GeometryModule;
}

function answer<T>(text: string): T {
  const value = JSON.parse(text) as T & { error?: string };
  if (value && typeof value === 'object' && typeof value.error === 'string') throw new Error(value.error);
  return value;
}

/** The board under the pointer; `load` after every change, then ask as often as the pointer moves. */
export class GeoSession {
  private handle: SessionHandle;
  private cached: Map<string, GeoShapeData> | null = null;

  constructor(private readonly m: GeometryModule) {
    this.handle = new m.GeometrySession();
  }

  load(boardText: string): void {
    this.cached = null;
    answer(this.handle.load(boardText));
  }

  /** New positions of free objects during a drag; the board is not read again. */
  moveFree(moves: { id: string; x: number; y: number }[]): void {
    this.cached = null;
    answer(this.handle.moveFree(JSON.stringify({ moves })));
  }

  /** The evaluated shapes by id, fetched when first asked for after a change. */
  get shapes(): Map<string, GeoShapeData> {
    if (!this.cached) {
      const out = answer<{ shapes: { id: string; shape: Omit<GeoShapeData, 'id'> }[] }>(this.handle.shapes());
      this.cached = new Map(out.shapes.map((s) => [s.id, { ...s.shape, id: s.id }]));
    }
    return this.cached;
  }

  markup(view: ScreenView, highlighted: string[], anchors: string[], exam: boolean, palette: string[]): string {
    return answer<{ svg: string }>(this.handle.markup(JSON.stringify({ view, highlighted, anchors, exam, palette })))
      .svg;
  }

  snap(query: {
    view: ScreenView;
    x: number;
    y: number;
    grid: boolean;
    points: boolean;
    guides: boolean;
    coarse: boolean;
    ignore?: string[];
    anchors?: string[];
  }): SnapTarget {
    return answer<SnapTarget>(this.handle.snap(JSON.stringify(query)));
  }

  pick(query: {
    view: ScreenView;
    x: number;
    y: number;
    coarse: boolean;
    what: 'point' | 'any' | 'line' | 'curve';
    ignore?: string[];
    anchors?: string[];
  }): string {
    return answer<{ id: string }>(this.handle.pick(JSON.stringify(query))).id;
  }

  boxSelect(box: Box, anchors: string[]): string[] {
    return answer<{ ids: string[] }>(this.handle.boxSelect(JSON.stringify({ ...box, anchors }))).ids;
  }

  bounds(ids: string[], labels: boolean): Box | null {
    return answer<{ box: Box | null }>(this.handle.bounds(JSON.stringify({ ids, labels }))).box;
  }

  rows(id: string): MeasureRows {
    return answer<MeasureRows>(this.handle.rows(JSON.stringify({ id })));
  }

  graphLines(): string[] {
    return answer<{ lines: string[] }>(this.handle.graphLines()).lines;
  }

  dispose(): void {
    this.handle.delete();
  }
}

/** A typed value as a real number, or null when its value is not one; throws the core's message when the text does not read. */
export function readNumber(m: GeometryModule, source: string): number | null {
  const v = answer<unknown>(m.geometryReadNumber(source));
  return typeof v === 'number' && Number.isFinite(v) ? v : null;
}

/** A drawn stroke read as a shape, in the pixels it was drawn in. */
export interface StrokeShape {
  kind: 'segment' | 'polygon' | 'circle';
  a?: Vec;
  b?: Vec;
  c?: Vec;
  r?: number;
  pts?: Vec[];
}

/** The shape a drawn stroke reads as, or null when it reads as none; throws when the core fails. */
export function recogniseStroke(m: GeometryModule, stroke: readonly Vec[]): StrokeShape | null {
  return answer<StrokeShape | null>(m.geometryRecogniseStroke(JSON.stringify(stroke)));
}

/** A polygon's typed side or corner fitted by the core; throws when the core fails. */
export function setTypedValue(
  m: GeometryModule,
  request: {
    objects: readonly GeoObj[];
    polygon: string;
    corner: boolean;
    index: number;
    value: number | null;
    now: number;
  },
): { objects: GeoObj[]; changed: boolean; conflict: boolean } {
  return answer<{ objects: GeoObj[]; changed: boolean; conflict: boolean }>(
    m.geometrySetTypedValue(JSON.stringify(request)),
  );
}

/** Construction edits by the core's rules. */
export function geoOperation<T>(
  m: GeometryModule,
  request: Record<string, unknown> & { objects: readonly GeoObj[] },
): T {
  return answer<T>(m.geometryOperation(JSON.stringify(request)));
}
