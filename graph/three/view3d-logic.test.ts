import { describe, expect, it } from 'vitest';
import { mixOver, parseRgb, rotated, TILT_LIMIT, toLinear } from './view3d-logic';

describe('3D view rules', () => {
  it('tilts no closer than the limit to straight up or down, and turns freely', () => {
    const cases: [number, number, number][] = [
      // phi, dPhi → phi after
      [Math.PI / 4, -Math.PI / 18, Math.PI / 4 - Math.PI / 18],
      [0.1, -Math.PI / 18, TILT_LIMIT],
      [Math.PI - 0.1, Math.PI / 18, Math.PI - TILT_LIMIT],
      [Math.PI / 2, 0, Math.PI / 2],
    ];
    for (const [phi, dPhi, after] of cases) expect(rotated({ theta: 1, phi }, 0, dPhi).phi).toBeCloseTo(after, 12);
    expect(rotated({ theta: 1, phi: 1 }, Math.PI / 18, 0).theta).toBeCloseTo(1 + Math.PI / 18, 12);
  });

  it('reads colours of the style variables and lays translucent ones over the paper', () => {
    const none = () => null;
    expect(parseRgb('#ff8000', none)).toEqual([1, 128 / 255, 0, 1]);
    expect(parseRgb('#fff', none)).toEqual([1, 1, 1, 1]);
    expect(parseRgb('rgba(0, 0, 255, 0.5)', none)).toEqual([0, 0, 1, 0.5]);
    // OKLCH is converted without the platform; white is white.
    expect(parseRgb('oklch(100% 0 0)', none)).toEqual([1, 1, 1, 1]);
    expect(parseRgb('not a colour', none)).toBeNull();
    expect(mixOver([0, 0, 0, 0.25], [1, 1, 1])).toEqual([0.75, 0.75, 0.75]);
  });

  it('turns sRGB vertex colours into linear light', () => {
    const out = toLinear(new Float32Array([0, 0.5, 1, 0.04]));
    expect(out[0]).toBe(0);
    expect(out[1]).toBeCloseTo(0.214, 3);
    expect(out[2]).toBeCloseTo(1, 6);
    expect(out[3]).toBeCloseTo(0.04 / 12.92, 6);
  });
});
