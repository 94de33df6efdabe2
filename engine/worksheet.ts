// Typed face of the core's Worksheet: the embind class speaks JSON strings; this
// wrapper parses them, turns the core's {"error": …} answers into exceptions, and
// keeps a mirror of what the core holds so a whole line list can be synced at once.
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
}

export class Worksheet {
  private handle: RawWorksheet | null;
  /** What the core holds: id → source, in the core's order. */
  private mirror = new Map<string, string>();
  private order: string[] = [];
  private readonly onTrap: ((error: unknown) => void) | undefined;
  private trappedBy: unknown = undefined;

  constructor(module: WorksheetModule, settings: WorksheetSettings, options: WorksheetOptions = {}) {
    this.onTrap = options.onTrap;
    this.handle = new module.Worksheet(settings.angle, settings.complex);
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
      this.onTrap?.(error);
      return fallback;
    }
  }

  /** Ids of the lines whose results changed. */
  set(id: string, source: string): string[] {
    const answer = this.call((raw) => raw.set(id, source), null);
    if (answer === null) return [];
    const changed = idList(parse(answer));
    if (!this.mirror.has(id)) this.order.push(id);
    this.mirror.set(id, source);
    return changed;
  }

  remove(id: string): string[] {
    const answer = this.call((raw) => raw.remove(id), null);
    if (answer === null) return [];
    const changed = idList(parse(answer));
    this.mirror.delete(id);
    this.order = this.order.filter((x) => x !== id);
    return changed;
  }

  setOrder(ids: readonly string[]): string[] {
    const answer = this.call((raw) => raw.setOrder(JSON.stringify(ids)), null);
    if (answer === null) return [];
    const changed = idList(parse(answer));
    this.order = ids.filter((id) => this.mirror.has(id));
    return changed;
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
    return idList(parse(this.call((raw) => raw.refresh(), '[]')));
  }

  updateSettings(settings: WorksheetSettings): string[] {
    return idList(parse(this.call((raw) => raw.updateSettings(settings.angle, settings.complex), '[]')));
  }

  setValue(name: string, x: number): string[] {
    return changedList(this.call((raw) => raw.setValue(name, x), '{}'));
  }

  movePoint(name: string, x: number, y: number, format: 'exact' | 'decimal'): string[] {
    return changedList(this.call((raw) => raw.movePoint(name, x, y, format), '{}'));
  }

  result(id: string): LineResult | null {
    return parse(this.call((raw) => raw.result(id), 'null')) as LineResult | null;
  }

  results(): LineResult[] {
    const value = parse(this.call((raw) => raw.results(), '[]'));
    return Array.isArray(value) ? (value as LineResult[]) : [];
  }

  definitions(): Definition[] {
    const value = parse(this.call((raw) => raw.definitions(), '[]'));
    return Array.isArray(value) ? (value as Definition[]) : [];
  }

  graphables(): GraphableInfo[] {
    const value = parse(this.call((raw) => raw.graphables(), '[]'));
    return Array.isArray(value) ? (value as GraphableInfo[]) : [];
  }

  /** Why a line that should draw does not, or null. */
  graphIssue(id: string): string | null {
    const value = parse(this.call((raw) => raw.graphIssue(id), 'null'));
    return typeof value === 'string' ? value : null;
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
    h?.delete();
  }
}
