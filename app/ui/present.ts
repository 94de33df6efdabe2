// How a worksheet row shows its line's result: pure functions from the engine's
// result record to what the row draws. Number conversions come from the core
// through `CoreText`, so nothing here re-does the engine's number work.
import { engineMessage } from './error-text';
import { hintFor, type Hint, type LineKind } from './hints';
import { messages, type Lang } from './messages';
import { mainTexts, type MainTexts } from './tables/main';
import { learningTexts } from './tables/learning';
import { bracketArgs } from './pretty-formula';
import type { AngleUnit, CoreText, LineResultJson, NumberFormat } from '../../engine/results';
export type EngineState = 'idle' | 'loading' | 'ready';
export type LiteralKind = 'number' | 'point' | null;

/** A run of plain text; `sup` marks a raised exponent. */
export interface Run {
  text: string;
  sup?: boolean;
}

export type Piece =
  /** Plain text. */
  | { kind: 'plain'; runs: Run[] }
  /** A calculator text to be typeset. */
  | { kind: 'math'; text: string }
  /** A matrix as a grid of cells; `label` is the hidden text for assistive technology. */
  | { kind: 'matrix'; rows: Piece[][]; label: string }
  /** The grey bar of a pending result. */
  | { kind: 'placeholder' };

export type ResultButton =
  { kind: 'define'; name: string; label: string } | { kind: 'toggle'; to: 'expand' | 'factor'; label: string };

export interface Presentation {
  /** The result area is not shown at all. */
  hidden: boolean;
  main: Piece | null;
  /** Note lines under or beside the main piece, in order. */
  notes: Run[][];
  buttons: ResultButton[];
  /** The line's error message (also in `main`), for marking the field invalid. */
  error: string | null;
  /** The row offers "Show steps". */
  steps: boolean;
  /** The texts of the steps control while closed and while open, when the row offers it. */
  stepsLabels?: { show: string; hide: string };
  /** A did-you-mean hint under the result. */
  hint: Hint | null;
}

export interface PresentOptions {
  /** The line's text. */
  text: string;
  format: NumberFormat;
  lang: Lang;
  core: CoreText;
  /** From pendingNotes; only read for pending results. */
  pendingNote?: string | null;
  /** What the Worksheet reports for the line's graph, if anything. */
  graphIssue?: string | null;
  /** From curveRangeText, for polar and parametric curves. */
  curveRange?: string | null;
  /** The line, or its folder, is hidden from the graph. */
  lineHidden?: boolean;
  /** The operation of the line's symbolic call (`symbolicCall`), if any. */
  symbolicOp?: string | null;
  /** The steps display is available; until it is, no row offers steps. */
  stepsDisplay?: boolean;
  /** Names that hints may suggest (knownNameList); without them no hint is made. */
  knownNames?: readonly string[];
  lineKind?: LineKind;
}

// ---------------------------------------------------------------- literals

const NAME = '[A-Za-z][A-Za-z0-9_]*';
const NUM = '[-\u2212]?(?:\\d+(?:\\.\\d*)?|\\.\\d+)';
const NUMBER_LITERAL = new RegExp(`^\\s*(?:(?:let|const)\\s+)?${NAME}\\s*=\\s*${NUM}\\s*$`);
const POINT_LITERAL = new RegExp(
  `^\\s*(?:(?:let|const)\\s+)?${NAME}\\s*=\\s*\\(\\s*${NUM}\\s*,\\s*${NUM}\\s*\\)\\s*(?:\\{[^{}]*\\}\\s*)?$`,
);
// The lines that carry a slider instead of a result.
const PLAIN_NUMBER_DEFINITION =
  /^\s*(?:let\s+)?\p{L}[\p{L}\p{N}_]*\s*=\s*-?\d+(?:\.\d+)?(?:\s*\/\s*\d+(?:\.\d+)?)?\s*$/u;

export function literalKind(text: string): LiteralKind {
  if (NUMBER_LITERAL.test(text)) return 'number';
  if (POINT_LITERAL.test(text)) return 'point';
  return null;
}

export function isPlainNumberDefinition(text: string): boolean {
  return PLAIN_NUMBER_DEFINITION.test(text);
}

// ---------------------------------------------------------------- E notation

const E_NUMBER = /(\d+(?:\.\d+)?)e([+-])(\d+)/g;

/** Plain text with each E-notation number written as "1.5 × 10" and a raised exponent. */
export function eNotationRuns(text: string): Run[] {
  const runs: Run[] = [];
  let last = 0;
  for (const m of text.matchAll(E_NUMBER)) {
    const start = m.index ?? 0;
    const before = text[start - 1];
    if (before !== undefined && /[\p{L}\d._]/u.test(before)) continue;
    runs.push({ text: text.slice(last, start) + m[1] + ' × 10' });
    runs.push({ text: (m[2] === '-' ? '\u2212' : '') + m[3], sup: true });
    last = start + m[0].length;
  }
  if (last < text.length || runs.length === 0) runs.push({ text: text.slice(last) });
  return runs.filter((r, i) => r.text !== '' || (i === 0 && runs.length === 1));
}

/** A value text as shown: minus signs as U+2212, E notation raised. */
function valueRuns(text: string, prefix = ''): Run[] {
  const runs = eNotationRuns(text).map((r) => (r.sup ? r : { text: r.text.replace(/(?<![\p{L}\p{N}])-/gu, '\u2212') }));
  if (prefix) runs[0] = { text: prefix + (runs[0]?.text ?? '') };
  return runs;
}

const plain = (text: string): Piece => ({ kind: 'plain', runs: [{ text }] });

// ---------------------------------------------------------------- writing a value

const REAL = /^-?\d+(?:\.\d+)?(?:e[+-]\d+)?$/;
const REAL_PART = '-?\\d+(?:\\.\\d+)?(?:e[+-]\\d+)?';
const COMPLEX = new RegExp(`^(?:${REAL_PART} [+-] )?-?(?:\\d+(?:\\.\\d+)?(?:e[+-]\\d+)?)?i$`);
const BASED = /^-?(?:0[box][0-9a-z]+|\([0-9a-z]+\)_\d+)$/;
const POINT = new RegExp(`^\\((${REAL_PART}|undefined), (${REAL_PART}|undefined)\\)$`);

function isNumberText(r: string): boolean {
  return REAL.test(r) || COMPLEX.test(r) || BASED.test(r) || r === 'undefined';
}

/** The exact form o of a value text r (step 3 of writing a value). */
export function exactOf(r: string, core: CoreText): string {
  if (REAL.test(r)) {
    return core.exactForm(Number(r)) || core.fractionsInText(r);
  }
  const point = POINT.exec(r);
  if (point) {
    const coords = [point[1] ?? '', point[2] ?? ''];
    const forms = coords.map((c) => (REAL.test(c) ? core.exactForm(Number(c)) || null : null));
    if (forms.some((f) => f)) return `(${forms[0] ?? coords[0]}, ${forms[1] ?? coords[1]})`;
    return core.fractionsInText(r);
  }
  if (isNumberText(r)) return core.fractionsInText(r);
  return r;
}

interface Written {
  main: Piece | null;
  notes: Run[][];
}

/** A number, a point or another plain value in the chosen number format. */
export function writeValue(
  r: string,
  opts: { format: NumberFormat; literal: LiteralKind; numeric?: boolean; core: CoreText; t: MainTexts },
): Written {
  const wantExact = opts.format === 'exact' && opts.literal !== 'number' && !opts.numeric;
  const o = wantExact ? exactOf(r, opts.core) : r;
  if (opts.literal === 'point') {
    return { main: o === r ? null : { kind: 'math', text: o }, notes: [] };
  }
  if (o === r) {
    return {
      main: { kind: 'plain', runs: valueRuns(r, opts.numeric ? '≈ ' : '') },
      notes: opts.numeric ? [[{ text: opts.t.numericNote }]] : [],
    };
  }
  return { main: { kind: 'math', text: o }, notes: [valueRuns(r, '= ')] };
}

// ---------------------------------------------------------------- value kinds

const MATRIX = /^\[\[.*\]\]$/;
const POINTS = /^(\d+) points?$/;
const FIT = /^y = (.*), R² = (\S+)$/;

function matrixPiece(
  r: string,
  opts: { format: NumberFormat; numeric?: boolean; core: CoreText; t: MainTexts },
): Piece {
  const rows = [...r.slice(1, -1).matchAll(/\[([^[\]]*)\]/g)].map((m) => (m[1] ? m[1].split(', ') : []));
  const cells = rows.map((row) => row.map((cell) => writeValue(cell, { ...opts, literal: null }).main ?? plain(cell)));
  const cols = rows.reduce((n, row) => Math.max(n, row.length), 0);
  return { kind: 'matrix', rows: cells, label: `${rows.length} × ${cols}: ${r}` };
}

/** The shape's description in the table's language, read from the engine's shape text. */
export function shapeDescription(r: string, t: MainTexts, vertices?: number): string | null {
  const s = t.shapeText;
  let m: RegExpExecArray | null;
  const at = (i: number) => m?.[i] ?? '';
  if ((m = /^segment, length (.+)$/.exec(r))) return s.segment(at(1));
  if ((m = /^ray from (\(.+\))$/.exec(r))) return s.ray(at(1));
  if ((m = /^circle, centre (\(.+\)), radius (.+)$/.exec(r))) return s.circle(at(1), at(2));
  if ((m = /^line (.+)$/.exec(r))) return s.line(at(1));
  if ((m = /^polygon, area (.+)$/.exec(r))) {
    // Without a vertex count (0) the table names a polygon in general.
    return s.polygon(vertices !== undefined && vertices >= 3 ? vertices : 0, at(1));
  }
  if ((m = /^curve through (\d+) points(, closed)?$/.exec(r))) return s.path(Number(at(1)), Boolean(at(2)));
  return null;
}

/** The corner count of a line that is itself a polygon(…) call of three or more points, else undefined. */
export function polygonCorners(text: string): number | undefined {
  const m = /^\s*(?:(?:let|const)\s+\w+\s*=\s*|\w+\s*=\s*)?polygon\(/.exec(text);
  if (!m) return undefined;
  const parsed = bracketArgs(text, m[0].length - 1);
  if (
    !parsed ||
    text
      .slice(parsed.close + 1)
      .trim()
      .replace(/^\{.*\}$/, '') !== ''
  )
    return undefined;
  return parsed.args.length >= 3 ? parsed.args.length : undefined;
}

// ---------------------------------------------------------------- presentation

function defineButtons(names: readonly string[] | undefined, t: MainTexts): ResultButton[] {
  return (names ?? [])
    .filter((name) => [...name].length === 1)
    .map((name) => ({ kind: 'define', name, label: t.define(name) }));
}

/** Whether the row's result area stays hidden. */
export function resultHidden(
  result: LineResultJson | null | undefined,
  text: string,
  format: NumberFormat,
  core: CoreText,
): boolean {
  if (!result || result.status === 'empty') return true;
  if (result.status !== 'value') return false;
  if (isPlainNumberDefinition(text)) return true;
  if (literalKind(text) === 'point') {
    if (format === 'decimal' || !/\.\d/.test(text)) return true;
    const r = result.text ?? '';
    return exactOf(r, core) === r;
  }
  return false;
}

function valuePresentation(result: LineResultJson, opts: PresentOptions, t: MainTexts): Written {
  const r = result.text ?? '';
  const base = { format: opts.format, numeric: result.numeric, core: opts.core, t };
  if (MATRIX.test(r)) return { main: matrixPiece(r, base), notes: [] };
  if (r === 'true' || r === 'false') return { main: plain(r === 'true' ? t.yes : t.no), notes: [] };
  const shape = shapeDescription(r, t, result.vertices ?? polygonCorners(opts.text));
  if (shape !== null) return { main: { kind: 'plain', runs: valueRuns(shape) }, notes: [] };
  const points = POINTS.exec(r);
  if (points) return { main: plain(t.pointsNote(Number(points[1]))), notes: [] };
  const fit = FIT.exec(r);
  if (fit) return { main: { kind: 'math', text: `y = ${fit[1] ?? ''}` }, notes: [valueRuns(t.fitNote(fit[2] ?? ''))] };
  if (opts.format === 'exact' && result.exact) {
    return { main: { kind: 'math', text: result.exact }, notes: [valueRuns(r, '≈ ')] };
  }
  return writeValue(r, { ...base, literal: literalKind(opts.text) });
}

/** What a row shows for its line's result. */
export function present(result: LineResultJson | null | undefined, opts: PresentOptions): Presentation {
  const t = messages(mainTexts, opts.lang);
  const out: Presentation = {
    hidden: resultHidden(result, opts.text, opts.format, opts.core),
    main: null,
    notes: [],
    buttons: [],
    error: null,
    steps: opts.stepsDisplay === true && showsSteps(result, opts.symbolicOp),
    hint: opts.knownNames ? hintFor(opts.text, result, opts.lang, opts.knownNames, opts.lineKind) : null,
  };
  if (out.steps) out.stepsLabels = { show: stepsLabel(false, opts.lang), hide: stepsLabel(true, opts.lang) };
  if (!result) return out;
  const issue = opts.graphIssue ? [{ text: t.notGraphed(engineMessage(opts.graphIssue, opts.lang)) }] : null;
  switch (result.status) {
    case 'empty':
      break;
    case 'value': {
      const written = valuePresentation(result, opts, t);
      out.main = written.main;
      out.notes = written.notes;
      break;
    }
    case 'symbolic': {
      const text = result.text ?? '';
      out.main = { kind: 'math', text: result.constant ? `${text} + C` : text };
      if (result.op === 'factor') out.buttons.push({ kind: 'toggle', to: 'expand', label: t.toExpand });
      if (result.op === 'expand') out.buttons.push({ kind: 'toggle', to: 'factor', label: t.toFactor });
      break;
    }
    case 'solved': {
      if (result.special === 'none') out.main = plain(t.noSolution);
      else if (result.special === 'all') out.main = plain(t.allNumbers);
      else out.main = { kind: 'math', text: result.text ?? '' };
      if (result.periodic) out.notes.push([{ text: t.periodicNote }]);
      if (result.numeric) out.notes.push([{ text: t.numericNote }]);
      break;
    }
    case 'pending':
      out.main = { kind: 'placeholder' };
      if (opts.pendingNote) out.notes.push([{ text: opts.pendingNote }]);
      break;
    case 'function': {
      const params = result.params ?? [];
      const of = t.functionOf(params.join(', '));
      if (result.formula !== undefined) {
        out.main = { kind: 'math', text: `${result.name ?? ''}(${params.join(', ')}) = ${result.formula}` };
        out.notes.push([{ text: of }]);
      } else {
        out.main = plain(params.length === 1 && params[0] === 'z' ? t.complexFunction : of);
      }
      if (issue) out.notes.push(issue);
      break;
    }
    case 'relation':
      out.main = plain(result.holds ? t.yes : t.no);
      break;
    case 'curve': {
      const range = opts.curveRange ?? '';
      const text =
        result.curve === 'field'
          ? t.fieldCurve
          : result.curve === 'surface'
            ? t.surfaceCurve
            : result.curve === 'polar'
              ? t.polarCurve(range)
              : t.parametricCurve(range);
      out.main = issue ? { kind: 'plain', runs: issue } : { kind: 'plain', runs: eNotationRuns(text) };
      break;
    }
    case 'equation':
      if (result.graphable) {
        out.main = issue ? { kind: 'plain', runs: issue } : plain(opts.lineHidden ? t.hiddenLine : t.graphed);
      } else {
        const names = result.undefinedNames?.length
          ? result.undefinedNames
          : (result.unknowns ?? []).filter((n) => n !== 'x' && n !== 'y');
        out.main = plain(t.defineToGraph(names.join(', ')));
        out.buttons = defineButtons(names, t);
      }
      break;
    case 'error':
      out.error = engineMessage(result.message ?? '', opts.lang);
      out.main = plain(out.error);
      out.buttons = defineButtons(result.undefinedNames, t);
      break;
  }
  return out;
}

// ---------------------------------------------------------------- reuse

/**
 * Presentations of the lines, kept between drawings: a line whose result and options did not
 * change gets the very same object back, so its row can tell at a glance that nothing changed.
 */
export class PresentationCache {
  private kept = new Map<string, { key: string; presentation: Presentation }>();
  private core: CoreText | null = null;
  private knownNames: readonly string[] | undefined;

  /** The presentation of line `id`; lines not asked for since the last `prune` are forgotten then. */
  present(id: string, result: LineResultJson | null | undefined, opts: PresentOptions): Presentation {
    if (opts.core !== this.core || opts.knownNames !== this.knownNames) {
      this.kept.clear();
      this.core = opts.core;
      this.knownNames = opts.knownNames;
    }
    const key = JSON.stringify([
      result ?? null,
      opts.text,
      opts.format,
      opts.lang,
      opts.pendingNote ?? null,
      opts.graphIssue ?? null,
      opts.curveRange ?? null,
      opts.lineHidden === true,
      opts.symbolicOp ?? null,
      opts.stepsDisplay === true,
      opts.lineKind ?? null,
    ]);
    const old = this.kept.get(id);
    if (old?.key === key) return old.presentation;
    const presentation = present(result, opts);
    this.kept.set(id, { key, presentation });
    return presentation;
  }

  /** Forgets every line but `ids`. */
  prune(ids: ReadonlySet<string>): void {
    for (const id of [...this.kept.keys()]) if (!ids.has(id)) this.kept.delete(id);
  }
}

// ---------------------------------------------------------------- pending notes

/** The note of each pending line: all "Calculating…" once the engine is ready, else only the first says it is loading. */
export function pendingNotes(
  results: ReadonlyArray<{ id: string; status: string }>,
  engine: EngineState,
  lang: Lang,
): Map<string, string | null> {
  const t = messages(mainTexts, lang);
  const notes = new Map<string, string | null>();
  let first = true;
  for (const r of results) {
    if (r.status !== 'pending') continue;
    notes.set(r.id, engine === 'ready' ? t.pending : first ? t.loadingEngine : null);
    first = false;
  }
  return notes;
}

// ---------------------------------------------------------------- curve range

const PI_DENOMINATORS = [1, 2, 3, 4, 6];

// Far out, every double is within 1e-9 of some multiple of π only by rounding; such bounds stay decimal.
const PI_MULTIPLE_LIMIT = 1e6;

/** A bound as a multiple of π over 1, 2, 3, 4 or 6, or null. */
export function piMultiple(x: number): string | null {
  if (!Number.isFinite(x) || Math.abs(x) > PI_MULTIPLE_LIMIT) return null;
  for (const d of PI_DENOMINATORS) {
    const k = Math.round((x * d) / Math.PI);
    if (Math.abs(x - (k * Math.PI) / d) > 1e-9) continue;
    if (k === 0) return '0';
    const sign = k < 0 ? '\u2212' : '';
    const n = Math.abs(k);
    return `${sign}${n === 1 ? '' : n}π${d === 1 ? '' : `/${d}`}`;
  }
  return null;
}

/** The fields read from a graphable as the Worksheet describes it. */
export interface CurveGraphable {
  kind: string;
  tmin?: unknown;
  tmax?: unknown;
}

/** "0 ≤ t ≤ 2π" for a parametric curve, with θ for a polar one; null for other graphables. */
export function curveRangeText(
  graphable: CurveGraphable | null | undefined,
  angle: AngleUnit,
  core: CoreText,
): string | null {
  if (!graphable || (graphable.kind !== 'parametric' && graphable.kind !== 'polar')) return null;
  if (typeof graphable.tmin !== 'number' || typeof graphable.tmax !== 'number') return null;
  const bound = (x: number) =>
    (angle === 'rad' ? piMultiple(x) : null) ?? core.numberText(x, 6).replace(/-/g, '\u2212');
  const v = graphable.kind === 'polar' ? 'θ' : 't';
  return `${bound(graphable.tmin)} ≤ ${v} ≤ ${bound(graphable.tmax)}`;
}

// ---------------------------------------------------------------- steps control

const STEP_OPS = new Set(['diff', 'integrate', 'solve']);

/** Whether the row offers "Show steps"; `op` is the line's symbolic call operation, if any. */
export function showsSteps(result: LineResultJson | null | undefined, op: string | null | undefined): boolean {
  if (!result || !op || !STEP_OPS.has(op)) return false;
  return result.status !== 'error' && result.status !== 'pending' && result.status !== 'empty';
}

/** The text of the steps control: "Show steps" while closed, "Hide steps" while open. */
export function stepsLabel(open: boolean, lang: Lang): string {
  const t = messages(learningTexts, lang);
  return open ? t.hideSteps : t.showSteps;
}

// The compact formula text lives with its own tables; rows and guides share it.
