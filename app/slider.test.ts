import { describe, expect, it } from 'vitest';

import { boundText, defaultRange, playFrame, settingNumber, sliderOf, sliderRange, type PlayState } from './slider';

describe('sliderOf', () => {
  it.each([
    ['let a = 2', { name: 'a', value: 2 }],
    ['a=-1/2', { name: 'a', value: -0.5 }],
    ['b = 3.5', { name: 'b', value: 3.5 }],
    ['  let  speed_2 = 10  ', { name: 'speed_2', value: 10 }],
    ['α = 3/4', { name: 'α', value: 0.75 }],
    ['반지름 = 5', { name: '반지름', value: 5 }],
    ['k = 1.5/0.5', { name: 'k', value: 3 }],
    ['let = 2', { name: 'let', value: 2 }],
  ])('%s is a slider line', (source, expected) => {
    expect(sliderOf(source)).toEqual(expected);
  });

  it.each([
    'a = 2 + 1',
    'a = -2/-3',
    'a = .5',
    'a = 2.',
    '2a = 3',
    '_a = 1',
    'f(x) = 2',
    'a = 1/0',
    'a = pi',
    'a < 2',
    'const a = 2',
    'a = 2 {a > 0}',
    '',
  ])('%s is not', (source) => {
    expect(sliderOf(source)).toBeNull();
  });
});

describe('ranges', () => {
  it.each([
    [0.75, { min: -10, max: 10 }],
    [25, { min: -10, max: 25 }],
    [-12.5, { min: -13, max: 10 }],
    [10.2, { min: -10, max: 11 }],
  ])('default range around %d', (value, expected) => {
    expect(defaultRange(value)).toEqual(expected);
  });

  it.each([
    ['defaults', 2, undefined, { min: -10, max: 10, step: 0.1, speed: 1 }],
    ['equal bounds open up by one', 2, { min: 5, max: 5 }, { min: 5, max: 6, step: 0.1, speed: 1 }],
    ['max below min', 2, { min: 5, max: 1 }, { min: 5, max: 6, step: 0.1, speed: 1 }],
    ['only a max', 2, { max: 3, step: 0.5, speed: 2 }, { min: -10, max: 3, step: 0.5, speed: 2 }],
  ])('%s', (_name, value, settings, expected) => {
    expect(sliderRange(value, settings)).toEqual(expected);
  });
});

describe('playFrame', () => {
  it('sweeps min to max in six seconds at speed 1', () => {
    const range = sliderRange(0, undefined);
    let state: PlayState = { position: -10, direction: 1 };
    for (let i = 0; i < 60; i++) state = playFrame(state, range, 100);
    expect(state.position).toBeCloseTo(10, 9);
    expect(state.direction).toBe(-1);
  });

  it('caps a long pause at 100 ms', () => {
    const next = playFrame({ position: 0, direction: 1 }, sliderRange(0, undefined), 5000);
    expect(next.position).toBeCloseTo(20 / 60, 12);
  });

  it('moves in multiples of the step at speed 2 and turns at both ends', () => {
    const range = sliderRange(0, { step: 0.5, speed: 2 });
    let state: PlayState = { position: 9, direction: 1 };
    const values: number[] = [];
    const directions = new Set<number>();
    for (let i = 0; i < 400; i++) {
      const next = playFrame(state, range, 16);
      values.push(next.value);
      directions.add(next.direction);
      state = next;
    }
    expect(values.every((v) => Number.isInteger(v * 2) && v >= -10 && v <= 10)).toBe(true);
    expect(values).toContain(10);
    expect(values).toContain(-10);
    expect(directions).toEqual(new Set([1, -1]));
  });

  it('small frames still move a 0.1 step slider', () => {
    const range = sliderRange(0, undefined);
    let state: PlayState = { position: 0, direction: 1 };
    for (let i = 0; i < 60; i++) state = playFrame(state, range, 16);
    expect(playFrame(state, range, 16).value).toBeGreaterThan(3);
  });

  it('rounds fine steps to six decimals', () => {
    const next = playFrame({ position: 0, direction: 1 }, sliderRange(0, { step: 0.001 }), 1);
    expect(next.value).toBe(0.003333);
  });
});

describe('texts', () => {
  it.each([
    [-10, '\u221210'],
    [2.5, '2.5'],
    [0.1 + 0.2, '0.3'],
  ])('bound %d', (x, expected) => {
    expect(boundText(x)).toBe(expected);
  });

  it.each([
    ['', undefined],
    ['  ', undefined],
    ['abc', undefined],
    ['Infinity', undefined],
    ['\u22123', -3],
    [' 0.25 ', 0.25],
  ])('setting %j', (text, expected) => {
    expect(settingNumber(text)).toBe(expected);
  });
});
