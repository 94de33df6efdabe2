// Every key of every keypad tab: its label, its accessible name and what it does. The tabs
// are compared as a whole, so a missing, extra or repurposed key fails here.
import { describe, expect, it } from 'vitest';
import {
  EDIT_KEYS,
  KEYPAD_KEYS,
  KEYPAD_TABS,
  TAB_LABELS,
  type KeyAction,
  type KeypadKey,
  type KeypadTab,
} from './keypad-keys';
import { mainTexts } from './tables/main';

const en = mainTexts.en;

/** One key as `label | name | action`; the name is left out where the label says it. */
function describeKey(k: KeypadKey): string {
  const name = k.name?.(en);
  const action = (a: KeyAction) =>
    a.kind === 'type' ? `type ${JSON.stringify(a.text)}` : a.kind === 'template' ? `tex ${a.latex}` : `edit ${a.edit}`;
  const label = k.label || name;
  return [label, name && name !== label ? name : '', action(k.action)].join(' | ');
}

const self = (...chars: string[]) => chars.map((c) => `${c} |  | type ${JSON.stringify(c)}`);
const fn = (...names: string[]) => names.map((n) => `${n} |  | tex \\operatorname{${n}}\\left(#?\\right)`);
const fnAs = (label: string, name: string) => `${label} |  | tex \\operatorname{${name}}\\left(#?\\right)`;
const tex = (label: string, latex: string, name = '') => `${label} | ${name} | tex ${latex}`;

const SQRT = tex('√', '\\sqrt{#?}');
const POWER = 'xⁿ | Power | type "^"';
const DIVIDE = '÷ |  | type "/"';
const TIMES = tex('×', '\\cdot');
const PI = tex('π', '\\pi');
const INFINITY = tex('∞', '\\infty');
const ABS = tex('|x|', '\\left|#?\\right|');
const CASES = tex('{ ⋯', '\\begin{cases}#?&#?\\\\#?&#?\\end{cases}', 'Piecewise function (cases)');
const ADD_ROW = '+ ⋯ | Add a row to the cases | edit addRow';
const LE = tex('≤', '\\le');
const GE = tex('≥', '\\ge');

const EXPECTED: Record<KeypadTab, string[]> = {
  num: [
    ...fn('sin', 'cos', 'tan', 'ln', 'log'),
    SQRT,
    ...self('(', ')', '[', ']', ','),
    POWER,
    ...self('0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '.', 'x'),
    DIVIDE,
    PI,
    ...self('i'),
    TIMES,
    ...self('e', '!'),
    '− |  | type "-"',
    'let |  | type "let "',
    ...self('=', '+', '<', '>'),
  ],
  abc: [
    ...self('x', 'y', 'z', 't', 'a', 'b', 'c', 'd', 'k', 'm', 'n', 'r', 'f', 'g', 'h', 'p', 'q', 's'),
    tex('α', '\\alpha'),
    tex('β', '\\beta'),
    tex('θ', '\\theta'),
    tex('λ', '\\lambda'),
    tex('μ', '\\mu'),
    tex('σ', '\\sigma'),
    tex('φ', '\\varphi'),
    tex('ω', '\\omega'),
    tex('Δ', '\\Delta'),
    tex('ε', '\\varepsilon'),
    'x′ | Prime (derivative) | type "\'"',
    'x₁ | Subscript | type "_"',
  ],
  func: [
    ...fn('sin', 'cos', 'tan', 'sec', 'csc', 'cot'),
    fnAs('sin⁻¹', 'arcsin'),
    fnAs('cos⁻¹', 'arccos'),
    fnAs('tan⁻¹', 'arctan'),
    ...fn('sinh', 'cosh', 'tanh', 'ln', 'log'),
    tex('logₐ', '\\operatorname{log}_{#?}\\left(#?\\right)'),
    ...fn('exp'),
    SQRT,
    tex('ⁿ√', '\\sqrt[#?]{#?}'),
    ABS,
    ...fn('floor', 'ceil', 'round', 'abs'),
    'n! |  | type "!"',
    tex('nCr', '\\binom{#?}{#?}'),
    ...fn('nPr', 'gcd', 'lcm', 'min', 'max'),
  ],
  calc: [
    tex('∫ₐᵇ', '\\int_{#?}^{#?}#?\\,\\mathrm{d}x', 'Definite integral'),
    tex('∫', '\\int #?\\,\\mathrm{d}x', 'Integral'),
    tex('d/dx', '\\frac{\\mathrm{d}}{\\mathrm{d}x}\\left(#?\\right)', 'Derivative'),
    tex('d²/dx²', '\\frac{\\mathrm{d}^{2}}{\\mathrm{d}x^{2}}\\left(#?\\right)', 'Second derivative'),
    tex('lim', '\\lim_{x\\to#?}\\left(#?\\right)', 'Limit'),
    tex('Σ', '\\sum_{n=#?}^{#?}\\left(#?\\right)', 'Sum'),
    'f′(x) | Prime (derivative) | type "\'"',
    tex('[2×2]', '\\begin{pmatrix}#?&#?\\\\#?&#?\\end{pmatrix}', '2 by 2 matrix'),
    tex('[3×3]', '\\begin{pmatrix}#?&#?&#?\\\\#?&#?&#?\\\\#?&#?&#?\\end{pmatrix}', '3 by 3 matrix'),
    CASES,
    ADD_ROW,
    ...self('<', '>'),
    LE,
    GE,
    ...fn('det', 'inv'),
    fnAs('Aᵀ', 'transpose'),
    ...fn('solve', 'factor', 'expand', 'simplify', 'taylor'),
    INFINITY,
  ],
  sym: [
    ...self('<', '>'),
    LE,
    GE,
    ...self('='),
    tex('°', '^{\\circ}'),
    PI,
    ...self('e', 'i'),
    INFINITY,
    tex('θ', '\\theta'),
    tex('τ', '\\tau'),
    ...self('(', ')', '[', ']'),
    tex('{ }', '\\left\\lbrace #?\\right\\rbrace', 'Restriction in braces'),
    ...self(','),
    CASES,
    ADD_ROW,
    ...self(':', ';'),
    tex('and', '\\operatorname{and}\\:'),
    tex('if', '\\operatorname{if}\\:'),
    tex('(x, y)', '\\left(#?,#?\\right)', 'Point'),
    ABS,
    TIMES,
    DIVIDE,
    POWER,
    ...self('%'),
  ],
};

describe('keypad', () => {
  it('labels its tabs in math notation and names them', () => {
    expect(KEYPAD_TABS.map((tab) => [TAB_LABELS[tab], en.keypadTab[tab]])).toEqual([
      ['123', 'Numbers'],
      ['abc', 'Letters'],
      ['f(x)', 'Functions'],
      ['∫ d/dx', 'Calculus and matrices'],
      ['≤ π', 'Symbols'],
    ]);
  });

  // The keys are laid out in a grid, so their order is the layout's; each tab holds exactly these.
  it.each(KEYPAD_TABS)('the %s tab holds exactly its keys', (tab) => {
    expect(KEYPAD_KEYS[tab].map(describeKey).sort()).toEqual([...EXPECTED[tab]].sort());
  });

  it('has the editing row: left, right, delete and Enter', () => {
    expect(EDIT_KEYS.map(describeKey)).toEqual([
      '← | Move left | edit left',
      '→ | Move right | edit right',
      '⌫ | Delete character | edit backspace',
      'Enter |  | edit enter',
    ]);
  });
});
