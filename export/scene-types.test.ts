import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { decodeScene, SceneFormatError, type SceneMeta } from './scene-types';

function meta(over: Partial<SceneMeta> = {}): SceneMeta {
  return {
    width: 10,
    height: 10,
    style: 'screen',
    gridMinor: [0, 0],
    gridMajor: [0, 0],
    axes: [0, 4],
    ticks: [4, 0],
    guides: [4, 0],
    arrows: [],
    fills: [],
    curves: [],
    points: [],
    labels: [],
    ...over,
  };
}

describe('decodeScene', () => {
  it('gives views into the one float array, in the ranges the description names', () => {
    const floats = Float64Array.from([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]);
    const scene = decodeScene(
      JSON.stringify(
        meta({
          curves: [
            {
              id: 'a',
              series: 2,
              dashed: true,
              lines: [
                [4, 4],
                [8, 2],
              ],
              segs: [10, 2],
              dash: 'dotted',
            },
          ],
          fills: [{ id: 'b', series: 0, polys: [], rects: [8, 4], opacity: 0.3 }],
        }),
      ),
      floats,
    );
    expect(Array.from(scene.axes)).toEqual([1, 2, 3, 4]);
    const c = scene.curves[0]!;
    expect(c.lines.map((l) => Array.from(l))).toEqual([
      [5, 6, 7, 8],
      [9, 10],
    ]);
    expect(Array.from(c.segs)).toEqual([11, 12]);
    expect([c.id, c.series, c.dashed, c.dash]).toEqual(['a', 2, true, 'dotted']);
    expect(scene.fills[0]!.opacity).toBe(0.3);
    // Views, not copies.
    expect(c.lines[0]!.buffer).toBe(floats.buffer);
  });

  it.each([
    ['a range past the end', meta({ axes: [2, 4] })],
    ['a negative offset', meta({ axes: [-1, 1] })],
    ['a fractional length', meta({ axes: [0, 1.5] })],
    ['a missing range', { ...meta(), ticks: undefined } as unknown as SceneMeta],
    [
      'a polyline that is not a range',
      meta({ curves: [{ id: 'a', series: 0, dashed: false, lines: [[0]] as never, segs: [0, 0] }] }),
    ],
  ])('rejects %s', (_name, m) => {
    expect(() => decodeScene(m, new Float64Array(4))).toThrow(SceneFormatError);
  });

  it('attaches the colouring raster only when its size matches', () => {
    const m = meta({ image: { width: 2, height: 1, step: 2 } });
    const bytes = new Uint8Array(8).fill(7);
    const with_ = decodeScene(m, new Float64Array(4), bytes);
    expect(with_.image).toMatchObject({ width: 2, height: 1, step: 2 });
    expect(Array.from(with_.image!.data!)).toEqual(Array(8).fill(7));
    expect(decodeScene(m, new Float64Array(4), new Uint8Array(4)).image!.data).toBeNull();
    expect(decodeScene(meta(), new Float64Array(4), bytes).image).toBeUndefined();
  });

  it('reads the core-made fixtures, with fractions and runs of exam labels', () => {
    const raw = JSON.parse(readFileSync(new URL('../tests/fixtures/scenes/exam.json', import.meta.url), 'utf8')) as {
      meta: SceneMeta;
      floats: number[];
    };
    const scene = decodeScene(raw.meta, Float64Array.from(raw.floats));
    expect(scene.style).toBe('exam');
    expect(scene.arrows.map((a) => a.dir)).toEqual(['right', 'up']);
    expect(scene.labels.find((l) => l.text === '−3/4')!.fraction).toEqual({
      sign: '−',
      numerator: '3',
      denominator: '4',
    });
    expect(scene.labels.find((l) => l.text === 'y = x^2')!.runs).toEqual([
      { text: 'y', italic: true, sup: false },
      { text: ' = ', italic: false, sup: false },
      { text: 'x', italic: true, sup: false },
      { text: '2', italic: false, sup: true },
    ]);
  });
});
