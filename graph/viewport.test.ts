import { describe, expect, it } from 'vitest';
import { panBy, toScreenX, toScreenY, toWorld, viewRange, zoomAt, type Viewport } from './viewport';

const v: Viewport = { cx: 2, cy: -1, scale: 40, width: 800, height: 600 };

describe('viewport', () => {
  it('maps world to pixels with y pointing down, and back', () => {
    expect([toScreenX(v, 2), toScreenY(v, -1)]).toEqual([400, 300]);
    expect([toScreenX(v, 3), toScreenY(v, 0)]).toEqual([440, 260]);
    const w = toWorld(v, 123, 456);
    expect(toScreenX(v, w.x)).toBeCloseTo(123, 9);
    expect(toScreenY(v, w.y)).toBeCloseTo(456, 9);
    expect(viewRange(v)).toEqual({ xmin: -8, xmax: 12, ymin: -8.5, ymax: 6.5 });
  });

  it.each([
    ['in about a corner', 1.25, 0, 0],
    ['out about a point', 0.8, 650, 120],
    ['a wheel step', Math.exp(-0.15), 400, 300],
  ])('zooming %s keeps the world point under the pixel', (_n, factor, px, py) => {
    const before = toWorld(v, px, py);
    const z = zoomAt(v, factor, px, py);
    expect(z.scale).toBeCloseTo(40 * factor, 12);
    const after = toWorld(z, px, py);
    expect(after.x).toBeCloseTo(before.x, 9);
    expect(after.y).toBeCloseTo(before.y, 9);
    expect([z.width, z.height]).toEqual([800, 600]);
  });

  it('zoom stays within its limits and ignores a non-finite factor', () => {
    expect(zoomAt(v, 1e12, 0, 0).scale).toBe(1e7);
    expect(zoomAt(v, 1e-12, 0, 0).scale).toBe(1e-4);
    expect(zoomAt(v, Number.NaN, 0, 0)).toBe(v);
  });

  it('panning drags the content with the pointer', () => {
    const p = panBy(v, 40, -80);
    expect([p.cx, p.cy, p.scale]).toEqual([1, -3, 40]);
    // The world point that was under (100, 100) is now under (140, 20).
    const w = toWorld(v, 100, 100);
    expect(toScreenX(p, w.x)).toBeCloseTo(140, 9);
    expect(toScreenY(p, w.y)).toBeCloseTo(20, 9);
  });
});
