import { describe, expect, it } from 'vitest';
import { learningTexts } from '../app/ui/tables/learning';
import { explainNote, explainRow, mathRuns, readStepsDisplay, type StepsRowJson } from './steps-text';

const row = (key: string, args: Record<string, string> = {}, chain?: string): StepsRowJson => ({
  depth: 0,
  key,
  args,
  eqs: [],
  chain,
});

// Each rule with the values its explanation must name.
const cases: [string, Record<string, string>, string[]][] = [
  ['derivative.constant', {}, []],
  ['derivative.variable', {}, []],
  ['derivative.sum', {}, []],
  ['derivative.negation', {}, []],
  ['derivative.constantMultiple', { factor: '4' }, ['4']],
  ['derivative.power', { factor: '3' }, ['3']],
  ['derivative.product', { u: 'x^3', v: 'sin(x)' }, ['u = x^3', 'v = sin(x)']],
  ['derivative.quotient', { u: 'x', v: 'x + 1' }, ['u = x', 'v = x + 1']],
  ['derivative.exponential', {}, []],
  ['derivative.exponentialBase', { a: '2' }, ['2^x ln(2)']],
  ['derivative.generalPower', {}, []],
  ['derivative.function', { fn: 'sin', derivative: 'cos(x)' }, ['sin(x)', 'cos(x)']],
  ['integral.AddRule', {}, []],
  ['integral.ConstantTimesRule', { constant: '3' }, ['$3$']],
  ['integral.ConstantRule', {}, []],
  ['integral.PowerRule', {}, []],
  ['integral.ExpRule', {}, []],
  ['integral.ReciprocalRule', {}, []],
  ['integral.URule', { u_func: 'x^2' }, ['u = x^2', '$x^2$']],
  ['integral.PartsRule', { u: 'x', dv: 'cos(x)' }, ['u = x', 'dv = cos(x)']],
  ['integral.CyclicPartsRule', {}, []],
  ['integral.RewriteRule', { rewritten: '1 - cos(x)^2' }, ['1 - cos(x)^2']],
  ['integral.ArctanRule', {}, []],
  ['integral.standard', {}, []],
  ['integral.special', {}, []],
  ['integral.method', { name: 'trig substitution' }, ['trig substitution']],
  ['equation.given', {}, []],
  ['equation.collect', {}, []],
  ['equation.isolate', {}, []],
  ['equation.divide', { value: '2' }, ['2']],
  ['equation.identity', {}, []],
  ['equation.contradiction', {}, []],
  ['equation.factorOut', { value: 'x^2' }, ['x^2']],
  ['equation.factor', {}, []],
  ['equation.zeroProduct', {}, []],
  ['equation.squareRoot', {}, []],
  ['equation.nthRoot', { value: '4' }, ['4']],
  ['equation.formula', {}, []],
  ['equation.discriminant', { value: '-3' }, ['= -3']],
  ['equation.formulaValues', {}, []],
  ['equation.noReal', {}, []],
  ['equation.complexRoots', {}, []],
  ['equation.rationalRoot', { value: '1' }, ['x = 1', 'x - (1)']],
  ['equation.solutions', {}, []],
  ['equation.unsolved', {}, []],
];

describe('step explanations', () => {
  for (const lang of ['en', 'ko'] as const) {
    const t = learningTexts[lang];
    it(`name their rule's values in ${lang}`, () => {
      for (const [key, args, wanted] of cases) {
        const text = explainRow(row(key, args), t);
        expect(text, key).not.toBe('');
        for (const piece of wanted) expect(text, key).toContain(piece);
        // Inline math is paired, so no $ is left showing.
        expect(text.split('$').length % 2, key).toBe(1);
      }
    });

    it(`add the chain rule after the rule in ${lang}`, () => {
      const text = explainRow(row('derivative.function', { fn: 'sin', derivative: 'cos(x)' }, 'x^2'), t);
      expect(text.startsWith(t.derivative.function('sin', 'cos(x)') + ' ')).toBe(true);
      expect(text.endsWith(t.derivative.chain('x^2'))).toBe(true);
    });
  }

  it('are different texts in the two languages', () => {
    for (const [key, args] of cases)
      expect(explainRow(row(key, args), learningTexts.ko), key).not.toBe(explainRow(row(key, args), learningTexts.en));
  });

  it('say nothing for an unknown rule or the closing bracket of a definite integral', () => {
    for (const key of ['derivative.nope', 'integral.bounds', 'equation.x', 'other.thing', ''])
      expect(explainRow(row(key), learningTexts.en), key).toBe('');
  });

  it('write the notes', () => {
    const en = learningTexts.en;
    expect(explainNote({ key: 'firstDerivativeOnly', args: {} }, en)).toBe('Steps are shown for the first derivative.');
    expect(explainNote({ key: 'putIn', args: { point: '2' } }, en)).toBe('Put in $x = 2$.');
  });
});

describe('inline math runs', () => {
  it.each([
    ['plain', [{ math: false, text: 'plain' }]],
    [
      'a $x$ b',
      [
        { math: false, text: 'a ' },
        { math: true, text: 'x' },
        { math: false, text: ' b' },
      ],
    ],
    ['$x$', [{ math: true, text: 'x' }]],
    ['costs $5', [{ math: false, text: 'costs $5' }]],
  ])('%s', (text, runs) => {
    expect(mathRuns(text)).toEqual(runs);
  });
});

describe('the core answer', () => {
  it.each(['', 'null', '[]', '{"state":"rows"', '{"state":"weird"}', '{"error":5}'])('%s reads as no steps', (text) => {
    expect(readStepsDisplay(text).state).toBe('none');
  });
  it('reads a failure of the core as the error state with its message', () => {
    expect(readStepsDisplay('{"error":"Unreadable call"}')).toEqual({
      state: 'error',
      error: 'Unreadable call',
      kind: '',
      rows: [],
      notes: [],
    });
  });
  it('keeps rows and notes', () => {
    const d = readStepsDisplay(
      '{"state":"rows","kind":"derivative","rows":[{"depth":0,"key":"derivative.constant","args":{},"eqs":[]}],"notes":[]}',
    );
    expect(d.rows).toHaveLength(1);
    expect(d.kind).toBe('derivative');
  });
});
