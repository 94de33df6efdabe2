// The board's behaviour: tools and their picks, drags, selection, undo and
// storage. The view renders from this object and hands it pointer and key
// events; everything geometric is asked of the core's session.
import type { GeoToolId } from '../app/ui/tables/geometry';
import { errorText } from '../app/ui/error-text';
import {
  GeoSession,
  geoOperation,
  recogniseStroke,
  setTypedValue,
  type GeometryModule,
  type StrokeShape,
  type ScreenView,
  type SnapTarget,
  type GeoShapeData,
} from './geo-core';
import type { Vec, Box } from './plane';
import {
  STORAGE_KEY,
  defaultBoard,
  dropTypedValues,
  fitView,
  gridStep,
  loadBoard,
  moveObjects,
  newId,
  pushUndo,
  quickAction,
  resizeFactors,
  scaleObjects,
  toolByKey,
  toolInfo,
  turnObjects,
  zoomAt,
  clampScale,
  nearestSide,
  sidesMeet,
  setPenHandle,
  pinchView,
  effectiveDefaults,
  type Board,
  type BoardView,
  type GeoObj,
  type GroupId,
  type PenNode,
  type QuickAction,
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

type Op =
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

const WHOLE_SHAPE = new Set([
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

let toolClipboard: GeoObj[] = [];

export interface Preview {
  pts?: Vec[];
  closed?: boolean;
  circle?: { c: Vec; r: number };
  ellipse?: { c: Vec; rx: number; ry: number };
  stroke?: Vec[]; // pixels
}

export class GeoController {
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
    private readonly changed: () => void,
    private readonly edited: () => void,
    /** 'conflict' when typed values cannot all hold; {error} when the core failed. */
    private readonly notice: (text: 'conflict' | { error: string }) => void,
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

  private reload(): void {
    try {
      this.session.load(JSON.stringify(this.shownBoard));
    } catch {
      // A board the core cannot read draws nothing; the stored text stays as it was.
    }
    this.revision++;
  }

  private save(edit: boolean): void {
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

  private restore(entry: UndoEntry): void {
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

  private name(objects: readonly GeoObj[], kind: string, source = ''): string {
    return geoOperation<{ name: string }>(this.m, { op: 'name', objects, kind, source }).name;
  }

  private newPoint(objects: readonly GeoObj[], at: Vec, anchor = false): GeoObj {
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

  // ------------------------------------------------------------ tools

  chooseTool(tool: GeoToolId): void {
    const drawing = this.penPath !== null;
    this.finishPen();
    this.picks = [];
    this.boxCorner = null;
    this.message = null;
    this.preview = null;
    const group = toolInfo(tool).group;
    if (group) this.groupLast = { ...this.groupLast, [group]: tool };
    this.constructActive = group === 'construct';
    if (tool !== 'select' && !drawing) this.selection = [];
    this.tool = tool;
    this.changed();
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

  /** One step of a multi-pick tool at `target` (a point step) or the pointer (a line or curve step). */
  private pickStep(px: Vec, target: SnapTarget): void {
    const info = toolInfo(this.tool);
    const kind = info.picks[this.picks.length];
    let objects = this.board.objects;
    let made: GeoObj | null = null;
    let id: string;
    if (kind === 'point') {
      if (target.id) id = target.id;
      else {
        made = this.newPoint(objects, { x: target.x, y: target.y });
        objects = [...objects, made];
        id = made.id;
      }
    } else {
      id = this.session.pick({
        view: this.view,
        x: px.x,
        y: px.y,
        coarse: this.coarse,
        what: kind === 'line' ? 'line' : 'curve',
      });
      if (!id) {
        this.message = kind === 'line' ? 'pickLine' : 'pickCurve';
        this.changed();
        return;
      }
    }
    const picks = [...this.picks, id];
    if (picks.length < info.picks.length) {
      this.picks = picks;
      if (made) this.commit(objects);
      else this.changed();
      return;
    }
    this.picks = [];
    const created = this.create(this.tool, picks, objects);
    if (created) this.commit(created);
    else if (made) this.commit(objects);
    else this.changed();
  }

  /** The construction with the tool's new object(s) from `picks`, or null when refused. */
  private create(tool: GeoToolId, picks: string[], objects: GeoObj[]): GeoObj[] | null {
    const [p1 = '', p2 = '', p3 = ''] = picks;
    const add = (kind: string, fields: Record<string, unknown>, source = ''): GeoObj[] => [
      ...objects,
      { id: newId(), kind, name: this.name(objects, kind, source), ...fields },
    ];
    switch (tool) {
      case 'segment':
      case 'line':
      case 'ray':
      case 'midpoint':
      case 'bisector':
        return p1 === p2 ? null : add(tool, { a: p1, b: p2 });
      case 'circle':
        return p1 === p2 ? null : add('circle', { center: p1, through: p2 });
      case 'compass':
        return p1 === p2 ? null : add('compass', { r1: p1, r2: p2, center: p3 });
      case 'perpendicular':
      case 'parallel':
        return add(tool, { line: p1, through: p2 });
      case 'reflect':
        return add('reflect', { p: p1, line: p2 }, this.nameOf(objects, p1));
      case 'rotate':
        return p1 === p2 ? null : add('rotate', { p: p1, center: p2, degrees: this.turnBy }, this.nameOf(objects, p1));
      case 'angle':
        return p1 === p2 || p2 === p3 ? null : add('angle', { a: p1, vertex: p2, c: p3 });
      case 'regular': {
        if (p1 === p2) return null;
        const n = Math.min(60, Math.max(3, Math.round(this.sides)));
        let next = add('regular', { a: p1, b: p2, n });
        const poly = next[next.length - 1]!.id;
        for (let k = 2; k <= n - 1; k++)
          next = [...next, { id: newId(), kind: 'vertex', name: this.name(next, 'vertex'), poly, k }];
        return next;
      }
      case 'intersection': {
        if (p1 === p2) return null;
        const first = add('intersection', { p: p1, q: p2, which: 0 });
        const trial = this.trialShapes([
          ...first,
          { id: '__trial', kind: 'intersection', name: '', p: p1, q: p2, which: 1 },
        ]);
        const a = trial.get(first[first.length - 1]!.id);
        if (!a?.at) {
          this.message = 'noCrossing';
          return null;
        }
        const b = trial.get('__trial');
        if (b?.at && Math.hypot(b.at.x - a.at.x, b.at.y - a.at.y) > 1e-9) {
          return [
            ...first,
            { id: newId(), kind: 'intersection', name: this.name(first, 'intersection'), p: p1, q: p2, which: 1 },
          ];
        }
        return first;
      }
      default:
        return null;
    }
  }

  private nameOf(objects: readonly GeoObj[], id: string): string {
    return objects.find((o) => o.id === id)?.name || 'P';
  }

  private trialShapes(objects: GeoObj[]): Map<string, GeoShapeData> {
    this.scratch ??= new GeoSession(this.m);
    this.scratch.load(JSON.stringify({ ...this.shownBoard, objects }));
    return this.scratch.shapes;
  }

  // ------------------------------------------------------------ pointer

  press(e: PointerInput): void {
    this.coarse = e.coarse;
    this.message = null;
    const px = { x: e.x, y: e.y };
    if (e.button === 1 || this.space) {
      this.op = { type: 'pan', last: px };
      return;
    }
    if (e.button !== 0) return;
    if (e.knob && (this.tool === 'select' || this.tool === 'bezier') && this.pressKnob(e.knob)) {
      this.changed();
      return;
    }
    switch (this.tool) {
      case 'angle': {
        // The sides are found once per press: the construction stays as it is while dragging.
        const sides = this.picks.length === 0 ? this.boardSides() : [];
        const side = nearestSide(sides, px, (p) => this.toScreen(p), this.coarse ? 16 : 9);
        if (side) {
          this.op = { type: 'sides', sides, first: side, over: null, startPx: px, moved: false };
          this.snapShown = null;
        } else this.pickStep(px, this.snapAt(px));
        break;
      }
      case 'select':
        this.pressSelect(e, px);
        break;
      case 'point': {
        const t = this.snapAt(px);
        if (!t.id) this.commit([...this.board.objects, this.newPoint(this.board.objects, { x: t.x, y: t.y })]);
        break;
      }
      case 'polygon':
        this.pressPolygon(px);
        break;
      case 'pen':
        this.op = { type: 'freehand', pts: [px] };
        this.preview = { stroke: [px] };
        break;
      case 'bezier':
        this.pressPen(e, px);
        break;
      case 'rect':
      case 'triangle':
      case 'ellipse': {
        const t = this.snapAt(px);
        if (this.boxCorner) {
          const corner = this.boxCorner;
          this.boxCorner = null;
          this.finishBox(corner, t, e.shift || this.regularShape, e.alt || this.fromCentre);
          break;
        }
        this.op = { type: 'draw', start: t, startPx: px, moved: false, shift: e.shift, alt: e.alt };
        break;
      }
      case 'segment':
      case 'line':
      case 'ray':
      case 'circle':
        if (this.picks.length === 0) {
          this.op = { type: 'draw', start: this.snapAt(px), startPx: px, moved: false, shift: e.shift, alt: e.alt };
          break;
        }
        this.pickStep(px, this.snapAt(px));
        break;
      default:
        this.pickStep(px, this.snapAt(px));
    }
    this.changed();
  }

  hover(e: PointerInput): void {
    this.coarse = e.coarse;
    const px = { x: e.x, y: e.y };
    const at = this.toBoard(px);
    this.coords = `(${round2(at.x)}, ${round2(at.y)})`;
    const op = this.op;
    if (!op) {
      this.snapShown = this.placesPoints() ? this.snapAt(px) : null;
      if (this.tool === 'bezier' && this.penPath) this.penPreview(px);
      this.changed();
      return;
    }
    switch (op.type) {
      case 'pan': {
        const v = this.board.view;
        this.board = {
          ...this.board,
          view: { ...v, cx: v.cx - (px.x - op.last.x) / v.s, cy: v.cy + (px.y - op.last.y) / v.s },
        };
        op.last = px;
        this.unsaved = true;
        break;
      }
      case 'draw':
        if (!op.moved && Math.hypot(px.x - op.startPx.x, px.y - op.startPx.y) > 4) op.moved = true;
        if (op.moved) {
          op.shift = e.shift || this.regularShape;
          op.alt = e.alt || this.fromCentre;
          op.end = this.snapAt(px);
          this.snapShown = op.end;
          this.drawPreview(op);
        }
        break;
      case 'box':
        op.endPx = px;
        break;
      case 'move':
        this.dragMove(op, px);
        break;
      case 'resize':
        this.dragResize(op, px, e);
        break;
      case 'turn':
        this.dragTurn(op, px, e.shift || this.regularShape);
        break;
      case 'label':
        this.dragLabel(op, px);
        break;
      case 'freehand':
        op.pts.push(px);
        this.preview = { stroke: op.pts };
        break;
      case 'penHandle':
        this.dragPenHandle(op, px);
        break;
      case 'knob':
        this.dragKnob(op, px, e.alt);
        break;
      case 'sides':
        this.snapShown = null;
        if (!op.moved && Math.hypot(px.x - op.startPx.x, px.y - op.startPx.y) > 4) op.moved = true;
        op.over = nearestSide(op.sides, px, (p) => this.toScreen(p), this.coarse ? 16 : 9, op.first);
        break;
      case 'pinch':
        break;
    }
    this.changed();
  }

  release(e: PointerInput): void {
    const op = this.op;
    this.op = null;
    if (!op) return;
    this.saveIfDragged();
    const px = { x: e.x, y: e.y };
    switch (op.type) {
      case 'draw':
        this.preview = null;
        if (op.moved && op.end) this.finishDraw(op, op.end);
        else if (this.tool === 'rect' || this.tool === 'triangle' || this.tool === 'ellipse') this.boxCorner = op.start;
        else this.pickStep(op.startPx, op.start);
        break;
      case 'box': {
        if (Math.abs(px.x - op.startPx.x) < 3 && Math.abs(px.y - op.startPx.y) < 3) break;
        const a = this.toBoard(op.startPx);
        const b = this.toBoard(px);
        const ids = this.session.boxSelect({ x0: a.x, y0: a.y, x1: b.x, y1: b.y }, this.shownAnchors());
        this.selection = op.add ? [...new Set([...this.selection, ...ids])] : ids;
        break;
      }
      case 'move':
      case 'resize':
        if (!op.changed) this.undoStack = this.undoStack.slice(0, -1);
        else {
          const corners = (o: GeoObj) =>
            geoOperation<{ ids: string[] }>(this.m, { op: 'corners', objects: this.board.objects, id: o.id }).ids;
          this.commit(
            dropTypedValues(this.board.objects, corners, op.moved, op.type === 'move'),
            this.board.defaults,
            false,
          );
        }
        this.readout = '';
        this.snapShown = null;
        break;
      case 'turn':
        if (!op.changed) this.undoStack = this.undoStack.slice(0, -1);
        this.readout = '';
        break;
      case 'label':
        if (!op.moved) {
          this.undoStack = this.undoStack.slice(0, -1);
          this.selection = op.shift ? toggle(this.selection, op.owner) : [op.owner];
        } else this.redoStack = [];
        break;
      case 'freehand':
        this.preview = null;
        this.finishStroke(op.pts);
        break;
      case 'penHandle':
        break;
      case 'knob':
        if (!op.moved) this.undoStack = this.undoStack.slice(0, -1);
        else this.redoStack = [];
        break;
      case 'sides':
        this.finishSides(op);
        break;
      case 'pan':
      case 'pinch':
        break;
    }
    this.changed();
  }

  cancelOp(): boolean {
    const op = this.op;
    if (!op) return false;
    this.op = null;
    this.preview = null;
    this.readout = '';
    this.unsaved = false;
    if ((op.type === 'move' || op.type === 'resize' || op.type === 'turn') && op.changed) {
      this.board = { ...this.board, objects: op.start };
      this.reload();
      this.save(true);
    }
    if (op.type === 'knob' && op.moved) {
      this.board = { ...this.board, objects: this.undoStack.at(-1)?.objects ?? this.board.objects };
      this.reload();
      this.save(true);
    }
    if (op.type === 'move' || op.type === 'resize' || op.type === 'turn' || op.type === 'label' || op.type === 'knob') {
      this.undoStack = this.undoStack.slice(0, -1);
    }
    this.changed();
    return true;
  }

  leave(): void {
    this.coords = '';
    if (!this.op) this.snapShown = null;
    this.changed();
  }

  wheel(px: Vec, dx: number, dy: number, zoom: boolean): void {
    const v = this.board.view;
    const view = zoom ? zoomAt(v, this.W, this.H, px.x, px.y, dy) : { ...v, cx: v.cx + dx / v.s, cy: v.cy - dy / v.s };
    this.setBoard({ view: { ...view, s: clampScale(view.s) } });
  }

  showEverything(): void {
    this.setBoard({ view: fitView(this.session.bounds([], true), this.W, this.H) });
  }

  placesPoints(): boolean {
    const info = toolInfo(this.tool);
    return (
      ['point', 'polygon', 'bezier', 'rect', 'triangle', 'ellipse'].includes(this.tool) ||
      info.picks[this.picks.length] === 'point'
    );
  }

  // ------------------------------------------------------------ drawing tools

  private pressPolygon(px: Vec): void {
    const t = this.snapAt(px);
    if (t.id && t.id === this.picks[0] && this.picks.length >= 3) {
      const objects = this.board.objects;
      const pts = this.picks;
      this.picks = [];
      this.commit([...objects, { id: newId(), kind: 'polygon', name: this.name(objects, 'polygon'), pts }]);
      return;
    }
    if (t.id) {
      if (!this.picks.includes(t.id)) this.picks = [...this.picks, t.id];
      this.changed();
      return;
    }
    const point = this.newPoint(this.board.objects, { x: t.x, y: t.y });
    this.picks = [...this.picks, point.id];
    this.commit([...this.board.objects, point]);
  }

  private drawPreview(op: Extract<Op, { type: 'draw' }>): void {
    const s = { x: op.start.x, y: op.start.y };
    const end = this.drawEnd(op);
    if (this.tool === 'circle') {
      const r = Math.hypot(end.x - s.x, end.y - s.y);
      this.preview = { circle: { c: s, r } };
      this.readout = `r = ${lengthText(r)}`;
    } else if (this.tool === 'segment' || this.tool === 'line' || this.tool === 'ray') {
      this.preview = { pts: [s, end] };
      const len = Math.hypot(end.x - s.x, end.y - s.y);
      let deg = (Math.atan2(end.y - s.y, end.x - s.x) * 180) / Math.PI;
      if (deg < 0) deg += 360;
      this.readout = `${lengthText(len)} · ${deg.toFixed(1)}°`;
    } else {
      const box = shapeBox(s, { x: op.end!.x, y: op.end!.y }, op.shift, op.alt, this.tool === 'triangle');
      const w = box.x1 - box.x0;
      const h = box.y1 - box.y0;
      this.readout = `${Math.abs(w).toFixed(2)} × ${Math.abs(h).toFixed(2)}`;
      if (this.tool === 'ellipse')
        this.preview = {
          ellipse: {
            c: { x: (box.x0 + box.x1) / 2, y: (box.y0 + box.y1) / 2 },
            rx: Math.abs(w) / 2,
            ry: Math.abs(h) / 2,
          },
        };
      else this.preview = { pts: boxCorners(box, this.tool === 'triangle'), closed: true };
    }
  }

  /** The end of a line-like drag: the snap target, turned to a 15° step with Shift. */
  private drawEnd(op: Extract<Op, { type: 'draw' }>): Vec {
    const end = { x: op.end!.x, y: op.end!.y };
    if (!op.shift || this.tool === 'circle') return end;
    const dx = end.x - op.start.x;
    const dy = end.y - op.start.y;
    const len = Math.hypot(dx, dy);
    const step = Math.PI / 12;
    const a = Math.round(Math.atan2(dy, dx) / step) * step;
    return { x: op.start.x + len * Math.cos(a), y: op.start.y + len * Math.sin(a) };
  }

  private finishDraw(op: Extract<Op, { type: 'draw' }>, endTarget: SnapTarget): void {
    this.readout = '';
    this.snapShown = null;
    if (this.tool === 'rect' || this.tool === 'triangle' || this.tool === 'ellipse') {
      this.finishBox(op.start, endTarget, op.shift, op.alt);
      return;
    }
    const end = this.drawEnd(op);
    const s = { x: op.start.x, y: op.start.y };
    if (Math.hypot(end.x - s.x, end.y - s.y) < 1e-9) return;
    let objects = this.board.objects;
    const pointAt = (t: SnapTarget, at: Vec): string => {
      if (t.id && t.x === at.x && t.y === at.y) return t.id;
      const p = this.newPoint(objects, at);
      objects = [...objects, p];
      return p.id;
    };
    const a = pointAt(op.start, s);
    const b = pointAt(endTarget, end);
    const created = this.create(this.tool, [a, b], objects);
    this.commit(created ?? objects);
  }

  private finishBox(start: SnapTarget, end: SnapTarget, keep: boolean, centre: boolean): void {
    const box = shapeBox({ x: start.x, y: start.y }, { x: end.x, y: end.y }, keep, centre, this.tool === 'triangle');
    let objects = this.board.objects;
    const reuse = (at: Vec): string => {
      for (const t of [start, end]) if (t.id && t.x === at.x && t.y === at.y) return t.id;
      const p = this.newPoint(objects, at);
      objects = [...objects, p];
      return p.id;
    };
    if (this.tool === 'ellipse') {
      const rx = Math.abs(box.x1 - box.x0) / 2;
      const ry = Math.abs(box.y1 - box.y0) / 2;
      if (rx < 1e-9 || ry < 1e-9) return;
      const c = reuse({ x: (box.x0 + box.x1) / 2, y: (box.y0 + box.y1) / 2 });
      this.commit([
        ...objects,
        { id: newId(), kind: 'ellipse', name: this.name(objects, 'ellipse'), center: c, rx, ry, rot: 0 },
      ]);
      return;
    }
    const corners = boxCorners(box, this.tool === 'triangle');
    let twice = 0;
    for (let i = 0; i < corners.length; i++) {
      const p = corners[i]!;
      const q = corners[(i + 1) % corners.length]!;
      twice += p.x * q.y - q.x * p.y;
    }
    if (Math.abs(twice) < 1e-9) return;
    const pts = corners.map(reuse);
    this.commit([...objects, { id: newId(), kind: 'polygon', name: this.name(objects, 'polygon'), pts }]);
  }

  private finishStroke(stroke: Vec[]): void {
    let shape: StrokeShape | null = null;
    try {
      shape = recogniseStroke(this.m, stroke);
    } catch (error) {
      this.notice({ error: errorText(error) });
      return;
    }
    if (!shape) {
      this.message = 'strokeUnread';
      return;
    }
    let objects = this.board.objects;
    const snapped = (px: Vec): string => {
      const t = this.snapAt(px);
      if (t.id) return t.id;
      const p = this.newPoint(objects, { x: t.x, y: t.y });
      objects = [...objects, p];
      return p.id;
    };
    if (shape.kind === 'segment' && shape.a && shape.b) {
      const a = snapped(shape.a);
      const b = snapped(shape.b);
      if (a === b) return;
      this.commit([...objects, { id: newId(), kind: 'segment', name: this.name(objects, 'segment'), a, b }]);
    } else if (shape.kind === 'circle' && shape.c && shape.r) {
      const c = snapped(shape.c);
      const centre = objects.find((o) => o.id === c);
      const at =
        this.shape(c)?.at ?? (centre ? { x: centre.x as number, y: centre.y as number } : this.toBoard(shape.c));
      const rim = this.newPoint(objects, { x: at.x + shape.r / this.board.view.s, y: at.y });
      objects = [...objects, rim];
      this.commit([
        ...objects,
        { id: newId(), kind: 'circle', name: this.name(objects, 'circle'), center: c, through: rim.id },
      ]);
    } else if (shape.kind === 'polygon' && shape.pts) {
      const ids: string[] = [];
      for (const p of shape.pts) {
        const id = snapped(p);
        if (!ids.includes(id)) ids.push(id);
      }
      if (ids.length < 3) return;
      this.commit([...objects, { id: newId(), kind: 'polygon', name: this.name(objects, 'polygon'), pts: ids }]);
    }
  }

  // ------------------------------------------------------------ pen paths

  private pressPen(e: PointerInput, px: Vec): void {
    const t = this.snapAt(px);
    const path = this.penPath ? this.object(this.penPath) : undefined;
    const nodes = (path?.nodes as { p: string; in?: Vec; out?: Vec }[] | undefined) ?? [];
    if (path && nodes.length >= 2 && t.id === nodes[0]?.p) {
      const objects = this.board.objects.map((o) => (o.id === path.id ? { ...o, closed: true } : o));
      this.penPath = null;
      this.selection = [path.id];
      this.preview = null;
      this.commit(objects);
      return;
    }
    let objects = this.board.objects;
    let anchor = t.id && !nodes.some((n) => n.p === t.id) ? t.id : '';
    if (!anchor) {
      const p = this.newPoint(objects, { x: t.x, y: t.y }, true);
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
        { id: pathId, kind: 'path', name: this.name(objects, 'path'), nodes: [{ p: anchor }], closed: false },
      ];
      this.penPath = pathId;
    }
    // The anchor and the handle pulled out of it are one undo step.
    this.commit(objects);
    const at = this.shape(anchor)?.at ?? { x: t.x, y: t.y };
    this.op = {
      type: 'penHandle',
      path: pathId!,
      node: path ? nodes.length : 0,
      anchor: at,
      moved: false,
      shift: e.shift,
    };
  }

  private dragPenHandle(op: Extract<Op, { type: 'penHandle' }>, px: Vec): void {
    const a = this.toScreen(op.anchor);
    if (!op.moved && Math.hypot(px.x - a.x, px.y - a.y) < 4) return;
    op.moved = true;
    const p = this.toBoard(px);
    let out = { x: p.x - op.anchor.x, y: p.y - op.anchor.y };
    if (op.shift) {
      const len = Math.hypot(out.x, out.y);
      const step = Math.PI / 4;
      const ang = Math.round(Math.atan2(out.y, out.x) / step) * step;
      out = { x: len * Math.cos(ang), y: len * Math.sin(ang) };
    }
    const objects = this.board.objects.map((o) => {
      if (o.id !== op.path) return o;
      const nodes = [...((o.nodes as { p: string; in?: Vec; out?: Vec }[]) ?? [])];
      const node = nodes[op.node];
      if (node) nodes[op.node] = { ...node, out, in: { x: -out.x, y: -out.y } };
      return { ...o, nodes };
    });
    this.board = { ...this.board, objects };
    this.reload();
    this.unsaved = true;
  }

  private penPreview(px: Vec): void {
    const path = this.penPath ? this.object(this.penPath) : undefined;
    const nodes = (path?.nodes as { p: string; out?: Vec }[] | undefined) ?? [];
    const last = nodes.at(-1);
    const at = last ? this.shape(last.p)?.at : undefined;
    if (!at || !last) return;
    const t = this.snapAt(px);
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
    this.preview = { pts };
  }

  finishPen(): void {
    if (!this.penPath) return;
    const id = this.penPath;
    this.penPath = null;
    this.preview = null;
    const path = this.object(id);
    const nodes = (path?.nodes as unknown[] | undefined) ?? [];
    if (path && nodes.length < 2) {
      this.commit(
        geoOperation<{ objects: GeoObj[] }>(this.m, { op: 'remove', objects: this.board.objects, ids: [id] }).objects,
      );
      this.selection = [];
    } else if (path) this.selection = [id];
    this.changed();
  }

  /** Handle knobs of the paths being drawn or selected, for handles longer than a pixel on screen. */
  knobs(): Knob[] {
    const sel = new Set(this.selection);
    const out: Knob[] = [];
    const s = this.board.view.s;
    for (const o of this.board.objects) {
      if (o.kind !== 'path') continue;
      const nodes = (o.nodes as PenNode[] | undefined) ?? [];
      if (!(o.id === this.penPath || sel.has(o.id) || nodes.some((n) => sel.has(n.p)))) continue;
      nodes.forEach((n, i) => {
        const anchor = this.shape(n.p)?.at;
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

  private pressKnob(name: string): boolean {
    const [path = '', nodeText = '', which = ''] = name.split(' ');
    const knob = this.knobs().find((k) => k.path === path && String(k.node) === nodeText && k.which === which);
    if (!knob) return false;
    this.undoStack = pushUndo(this.undoStack, { objects: this.board.objects, defaults: this.board.defaults });
    this.op = { type: 'knob', path: knob.path, node: knob.node, which: knob.which, anchor: knob.anchor, moved: false };
    return true;
  }

  private dragKnob(op: Extract<Op, { type: 'knob' }>, px: Vec, alt: boolean): void {
    op.moved = true;
    const p = this.toBoard(px);
    const to = { x: p.x - op.anchor.x, y: p.y - op.anchor.y };
    const objects = this.board.objects.map((o) => {
      if (o.id !== op.path) return o;
      const nodes = [...((o.nodes as PenNode[]) ?? [])];
      const node = nodes[op.node];
      if (node) nodes[op.node] = setPenHandle(node, op.which, to, alt);
      return { ...o, nodes };
    });
    this.setDragged(objects);
  }

  /** Segments and the sides of polygons and regular polygons whose two corners are points. */
  boardSides(): Side[] {
    const out: Side[] = [];
    const at = (id: unknown) => (typeof id === 'string' ? this.shape(id)?.at : undefined);
    for (const o of this.board.objects) {
      if (o.kind === 'segment') {
        const pa = at(o.a);
        const pb = at(o.b);
        if (pa && pb) out.push({ owner: o.id, index: 0, a: o.a as string, b: o.b as string, pa, pb });
      } else if (o.kind === 'polygon' || o.kind === 'regular') {
        const ids = geoOperation<{ ids: string[] }>(this.m, {
          op: 'corners',
          objects: this.board.objects,
          id: o.id,
        }).ids;
        ids.forEach((a, i) => {
          const b = ids[(i + 1) % ids.length]!;
          const pa = at(a);
          const pb = at(b);
          if (pa && pb && a !== b) out.push({ owner: o.id, index: i, a, b, pa, pb });
        });
      }
    }
    return out;
  }

  private finishSides(op: Extract<Op, { type: 'sides' }>): void {
    const second = op.over;
    if (!second) {
      // A press and release on one side is a click: the first pick of three points.
      if (!op.moved) this.pickStep(op.startPx, this.snapAt(op.startPx));
      return;
    }
    const meet = sidesMeet(op.first, second);
    if (!meet) {
      this.message = 'sidesApart';
      return;
    }
    if (op.first.owner === second.owner && op.first.owner !== '') {
      const poly = this.object(op.first.owner);
      if (poly && (poly.kind === 'polygon' || poly.kind === 'regular')) {
        const ids = geoOperation<{ ids: string[] }>(this.m, {
          op: 'corners',
          objects: this.board.objects,
          id: poly.id,
        }).ids;
        const i = ids.indexOf(meet.vertex);
        const n = ids.length;
        const corners = Array.from({ length: Math.max(n, poly.deco?.corners?.length ?? 0) }, (_, k) => ({
          ...(poly.deco?.corners?.[k] ?? {}),
        }));
        const rec = corners[i]!;
        corners[i] = { ...rec, label: rec.text ? 'custom' : 'value' };
        this.selection = [poly.id];
        this.commit(
          this.board.objects.map((o) => (o.id === poly.id ? { ...o, deco: { ...(o.deco ?? {}), corners } } : o)),
        );
        return;
      }
    }
    const created = this.create('angle', [meet.a, meet.vertex, meet.c], this.board.objects);
    if (created) this.commit(created);
  }

  /**
   * Ends the pointer operation and takes back what its press made (a point, a pen anchor) when
   * the press turned out to start a pinch or a long press rather than a click.
   */
  takeBackPress(undoDepth?: number): void {
    this.cancelOp();
    if (undoDepth === undefined || this.undoStack.length !== undoDepth + 1) return;
    const picks = this.picks;
    this.undo();
    this.redoStack = this.redoStack.slice(1);
    this.picks = picks.filter((id) => this.object(id));
    if (this.penPath && !this.object(this.penPath)) this.penPath = null;
    this.changed();
  }

  /** Two touches: the view follows their distance and midpoint. */
  pinchStart(p: Vec, q: Vec, undoDepth?: number): void {
    this.takeBackPress(undoDepth);
    this.op = { type: 'pinch', start: { ...this.board.view }, m0: mid(p, q), d0: Math.hypot(q.x - p.x, q.y - p.y) };
    this.changed();
  }

  pinchMove(p: Vec, q: Vec): void {
    const op = this.op;
    if (op?.type !== 'pinch') return;
    this.board = {
      ...this.board,
      view: pinchView(op.start, this.W, this.H, op.m0, op.d0, mid(p, q), Math.hypot(q.x - p.x, q.y - p.y)),
    };
    this.unsaved = true;
    this.changed();
  }

  // ------------------------------------------------------------ selection and its drags

  private freeBehind(ids: string[]): string[] {
    return geoOperation<{ ids: string[] }>(this.m, { op: 'freeBehind', objects: this.board.objects, ids }).ids;
  }

  private wholeShapeIds(ids: string[]): string[] {
    return ids.filter((id) => WHOLE_SHAPE.has(this.object(id)?.kind ?? ''));
  }

  selectionBox(): Box | null {
    if (this.tool !== 'select') return null;
    const ids = this.selection.filter((id) => this.object(id));
    if (this.wholeShapeIds(ids).length === 0) return null;
    return this.session.bounds(ids, false);
  }

  private pressSelect(e: PointerInput, px: Vec): void {
    if (e.labelKey && e.labelOwner && this.object(e.labelOwner)) {
      const o = this.object(e.labelOwner)!;
      this.undoStack = pushUndo(this.undoStack, { objects: this.board.objects, defaults: this.board.defaults });
      this.op = {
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
    const moved = new Set(this.freeBehind(this.wholeShapeIds(this.selection)));
    if (e.handle) {
      const box = this.selectionBox();
      if (box) {
        this.undoStack = pushUndo(this.undoStack, { objects: this.board.objects, defaults: this.board.defaults });
        if (e.handle === 'turn') {
          const centre = { x: (box.x0 + box.x1) / 2, y: (box.y0 + box.y1) / 2 };
          const p = this.toBoard(px);
          this.op = {
            type: 'turn',
            centre,
            from: Math.atan2(p.y - centre.y, p.x - centre.x),
            start: this.board.objects,
            moved,
            changed: false,
          };
        } else {
          this.op = { type: 'resize', handle: e.handle, box, start: this.board.objects, moved, changed: false };
        }
        return;
      }
    }
    const anchors = this.shownAnchors();
    const hit =
      this.session.pick({ view: this.view, x: px.x, y: px.y, coarse: this.coarse, what: 'point', anchors }) ||
      this.session.pick({ view: this.view, x: px.x, y: px.y, coarse: this.coarse, what: 'any', anchors });
    if (!hit) {
      if (e.touch) {
        this.op = { type: 'pan', last: px };
        return;
      }
      if (!e.shift) this.selection = [];
      this.op = { type: 'box', startPx: px, endPx: px, add: e.shift };
      return;
    }
    if (e.shift) {
      this.selection = toggle(this.selection, hit);
      return;
    }
    let toMove: Set<string>;
    if (!this.selection.includes(hit) && moved.has(hit) && this.object(hit)?.kind === 'point') {
      toMove = new Set([hit]);
    } else {
      if (!this.selection.includes(hit)) this.selection = [hit];
      if (!WHOLE_SHAPE.has(this.object(hit)?.kind ?? '')) return;
      toMove = new Set(this.freeBehind(this.wholeShapeIds(this.selection)));
      if (toMove.size === 0) return;
    }
    this.undoStack = pushUndo(this.undoStack, { objects: this.board.objects, defaults: this.board.defaults });
    this.redoStack = [];
    this.op = { type: 'move', startPx: px, start: this.board.objects, moved: toMove, changed: false };
  }

  /**
   * A drag's new objects. Free points and texts that only moved go to the core as positions;
   * anything else reads the board again. Storage waits for the release.
   */
  private setDragged(objects: GeoObj[]): void {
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

  private unsaved = false;

  private saveIfDragged(): void {
    if (!this.unsaved) return;
    this.unsaved = false;
    this.save(true);
  }

  private dragMove(op: Extract<Op, { type: 'move' }>, px: Vec): void {
    const s = this.board.view.s;
    let d = { x: (px.x - op.startPx.x) / s, y: -(px.y - op.startPx.y) / s };
    const first = op.start.find((o) => op.moved.has(o.id) && typeof o.x === 'number');
    if (first) {
      const at = { x: (first.x as number) + d.x, y: (first.y as number) + d.y };
      const t = this.snapAt(this.toScreen(at), [...op.moved]);
      if (t.kind) {
        d = { x: t.x - (first.x as number), y: t.y - (first.y as number) };
        this.snapShown = t;
      } else this.snapShown = null;
    }
    if (d.x === 0 && d.y === 0 && !op.changed) return;
    op.changed = true;
    this.setDragged(moveObjects(op.start, op.moved, d));
  }

  private dragResize(op: Extract<Op, { type: 'resize' }>, px: Vec, e: PointerInput): void {
    let p = this.toBoard(px);
    if (this.board.snap) {
      const half = this.step / 2;
      p = { x: Math.round(p.x / half) * half, y: Math.round(p.y / half) * half };
    }
    const { fixed, fx, fy } = resizeFactors(
      op.box,
      op.handle,
      p,
      e.alt || this.fromCentre,
      e.shift || this.regularShape,
    );
    op.changed = true;
    this.setDragged(scaleObjects(op.start, op.moved, fixed, fx, fy));
    this.readout = `${Math.abs((op.box.x1 - op.box.x0) * fx).toFixed(2)} × ${Math.abs((op.box.y1 - op.box.y0) * fy).toFixed(2)}`;
  }

  private dragTurn(op: Extract<Op, { type: 'turn' }>, px: Vec, shift: boolean): void {
    const p = this.toBoard(px);
    let deg = ((Math.atan2(p.y - op.centre.y, p.x - op.centre.x) - op.from) * 180) / Math.PI;
    if (shift) deg = Math.round(deg / 15) * 15;
    op.changed = true;
    this.setDragged(turnObjects(op.start, op.moved, op.centre, deg));
    const shown = ((((deg + 180) % 360) + 360) % 360) - 180;
    this.readout = `${shown.toFixed(1)}°`;
  }

  private dragLabel(op: Extract<Op, { type: 'label' }>, px: Vec): void {
    if (!op.moved && Math.hypot(px.x - op.startPx.x, px.y - op.startPx.y) < 4) return;
    op.moved = true;
    const s = this.board.view.s;
    const offset = { x: op.startOffset.x + (px.x - op.startPx.x) / s, y: op.startOffset.y - (px.y - op.startPx.y) / s };
    const objects = this.board.objects.map((o) =>
      o.id === op.owner
        ? { ...o, deco: { ...(o.deco ?? {}), moved: { ...(o.deco?.moved ?? {}), [op.key]: offset } } }
        : o,
    );
    this.setDragged(objects);
  }

  // ------------------------------------------------------------ edits of the selection

  /** A new image at the front of the list, centred at `at` (board units) or the view centre, and selected. */
  addImage(image: { src: string; w: number; h: number }, at?: Vec): void {
    const aspect = image.w > 0 && image.h > 0 ? image.w / image.h : 1;
    const s = this.board.view.s;
    const width = Math.min((0.6 * this.W) / s, ((0.6 * this.H) / s) * aspect);
    const c = at ?? { x: this.board.view.cx, y: this.board.view.cy };
    const four = (v: number) => Number(v.toPrecision(4));
    const n = this.board.objects.filter((o) => o.kind === 'image').length + 1;
    const img: GeoObj = {
      id: newId(),
      kind: 'image',
      name: `img${n}`,
      x: four(c.x),
      y: four(c.y),
      w: four(width),
      h: four(width / aspect),
      src: image.src,
      opacity: 1,
    };
    this.chooseTool('select');
    this.selection = [img.id];
    this.commit([img, ...this.board.objects]);
  }

  /** A right-click: the object under the pointer becomes the selection unless it is already in it. */
  selectAt(px: Vec): void {
    const anchors = this.shownAnchors();
    const hit =
      this.session.pick({ view: this.view, x: px.x, y: px.y, coarse: this.coarse, what: 'point', anchors }) ||
      this.session.pick({ view: this.view, x: px.x, y: px.y, coarse: this.coarse, what: 'any', anchors });
    if (hit && !this.selection.includes(hit)) {
      if (this.tool !== 'select') this.chooseTool('select');
      this.selection = [hit];
    }
    this.changed();
  }

  selectAll(): void {
    this.chooseTool('select');
    this.selection = this.board.objects.filter((o) => !(o.kind === 'point' && o.anchor)).map((o) => o.id);
    this.changed();
  }

  deleteSelection(): void {
    const sel = new Set(this.selection.filter((id) => this.object(id)));
    if (sel.size === 0) return;
    const drop = new Set<string>();
    let objects = this.board.objects.map((o) => {
      if (o.kind !== 'path') return o;
      const nodes = ((o.nodes as { p: string }[]) ?? []).filter((n) => !sel.has(n.p));
      if (nodes.length < 2) drop.add(o.id);
      return nodes.length === ((o.nodes as unknown[]) ?? []).length ? o : { ...o, nodes };
    });
    const ids = [...sel]
      .filter((id) => !(this.object(id)?.kind === 'point' && this.object(id)?.anchor))
      .concat([...drop]);
    objects = geoOperation<{ objects: GeoObj[] }>(this.m, { op: 'remove', objects, ids }).objects;
    this.selection = [];
    this.commit(objects);
  }

  removeObject(id: string): void {
    this.selection = this.selection.filter((s) => s !== id);
    this.commit(
      geoOperation<{ objects: GeoObj[] }>(this.m, { op: 'remove', objects: this.board.objects, ids: [id] }).objects,
    );
  }

  private copies(source: GeoObj[], ids: string[]): GeoObj[] {
    const step = this.step;
    return geoOperation<{ objects: GeoObj[] }>(this.m, {
      op: 'copy',
      objects: [...this.board.objects, ...source.filter((o) => !this.object(o.id))],
      ids,
      dx: step,
      dy: -step,
      seed: Math.floor(Math.random() * 2 ** 52),
    }).objects;
  }

  duplicate(): void {
    const ids = this.selection.filter((id) => this.object(id));
    if (ids.length === 0) return;
    const all = geoOperation<{ objects: GeoObj[] }>(this.m, {
      op: 'ancestors',
      objects: this.board.objects,
      ids,
    }).objects;
    const copies = this.copies([], ids);
    const byOld = new Map(all.map((o, i) => [o.id, copies[i]?.id]));
    this.tool = 'select';
    this.selection = ids.map((id) => byOld.get(id)).filter((x): x is string => !!x);
    this.commit([...this.board.objects, ...copies]);
  }

  copy(): void {
    const ids = this.selection.filter((id) => this.object(id));
    if (ids.length === 0) return;
    toolClipboard = geoOperation<{ objects: GeoObj[] }>(this.m, {
      op: 'ancestors',
      objects: this.board.objects,
      ids,
    }).objects;
    this.changed();
  }

  get canPaste(): boolean {
    return toolClipboard.length > 0;
  }

  paste(): void {
    if (toolClipboard.length === 0) return;
    // Copies are made against the board plus the clipboard, so references inside the clipboard resolve.
    const source = toolClipboard.map((o) => (this.object(o.id) ? o : o));
    const copies = geoOperation<{ objects: GeoObj[] }>(this.m, {
      op: 'copy',
      objects: [...this.board.objects.filter((o) => !source.some((c) => c.id === o.id)), ...source],
      ids: source.map((o) => o.id),
      dx: this.step,
      dy: -this.step,
      seed: Math.floor(Math.random() * 2 ** 52),
    }).objects;
    this.tool = 'select';
    this.selection = copies.map((o) => o.id);
    this.commit([...this.board.objects, ...copies]);
  }

  quick(action: QuickAction): void {
    const targets = this.selection.length ? new Set(this.selection) : null;
    this.commit(quickAction(this.board.objects, targets, action));
  }

  nudge(dx: number, dy: number): void {
    const moved = new Set(this.freeBehind(this.wholeShapeIds(this.selection)));
    if (moved.size === 0) return;
    this.commit(moveObjects(this.board.objects, moved, { x: dx, y: dy }));
  }

  clear(): void {
    if (this.board.objects.length === 0) return;
    this.selection = [];
    this.picks = [];
    this.commit([]);
  }

  /** Changes one object's record (one undo step). */
  editObject(id: string, change: (o: GeoObj) => GeoObj): void {
    this.commit(this.board.objects.map((o) => (o.id === id ? change(o) : o)));
  }

  /** A polygon's typed side length or corner angle (null releases it), fitted by the core. */
  setTyped(polygon: string, corner: boolean, index: number, value: number | null): void {
    let out: { objects: GeoObj[]; changed: boolean; conflict: boolean };
    try {
      out = setTypedValue(this.m, { objects: this.board.objects, polygon, corner, index, value, now: Date.now() });
    } catch (error) {
      this.notice({ error: errorText(error) });
      return;
    }
    if (!out.changed) return;
    this.commit(out.objects);
    if (out.conflict) this.notice('conflict');
  }

  // ------------------------------------------------------------ keys

  /** A key on the tool; true when it was used. */
  key(e: { key: string; ctrl: boolean; shift: boolean; alt: boolean; repeat: boolean }): boolean | 'shortcuts' {
    const k = e.key;
    if (k === '?') return 'shortcuts';
    if (e.ctrl) {
      const lower = k.toLowerCase();
      if (lower === 'z') e.shift ? this.redo() : this.undo();
      else if (lower === 'y') this.redo();
      else if (lower === 'a') this.selectAll();
      else if (lower === 'd') this.duplicate();
      else if (lower === 'c') this.copy();
      else if (lower === 'v') this.paste();
      else return false;
      return true;
    }
    if ((k === 'Enter' || k === 'Escape') && this.penPath) {
      this.finishPen();
      return true;
    }
    if (k === 'Escape') {
      if (this.cancelOp()) return true;
      if (this.picks.length || this.boxCorner) {
        this.picks = [];
        this.boxCorner = null;
      } else this.selection = [];
      this.changed();
      return true;
    }
    if (k === 'Delete' || k === 'Backspace') {
      this.deleteSelection();
      return true;
    }
    const arrows: Record<string, Vec> = {
      ArrowLeft: { x: -1, y: 0 },
      ArrowRight: { x: 1, y: 0 },
      ArrowUp: { x: 0, y: 1 },
      ArrowDown: { x: 0, y: -1 },
    };
    if (arrows[k]) {
      const amount = e.shift ? this.step : this.step / 10;
      this.nudge(arrows[k].x * amount, arrows[k].y * amount);
      return true;
    }
    if (!e.alt && !e.repeat && k.length === 1) {
      const tool = toolByKey(k);
      if (tool) {
        this.chooseTool(tool.id);
        return true;
      }
    }
    return false;
  }

  resetBoard(): void {
    this.board = defaultBoard();
    this.reload();
  }
}

function mid(p: Vec, q: Vec): Vec {
  return { x: (p.x + q.x) / 2, y: (p.y + q.y) / 2 };
}

function toggle(list: string[], id: string): string[] {
  return list.includes(id) ? list.filter((x) => x !== id) : [...list, id];
}

function round2(v: number): string {
  const r = Math.round(v * 100) / 100;
  return String(r === 0 ? 0 : r).replace('-', '−');
}

/** A drag's length: the exact root form with its decimal when there is one, else 2 decimals. */
export function lengthText(len: number): string {
  const sq = len * len;
  for (let q = 1; q <= 12; q++) {
    const n = Math.round(sq * q * q);
    if (n > 0 && Math.abs(n / (q * q) - sq) < 1e-9 * Math.max(1, sq)) {
      // len = √n / q = (a√b)/q with b square-free
      let a = 1;
      let b = n;
      for (let f = 2; f * f <= b; f++)
        while (b % (f * f) === 0) {
          b /= f * f;
          a *= f;
        }
      if (b === 1) break;
      const g = gcd(a, q);
      const num = `${a / g === 1 ? '' : a / g}√${b}`;
      const text = q / g === 1 ? num : `${num}/${q / g}`;
      return `${text} ≈ ${len.toFixed(2)}`;
    }
  }
  return String(Number(len.toFixed(2)));
}

function gcd(a: number, b: number): number {
  return b === 0 ? a : gcd(b, a % b);
}

/** The box a shape drag spans: Shift keeps proportions (k = √3/2 for a triangle), Alt draws from the centre. */
export function shapeBox(start: Vec, end: Vec, keep: boolean, centre: boolean, triangle: boolean): Box {
  let dx = end.x - start.x;
  let dy = end.y - start.y;
  if (keep) {
    const k = triangle ? Math.sqrt(3) / 2 : 1;
    const m = Math.max(Math.abs(dx), Math.abs(dy) / k);
    dx = (dx < 0 ? -1 : 1) * m;
    dy = (dy < 0 ? -1 : 1) * m * k;
  }
  const a = centre ? { x: start.x - dx, y: start.y - dy } : start;
  const b = { x: start.x + dx, y: start.y + dy };
  return { x0: Math.min(a.x, b.x), y0: Math.min(a.y, b.y), x1: Math.max(a.x, b.x), y1: Math.max(a.y, b.y) };
}

export function boxCorners(box: Box, triangle: boolean): Vec[] {
  const ll = { x: box.x0, y: box.y0 };
  const lr = { x: box.x1, y: box.y0 };
  if (triangle) return [ll, lr, { x: (box.x0 + box.x1) / 2, y: box.y1 }];
  return [ll, lr, { x: box.x1, y: box.y1 }, { x: box.x0, y: box.y1 }];
}
