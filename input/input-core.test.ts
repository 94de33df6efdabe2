import { existsSync } from 'node:fs';
import { resolve } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import { createNodeCore, wasmDir } from '../engine/core-node';
import { inputCore, type InputCore } from './input-core';
import { readingBox } from './InkPanel';
import { formulaTexts } from '../app/ui/tables/formulas';

const built = existsSync(resolve(wasmDir, 'vellumo-core.wasm'));

describe('the input aids of a core', () => {
  it.each([
    ['no core', null],
    ['a core without the input aids', { inputWordsToMath: 1 }],
  ])('%s is refused with a message', (_name, module) => {
    expect(() => inputCore(module)).toThrow('The math engine was built without the input aids.');
  });

  it('turns an {error} answer into a thrown error', () => {
    const fake = {
      inputWordsToMath: () => JSON.stringify({ error: 'Not enough memory to read that.' }),
      inputRecogniseStrokes: () => '{}',
    };
    expect(() => inputCore(fake).wordsToMath('x')).toThrow('Not enough memory to read that.');
  });
});

describe('the reading box of a photo selection', () => {
  it.each([
    [null, null],
    [
      [0, 0, 13, 13],
      [0, 0, 13, 13],
    ],
    [[0, 0, 12, 40], null],
    [[0, 0, 40, 12], null],
    [
      [40, 40, 20, 20],
      [40, 40, 20, 20],
    ],
  ] as const)('%j reads %j', (selection, box) => {
    expect(readingBox(selection as [number, number, number, number] | null)).toEqual(box);
  });
});

describe.skipIf(!built)('input aids in the WebAssembly core', () => {
  let core: InputCore;
  beforeAll(async () => {
    core = inputCore((await createNodeCore()).module);
  });

  it('reads words and checks edited lines', () => {
    expect(core.wordsToMath('plot x squared')).toEqual({ text: 'y = x^2', ok: true });
    expect(core.wordsToMath('x^2-5x+6=0 풀어')).toEqual({ text: 'solve(x^2 - 5x + 6 = 0, x)', ok: true });
    expect(core.wordsToMath('')).toEqual({ text: '', ok: false });
    expect(core.checkLine('(1)/(2)')).toEqual({ text: '1/2', ok: true });
    expect(core.checkLine('=1')).toEqual({ text: '=1', ok: false });
  });

  it('reads every example the words field suggests, in both languages', () => {
    const examples: string[] = [];
    for (const t of [formulaTexts.en, formulaTexts.ko]) {
      examples.push(t.wordsPlaceholder.replace(/^(e\.g\.|예:)\s*/, ''));
      for (const quoted of t.wordsUnreadable.matchAll(/“([^”]+)”/g)) examples.push(quoted[1] ?? '');
    }
    expect(examples).toHaveLength(6);
    for (const example of examples) expect(core.wordsToMath(example), example).toMatchObject({ ok: true });
  });

  it('reads strokes into symbols with boxes', () => {
    const r = core.recogniseStrokes([
      [
        [20, 0],
        [20, 40],
      ],
      [
        [0, 50],
        [60, 50],
      ],
      [
        [5, 70],
        [15, 60],
        [30, 60],
        [40, 70],
        [5, 100],
        [45, 100],
      ],
    ]);
    expect(r.text).toBe('1/2');
    expect(r.symbols.map((s) => s.label)).toEqual(['1', '-', '2']);
    expect(r.symbols[1]?.box).toEqual([0, 50, 60, 50]);
    expect(core.recogniseStrokes([])).toEqual({ text: '', ok: false, symbols: [] });
  });

  it('reads photo pixels from a byte array, and nothing from a short or empty one', () => {
    const w = 200;
    const h = 80;
    const px = new Uint8ClampedArray(w * h * 4).fill(245);
    const ink = (x0: number, y0: number, x1: number, y1: number) => {
      for (let y = y0; y < y1; y++) px.fill(20, (y * w + x0) * 4, (y * w + x1) * 4);
    };
    // A thick bar, and a plus sign to its right whose top is higher.
    ink(20, 38, 80, 44);
    ink(110, 38, 170, 44);
    ink(137, 12, 143, 70);
    const r = core.recognisePhoto(px, w, h, null);
    // Symbols come in scan order; the text reads left to right.
    expect(r.symbols.map((s) => s.label)).toEqual(['+', '-']);
    expect(r.symbols[1]?.box).toEqual([20, 38, 80, 44]);
    expect(r).toMatchObject({ text: '-+', ok: false });
    expect(core.recognisePhoto(px.subarray(0, 100), w, h, null).ok).toBe(false);
    expect(core.recognisePhoto(new Uint8Array(4), 1, 1, null)).toEqual({ text: '', ok: false, symbols: [] });
  });
});
