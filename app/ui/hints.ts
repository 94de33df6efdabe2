// Did-you-mean hints under a line whose names are unknown or whose text failed.
import { builtinFunctionNamesOf } from '../../engine/text';
import { messages, type Lang } from './messages';
import { hintTexts } from './tables/hints';

export interface Hint {
  text: string;
  /** The corrected line, when the hint can put it in place. */
  fixed?: string;
}

export type LineKind = 'math' | 'table' | 'note' | 'folder';

interface HintableResult {
  status: string;
  message?: string;
  undefinedNames?: readonly string[];
  unknowns?: readonly string[];
}

const EXTRA_NAMES = ['sqrt', 'cbrt', 'log', 'ln', 'exp', 'abs'];

/** Names a misspelling may be meant as: the built-in function names (in their table order) and the usual aliases. */
export function knownNameList(builtinFunctions: readonly string[]): string[] {
  const seen = new Set<string>();
  const out: string[] = [];
  for (const name of [...builtinFunctions, ...EXTRA_NAMES]) {
    if ([...name].length > 1 && !seen.has(name)) {
      seen.add(name);
      out.push(name);
    }
  }
  return out;
}

/**
 * The built-in function names the core lists; an empty list when the core does not
 * offer them, so that hints are then simply not made.
 */
export function builtinNamesOf(module: unknown): string[] {
  return builtinFunctionNamesOf(module);
}

const SINGLE_LETTER = /^(?:[A-Za-z]|[α-ω])$/u;
const NUMBER = /^\d+(?:\.\d+)?$/;

export function editDistance(a: string, b: string): number {
  const x = [...a];
  const y = [...b];
  let prev: number[] = Array.from({ length: y.length + 1 }, (_, j) => j);
  for (let i = 1; i <= x.length; i++) {
    const cur: number[] = [i];
    for (let j = 1; j <= y.length; j++) {
      const substitute = (prev[j - 1] ?? 0) + (x[i - 1] === y[j - 1] ? 0 : 1);
      cur[j] = Math.min((prev[j] ?? 0) + 1, (cur[j - 1] ?? 0) + 1, substitute);
    }
    prev = cur;
  }
  return prev[y.length] ?? 0;
}

/** The text that the unknown name should have been, or nothing. */
export function fixFor(name: string, known: readonly string[]): string | undefined {
  // A function name glued to its argument: sinx, ln2.
  let best = '';
  for (const k of known) {
    if (k.length < name.length && name.startsWith(k) && k.length > best.length) best = k;
  }
  if (best) {
    const rest = name.slice(best.length);
    if (SINGLE_LETTER.test(rest) || NUMBER.test(rest)) return `${best}(${rest})`;
  }
  const lower = name.toLowerCase();
  if (known.includes(lower)) return lower;
  const length = [...name].length;
  if (length < 3) return undefined;
  const lowerLength = [...lower].length;
  let nearest: string | undefined;
  let nearestDistance = Infinity;
  for (const k of known) {
    const kLength = [...k].length;
    const allowed = Math.max(length, kLength) >= 5 ? 2 : 1;
    // The distance is at least the difference in length: long unknown names cost nothing.
    if (Math.abs(lowerLength - kLength) > allowed) continue;
    const d = editDistance(lower, k);
    if (d <= allowed && d < nearestDistance) {
      nearest = k;
      nearestDistance = d;
    }
  }
  return nearest;
}

function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

/** The text with the first occurrence of the name that stands on its own replaced, or nothing when there is none. */
export function replaceStandalone(text: string, name: string, replacement: string): string | undefined {
  const pattern = new RegExp(`(?<![\\p{L}\\p{N}_])${escapeRegExp(name)}(?![\\p{L}\\p{N}_])`, 'u');
  const match = pattern.exec(text);
  if (!match) return undefined;
  return text.slice(0, match.index) + replacement + text.slice(match.index + name.length);
}

/** The hint under a line, or null. `known` comes from knownNameList. */
export function hintFor(
  text: string,
  result: HintableResult | null | undefined,
  lang: Lang,
  known: readonly string[],
  kind: LineKind = 'math',
): Hint | null {
  if (kind !== 'math' || !result || text.trim() === '') return null;
  if (result.status !== 'error' && result.status !== 'equation') return null;
  const t = messages(hintTexts, lang);
  for (const name of result.undefinedNames ?? []) {
    const fix = fixFor(name, known);
    if (!fix) continue;
    const fixed = replaceStandalone(text, name, fix);
    if (fixed !== undefined) return { text: t.didYouMean(fixed), fixed };
  }
  if (result.status === 'error') {
    const message = result.message ?? '';
    if (message.toLowerCase().includes('ends too early')) return { text: t.endsEarly };
    if (message.includes('"%"')) return { text: t.percent };
  }
  return null;
}
