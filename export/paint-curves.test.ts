// Curves are stroked through fewer points than they were sampled at; what is drawn must stay
// within the tolerance of every sample, keep both ends and every turn.
import { describe, expect, it } from 'vitest';
import { simplifyPolyline } from './paint';

const TOL = 0.15;

function polyline(f: (t: number) => [number, number], n: number): Float64Array {
  const out = new Float64Array(2 * n);
  for (let i = 0; i < n; i++) [out[2 * i], out[2 * i + 1]] = f(i);
  return out;
}

/** Distance from (px, py) to the segment (ax, ay)–(bx, by). */
function toSegment(px: number, py: number, ax: number, ay: number, bx: number, by: number): number {
  const vx = bx - ax;
  const vy = by - ay;
  const len2 = vx * vx + vy * vy;
  const t = len2 > 0 ? Math.max(0, Math.min(1, ((px - ax) * vx + (py - ay) * vy) / len2)) : 0;
  return Math.hypot(px - ax - t * vx, py - ay - t * vy);
}

/**
 * Walks the samples along the kept points: each sample must lie within `tol` of the segment
 * between the kept points around it, in order (a curve that doubles back keeps its turn).
 */
function worstStray(line: Float64Array, kept: Float64Array): number {
  let worst = 0;
  let j = 0;
  const n = line.length / 2;
  for (let i = 0; i < n; i++) {
    const x = line[2 * i]!;
    const y = line[2 * i + 1]!;
    // Kept points are samples: move on to the segment that starts at this sample when it is kept.
    if (j + 1 < kept.length / 2 && kept[2 * (j + 1)] === x && kept[2 * (j + 1) + 1] === y && i > 0) {
      j += 1;
      continue;
    }
    const k = Math.min(j + 1, kept.length / 2 - 1);
    worst = Math.max(worst, toSegment(x, y, kept[2 * j]!, kept[2 * j + 1]!, kept[2 * k]!, kept[2 * k + 1]!));
  }
  return worst;
}

const CASES: [string, Float64Array, number][] = [
  // [name, samples, most points kept]
  ['a straight line', polyline((i) => [i, 2 * i + 1], 800), 2],
  ['a sine at one sample per pixel', polyline((i) => [i, 300 + 100 * Math.sin(i / 40)], 880), 300],
  ['a parabola', polyline((i) => [i, 0.002 * (i - 440) ** 2], 880), 300],
  ['a steep zigzag', polyline((i) => [i, i % 2 ? 50 : -50], 100), 100],
  ['a circle', polyline((i) => [200 + 150 * Math.cos(i / 50), 200 + 150 * Math.sin(i / 50)], 315), 200],
  [
    'a circle the other way round',
    polyline((i) => [200 + 150 * Math.cos(i / 50), 200 - 150 * Math.sin(i / 50)], 315),
    200,
  ],
  [
    'a spiral winding in',
    polyline((i) => [300 + (300 - i) * Math.cos(i / 9), 300 + (300 - i) * Math.sin(i / 9)], 290),
    290,
  ],
  ['a line that doubles back on itself', polyline((i) => [i < 50 ? i : 100 - i, 5], 100), 3],
  ['noise below the tolerance', polyline((i) => [i, ((i * 7919) % 13) / 130], 500), 10],
  ['two points', new Float64Array([0, 0, 5, 5]), 2],
  ['one point', new Float64Array([3, 4]), 1],
];

describe('curves stroked through fewer points', () => {
  it.each(CASES)('%s stays within the tolerance', (_name, line, most) => {
    const kept = simplifyPolyline(line, TOL);
    const n = line.length;
    expect(kept.length).toBeGreaterThanOrEqual(Math.min(n, 2));
    expect(kept.length / 2).toBeLessThanOrEqual(most);
    // Both ends stay exactly where they were.
    expect([kept[0], kept[1]]).toEqual([line[0], line[1]]);
    expect([kept[kept.length - 2], kept[kept.length - 1]]).toEqual([line[n - 2], line[n - 1]]);
    expect(worstStray(line, kept)).toBeLessThanOrEqual(TOL + 1e-9);
  });

  it('keeps the turn of a curve that goes out and comes back along the same way', () => {
    const line = new Float64Array([0, 0, 10, 0, 20, 0, 10, 0, 5, 0]);
    const kept = Array.from(simplifyPolyline(line, TOL));
    expect(kept).toEqual([0, 0, 20, 0, 5, 0]);
  });
});
