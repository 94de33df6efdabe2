// Typed access to the core's function facts ("Explain this graph"). The facts
// of a line are found once per evaluator: the cache is keyed by the worksheet,
// the line and the revision of the worksheet's results.
import type { CoreWorksheet } from './scene-client';

export interface FactsModule {
  functionFacts(worksheet: CoreWorksheet, id: string): string;
}

export interface ExactValue {
  value: number | null;
  text: string;
  approx: boolean;
}

export interface FactInterval {
  lo: ExactValue | null;
  hi: ExactValue | null;
  loClosed: boolean;
  hiClosed: boolean;
}

export interface FactPoint {
  x: ExactValue;
  y: ExactValue;
}

export type Side = 'both' | 'left' | 'right';

export interface Facts {
  range: number;
  domain: FactInterval[];
  allReals: boolean;
  excluded: ExactValue[];
  excludedEvery: { start: ExactValue; step: ExactValue } | null;
  yIntercept: ExactValue | null;
  xIntercepts: ExactValue[];
  increasing: FactInterval[];
  decreasing: FactInterval[];
  constant: boolean;
  maxima: FactPoint[];
  minima: FactPoint[];
  inflections: FactPoint[];
  concaveUp: FactInterval[];
  concaveDown: FactInterval[];
  straight: boolean;
  vertical: ExactValue[];
  horizontal: { side: Side; y: ExactValue }[];
  oblique: { side: Side; m: ExactValue; b: ExactValue }[];
  symmetry: 'even' | 'odd' | null;
  period: ExactValue | null;
}

/** The module's facts binding, or null for a core built without it. */
export function factsModule(module: unknown): FactsModule | null {
  const m = module as Partial<FactsModule> | null;
  return m && typeof m.functionFacts === 'function' ? (module as FactsModule) : null;
}

type Raw = Record<string, unknown>;

function exact(v: unknown): ExactValue | null {
  const o = v as Raw | null;
  if (!o || typeof o !== 'object' || typeof o.text !== 'string') return null;
  return { value: typeof o.value === 'number' ? o.value : null, text: o.text, approx: o.approx === true };
}

function exacts(v: unknown): ExactValue[] {
  return Array.isArray(v) ? v.map(exact).filter((e): e is ExactValue => e !== null) : [];
}

function intervals(v: unknown): FactInterval[] {
  if (!Array.isArray(v)) return [];
  return v
    .filter((o): o is Raw => !!o && typeof o === 'object')
    .map((o) => ({ lo: exact(o.lo), hi: exact(o.hi), loClosed: o.loClosed === true, hiClosed: o.hiClosed === true }));
}

function points(v: unknown): FactPoint[] {
  if (!Array.isArray(v)) return [];
  const out: FactPoint[] = [];
  for (const o of v as Raw[]) {
    const x = exact(o?.x);
    const y = exact(o?.y);
    if (x && y) out.push({ x, y });
  }
  return out;
}

function side(v: unknown): Side {
  return v === 'left' || v === 'right' ? v : 'both';
}

/** The facts record from the core's JSON; throws the core's message when it has none. */
export function parseFacts(json: string): Facts {
  const o = JSON.parse(json) as Raw;
  if (!o || typeof o !== 'object') throw new Error('The facts could not be read.');
  if (typeof o.error === 'string') throw new Error(o.error);
  const every = o.excludedEvery as Raw | null;
  const start = exact(every?.start);
  const step = exact(every?.step);
  const horizontal: Facts['horizontal'] = [];
  for (const h of Array.isArray(o.horizontal) ? (o.horizontal as Raw[]) : []) {
    const y = exact(h?.y);
    if (y) horizontal.push({ side: side(h.side), y });
  }
  const oblique: Facts['oblique'] = [];
  for (const s of Array.isArray(o.oblique) ? (o.oblique as Raw[]) : []) {
    const m = exact(s?.m);
    const b = exact(s?.b);
    if (m && b) oblique.push({ side: side(s.side), m, b });
  }
  return {
    range: typeof o.range === 'number' ? o.range : 50,
    domain: intervals(o.domain),
    allReals: o.allReals === true,
    excluded: exacts(o.excluded),
    excludedEvery: start && step ? { start, step } : null,
    yIntercept: exact(o.yIntercept),
    xIntercepts: exacts(o.xIntercepts),
    increasing: intervals(o.increasing),
    decreasing: intervals(o.decreasing),
    constant: o.constant === true,
    maxima: points(o.maxima),
    minima: points(o.minima),
    inflections: points(o.inflections),
    concaveUp: intervals(o.concaveUp),
    concaveDown: intervals(o.concaveDown),
    straight: o.straight === true,
    vertical: exacts(o.vertical),
    horizontal,
    oblique,
    symmetry: o.symmetry === 'even' || o.symmetry === 'odd' ? o.symmetry : null,
    period: exact(o.period),
  };
}

const cache = new WeakMap<object, { revision: unknown; byId: Map<string, Facts> }>();

/** The facts of the explicit curve `id`, found once per worksheet revision (compared by identity). */
export function factsOf(module: FactsModule, worksheet: CoreWorksheet, id: string, revision: unknown): Facts {
  let entry = cache.get(worksheet);
  if (!entry || entry.revision !== revision) cache.set(worksheet, (entry = { revision, byId: new Map() }));
  const known = entry.byId.get(id);
  if (known) return known;
  const facts = parseFacts(module.functionFacts(worksheet, id));
  entry.byId.set(id, facts);
  return facts;
}

/** "≈0.1235" for an approximation, else the exact text. */
export function valueText(v: ExactValue): string {
  return v.approx ? `≈${v.text}` : v.text;
}

/** The right-hand side of a slant asymptote: "2x + 1", "x", "-x - 3/2". */
export function slantText(m: ExactValue, b: ExactValue): string {
  const mt = valueText(m);
  let s = mt === '1' ? 'x' : mt === '-1' ? '-x' : `${mt}x`;
  if (b.text !== '0') {
    const bt = valueText(b);
    s += bt.startsWith('-') ? ` - ${bt.slice(1)}` : bt.startsWith('≈-') ? ` - ≈${bt.slice(2)}` : ` + ${bt}`;
  }
  return s;
}
