// Typed face of the core's Worksheet: the embind class speaks JSON strings; this
// wrapper parses them, turns the core's {"error": …} answers into exceptions, and
// keeps a mirror of what the core holds so a whole line list can be synced at once.
// Asked to, it also keeps what it read last, so that a keystroke reads back only the
// rows whose results changed, and the graphables only when the graph may change.
import type { LineResultJson } from './results';
import { isCoreTrap } from './core';

export type AngleSetting = 'rad' | 'deg';

export interface WorksheetSettings {
  angle: AngleSetting;
  complex: boolean;
}

/** The embind object. */
export interface RawWorksheet {
  set(id: string, source: string): string;
  remove(id: string): string;
  setOrder(idsJson: string): string;
  refresh(): string;
  updateSettings(angle: string, complex: boolean): string;
  setValue(name: string, x: number): string;
  movePoint(name: string, x: number, y: number, format: string): string;
  result(id: string): string;
  results(): string;
  definitions(): string;
  graphables(): string;
  graphIssue(id: string): string;
  /** Of the given ids (a JSON array), those whose change may change the graph (a core built before it lacks it). */
  touchingGraph?(idsJson: string): string;
  delete(): void;
}

export interface WorksheetModule {
  Worksheet: new (angle: string, complex: boolean) => RawWorksheet;
}

export type LineResult = LineResultJson & { id: string };

export interface Definition {
  id: string;
  name: string;
  /** False for `const` definitions. */
  mutable: boolean;
  source: string;
  params?: string[];
}

/** One graphable as the core describes it; the fields beyond these depend on `kind`. */
export interface GraphableInfo {
  id: string;
  kind: string;
  [field: string]: unknown;
}

export class WorksheetError extends Error {}

/** The part of a line the core needs. */
export interface SourceLine {
  id: string;
  source: string;
}

function parse(text: string): unknown {
  const value = JSON.parse(text) as unknown;
  if (value !== null && typeof value === 'object' && !Array.isArray(value) && 'error' in value) {
    throw new WorksheetError(String((value as { error: unknown }).error));
  }
  return value;
}

function idList(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((v): v is string => typeof v === 'string') : [];
}

function changedList(text: string): string[] {
  const value = parse(text) as { changed?: unknown } | null;
  return idList(value?.changed);
}

export function worksheetModule(module: unknown): WorksheetModule {
  const m = module as { Worksheet?: unknown } | null | undefined;
  if (typeof m?.Worksheet !== 'function') throw new Error('The math engine was built without the worksheet.');
  return module as WorksheetModule;
}

export interface WorksheetOptions {
  /**
   * Called once when a call into the module trapped (see `isCoreTrap`). The wrapper lets go of
   * the module at once and answers every later call as a released worksheet would; the owner
   * is expected to start a new module and a new Worksheet over the same lines.
   */
  onTrap?: (error: unknown) => void;
  /**
   * Keep the results, definitions, graphables and graph issues read last, and read again only
   * what a change may have changed. The owner must then report every change made through `raw`
   * (symbolic answers refreshing the worksheet) with `noteChanged`.
   */
  keep?: boolean;
}

/** What the wrapper read last (with `keep`); null fields are read again when asked for. */
interface Kept {
  /** Results in the core's order and by id; null reads the whole list again. */
  list: LineResult[] | null;
  byId: Map<string, LineResult>;
  /** Ids whose results may have changed since they were read. */
  stale: Set<string>;
  definitions: Definition[] | null;
  graphables: GraphableInfo[] | null;
  issues: Map<string, string | null>;
}

const nothingKept = (): Kept => ({
  list: null,
  byId: new Map(),
  stale: new Set(),
  definitions: null,
  graphables: null,
  issues: new Map(),
});

export class Worksheet {
  private handle: RawWorksheet | null;
  /** What the core holds: id → source, in the core's order. */
  private mirror = new Map<string, string>();
  private order: string[] = [];
  private readonly onTrap: ((error: unknown) => void) | undefined;
  private trappedBy: unknown = undefined;
  private readonly keeps: boolean;
  private kept: Kept = nothingKept();

  constructor(module: WorksheetModule, settings: WorksheetSettings, options: WorksheetOptions = {}) {
    this.onTrap = options.onTrap;
    this.keeps = options.keep === true;
    this.handle = new module.Worksheet(settings.angle, settings.complex);
  }

  /** Lines whose results were changed through `raw` (symbolic answers): read them again, and the graph. */
  noteChanged(ids: readonly string[]): void {
    for (const id of ids) this.kept.stale.add(id);
    this.graphChanged();
  }

  private graphChanged(): void {
    this.kept.definitions = null;
    this.kept.graphables = null;
    this.kept.issues.clear();
  }

  /** Results changed for `changed`, after a change of `touched` lines' texts or results. */
  private resultsChanged(changed: readonly string[], touched: readonly string[]): void {
    const k = this.kept;
    for (const id of changed) k.stale.add(id);
    if (!k.graphables || !k.definitions) return this.graphChanged();
    // A line that drew or defined before, or that may draw or define now, can change the graph.
    const before = new Set([...k.graphables, ...k.definitions].map((x) => x.id));
    if (touched.some((id) => before.has(id))) return this.graphChanged();
    const h = this.handle;
    if (!h?.touchingGraph) return this.graphChanged();
    const touching = idList(parse(h.touchingGraph(JSON.stringify(touched))));
    if (touching.length > 0) this.graphChanged();
  }

  /** The core may hold anything after a failed change: everything is read again. */
  private forget(): void {
    this.kept = nothingKept();
  }

  /** A change through the module; a failure leaves nothing kept. */
  private change<T>(fn: () => T): T {
    try {
      return fn();
    } catch (error) {
      this.forget();
      throw error;
    }
  }

  /** The embind object, for calls that take the worksheet itself (the scene builder). */
  get raw(): RawWorksheet {
    if (!this.handle) throw new WorksheetError('The worksheet was already released.');
    return this.handle;
  }

  /** Whether a call into the module trapped; the wrapper is released then. */
  get trapped(): boolean {
    return this.trappedBy !== undefined;
  }

  /**
   * One call into the module. A trap releases the wrapper without touching the module again
   * (its memory may be inconsistent), is reported once, and gives `fallback`; the core's own
   * errors ({"error": …} answers) still reach the caller as WorksheetErrors.
   */
  private call<T>(fn: (raw: RawWorksheet) => T, fallback: T): T {
    if (!this.handle) {
      if (this.trapped) return fallback;
      throw new WorksheetError('The worksheet was already released.');
    }
    try {
      return fn(this.handle);
    } catch (error) {
      if (!isCoreTrap(error)) throw error;
      this.trappedBy = error;
      this.handle = null;
      this.mirror.clear();
      this.order = [];
      this.forget();
      this.onTrap?.(error);
      return fallback;
    }
  }

  /** Ids of the lines whose results changed. */
  set(id: string, source: string): string[] {
    return this.change(() => {
      const answer = this.call((raw) => raw.set(id, source), null);
      if (answer === null) return [];
      const changed = idList(parse(answer));
      if (!this.mirror.has(id)) this.order.push(id);
      this.mirror.set(id, source);
      this.resultsChanged([...changed, id], [...changed, id]);
      return changed;
    });
  }

  remove(id: string): string[] {
    return this.change(() => {
      const answer = this.call((raw) => raw.remove(id), null);
      if (answer === null) return [];
      const changed = idList(parse(answer));
      this.mirror.delete(id);
      this.order = this.order.filter((x) => x !== id);
      this.kept.list = null;
      this.kept.byId.delete(id);
      this.noteChanged(changed);
      return changed;
    });
  }

  setOrder(ids: readonly string[]): string[] {
    return this.change(() => {
      const answer = this.call((raw) => raw.setOrder(JSON.stringify(ids)), null);
      if (answer === null) return [];
      const changed = idList(parse(answer));
      this.order = ids.filter((id) => this.mirror.has(id));
      this.kept.list = null;
      this.noteChanged(changed);
      return changed;
    });
  }

  /**
   * Brings the core in line with `lines`: removals, new and changed texts, then
   * the order. Returns the ids whose results changed.
   */
  sync(lines: readonly SourceLine[]): string[] {
    const changed = new Set<string>();
    const wanted = new Set(lines.map((l) => l.id));
    for (const id of [...this.mirror.keys()]) {
      if (!wanted.has(id)) for (const c of this.remove(id)) changed.add(c);
    }
    for (const line of lines) {
      if (this.trapped) return [];
      if (this.mirror.get(line.id) !== line.source) for (const c of this.set(line.id, line.source)) changed.add(c);
    }
    if (this.trapped) return [];
    const ids = lines.map((l) => l.id);
    if (ids.length !== this.order.length || ids.some((id, i) => this.order[i] !== id)) {
      for (const c of this.setOrder(ids)) changed.add(c);
    }
    return [...changed];
  }

  /** The source the core holds for a line, if it knows the line. */
  source(id: string): string | undefined {
    return this.mirror.get(id);
  }

  refresh(): string[] {
    return this.change(() => {
      const changed = idList(parse(this.call((raw) => raw.refresh(), '[]')));
      this.noteChanged(changed);
      return changed;
    });
  }

  updateSettings(settings: WorksheetSettings): string[] {
    return this.change(() => {
      const changed = idList(parse(this.call((raw) => raw.updateSettings(settings.angle, settings.complex), '[]')));
      this.noteChanged(changed);
      return changed;
    });
  }

  setValue(name: string, x: number): string[] {
    return this.change(() => this.rewrote(changedList(this.call((raw) => raw.setValue(name, x), '{}'))));
  }

  movePoint(name: string, x: number, y: number, format: 'exact' | 'decimal'): string[] {
    return this.change(() => this.rewrote(changedList(this.call((raw) => raw.movePoint(name, x, y, format), '{}'))));
  }

  /**
   * The core rewrote defining lines (a slider, a dragged point): the mirror takes their new
   * texts, so that the line list, once it has taken them too, is not set again.
   */
  private rewrote(changed: string[]): string[] {
    this.noteChanged(changed);
    if (changed.length === 0) return changed;
    for (const d of this.definitions()) {
      if (this.mirror.has(d.id) && this.mirror.get(d.id) !== d.source) this.mirror.set(d.id, d.source);
    }
    return changed;
  }

  result(id: string): LineResult | null {
    const k = this.kept;
    if (this.keeps && k.list && !k.stale.has(id) && k.byId.has(id)) return k.byId.get(id)!;
    return parse(this.call((raw) => raw.result(id), 'null')) as LineResult | null;
  }

  /** Every line's result in the core's order; with `keep`, rows that did not change are the objects read before. */
  results(): LineResult[] {
    if (!this.keeps || this.order.length === 0) return this.readResults();
    const k = this.kept;
    if (!k.list) {
      k.list = this.readResults();
      k.byId = new Map(k.list.map((r) => [r.id, r]));
      k.stale.clear();
      return k.list;
    }
    if (k.stale.size === 0) return k.list;
    for (const id of k.stale) {
      const r = parse(this.call((raw) => raw.result(id), 'null')) as LineResult | null;
      if (r) k.byId.set(id, r);
      else k.byId.delete(id);
    }
    k.stale.clear();
    k.list = this.order.flatMap((id) => k.byId.get(id) ?? []);
    return k.list;
  }

  private readResults(): LineResult[] {
    const value = parse(this.call((raw) => raw.results(), '[]'));
    return Array.isArray(value) ? (value as LineResult[]) : [];
  }

  definitions(): Definition[] {
    if (this.keeps && this.kept.definitions) return this.kept.definitions;
    const value = parse(this.call((raw) => raw.definitions(), '[]'));
    const list = Array.isArray(value) ? (value as Definition[]) : [];
    if (this.keeps && !this.released) this.kept.definitions = list;
    return list;
  }

  graphables(): GraphableInfo[] {
    if (this.keeps && this.kept.graphables) return this.kept.graphables;
    const value = parse(this.call((raw) => raw.graphables(), '[]'));
    const list = Array.isArray(value) ? (value as GraphableInfo[]) : [];
    if (this.keeps && !this.released) this.kept.graphables = list;
    return list;
  }

  /** Why a line that should draw does not, or null. */
  graphIssue(id: string): string | null {
    const k = this.kept;
    if (this.keeps && k.issues.has(id)) return k.issues.get(id)!;
    const value = parse(this.call((raw) => raw.graphIssue(id), 'null'));
    const issue = typeof value === 'string' ? value : null;
    if (this.keeps && !this.released) k.issues.set(id, issue);
    return issue;
  }

  get released(): boolean {
    return this.handle === null;
  }

  /** Frees the core's worksheet; the wrapper is unusable afterwards. */
  release(): void {
    const h = this.handle;
    this.handle = null;
    this.mirror.clear();
    this.order = [];
    this.forget();
    h?.delete();
  }
}
