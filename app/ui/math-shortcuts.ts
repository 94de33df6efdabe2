// The math field's shortcut tables, built once from the core's LaTeX vocabulary, and the
// state of a word being typed. Shortcuts that can apply at once go to the field's own
// inline table; a word that may still grow into a longer name (or is too short to be
// typed by accident) waits until the word ends.
import type { LatexVocabulary } from '../../engine/text';

/** Words that always wait for the end of the word, however they could continue. */
export const SHORT_WORDS: ReadonlySet<string> = new Set([
  'in',
  'to',
  'ne',
  'le',
  'ge',
  'll',
  'gg',
  'ni',
  'pm',
  'mp',
  'Re',
  'Im',
  'wp',
  'ell',
  'top',
  'bot',
  'cap',
  'cup',
  'neg',
  'sim',
  'star',
  'circ',
  'angle',
  'square',
  'triangle',
  'degree',
  'wedge',
  'vee',
  'land',
  'lor',
  'iff',
  'gets',
  'times',
  'div',
  'dot',
  'bar',
  'hat',
  'vec',
  'tilde',
  'parallel',
  'subset',
  'because',
  'therefore',
  'exists',
  'implies',
  'prec',
  'succ',
  'bullet',
  'int',
  'lim',
  'sum',
  'prod',
  'if',
  'and',
  'or',
  'otherwise',
  'else',
]);

/** The wait after the last letter of a pending word before it is replaced. */
export const WORD_DELAY_MS = 900;

/** Empty boxes of a template are written #?; the caret goes to the first. */
const TEMPLATES: Readonly<Record<string, string>> = {
  int: '\\int_{#?}^{#?}#?\\,\\mathrm{d}x',
  sum: '\\sum_{n=#?}^{#?}#?',
  prod: '\\prod_{n=#?}^{#?}#?',
  lim: '\\lim_{x\\to#?}#?',
  frac: '\\frac{#?}{#?}',
  sqrt: '\\sqrt{#?}',
  cbrt: '\\sqrt[3]{#?}',
  nthroot: '\\sqrt[#?]{#?}',
  binom: '\\binom{#?}{#?}',
  cases: '\\begin{cases}#?&#?\\\\#?&#?\\end{cases}',
  piecewise: '\\begin{cases}#?&#?\\\\#?&#?\\end{cases}',
};

export const upright = (name: string) => `\\operatorname{${name}}`;

/** Character pairs (and `*`) that the field turns into their symbol at once. */
export const CHARACTER_SHORTCUTS: Readonly<Record<string, string>> = {
  '<=': '\\le',
  '>=': '\\ge',
  '!=': '\\ne',
  '->': '\\to',
  '=>': '\\Rightarrow',
  '*': '\\cdot',
};

export interface ShortcutTables {
  /** Applied by the field as soon as the characters are typed. */
  inline: Readonly<Record<string, string>>;
  /** Applied when the word ends (by another key or the timer). */
  words: Readonly<Record<string, string>>;
  /** The language's function names: before `(` a pending word becomes its upright name. */
  operators: ReadonlySet<string>;
}

/**
 * `functionNames` are the language's other function names (those the field shows as letters): a
 * shortcut that would fire while one of them is being typed ("im" inside "isprime", "ans" inside
 * "transpose") waits for the end of the word instead, so the name arrives whole.
 */
export function buildShortcuts(vocabulary: LatexVocabulary, functionNames: readonly string[] = []): ShortcutTables {
  const templates = new Map<string, string>(Object.entries(TEMPLATES));
  for (const accent of vocabulary.accents) templates.set(accent, `\\${accent}{#?}`);

  const symbols = new Map<string, string>();
  for (const [name] of vocabulary.greek) symbols.set(name, `\\${name}`);
  for (const [name] of vocabulary.symbols) symbols.set(name, `\\${name}`);
  for (const [letter] of vocabulary.blackboard) symbols.set(letter + letter, `\\mathbb{${letter}}`);
  const fixed: [string, string][] = [
    ['infty', '\\infty'],
    ['infinity', '\\infty'],
    ['neq', '\\ne'],
    ['ne', '\\ne'],
    ['leq', '\\le'],
    ['le', '\\le'],
    ['geq', '\\ge'],
    ['ge', '\\ge'],
    ['times', '\\times'],
    ['div', '\\div'],
    ['cdot', '\\cdot'],
    ['degree', '^{\\circ}'],
    ['if', `${upright('if')}\\:`],
    ['and', `${upright('and')}\\:`],
    ['or', `${upright('or')}\\:`],
    ['else', `${upright('else')}\\:`],
    ['otherwise', upright('otherwise')],
  ];
  for (const [name, latex] of fixed) symbols.set(name, latex);

  const operators = new Set(vocabulary.operatorNames);
  const all = new Set([...operators, ...templates.keys(), ...symbols.keys()]);
  const plainNames = functionNames.filter((name) => !all.has(name));
  const growsInto = (word: string) => {
    for (const name of all) if (name.length > word.length && name.startsWith(word)) return true;
    for (const name of plainNames) if (name.length > word.length && name.includes(word)) return true;
    return false;
  };

  const inline: Record<string, string> = { ...CHARACTER_SHORTCUTS };
  const words: Record<string, string> = {};
  for (const name of operators) {
    if (templates.has(name) || symbols.has(name)) continue;
    if (plainNames.some((longer) => longer.length > name.length && longer.includes(name))) words[name] = upright(name);
    else inline[name] = upright(name);
  }
  for (const table of [templates, symbols]) {
    for (const [name, latex] of table) {
      if (SHORT_WORDS.has(name) || growsInto(name)) words[name] = latex;
      else inline[name] = latex;
    }
  }
  return { inline, words, operators };
}

// ------------------------------------------------------------ a word being typed

export interface KeyPress {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
}

export type WordStep =
  /** A letter joined the word; `first` when it began the word, `pending` while the word is a shortcut name. */
  | { kind: 'letter'; first: boolean; pending: boolean }
  /** The pending word ends: replace its letters by `latex`; `consume` swallows the ending key. */
  | { kind: 'apply'; word: string; latex: string; consume: boolean }
  /** Nothing to do (a modifier, or the end of a word that is no shortcut, or a dropped one). */
  | { kind: 'none' };

const IGNORED = new Set([
  'Shift',
  'Alt',
  'Meta',
  'Control',
  'CapsLock',
  'AltGraph',
  'OS',
  'Dead',
  'Process',
  'Unidentified',
]);
const DROPPING = new Set([
  'Backspace',
  'Delete',
  'Escape',
  'ArrowLeft',
  'ArrowRight',
  'ArrowUp',
  'ArrowDown',
  'Home',
  'End',
  'PageUp',
  'PageDown',
]);

/** The current word of one field: letters collect; the next other key, or the timer, ends it. */
export class WordState {
  private word = '';

  constructor(private readonly tables: ShortcutTables) {}

  /** The word while it is a word-shortcut name, else null. */
  get pending(): string | null {
    return Object.hasOwn(this.tables.words, this.word) ? this.word : null;
  }

  get current(): string {
    return this.word;
  }

  key(press: KeyPress): WordStep {
    if (IGNORED.has(press.key)) return { kind: 'none' };
    if (/^[A-Za-z]$/.test(press.key) && !press.ctrlKey && !press.metaKey && !press.altKey) {
      const first = this.word === '';
      this.word += press.key;
      return { kind: 'letter', first, pending: this.pending !== null };
    }
    if (DROPPING.has(press.key)) {
      this.reset();
      return { kind: 'none' };
    }
    const word = this.pending;
    this.reset();
    if (word === null) return { kind: 'none' };
    const latex = press.key === '(' && this.tables.operators.has(word) ? upright(word) : this.tables.words[word]!;
    return { kind: 'apply', word, latex, consume: press.key === ' ' };
  }

  /** The timer ran out: a pending word applies. */
  timeout(): WordStep {
    const word = this.pending;
    this.reset();
    return word === null ? { kind: 'none' } : { kind: 'apply', word, latex: this.tables.words[word]!, consume: false };
  }

  reset(): void {
    this.word = '';
  }
}
