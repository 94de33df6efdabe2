// The calculator's bindings as the tool uses them: the tape goes in whole on every call.
import { describe, expect, it } from 'vitest';
import { createNodeCore } from '../../engine/core-node';
import {
  calculatorModule,
  CalculatorSession,
  readStoredTape,
  shownText,
  type CalcTarget,
  type TapeEntry,
} from './calculator-core';

const texts = { functionOf: 'function of {params}', function: 'function', yes: 'True', no: 'False' };

async function session() {
  const core = await createNodeCore();
  const module = calculatorModule(core.module);
  expect(module).not.toBeNull();
  const calc = new CalculatorSession(module!, { angle: 'rad', complex: false }, () => {});
  let tape: TapeEntry[] = [];
  let n = 0;
  const enter = (input: string, target: CalcTarget = null) => {
    const next = calc.commit(tape, input, target, texts, `id${++n}`);
    if (next) tape = next;
    return next !== null;
  };
  return { module: module!, calc, enter, tape: () => tape, setTape: (t: TapeEntry[]) => (tape = t) };
}

describe('calculator session', () => {
  it('commits answers, follows edited definitions and keeps ans rows', async () => {
    const s = await session();
    expect(s.enter('1/3 + 1/6')).toBe(true);
    expect(s.tape()[0]).toMatchObject({ source: '1/3 + 1/6', exact: '1/2', text: '0.5' });
    expect(s.enter('a = 5')).toBe(true);
    expect(s.enter('2a')).toBe(true);
    expect(s.enter('ans + 1')).toBe(true);
    expect(s.enter('a = 6', { kind: 'edit', id: s.tape()[1]!.id })).toBe(true);
    expect(s.calc.view(s.tape(), '', null, texts).status).toBe('blank');
    expect(s.calc.rows(s.tape(), texts).map((r) => r.answer.text)).toEqual(['0.5', '6', '12', '11']);
    // A definition being typed reaches the rows that use it.
    expect(s.calc.view(s.tape(), 'a = 7', null, texts).defines).toBe('a');
    expect(s.calc.rows(s.tape(), texts).map((r) => r.answer.text)).toEqual(['0.5', '6', '14', '11']);
  });

  it('shows the live answer, errors and pending calls of the input', async () => {
    const s = await session();
    s.enter('k = 2');
    expect(s.calc.view(s.tape(), 'k^10', null, texts)).toMatchObject({ status: 'answer', answer: { text: '1024' } });
    const bad = s.calc.view(s.tape(), '2 +', null, texts);
    expect(bad.status).toBe('error');
    expect(bad.message).toBeTruthy();
    expect(s.enter('2 +')).toBe(false);
    // Without a symbolic engine in this test a symbolic call waits; it cannot be committed.
    const waiting = s.calc.view(s.tape(), 'factor(x^2 - 1)', null, texts).status;
    expect(['pending', 'error']).toContain(waiting);
    expect(s.enter('factor(x^2 - 1)')).toBe(false);
    expect(s.tape()).toHaveLength(1);
  });

  it('reads stored tapes defensively', async () => {
    const s = await session();
    for (const stored of [undefined, '', 'nonsense', '{"a":1}', '[1,2,3]', 'null'])
      expect(readStoredTape(s.module, stored), String(stored)).toEqual([]);
    const many = JSON.stringify(Array.from({ length: 250 }, (_, k) => ({ id: `e${k}`, source: `${k}`, text: `${k}` })));
    const kept = readStoredTape(s.module, many);
    expect(kept).toHaveLength(200);
    expect(kept[0]!.source).toBe('50');
  });

  it('shows the exact form only in the exact format', () => {
    expect(shownText({ text: '0.5', exact: '1/2' }, 'exact')).toBe('1/2');
    expect(shownText({ text: '0.5', exact: '1/2' }, 'decimal')).toBe('0.5');
    expect(shownText({ text: '2' }, 'exact')).toBe('2');
  });
});
