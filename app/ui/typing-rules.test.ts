import { describe, expect, it } from 'vitest';
import { bracketsClosed, isSimpleContent, leavesBox, typedDerivative, type BoxKind } from './typing-rules';

describe('leaving a box before a typed key', () => {
  // kind, content so far, key, leaves — each row a line a person types, the box being at the caret.
  const cases: [BoxKind, string, string, boolean][] = [
    // 2^100: digits stay together
    ['superscript', '1', '0', false],
    ['superscript', '10', '0', false],
    // x^2 + 1, 2^x + 1, x^2 - 1, y = x^2 = ...
    ['superscript', '2', '+', true],
    ['superscript', 'x', '+', true],
    ['superscript', '2', '-', true],
    ['superscript', '2', '−', true],
    ['superscript', 'x + 1', '+', true],
    // e^-x: an empty box keeps its leading minus, and so does one that still waits for an operand
    ['superscript', '', '-', false],
    ['superscript', '2*', '-', false],
    ['superscript', '', '(', false],
    ['superscript', '', '+', false],
    // relations and commas
    ['superscript', '2', '=', true],
    ['superscript', '2', '<', true],
    ['superscript', '2', '>', true],
    ['superscript', '2', '≤', true],
    ['superscript', '2', '≥', true],
    ['superscript', '2', '≠', true],
    ['superscript', '2', ',', true],
    ['denominator', 'x', ',', true],
    // closing brackets that were not opened inside the box
    ['superscript', '2', ')', true],
    ['denominator', 'x', ')', true],
    ['denominator', '(x + 1)', ']', true],
    ['superscript', '(x', ')', false],
    ['superscript', '2', '|', true],
    ['superscript', '|x', '|', false],
    // sin^2(x), x^2/2, 2^n*3: after digits or one letter, a bracket or a product starts the next factor
    ['superscript', '2', '(', true],
    ['superscript', 'n', '(', true],
    ['superscript', 'x + 1', '(', false],
    ['superscript', '2', '/', true],
    ['superscript', '2', '*', true],
    ['superscript', '2x', '*', false],
    // 2/3*6, 1/2/3: a product or a quotient after a denominator of digits or one letter is outside it
    ['denominator', '2', '(', false],
    ['denominator', '3', '*', true],
    ['denominator', 'x', '/', true],
    ['denominator', 'x + 1', '*', false],
    // a space after a simple exponent or denominator ends it: x^2 y, 1/2 x
    ['superscript', '2', ' ', true],
    ['denominator', '2', ' ', true],
    ['denominator', 'x + 1', ' ', false],
    // letters and digits continue the box
    ['superscript', '2', 'x', false],
    ['denominator', '2', 'x', false],
    ['denominator', '3', '+', true],
    ['root', 'x', '+', true],
    ['root', '2', ')', true],
  ];
  it.each(cases)('%s %j then %j: leaves %s', (kind, content, key, leaves) => {
    expect(leavesBox({ kind, content, atEnd: true }, key)).toBe(leaves);
  });

  it('never leaves when the caret is inside the box rather than at its end', () => {
    for (const key of ['+', ',', ')', '(', ' ', '='])
      expect(leavesBox({ kind: 'superscript', content: '2', atEnd: false }, key)).toBe(false);
  });
});

describe('box contents', () => {
  it.each([
    ['12', true],
    ['2.5', true],
    ['x', true],
    ['θ', true],
    [' 3 ', true],
    ['xy', false],
    ['-1', false],
    ['2x', false],
    ['', false],
  ])('%j is simple: %s', (content, simple) => expect(isSimpleContent(content)).toBe(simple));

  it.each([
    ['x + 1', true],
    ['(x + 1)', true],
    ['f(x', false],
    ['[1, (2', false],
  ])('brackets of %j closed: %s', (content, closed) => expect(bracketsClosed(content)).toBe(closed));
});

describe('d/dx typed as a fraction', () => {
  it.each([
    ['d', 'dx', { variable: 'x', order: 1 }],
    ['d', 'dt', { variable: 't', order: 1 }],
    ['d', 'dθ', { variable: 'θ', order: 1 }],
    [' d ', 'd x', { variable: 'x', order: 1 }],
    ['d^2', 'dx^2', { variable: 'x', order: 2 }],
    ['d^(3)', 'dt^3', { variable: 't', order: 3 }],
    ['d^2', 'dx', null],
    ['d', 'dx^2', null],
    ['d^0', 'dx^0', null],
    ['d', 'dxy', null],
    ['d', 'x', null],
    ['dy', 'dx', null],
    ['1', 'dx', null],
  ])('%j over %j is the derivative %j', (numerator, denominator, derivative) => {
    expect(typedDerivative(numerator, denominator)).toEqual(derivative);
  });
});
