import { describe, expect, it } from 'vitest';
import { bracketArgs, prettyFormula, subscriptText, superscriptText } from './pretty-formula';

describe('prettyFormula', () => {
  it.each([
    // integrals: bounds lowered and raised when every character has a form, else _ and ^
    ['integrate(x^2, x, 0, 1)', '∫₀¹x² dx'],
    ['  integrate(x^2, x)  ', '∫x² dx'],
    ['integrate(f(x), x, a, b)', '∫ₐᵇf(x) dx'],
    ['integrate(t, t, 0, c)', '∫₀^ct dt'],
    ['integrate(x, x, c, 2)', '∫_c²x dx'],
    ['integrate(x, x, -1, 10)', '∫₋₁¹⁰x dx'],
    ['integrate(x, x, 0)', '∫x dx'],
    ['integrate(integrate(x*y, x, 0, 1), y, 0, 2)', '∫₀²∫₀¹xy dx dy'],
    ['integrate(x^2, x', 'integrate(x², x'],
    ['integrate(x)', 'integrate(x)'],
    // limits
    ['limit(sin(x)/x, x, 0)', 'lim x→0 sin(x)/x'],
    ['lim(1/x, x, oo)', 'lim x→∞ 1/x'],
    ['limit(x, x)', 'limit(x, x)'],
    // roots
    ['sqrt(2)', '√2'],
    ['sqrt(x + 1)', '√(x + 1)'],
    ['sqrt(x^2)', '√x²'],
    // The outer root is written first, while its argument still has brackets.
    ['sqrt(sqrt(2))', '√(√2)'],
    ['sqrt(pi)', '√π'],
    ['sqrt(2', 'sqrt(2'],
    // powers
    ['x^(n+1) + x^(-2)', 'xⁿ⁺¹ + x⁻²'],
    ['x^(1/2)', 'x^(1/2)'],
    ['x^12 + x^n', 'x¹² + xⁿ'],
    ['x^y', 'x^y'],
    // names
    ['2*pi*r', '2πr'],
    ['theta + pin + inf', 'θ + pin + ∞'],
    ['infinity - infinite', '∞ - infinite'],
    ['spin + oops', 'spin + oops'],
    // brackets around one token
    ['(x) + (2)', 'x + 2'],
    ['f(x) + 3(y)', 'f(x) + 3(y)'],
    ['((a))', 'a'],
    ['(x^2)', 'x²'],
    ['(x + 1)', '(x + 1)'],
    ['', ''],
  ])('%s → %s', (text, shown) => {
    expect(prettyFormula(text)).toBe(shown);
  });

  it('copes with long and unbalanced texts', () => {
    const deep = 'sqrt('.repeat(500) + '2' + ')'.repeat(500);
    expect(prettyFormula(deep)).toBe('√('.repeat(499) + '√2' + ')'.repeat(499));
    const many = Array.from({ length: 300 }, () => 'integrate(x, x, 0, 1)').join(' + ');
    expect(prettyFormula(many).split(' + ')).toEqual(Array(300).fill('∫₀¹x dx'));
    expect(prettyFormula(')))((( integrate(')).toBe(')))((( integrate(');
  });
});

describe('raised and lowered characters', () => {
  it.each([
    ['0123456789', '⁰¹²³⁴⁵⁶⁷⁸⁹', '₀₁₂₃₄₅₆₇₈₉'],
    ['-+', '⁻⁺', '₋₊'],
    ['ax', 'ᵃˣ', 'ₐₓ'],
    ['n', 'ⁿ', null],
    ['b', 'ᵇ', null],
    ['y', null, null],
    ['', null, null],
    ['constructor', null, null],
  ])('%s', (text, sup, sub) => {
    expect(superscriptText(text)).toBe(sup);
    expect(subscriptText(text)).toBe(sub);
  });
});

describe('bracketArgs', () => {
  it.each([
    ['f(a, (b, c), [d, e])', 1, { args: ['a', '(b, c)', '[d, e]'], close: 19 }],
    ['f()', 1, { args: [''], close: 2 }],
    ['f(a, b', 1, null],
  ])('%s', (text, open, parsed) => {
    expect(bracketArgs(text, open)).toEqual(parsed);
  });
});
