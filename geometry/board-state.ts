// The board's state and its core: storage, undo, the session, coordinates and
// snapping, which the tool, pen, selection and pointer modules work on.
import type { GeoToolId } from '../app/ui/tables/geometry';
import {
  GeoSession,
  geoOperation,
  type GeometryModule,
  type ScreenView,
  type SnapTarget,
  type GeoShapeData,
} from './geo-core';
import type { Vec, Box } from './plane';
import {
  STORAGE_KEY,
  effectiveDefaults,
  gridStep,
  loadBoard,
  newId,
  pushUndo,
  toolInfo,
  type Board,
  type BoardView,
  type GeoObj,
  type GroupId,
  type Side,
  type UndoEntry,
} from './board';

export type Message = 'pickLine' | 'pickCurve' | 'noCrossing' | 'sidesApart' | 'strokeUnread' | null;

export interface PointerInput {
  x: number;
  y: number;
  button: number;
  shift: boolean;
  alt: boolean;
  ctrl: boolean;
  coarse: boolean;
  /** A finger rather than a mouse or pen: a drag on an empty place pans. */
  touch?: boolean;
  /** Pen handle knob under the pointer: "{path} {node} in|out". */
  knob?: string;
  /** Label key or handle name under the pointer, from the element pressed. */
  labelKey?: string;
  labelOwner?: string;
  handle?: string;
}

export type Op =
  | { type: 'pan'; last: Vec }
  | { type: 'draw'; start: SnapTarget; startPx: Vec; moved: boolean; end?: SnapTarget; shift: boolean; alt: boolean }
  | { type: 'box'; startPx: Vec; endPx: Vec; add: boolean }
  | { type: 'move'; startPx: Vec; start: GeoObj[]; moved: Set<string>; changed: boolean }
  | { type: 'resize'; handle: string; box: Box; start: GeoObj[]; moved: Set<string>; changed: boolean }
  | { type: 'turn'; centre: Vec; from: number; start: GeoObj[]; moved: Set<string>; changed: boolean }
  | { type: 'label'; key: string; owner: string; startPx: Vec; startOffset: Vec; moved: boolean; shift: boolean }
  | { type: 'freehand'; pts: Vec[] }
  | { type: 'penHandle'; path: string; node: number; anchor: Vec; moved: boolean; shift: boolean }
  | { type: 'knob'; path: string; node: number; which: 'in' | 'out'; anchor: Vec; moved: boolean }
  | { type: 'sides'; sides: Side[]; first: Side; over: Side | null; startPx: Vec; moved: boolean }
  | { type: 'pinch'; start: BoardView; m0: Vec; d0: number };

/** A shown pen handle: its knob in board units and what dragging it sets. */
export interface Knob {
  path: string;
  node: number;
  which: 'in' | 'out';
  anchor: Vec;
  at: Vec;
}

export const WHOLE_SHAPE = new Set([
  'point',
  'text',
  'segment',
  'line',
  'ray',
  'circle',
  'compass',
  'polygon',
  'regular',
  'ellipse',
  'path',
  'image',
]);

export interface Preview {
  pts?: Vec[];
  closed?: boolean;
  circle?: { c: Vec; r: number };
  ellipse?: { c: Vec; rx: number; ry: number };
  stroke?: Vec[]; // pixels
}

/** The board and what every gesture and tool works on; `GeoController` adds the actions. */
export class BoardState {
  board: Board;
  readonly session: GeoSession;
  private scratch: GeoSession | null = null;
  W = 800;
  H = 600;
  tool: GeoToolId = 'select';
  picks: string[] = [];
  boxCorner: SnapTarget | null = null;
  sides = 5;
  turnBy = 90;
  regularShape = false;
  fromCentre = false;
  penPath: string | null = null;
  selection: string[] = [];
  undoStack: UndoEntry[] = [];
  redoStack: UndoEntry[] = [];
  groupLast: Record<GroupId, GeoToolId> = { line: 'segment', shape: 'rect', construct: 'midpoint' };
  constructActive = false;
  message: Message = null;
  readout = '';
  coords = '';
  snapShown: SnapTarget | null = null;
  preview: Preview | null = null;
  op: Op | null = null;
  space = false;
  coarse = false;
  revision = 0;
  /** The application's number form, which decides how the figure writes its numbers. */
  appForm: 'exact' | 'decimal' = 'exact';

  constructor(
    readonly m: GeometryModule,
    private readonly storage: Pick<Storage, 'getItem' | 'setItem'> | null,
    readonly changed: () => void,
    private readonly edited: () => void,
    /** 'conflict' when typed values cannot all hold; {error} when the core failed. */
    readonly notice: (text: 'conflict' | { error: string }) => void,
    private readonly numberForm: (form: 'exact' | 'decimal') => void = () => {},
  ) {
    this.session = new GeoSession(m);
    let stored: string | null = null;
    try {
      stored = storage?.getItem(STORAGE_KEY) ?? null;
    } catch {
      stored = null;
    }
    this.board = loadBoard(stored, (text) => m.geometryNormaliseBoard(text));
    this.reload();
    this.save(false);
  }

  dispose(): void {
    this.session.dispose();
    this.scratch?.dispose();
  }

  // ------------------------------------------------------------ state

  refresh(): void {
    this.changed();
  }

  get view(): ScreenView {
    return { ...this.board.view, W: this.W, H: this.H };
  }

  get step(): number {
    return gridStep(this.board.view.s);
  }

  /** The board as the core draws and measures it, with the application's number form applied. */
  get shownBoard(): Board {
    const defaults = effectiveDefaults(this.board.defaults, this.appForm);
    return defaults === this.board.defaults ? this.board : { ...this.board, defaults };
  }

  /** The application's number form changed (here or in another tool). */
  setAppForm(form: 'exact' | 'decimal'): void {
    if (form === this.appForm) return;
    this.appForm = form;
    this.reload();
    this.changed();
  }

  /** The document's Numbers setting: stored with the board and passed on to the whole application. */
  setDocumentFormat(defaults: Record<string, unknown>): void {
    const form = defaults.format === 'decimal' ? 'decimal' : 'exact';
    this.appForm = form;
    this.commit(this.board.objects, defaults);
    this.numberForm(form);
  }

  reload(): void {
    try {
      this.session.load(JSON.stringify(this.shownBoard));
    } catch {
      // A board the core cannot read draws nothing; the stored text stays as it was.
    }
    this.revision++;
  }

  save(edit: boolean): void {
    try {
      this.storage?.setItem(STORAGE_KEY, JSON.stringify(this.board));
    } catch {
      // A failed write keeps the board in memory; the next change tries again.
    }
    if (edit) this.edited();
  }

  /** A change of settings or the view: stored, not undoable. */
  setBoard(patch: Partial<Board>): void {
    this.board = { ...this.board, ...patch };
    if (patch.objects || patch.defaults) this.reload();
    this.save(true);
    this.changed();
  }

  /** An undoable change of the construction. */
  commit(objects: GeoObj[], defaults = this.board.defaults, record = true): void {
    if (record) {
      this.undoStack = pushUndo(this.undoStack, { objects: this.board.objects, defaults: this.board.defaults });
      this.redoStack = [];
    }
    const pruned = geoOperation<{ objects: GeoObj[] }>(this.m, { op: 'prune', objects });
    this.board = { ...this.board, objects: pruned.objects, defaults };
    this.reload();
    this.save(true);
    this.changed();
  }

  undo(): void {
    const last = this.undoStack.at(-1);
    if (!last) return;
    this.undoStack = this.undoStack.slice(0, -1);
    this.redoStack = [{ objects: this.board.objects, defaults: this.board.defaults }, ...this.redoStack];
    this.restore(last);
  }

  redo(): void {
    const [next, ...rest] = this.redoStack;
    if (!next) return;
    this.redoStack = rest;
    this.undoStack = pushUndo(this.undoStack, { objects: this.board.objects, defaults: this.board.defaults });
    this.restore(next);
  }

  restore(entry: UndoEntry): void {
    this.picks = [];
    this.board = { ...this.board, objects: entry.objects, defaults: entry.defaults };
    this.reload();
    this.save(true);
    this.changed();
  }

  object(id: string): GeoObj | undefined {
    return this.board.objects.find((o) => o.id === id);
  }

  shape(id: string): GeoShapeData | undefined {
    return this.session.shapes.get(id);
  }

  name(objects: readonly GeoObj[], kind: string, source = ''): string {
    return geoOperation<{ name: string }>(this.m, { op: 'name', objects, kind, source }).name;
  }

  newPoint(objects: readonly GeoObj[], at: Vec, anchor = false): GeoObj {
    return anchor
      ? { id: newId(), kind: 'point', name: '', x: at.x, y: at.y, anchor: true }
      : { id: newId(), kind: 'point', name: this.name(objects, 'point'), x: at.x, y: at.y };
  }

  /** Anchors of the paths being drawn or selected, which may be seen, picked and snapped to. */
  shownAnchors(): string[] {
    const out: string[] = [];
    const sel = new Set(this.selection);
    for (const o of this.board.objects) {
      if (o.kind !== 'path') continue;
      const nodes = (o.nodes as { p: string }[]) ?? [];
      if (o.id === this.penPath || sel.has(o.id) || nodes.some((n) => sel.has(n.p))) out.push(...nodes.map((n) => n.p));
    }
    return out;
  }

  snapAt(px: Vec, ignore: string[] = []): SnapTarget {
    const b = this.board;
    return this.session.snap({
      view: this.view,
      x: px.x,
      y: px.y,
      grid: b.snap,
      points: b.snapPoints,
      guides: b.guides,
      coarse: this.coarse,
      ignore,
      anchors: this.shownAnchors(),
    });
  }

  toBoard(px: Vec): Vec {
    const v = this.board.view;
    return { x: v.cx + (px.x - this.W / 2) / v.s, y: v.cy - (px.y - this.H / 2) / v.s };
  }

  toScreen(p: Vec): Vec {
    const v = this.board.view;
    return { x: this.W / 2 + (p.x - v.cx) * v.s, y: this.H / 2 - (p.y - v.cy) * v.s };
  }

  nameOf(objects: readonly GeoObj[], id: string): string {
    return objects.find((o) => o.id === id)?.name || 'P';
  }

  trialShapes(objects: GeoObj[]): Map<string, GeoShapeData> {
    this.scratch ??= new GeoSession(this.m);
    this.scratch.load(JSON.stringify({ ...this.shownBoard, objects }));
    return this.scratch.shapes;
  }

  placesPoints(): boolean {
    const info = toolInfo(this.tool);
    return (
      ['point', 'polygon', 'bezier', 'rect', 'triangle', 'ellipse'].includes(this.tool) ||
      info.picks[this.picks.length] === 'point'
    );
  }

  freeBehind(ids: string[]): string[] {
    return geoOperation<{ ids: string[] }>(this.m, { op: 'freeBehind', objects: this.board.objects, ids }).ids;
  }

  wholeShapeIds(ids: string[]): string[] {
    return ids.filter((id) => WHOLE_SHAPE.has(this.object(id)?.kind ?? ''));
  }

  /**
   * A drag's new objects. Free points and texts that only moved go to the core as positions;
   * anything else reads the board again. Storage waits for the release.
   */
  setDragged(objects: GeoObj[]): void {
    const before = this.board.objects;
    const moves: { id: string; x: number; y: number }[] = [];
    let simple = objects.length === before.length;
    for (let i = 0; simple && i < objects.length; i++) {
      const o = objects[i]!;
      if (o === before[i]) continue;
      if (o.kind === 'point' || o.kind === 'text') moves.push({ id: o.id, x: o.x as number, y: o.y as number });
      else simple = false;
    }
    this.board = { ...this.board, objects };
    if (simple) {
      try {
        this.session.moveFree(moves);
        this.revision++;
      } catch {
        this.reload();
      }
    } else this.reload();
    this.unsaved = true;
  }

  unsaved = false;

  saveIfDragged(): void {
    if (!this.unsaved) return;
    this.unsaved = false;
    this.save(true);
  }
}

export function toggle(list: string[], id: string): string[] {
  return list.includes(id) ? list.filter((x) => x !== id) : [...list, id];
}
