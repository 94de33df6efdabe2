import { describe, expect, it } from 'vitest';

import {
  checkLine,
  editCell,
  FIT_MODELS,
  fitSource,
  folderOf,
  limitSource,
  MAX_TEXT,
  newLineId,
  removeRow,
  stripLine,
  tableSource,
  type Line,
} from './lines';

describe('checkLine', () => {
  it.each([
    ['a number source with nothing else', { source: 42 }, undefined],
    ['not an object', 'y = x', undefined],
    ['an array', ['y = x'], undefined],
    ['an empty note', { note: '' }, { source: '', note: '' }],
    ['folder and note', { note: 'hi', folder: { title: 'F' }, source: 'x' }, { source: '', note: 'hi' }],
    ['a plain math line', { source: 'y = x^2', extra: 1 }, { source: 'y = x^2' }],
  ])('%s', (_name, input, expected) => {
    expect(checkLine(input)).toEqual(expected);
  });

  it('derives a table source from its numeric rows', () => {
    const line = checkLine({ table: { x: ['1', '\u22122', 'a'], y: ['3', '4', '5'] }, source: 'ignored' });
    expect(line?.source).toBe('points([1, -2], [3, 4])');
    expect(checkLine({ table: { x: ['', ''], y: [''] } })).toEqual({ source: '', table: { x: ['', ''], y: ['', ''] } });
    expect(checkLine({ table: { x: 'nope', y: [] }, source: 's' })).toEqual({ source: 's' });
  });

  it('keeps only the valid fields of a look and a slider', () => {
    const line = checkLine({
      source: 'y = x',
      look: { color: '#ABCDEF', width: 20, dash: 'wavy', hidden: 'yes' },
      slider: { step: 0, speed: 25, min: -5 },
    });
    expect(line?.look).toEqual({ color: '#abcdef' });
    expect(line?.slider).toEqual({ min: -5 });
    expect(checkLine({ source: 'y', look: { width: 0.4 } })).toEqual({ source: 'y' });
    expect(checkLine({ source: 'y', look: { color: 'c9', fill: 0.5, exact: true } })?.look).toEqual({
      color: 'c9',
      fill: 0.5,
      exact: true,
    });
  });

  it('cuts long texts and folder titles', () => {
    const line = checkLine({ source: 'x'.repeat(5000) });
    expect(line?.source.length).toBe(4000);
    expect(checkLine({ folder: { title: 't'.repeat(100), collapsed: true } })?.folder).toEqual({
      title: 't'.repeat(80),
      collapsed: true,
    });
    expect(checkLine({ folder: { title: 7 } })).toBeUndefined();
    const cells = Array.from({ length: 1500 }, (_, i) => String(i));
    expect(checkLine({ table: { x: cells, y: cells } })?.table?.x.length).toBe(1000);
  });
});

describe('line helpers', () => {
  it('strips ids, makes base-36 ids and groups folders', () => {
    expect(stripLine({ id: 'abc', source: 's' })).toEqual({ source: 's' });
    expect(newLineId()).toMatch(/^[0-9a-z]{8}$/);
    const lines: Line[] = [
      { id: 'a', source: '1' },
      { id: 'f', source: '', folder: { title: 'F' } },
      { id: 'b', source: '2' },
      { id: 'g', source: '', folder: { title: 'G' } },
      { id: 'c', source: '3' },
    ];
    const folders = folderOf(lines);
    expect(folders.has('a')).toBe(false);
    expect(folders.get('b')?.id).toBe('f');
    expect(folders.get('c')?.id).toBe('g');
    expect(tableSource({ x: ['0.1', '1e3'], y: [' 2 ', '-0'] })).toBe('points([0.1, 1000], [2, 0])');
  });
});

describe('table editing and fits', () => {
  const table = (x: string[], y: string[]) => ({ x, y });

  it.each([
    [
      'two complete rows',
      table(['1', '2', ''], ['2', '4', '']),
      { linreg: true, quadreg: false, expreg: true, logreg: true },
    ],
    [
      'three complete rows',
      table(['1', '2', '3'], ['2', '4', '6']),
      { linreg: true, quadreg: true, expreg: true, logreg: true },
    ],
    [
      'a row with a missing cell does not count',
      table(['1', '2', '3'], ['2', '', 'x']),
      { linreg: false, quadreg: false, expreg: false, logreg: false },
    ],
  ])('fit buttons with %s', (_name, t, enabled) => {
    for (const model of FIT_MODELS) expect(fitSource(t, model) !== null).toBe(enabled[model]);
  });

  it('writes the fit line with the two lists', () => {
    expect(fitSource(table(['1', '2', '3'], ['2', '4', '5']), 'linreg')).toBe('linreg([1, 2, 3], [2, 4, 5])');
    expect(fitSource(table([' 0.50', '\u22121e3'], ['1', '2']), 'expreg')).toBe('expreg([0.5, -1000], [1, 2])');
  });

  it.each([
    [
      'typing into the last row appends an empty row',
      table(['1', ''], ['2', '']),
      'x',
      1,
      '3',
      table(['1', '3', ''], ['2', '', '']),
    ],
    ['typing into an earlier row does not', table(['1', ''], ['2', '']), 'y', 0, '5', table(['1', ''], ['5', ''])],
    ['clearing the last row adds nothing', table(['1', '2'], ['2', '']), 'x', 1, '', table(['1', ''], ['2', ''])],
    ['a row out of range changes nothing', table([''], ['']), 'x', 4, '1', table([''], [''])],
  ] as const)('%s', (_name, t, column, row, text, expected) => {
    expect(editCell(t, column, row, text)).toEqual(expected);
  });

  it.each([
    [
      'an empty middle row goes',
      table(['1', '', '3', ''], ['1', '', '3', '']),
      1,
      table(['1', '3', ''], ['1', '3', '']),
    ],
    ['a row with text stays', table(['1', '', ''], ['1', '', '']), 0, null],
    ['the last row stays', table(['1', ''], ['1', '']), 1, null],
  ])('removing a row: %s', (_name, t, row, expected) => {
    expect(removeRow(t, row)).toEqual(expected);
  });
});

describe('limitSource', () => {
  it.each([
    ['a short text', 'x + 1', 'x + 1', false],
    ['exactly the limit', 'a'.repeat(MAX_TEXT), 'a'.repeat(MAX_TEXT), false],
    ['one over the limit', 'a'.repeat(MAX_TEXT + 1), 'a'.repeat(MAX_TEXT), true],
    // A character outside the basic plane is not split in two at the cut.
    ['a surrogate pair across the cut', 'a'.repeat(MAX_TEXT - 1) + '𝑥b', 'a'.repeat(MAX_TEXT - 1), true],
  ])('%s', (_name, source, kept, cut) => {
    expect(limitSource(source)).toEqual({ source: kept, cut });
  });
});
