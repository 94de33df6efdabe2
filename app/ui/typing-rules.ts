// When a typed character belongs after a box of the math field rather than inside it. A person
// typing "x^2 + 1" or "1/3 + 1/6" on one line means the exponent and the denominator to end
// before the "+"; the field itself would keep the caret in the box until an arrow key moves it.
// These rules decide from the box's own calculator text and the key; the field applies them.

/** The boxes that the caret leaves by itself: an exponent, a denominator, a root's radicand. */
export type BoxKind = 'superscript' | 'denominator' | 'root';

export interface BoxContext {
  kind: BoxKind;
  /** The calculator text of the box's content so far. */
  content: string;
  /** Whether the caret is at the end of the box (keys typed in the middle always stay). */
  atEnd: boolean;
}

const RELATIONS = new Set(['=', '<', '>', '≤', '≥', '≠']);
const SIGNS = new Set(['+', '-', '−']);
const CLOSERS: Readonly<Record<string, string>> = { ')': '(', ']': '[', '}': '{' };
const OPENERS = new Set(['(', '[', '{']);

/** Digits (with a decimal point) or a single letter: a box that cannot continue into a bracket or a product. */
export function isSimpleContent(content: string): boolean {
  const text = content.replace(/\s+/g, '');
  return /^(\d+\.?\d*|\.\d+)$/.test(text) || /^\p{L}$/u.test(text);
}

/** How many brackets of each kind the text leaves open (absolute bars count when odd). */
function openBrackets(text: string): { brackets: number; bars: boolean } {
  let depth = 0;
  let bars = 0;
  for (const ch of text) {
    if (OPENERS.has(ch)) depth++;
    else if (ch in CLOSERS) depth = Math.max(0, depth - 1);
    else if (ch === '|') bars++;
  }
  return { brackets: depth, bars: bars % 2 === 1 };
}

/** No bracket of the content is still open: a closing bracket typed now closes one outside it. */
export function bracketsClosed(content: string): boolean {
  return openBrackets(content).brackets === 0;
}

/** The content ends where an operand ends, so a following sign is binary, not the start of a term. */
function endsWithOperand(text: string): boolean {
  return /[\p{L}\p{N}.')\]}|!°′]$/u.test(text);
}

/**
 * Whether the caret leaves the box before `key` is typed. A box that is empty, or whose content
 * still waits for an operand ("e^-" before "x"), keeps every key: a leading minus stays inside.
 */
export function leavesBox(box: BoxContext, key: string): boolean {
  if (!box.atEnd) return false;
  const text = box.content.replace(/\s+/g, '');
  if (text === '') return false;
  const open = openBrackets(text);
  if (key in CLOSERS) return open.brackets === 0;
  if (key === '|') return open.brackets === 0 && !open.bars;
  if (open.brackets > 0 || open.bars) return false;
  if (!endsWithOperand(text)) return false;
  if (SIGNS.has(key) || RELATIONS.has(key) || key === ',') return true;
  // "sin^2(x)", "x^2/2", "2/3*6", "1/2 x": after a box of digits or of one letter, a product, a
  // quotient or a space starts the next factor, and after such an exponent a bracket does too.
  if (!isSimpleContent(text)) return false;
  if (key === ' ' || key === '*' || key === '/' || key === '·') return true;
  return box.kind === 'superscript' && key === '(';
}

export interface Derivative {
  variable: string;
  /** 1 for d/dx, n for d^n/dx^n. */
  order: number;
}

/**
 * The derivative typed as a fraction: "d/dx" (numerator d, denominator d and one letter, Greek
 * included) or "d^2/dx^2" (the same power on both). Null when the fraction is anything else.
 */
export function typedDerivative(numerator: string, denominator: string): Derivative | null {
  const top = /^d(?:\^\(?(\d)\)?)?$/u.exec(numerator.replace(/\s+/g, ''));
  const bottom = /^d(\p{L})(?:\^\(?(\d)\)?)?$/u.exec(denominator.replace(/\s+/g, ''));
  if (!top || !bottom || (top[1] ?? '1') !== (bottom[2] ?? '1')) return null;
  const order = Number(top[1] ?? '1');
  return order >= 1 ? { variable: bottom[1]!, order } : null;
}

/** Keys that turn a finished "d/dx" into the derivative template (the key itself is then dropped). */
export const DERIVATIVE_KEYS: ReadonlySet<string> = new Set([' ', '(']);
