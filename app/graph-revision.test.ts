import { existsSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
import { createNodeCore, wasmDir } from '../engine/core-node';
import { Worksheet, worksheetModule } from '../engine/worksheet';
import { graphKey, hiddenLines } from './graph-revision';
import type { Line } from './ui/lines';

const built = existsSync(resolve(wasmDir, 'vellumo-core.mjs')) && existsSync(resolve(wasmDir, 'vellumo-core.wasm'));

interface Setup {
  lines: Line[];
  angle?: 'rad' | 'deg';
  answered?: number;
}

const BASE: Line[] = [
  { id: 'a', source: 'let a = 2' },
  { id: 'curve', source: 'y = a x' },
  { id: 'plain', source: '1 + 1' },
  { id: 'f', source: 'f(x) = x^2' },
  { id: 'point', source: 'A = (1, 2)' },
  { id: 'note', source: '', note: 'about the curve' },
];

const edit = (id: string, change: Partial<Line>) => BASE.map((l) => (l.id === id ? { ...l, ...change } : l));
const without = (id: string) => BASE.filter((l) => l.id !== id);

describe.skipIf(!built)('the graph draws again exactly when what it draws may have changed', async () => {
  const core = built ? await createNodeCore() : null;

  const keyOf = ({ lines, angle = 'rad', answered = 0 }: Setup) => {
    const ws = new Worksheet(worksheetModule(core!.module), { angle, complex: false });
    try {
      ws.sync(lines);
      return graphKey({
        lines,
        graphables: ws.graphables(),
        definitions: ws.definitions(),
        hidden: hiddenLines(lines),
        angle,
        complex: false,
        answered,
      });
    } finally {
      ws.release();
    }
  };
  const before = () => keyOf({ lines: BASE });

  it.each<[string, Setup]>([
    ['a digit typed in a plain expression', { lines: edit('plain', { source: '1 + 12' }) }],
    ['the plain expression becoming an error', { lines: edit('plain', { source: '1 +' }) }],
    ['a new plain expression', { lines: [...BASE, { id: 'more', source: 'sin(2) + 3' }] }],
    ['the plain expression deleted', { lines: without('plain') }],
    ['the plain expression moved', { lines: [BASE[2]!, ...without('plain')] }],
    ['a note written', { lines: edit('note', { note: 'the curve through the origin' }) }],
    ['a look given to a line that draws nothing', { lines: edit('plain', { look: { color: '#dc2626' } }) }],
    [
      'a folder around the lines, folded',
      { lines: [{ id: 'folder', source: '', folder: { title: 'All', collapsed: true } }, ...BASE] },
    ],
  ])('stays: %s', (_, after) => {
    expect(keyOf(after)).toBe(before());
  });

  it.each<[string, Setup]>([
    ['a slider value', { lines: edit('a', { source: 'let a = 3' }) }],
    ['a function body', { lines: edit('f', { source: 'f(x) = x^3' }) }],
    ['a point moved', { lines: edit('point', { source: 'A = (1, 3)' }) }],
    ['a plain expression turned into a definition', { lines: edit('plain', { source: 'let b = 1' }) }],
    ['a constant defined', { lines: edit('plain', { source: 'const c = 2' }) }],
    ['a plain expression turned into a curve', { lines: edit('plain', { source: 'y = 2x' }) }],
    ['a curve broken', { lines: edit('curve', { source: 'y = a x +' }) }],
    ['a curve hidden', { lines: edit('curve', { look: { hidden: true } }) }],
    ['a curve recoloured', { lines: edit('curve', { look: { color: '#dc2626' } }) }],
    ['slider settings', { lines: edit('a', { slider: { min: 0, max: 5, step: 1 } }) }],
    ['drawing lines reordered', { lines: [BASE[1]!, BASE[0]!, ...BASE.slice(2)] }],
    [
      'a hidden folder around the curve',
      { lines: [BASE[0]!, { id: 'folder', source: '', folder: { title: 'Curves', hidden: true } }, ...BASE.slice(1)] },
    ],
    ['a table', { lines: [...BASE, { id: 'table', source: '', table: { x: ['1', '2'], y: ['3', '4'] } }] }],
    ['the angle unit', { lines: BASE, angle: 'deg' }],
    ['a symbolic answer', { lines: BASE, answered: 1 }],
  ])('redraws: %s', (_, after) => {
    expect(keyOf(after)).not.toBe(before());
  });
});
