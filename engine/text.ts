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
];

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
}

/** Checks that the module carries the text bindings and wraps them. */
export function engineText(module: unknown): EngineText {
  const m = module as Partial<Record<keyof TextModule, unknown>> | null | undefined;
  const missing = NEEDED.filter((name) => typeof m?.[name] !== 'function');
  if (missing.length > 0) throw new Error(`The math engine was built without ${missing.join(', ')}.`);
  const raw = module as TextModule;
  return {
    exactForm: (x) => raw.exactForm(x) || null,
    fractionText: (x) => raw.fractionText(x) || null,
    fractionsInText: (text) => raw.fractionsInText(text),
    numberText: (x, digits = 12) => raw.numberText(x, digits),
    textToLatex: (text, display = false) => raw.textToLatex(text, display),
    latexToText: (latex) => raw.latexToText(latex),
    formatCoordinate: (x, format) => raw.formatCoordinate(x, format),
    parseNumberFormat: (stored) => (raw.parseNumberFormat(stored ?? '') === 'decimal' ? 'decimal' : 'exact'),
  };
}
