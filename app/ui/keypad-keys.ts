// The on-screen keypad's keys, by tab, and what each does to the editing target.
// A key types characters, inserts a template whose empty boxes are #?, or edits.
import type { EditTarget } from './active-field';
import type { MainTexts } from './tables/main';

export const KEYPAD_TABS = ['num', 'abc', 'func', 'calc', 'sym'] as const;
export type KeypadTab = (typeof KEYPAD_TABS)[number];

export const KEYPAD_TAB_KEY = 'calculator.keypad-tab.v1';

/** The tabs' own labels (math notation, the same in every language). */
export const TAB_LABELS: Readonly<Record<KeypadTab, string>> = {
  num: '123',
  abc: 'abc',
  func: 'f(x)',
  calc: '∫ d/dx',
  sym: '≤ π',
};

/** A stored tab name, or the numbers tab for anything else. */
export function readKeypadTab(stored: unknown): KeypadTab {
  return typeof stored === 'string' && (KEYPAD_TABS as readonly string[]).includes(stored)
    ? (stored as KeypadTab)
    : 'num';
}

export type KeyAction =
  | { kind: 'type'; text: string }
  | { kind: 'template'; latex: string }
  | { kind: 'edit'; edit: 'left' | 'right' | 'backspace' | 'enter' | 'addRow' };

export interface KeypadKey {
  label: string;
  /** The accessible name where the label alone does not say it. */
  name?: (t: MainTexts) => string;
  action: KeyAction;
}

const type = (text: string, label = text, name?: KeypadKey['name']): KeypadKey => ({
  label,
  name,
  action: { kind: 'type', text },
});
const template = (label: string, latex: string, name?: KeypadKey['name']): KeypadKey => ({
  label,
  name,
  action: { kind: 'template', latex },
});
/** A function name with empty brackets. */
const fn = (name: string, label = name): KeypadKey => template(label, `\\operatorname{${name}}\\left(#?\\right)`);

const sqrt = template('√', '\\sqrt{#?}');
const power = type('^', 'xⁿ', (t) => t.power);
const times = template('×', '\\cdot');
const divide = type('/', '÷');
const pi = template('π', '\\pi');
const infinity = template('∞', '\\infty');
const abs = template('|x|', '\\left|#?\\right|');
const cases = template('{ ⋯', '\\begin{cases}#?&#?\\\\#?&#?\\end{cases}', (t) => t.keyPiecewise);
const addRow: KeypadKey = { label: '+ ⋯', name: (t) => t.keyAddRow, action: { kind: 'edit', edit: 'addRow' } };
const prime = (label: string) => type("'", label, (t) => t.keyPrime);
const matrix = (n: 2 | 3): KeypadKey => {
  const row = Array.from({ length: n }, () => '#?').join('&');
  const rows = Array.from({ length: n }, () => row).join('\\\\');
  return template(`[${n}×${n}]`, `\\begin{pmatrix}${rows}\\end{pmatrix}`, (t) => t.keyMatrix(n));
};
const le = template('≤', '\\le');
const ge = template('≥', '\\ge');

export const KEYPAD_KEYS: Readonly<Record<KeypadTab, readonly KeypadKey[]>> = {
  num: [
    fn('sin'),
    fn('cos'),
    fn('tan'),
    fn('ln'),
    fn('log'),
    sqrt,
    type('('),
    type(')'),
    type('['),
    type(']'),
    type(','),
    power,
    type('7'),
    type('8'),
    type('9'),
    divide,
    pi,
    type('i'),
    type('4'),
    type('5'),
    type('6'),
    times,
    type('e'),
    type('!'),
    type('1'),
    type('2'),
    type('3'),
    type('-', '−'),
    type('let ', 'let'),
    type('='),
    type('0'),
    type('.'),
    type('x'),
    type('+'),
    type('<'),
    type('>'),
  ],
  abc: [
    ...['x', 'y', 'z', 't', 'a', 'b', 'c', 'd', 'k', 'm', 'n', 'r', 'f', 'g', 'h', 'p', 'q', 's'].map((letter) =>
      type(letter),
    ),
    template('α', '\\alpha'),
    template('β', '\\beta'),
    template('θ', '\\theta'),
    template('λ', '\\lambda'),
    template('μ', '\\mu'),
    template('σ', '\\sigma'),
    template('φ', '\\varphi'),
    template('ω', '\\omega'),
    template('Δ', '\\Delta'),
    template('ε', '\\varepsilon'),
    prime('x′'),
    type('_', 'x₁', (t) => t.keySubscript),
  ],
  func: [
    fn('sin'),
    fn('cos'),
    fn('tan'),
    fn('sec'),
    fn('csc'),
    fn('cot'),
    fn('arcsin', 'sin⁻¹'),
    fn('arccos', 'cos⁻¹'),
    fn('arctan', 'tan⁻¹'),
    fn('sinh'),
    fn('cosh'),
    fn('tanh'),
    fn('ln'),
    fn('log'),
    template('logₐ', '\\operatorname{log}_{#?}\\left(#?\\right)'),
    fn('exp'),
    sqrt,
    template('ⁿ√', '\\sqrt[#?]{#?}'),
    abs,
    fn('floor'),
    fn('ceil'),
    fn('round'),
    fn('abs'),
    type('!', 'n!'),
    template('nCr', '\\binom{#?}{#?}'),
    fn('nPr'),
    fn('gcd'),
    fn('lcm'),
    fn('min'),
    fn('max'),
  ],
  calc: [
    template('∫ₐᵇ', '\\int_{#?}^{#?}#?\\,\\mathrm{d}x', (t) => t.keyDefinite),
    template('∫', '\\int #?\\,\\mathrm{d}x', (t) => t.keyIntegral),
    template('d/dx', '\\frac{\\mathrm{d}}{\\mathrm{d}x}\\left(#?\\right)', (t) => t.keyDerivative),
    template('d²/dx²', '\\frac{\\mathrm{d}^{2}}{\\mathrm{d}x^{2}}\\left(#?\\right)', (t) => t.keySecond),
    template('lim', '\\lim_{x\\to#?}\\left(#?\\right)', (t) => t.keyLimit),
    template('Σ', '\\sum_{n=#?}^{#?}\\left(#?\\right)', (t) => t.keySum),
    prime('f′(x)'),
    matrix(2),
    matrix(3),
    cases,
    addRow,
    type('<'),
    type('>'),
    le,
    ge,
    fn('det'),
    fn('inv'),
    fn('transpose', 'Aᵀ'),
    fn('solve'),
    fn('factor'),
    fn('expand'),
    fn('simplify'),
    fn('taylor'),
    infinity,
  ],
  sym: [
    type('<'),
    type('>'),
    le,
    ge,
    type('='),
    template('°', '^{\\circ}'),
    pi,
    type('e'),
    type('i'),
    infinity,
    template('θ', '\\theta'),
    template('τ', '\\tau'),
    type('('),
    type(')'),
    type('['),
    type(']'),
    template('{ }', '\\left\\lbrace #?\\right\\rbrace', (t) => t.keyRestrict),
    type(','),
    cases,
    addRow,
    type(':'),
    type(';'),
    template('and', '\\operatorname{and}\\:'),
    template('if', '\\operatorname{if}\\:'),
    template('(x, y)', '\\left(#?,#?\\right)', (t) => t.keyPoint),
    abs,
    times,
    divide,
    power,
    type('%'),
  ],
};

/** The editing row under the keys. */
export const EDIT_KEYS: readonly KeypadKey[] = [
  { label: '←', name: (t) => t.moveLeft, action: { kind: 'edit', edit: 'left' } },
  { label: '→', name: (t) => t.moveRight, action: { kind: 'edit', edit: 'right' } },
  { label: '⌫', name: (t) => t.backspace, action: { kind: 'edit', edit: 'backspace' } },
  { label: '', name: (t) => t.enter, action: { kind: 'edit', edit: 'enter' } },
];

/** What a key does to the target that last had the focus. */
export function pressKey(target: EditTarget, action: KeyAction): void {
  switch (action.kind) {
    case 'type':
      target.type(action.text);
      return;
    case 'template':
      target.insertTemplate(action.latex);
      return;
    case 'edit':
      switch (action.edit) {
        case 'left':
          target.move(-1);
          return;
        case 'right':
          target.move(1);
          return;
        case 'backspace':
          target.deleteBackward();
          return;
        case 'enter':
          target.enter();
          return;
        case 'addRow':
          target.addCasesRow();
          return;
      }
  }
}
