// The board's behaviour as the view sees it: tools, edits of the selection and
// keys here, gestures delegated to the pointer, pen and shape modules over the
// state in board-state.ts. Everything geometric is asked of the core's session.
import type { GeoToolId } from '../app/ui/tables/geometry';
import { errorText } from '../app/ui/error-text';
import { geoOperation, setTypedValue } from './geo-core';
import type { Vec, Box } from './plane';
import {
  clampScale,
  defaultBoard,
  fitView,
  moveObjects,
  newId,
  quickAction,
  toolByKey,
  toolInfo,
  zoomAt,
  type GeoObj,
  type QuickAction,
  type Side,
} from './board';
import { BoardState, type Knob, type PointerInput } from './board-state';
import { cancelOp, hover, pinchMove, pinchStart, press, release, takeBackPress } from './pointer';
import { finishPen, knobs } from './pen-paths';
import { boardSides } from './shape-tools';
import { selectionBox } from './selection-drags';

let toolClipboard: GeoObj[] = [];

export class GeoController extends BoardState {
  // ------------------------------------------------------------ pointer

  press(e: PointerInput): void {
    press(this, e);
  }

  hover(e: PointerInput): void {
    hover(this, e);
  }

  release(e: PointerInput): void {
    release(this, e);
  }

  cancelOp(): boolean {
    return cancelOp(this);
  }

  takeBackPress(undoDepth?: number): void {
    takeBackPress(this, undoDepth);
  }

  pinchStart(p: Vec, q: Vec, undoDepth?: number): void {
    pinchStart(this, p, q, undoDepth);
  }

  pinchMove(p: Vec, q: Vec): void {
    pinchMove(this, p, q);
  }

  finishPen(): void {
    finishPen(this);
  }

  knobs(): Knob[] {
    return knobs(this);
  }

  boardSides(): Side[] {
    return boardSides(this);
  }

  selectionBox(): Box | null {
    return selectionBox(this);
  }

  // ------------------------------------------------------------ tools

  chooseTool(tool: GeoToolId): void {
    const drawing = this.penPath !== null;
    finishPen(this);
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
