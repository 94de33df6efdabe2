import { describe, expect, it } from 'vitest';
import { parseAngle, parseCentre, parsePictureNumber, parseSize, showAngle, showCentre } from './picture-number';

describe('picture numbers', () => {
  it.each<[string, number | null]>([
    ['2', 2],
    [' -1.5 ', -1.5],
    ['+3', 3],
    ['\u22122π', -2 * Math.PI],
    ['pi/2', Math.PI / 2],
    ['PI', Math.PI],
    ['3/4', 0.75],
    ['.5', 0.5],
    ['2 pi / 3', (2 * Math.PI) / 3],
    ['1/0', null],
    ['', null],
    ['-', null],
    ['/2', null],
    ['2x', null],
    ['1e3', null],
    ['ππ', null],
  ])('%j', (text, value) => {
    const v = parsePictureNumber(text);
    if (value === null) expect(v).toBeNull();
    else expect(v).toBeCloseTo(value, 12);
  });

  it.each<[string, { x: number; y: number } | null]>([
    ['(1, 2)', { x: 1, y: 2 }],
    ['-1.5,pi', { x: -1.5, y: Math.PI }],
    ['(1, 2', null],
    ['1, 2, 3', null],
    ['1', null],
    ['(2000000000000, 0)', null],
  ])('centre %j', (text, value) => expect(parseCentre(text)).toEqual(value));

  it.each<[string, boolean, number | null]>([
    ['90°', true, Math.PI / 2],
    ['-45', true, -Math.PI / 4],
    ['pi/2 rad', false, Math.PI / 2],
    ['1.5', false, 1.5],
    ['deg', true, null],
  ])('angle %j (degrees %s)', (text, degrees, value) => {
    const v = parseAngle(text, degrees);
    if (value === null) expect(v).toBeNull();
    else expect(v).toBeCloseTo(value, 12);
  });

  it('accepts only sizes above zero', () => {
    expect(parseSize('0')).toBeNull();
    expect(parseSize('-2')).toBeNull();
    expect(parseSize('2.5')).toBe(2.5);
    // Sizes the stored list would replace by a default are refused as typed.
    expect(parseSize('2000000000000')).toBeNull();
    expect(parseSize('1/100000000000000')).toBeNull();
  });

  it('shows 4 significant digits with a true minus sign', () => {
    expect(showCentre(-1.23456, 1000.4)).toBe('(\u22121.235, 1000)');
    expect(showAngle(Math.PI / 2, true)).toBe('90°');
    expect(showAngle(-Math.PI / 3, false)).toBe('\u22121.047 rad');
  });
});
