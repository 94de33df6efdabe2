import { existsSync } from 'node:fs';
import { resolve } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { createNodeCore, wasmDir } from '../../engine/core-node';
import { engineText } from '../../engine/text';
import { builtinNamesOf, hintFor, knownNameList } from './hints';

const built = existsSync(resolve(wasmDir, 'vellumo-core.wasm'));
const withNames = (names: unknown) => ({ builtinFunctionNames: () => JSON.stringify(names) });
const failing = (text: string, undefinedNames: string[]) => ({
  status: 'error',
  message: 'not defined',
  undefinedNames,
});

describe('built-in names from the core', () => {
  it.each([
    ['the names as listed', withNames(['sin', 'det', 'nCr']), ['sin', 'det', 'nCr']],
    ['each name once', withNames(['sin', 'cos', 'sin']), ['sin', 'cos']],
    ['only names of the language', withNames(['sin', 3, null, '', 'a b', '2x', '<script>', 'x'.repeat(65)]), ['sin']],
    ['nothing from a core without the list', { latexTables: () => JSON.stringify({ operatorNames: ['sin'] }) }, []],
    ['nothing from no core', null, []],
    ['nothing from a damaged list', { builtinFunctionNames: () => '[' }, []],
    [
      'nothing from a list that fails',
      {
        builtinFunctionNames: () => {
          throw new Error('x');
        },
      },
      [],
    ],
    ['nothing when the names are not a list', withNames({ sin: 1 }), []],
  ])('%s', (_name, module, names) => {
    expect(builtinNamesOf(module)).toEqual(names);
  });

  it('caps a runaway list', () => {
    const names = Array.from({ length: 5000 }, (_, i) => `fn${i}`);
    expect(builtinNamesOf(withNames(names)).length).toBeLessThan(names.length);
  });

  it('answers quickly and with nothing for very long unknown names', () => {
    const name = 'q'.repeat(4000);
    const known = knownNameList(Array.from({ length: 300 }, (_, i) => `fn${i}`));
    expect(hintFor(`${name} + 1`, failing('', [name]), 'en', known)).toBeNull();
  });
});

describe.skipIf(!built)('hints with the WebAssembly core’s names', () => {
  let known: string[];
  let names: readonly string[];
  beforeAll(async () => {
    const core = await createNodeCore();
    names = engineText(core.module).builtinFunctionNames();
    known = knownNameList(builtinNamesOf(core.module));
  });

  it('lists every built-in function table, in table order, and no keywords', () => {
    expect(names).toEqual(
      expect.arrayContaining([
        'sin',
        'asin',
        'nCr',
        'det',
        'inv',
        'rref',
        'isprime',
        'circle',
        'perpbisector',
        'mean',
        'linreg',
        'chisqcdf',
      ]),
    );
    expect(names.indexOf('sin')).toBe(0);
    expect(names.indexOf('det')).toBeGreaterThan(names.indexOf('npr'));
    for (const word of ['let', 'const', 'ans', 'pi', 'e', 'log_2']) expect(names).not.toContain(word);
  });

  it.each([
    ['sinx', ['sinx'], 'sin(x)'],
    ['sqr(2)', ['sqr'], 'sqrt(2)'],
    ['det2', ['det2'], 'det(2)'],
    ['detA + 1', ['detA'], 'det(A) + 1'],
    ['invM', ['invM'], 'inv(M)'],
    ['transpos(M)', ['transpos'], 'transpose(M)'],
    ['meen(L)', ['meen'], 'mean(L)'],
    ['circel((0, 0), 1)', ['circel'], 'circle((0, 0), 1)'],
    ['Det(M)', ['Det'], 'det(M)'],
  ])('%s is fixed', (text, undefinedNames, fixed) => {
    expect(hintFor(text, failing(text, undefinedNames), 'en', known)).toEqual({
      text: `Did you mean ${fixed}?`,
      fixed,
    });
  });

  it.each([
    ['sn', ['sn']],
    ['sn(2)', ['sn']],
    ['qqqq', ['qqqq']],
  ])('%s offers nothing', (text, undefinedNames) => {
    expect(hintFor(text, failing(text, undefinedNames), 'en', known)).toBeNull();
  });
});
