// A calculator text as a compact one-line formula with Unicode symbols, for places
// that cannot typeset: the graph's length guides and the printed study sheet.
// integrate(x^2, x, 0, 1) reads ∫₀¹x² dx.

const SUPERSCRIPT: Readonly<Record<string, string>> = {
  '0': '⁰',
  '1': '¹',
  '2': '²',
  '3': '³',
  '4': '⁴',
  '5': '⁵',
  '6': '⁶',
  '7': '⁷',
  '8': '⁸',
  '9': '⁹',
  '-': '⁻',
  '+': '⁺',
  n: 'ⁿ',
  a: 'ᵃ',
  b: 'ᵇ',
  x: 'ˣ',
};
const SUBSCRIPT: Readonly<Record<string, string>> = {
  '0': '₀',
  '1': '₁',
  '2': '₂',
  '3': '₃',
  '4': '₄',
  '5': '₅',
  '6': '₆',
  '7': '₇',
  '8': '₈',
  '9': '₉',
  '-': '₋',
  '+': '₊',
  a: 'ₐ',
  x: 'ₓ',
};

/** Every character of `text` in its raised form, or null when one has none. */
export function superscriptText(text: string): string | null {
  return mapAll(text, SUPERSCRIPT);
}

/** Every character of `text` in its lowered form, or null when one has none. */
export function subscriptText(text: string): string | null {
  return mapAll(text, SUBSCRIPT);
}

function mapAll(text: string, table: Readonly<Record<string, string>>): string | null {
  if (text === '') return null;
  let out = '';
  for (const c of text) {
    if (!Object.hasOwn(table, c)) return null;
    out += table[c];
  }
  return out;
}

/** The arguments of the bracket at `open`, split at its own level, and the index of its closing bracket. */
export function bracketArgs(text: string, open: number): { args: string[]; close: number } | null {
  let depth = 0;
  let start = open + 1;
  const args: string[] = [];
  for (let i = open; i < text.length; i++) {
    const c = text[i];
    if (c === '(' || c === '[' || c === '{') depth++;
    else if (c === ')' || c === ']' || c === '}') {
      depth--;
      if (depth === 0) {
        args.push(text.slice(start, i).trim());
        return { args, close: i };
      }
      // A closing bracket of another pair than the one that opened: the call is not closed.
      if (depth < 0) return null;
    } else if (c === ',' && depth === 1) {
      args.push(text.slice(start, i).trim());
      start = i + 1;
    }
  }
  return null;
}

/** Rewrites each `head…(…)` call in turn, stopping at the first one that is unclosed or has too few arguments. */
function rewriteCalls(text: string, head: string, minArgs: number, rewrite: (args: string[]) => string): string {
  let out = text;
  let from = 0;
  for (;;) {
    const at = out.indexOf(head, from);
    if (at < 0) return out;
    const parsed = bracketArgs(out, at + head.length - 1);
    if (!parsed || parsed.args.length < minArgs) return out;
    const replacement = rewrite(parsed.args);
    out = out.slice(0, at) + replacement + out.slice(parsed.close + 1);
    // Nested calls sit inside the replacement and are met again; each pass removes one head.
    from = at;
  }
}

const SQRT_BARE = /^[\p{L}\d.π√]+$/u;

export function prettyFormula(text: string): string {
  let s = String(text).trim();
  s = rewriteCalls(s, 'integrate(', 2, ([f = '', x = '', a, b]) => {
    let bounds = '';
    if (a !== undefined && b !== undefined) {
      bounds = (subscriptText(a) ?? `_${a}`) + (superscriptText(b) ?? `^${b}`);
    }
    return `∫${bounds}${f} d${x}`;
  });
  const limit = ([f = '', x = '', a = '']: string[]) => `lim ${x}→${a} ${f}`;
  s = rewriteCalls(s, 'limit(', 3, limit);
  s = rewriteCalls(s, 'lim(', 3, limit);
  s = rewriteCalls(s, 'sqrt(', 1, (args) => {
    const arg = args.join(', ');
    return SQRT_BARE.test(arg) ? `√${arg}` : `√(${arg})`;
  });
  s = s.replace(/\^\(([0-9n+-]+)\)/g, (m, k: string) => superscriptText(k) ?? m);
  s = s.replace(/\^(\d+|n)/g, (m, k: string) => superscriptText(k) ?? m);
  s = s
    .replace(/(?<![A-Za-z])pi(?![A-Za-z])/g, 'π')
    .replace(/(?<![A-Za-z])theta(?![A-Za-z])/g, 'θ')
    .replace(/(?<![A-Za-z])(?:infinity|inf|oo)(?![A-Za-z])/g, '∞');
  // Repeated so that ((a)) loses both pairs.
  for (;;) {
    const next = s.replace(/(?<![\p{L}0-9])\(([\p{L}0-9]+[⁰¹²³⁴⁵⁶⁷⁸⁹ⁿ]*)\)/gu, '$1');
    if (next === s) break;
    s = next;
  }
  return s.replace(/\*/g, '');
}
