// Typed access to the core's number and text forms. Everything crosses the module
// boundary as plain strings; "" from the core means "no such form".
import type { CoreText } from '../app/present';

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
    if (typeof parsed === 'object' && parsed !== null && !Array.isArray(parsed)) raw = parsed as Record<string, unknown>;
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
}

/** Checks that the module carries the text bindings and wraps them. */
export function engineText(module: unknown): EngineText {
  const m = module as Partial<Record<keyof TextModule, unknown>> | null | undefined;
  const missing = NEEDED.filter((name) => typeof m?.[name] !== 'function');
  if (missing.length > 0) throw new Error(`The math engine was built without ${missing.join(', ')}.`);
  const raw = module as TextModule;
  let vocabulary: LatexVocabulary | null = null;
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
  };
}
