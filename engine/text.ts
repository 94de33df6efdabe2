// Typed access to the core's number and text forms. Everything crosses the module
// boundary as plain strings; "" from the core means "no such form".
import type { CoreText } from './results';

export type NumberFormatName = 'exact' | 'decimal';

interface TextModule {
  exactForm(x: number): string;
  fractionText(x: number): string;
  fractionsInText(text: string): string;
  numberText(x: number, digits: number): string;
  textToLatex(text: string, display: boolean): string;
  latexToText(latex: string): string;
  formatCoordinate(x: number, format: string): string;
  parseNumberFormat(stored: string): string;
  latexTables(): string;
  /** JSON array of the built-in function names, table by table. */
  builtinFunctionNames?(): string;
}

const NEEDED: readonly (keyof TextModule)[] = [
  'exactForm',
  'fractionText',
  'fractionsInText',
  'numberText',
  'textToLatex',
  'latexToText',
  'formatCoordinate',
  'parseNumberFormat',
  'latexTables',
];

/** The LaTeX vocabulary of the core: what the math field's shortcuts are built from. */
export interface LatexVocabulary {
  /** Command name (without the backslash) → character, in the core's table order. */
  symbols: readonly (readonly [string, string])[];
  /** Letter → blackboard character (R → ℝ). */
  blackboard: readonly (readonly [string, string])[];
  /** Greek command name → character. */
  greek: readonly (readonly [string, string])[];
  accents: readonly string[];
  /** Names written \operatorname{…}, which the field treats as functions. */
  operatorNames: readonly string[];
}

const pairsOf = (value: unknown): [string, string][] =>
  typeof value === 'object' && value !== null && !Array.isArray(value)
    ? Object.entries(value).filter((e): e is [string, string] => typeof e[1] === 'string' && e[0] !== '')
    : [];
const namesOf = (value: unknown): string[] =>
  Array.isArray(value) ? value.filter((n): n is string => typeof n === 'string' && n !== '') : [];

/** Reads the core's vocabulary JSON; anything malformed reads as empty tables. */
export function parseVocabulary(json: string): LatexVocabulary {
  let raw: Record<string, unknown> = {};
  try {
    const parsed = JSON.parse(json) as unknown;
    if (typeof parsed === 'object' && parsed !== null && !Array.isArray(parsed))
      raw = parsed as Record<string, unknown>;
  } catch {
    // An unreadable table leaves the field without shortcuts, never broken.
  }
  return {
    symbols: pairsOf(raw.symbols),
    blackboard: pairsOf(raw.blackboard),
    greek: pairsOf(raw.greek),
    accents: namesOf(raw.accents),
    operatorNames: namesOf(raw.operatorNames),
  };
}

// Bounds for the name list read from the core: far above the real tables, low
// enough that a damaged list cannot slow every hint down.
const MAX_BUILTIN_NAMES = 2000;
const MAX_NAME_LENGTH = 64;
const NAME = /^[A-Za-z][A-Za-z0-9_]*$/;

/** Reads a JSON array of function names; anything malformed reads as no names. */
export function parseFunctionNames(json: string): string[] {
  let parsed: unknown;
  try {
    parsed = JSON.parse(json) as unknown;
  } catch {
    return [];
  }
  if (!Array.isArray(parsed)) return [];
  const seen = new Set<string>();
  for (const name of parsed) {
    if (seen.size >= MAX_BUILTIN_NAMES) break;
    if (typeof name === 'string' && name.length <= MAX_NAME_LENGTH && NAME.test(name)) seen.add(name);
  }
  return [...seen];
}

/**
 * The names of the core's built-in function tables (scalar, matrix and integer, shape,
 * statistics), in table order; an empty list when the module does not offer them or
 * the call fails.
 */
export function builtinFunctionNamesOf(module: unknown): string[] {
  const m = module as Partial<Record<keyof TextModule, unknown>> | null | undefined;
  const read = m?.builtinFunctionNames;
  if (typeof read !== 'function') return [];
  try {
    return parseFunctionNames(String((read as () => unknown).call(m)));
  } catch {
    return [];
  }
}

export interface EngineText extends CoreText {
  exactForm(x: number): string | null;
  /** "3/4" for 0.75; null when x is no simple fraction. */
  fractionText(x: number): string | null;
  numberText(x: number, digits?: number): string;
  textToLatex(text: string, display?: boolean): string;
  latexToText(latex: string): string;
  formatCoordinate(x: number, format: NumberFormatName): string;
  /** A stored number format text (anything, even missing) read as one of the two formats. */
  parseNumberFormat(stored: string | undefined): NumberFormatName;
  /** The symbol, blackboard, Greek, accent and operator-name tables (read once). */
  vocabulary(): LatexVocabulary;
  /** The built-in function names (read once); see builtinFunctionNamesOf. */
  builtinFunctionNames(): readonly string[];
}

/** Checks that the module carries the text bindings and wraps them. */
export function engineText(module: unknown): EngineText {
  const m = module as Partial<Record<keyof TextModule, unknown>> | null | undefined;
  const missing = NEEDED.filter((name) => typeof m?.[name] !== 'function');
  if (missing.length > 0) throw new Error(`The math engine was built without ${missing.join(', ')}.`);
  const raw = module as TextModule;
  let vocabulary: LatexVocabulary | null = null;
  let functionNames: readonly string[] | null = null;
  return {
    exactForm: (x) => raw.exactForm(x) || null,
    fractionText: (x) => raw.fractionText(x) || null,
    fractionsInText: (text) => raw.fractionsInText(text),
    numberText: (x, digits = 12) => raw.numberText(x, digits),
    textToLatex: (text, display = false) => raw.textToLatex(text, display),
    latexToText: (latex) => raw.latexToText(latex),
    formatCoordinate: (x, format) => raw.formatCoordinate(x, format),
    parseNumberFormat: (stored) => (raw.parseNumberFormat(stored ?? '') === 'decimal' ? 'decimal' : 'exact'),
    vocabulary: () => (vocabulary ??= parseVocabulary(raw.latexTables())),
    builtinFunctionNames: () => (functionNames ??= builtinFunctionNamesOf(module)),
  };
}
