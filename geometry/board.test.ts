import { describe, expect, it } from 'vitest';
import {
  UNDO_LIMIT,
  defaultBoard,
  dropTypedValues,
  fitView,
  gridStep,
  hintText,
  loadBoard,
  moveObjects,
  pushUndo,
  quickAction,
  resizeFactors,
  scaleObjects,
  turnObjects,
  typedSource,
  zoomAt,
  type GeoObj,
  effectiveDefaults,
  nearestSide,
  pinchView,
  setPenHandle,
  sidesMeet,
  type Side,
} from './board';
import { boxCorners, lengthText, shapeBox } from './shape-tools';

const pt = (id: string, x: number, y: number): GeoObj => ({ id, kind: 'point', name: id, x, y });

describe('board storage', () => {
  it('gives the default board for anything the reader cannot take, and never throws', () => {
    const cases: [string | null, (t: string) => string][] = [
      [null, (t) => t],
      ['{not json', (t) => t],
      ['{"objects":[],"view":{"s":"big"}}', (t) => t],
      [
        '{"objects":[]}',
        () => {
          throw new Error('reader failed');
        },
      ],
    ];
    for (const [text, reader] of cases) expect(loadBoard(text, reader)).toEqual(defaultBoard());
  });

  it('keeps what the reader keeps, over the defaults', () => {
    const b = loadBoard('x', () =>
      JSON.stringify({ objects: [pt('a', 1, 2)], view: { cx: 1, cy: 2, s: 80 }, grid: false }),
    );
    expect(b.objects).toHaveLength(1);
    expect(b.view.s).toBe(80);
    expect(b.grid).toBe(false);
    expect(b.margin).toBe(0.5);
  });

  it('holds at most the undo limit, dropping the oldest', () => {
    let stack = pushUndo([], { objects: [], defaults: { n: 0 } });
    for (let i = 1; i <= UNDO_LIMIT + 5; i++) stack = pushUndo(stack, { objects: [], defaults: { n: i } });
    expect(stack).toHaveLength(UNDO_LIMIT);
    expect(stack[0]!.defaults.n).toBe(6);
    expect(stack.at(-1)!.defaults.n).toBe(UNDO_LIMIT + 5);
  });
});

describe('view', () => {
  it('steps the grid to a nice number at or above 60 pixels', () => {
    expect([50, 20, 10, 8, 2, 5000].map(gridStep)).toEqual([1, 2, 5, 10, 20, 0.01]);
  });

  it('zooms about the pointer, keeping the board point under it, within the scale limits', () => {
    const v = zoomAt({ cx: 0, cy: 0, s: 50 }, 800, 600, 600, 200, -30);
    const before = { x: (600 - 400) / 50, y: -(200 - 300) / 50 };
    expect(v.cx + (600 - 400) / v.s).toBeCloseTo(before.x, 12);
    expect(v.cy - (200 - 300) / v.s).toBeCloseTo(before.y, 12);
    expect(zoomAt({ cx: 0, cy: 0, s: 4900 }, 800, 600, 0, 0, -1000).s).toBe(5000);
    expect(zoomAt({ cx: 0, cy: 0, s: 3 }, 800, 600, 0, 0, 5000).s).toBe(2);
  });

  it('shows everything: the default view for nothing, else the box centred and clamped', () => {
    expect(fitView(null, 800, 600)).toEqual({ cx: 0, cy: 0, s: 50 });
    expect(fitView({ x0: 0, y0: 0, x1: 0.1, y1: 0.1 }, 800, 600)).toEqual({ cx: 0.05, cy: 0.05, s: 400 });
    expect(fitView({ x0: -10, y0: -1, x1: 10, y1: 1 }, 800, 600)).toEqual({ cx: 0, cy: 0, s: 30 });
  });
});

describe('hint line', () => {
  const hints = ['first', 'second'];
  const count = (p: number, n: number) => ` (${p}/${n})`;
  it('shows the step text, the last past the end, and the pick count of a multi-pick tool', () => {
    expect(hintText(hints, 0, 2, false, count)).toBe('first');
    expect(hintText(hints, 1, 2, false, count)).toBe('second (1/2)');
    expect(hintText(['a', 'b'], 2, 3, false, count)).toBe('b (2/3)');
    expect(hintText(hints, 0, 0, true, count)).toBe('second');
  });
});

describe('moving, scaling and turning free objects', () => {
  const start = [
    pt('A', 1, 1),
    pt('B', 3, 1),
    { id: 'e', kind: 'ellipse', name: 'e', center: 'A', rx: 2, ry: 1, rot: 10 },
  ];
  it('moves only the moved points', () => {
    const out = moveObjects(start, new Set(['A']), { x: 1, y: -1 });
    expect(out.map((o) => [o.x, o.y])).toEqual([
      [2, 0],
      [3, 1],
      [undefined, undefined],
    ]);
  });

  it('resizing with the e handle leaves every y unchanged', () => {
    const box = { x0: 1, y0: 1, x1: 3, y1: 2 };
    const { fixed, fx, fy } = resizeFactors(box, 'e', { x: 5, y: 7 }, false, false);
    expect([fixed.x, fx, fy]).toEqual([1, 2, 1]);
    const out = scaleObjects(start, new Set(['A', 'B', 'e']), fixed, fx, fy);
    expect(out.map((o) => o.y)).toEqual([1, 1, undefined]);
    expect(out.map((o) => o.x)).toEqual([1, 5, undefined]);
    expect([out[2]!.rx, out[2]!.ry]).toEqual([4, 1]);
  });

  it('keeps proportions with Shift: corners take the larger factor with their own signs, edges copy it', () => {
    const box = { x0: 0, y0: 0, x1: 2, y1: 2 };
    expect(resizeFactors(box, 'ne', { x: 3, y: -6 }, false, true)).toMatchObject({ fx: 3, fy: -3 });
    expect(resizeFactors(box, 'n', { x: 0, y: -4 }, false, true)).toMatchObject({ fx: 2, fy: -2 });
    // From the centre the fixed point is the middle of the box.
    expect(resizeFactors(box, 'se', { x: 3, y: -1 }, true, false)).toMatchObject({
      fixed: { x: 1, y: 1 },
      fx: 2,
      fy: 2,
    });
  });

  it('turns points about the centre and adds the angle to ellipses', () => {
    const out = turnObjects(start, new Set(['A', 'B', 'e']), { x: 2, y: 1 }, 90);
    expect(out[0]!.x).toBeCloseTo(2, 12);
    expect(out[0]!.y).toBeCloseTo(0, 12);
    expect(out[1]!.y).toBeCloseTo(2, 12);
    expect(out[2]!.rot).toBe(100);
  });

  it('turns and scales the handles of a path whose anchors all move', () => {
    const path: GeoObj = {
      id: 'p',
      kind: 'path',
      name: 'p',
      nodes: [
        { p: 'A', out: { x: 1, y: 0 } },
        { p: 'B', in: { x: 0, y: 1 } },
      ],
      closed: false,
    };
    const turned = turnObjects([...start, path], new Set(['A', 'B']), { x: 0, y: 0 }, 90)[3]!;
    const [n0] = turned.nodes as { out: { x: number; y: number } }[];
    expect(n0!.out.x).toBeCloseTo(0, 12);
    expect(n0!.out.y).toBeCloseTo(1, 12);
    const partly = turnObjects([...start, path], new Set(['A']), { x: 0, y: 0 }, 90)[3]!;
    expect(partly).toBe(path);
  });

  it('drops typed lengths and angles of polygons whose corners a move changed, unless all moved', () => {
    const poly: GeoObj = {
      id: 't',
      kind: 'polygon',
      name: 't',
      pts: ['A', 'B', 'C'],
      deco: { sides: [{ len: 3, at: 1, label: 'value' }], corners: [{ deg: 40, at: 2 }] },
    };
    const corners = () => ['A', 'B', 'C'];
    const one = dropTypedValues([poly], corners, new Set(['A']), true)[0]!;
    expect(one.deco!.sides).toEqual([{ label: 'value' }]);
    expect(one.deco!.corners).toEqual([{}]);
    expect(dropTypedValues([poly], corners, new Set(['A', 'B', 'C']), true)[0]).toBe(poly);
    expect(dropTypedValues([poly], corners, new Set(['A', 'B', 'C']), false)[0]!.deco!.sides).toEqual([
      { label: 'value' },
    ]);
  });
});

describe('drawing boxes', () => {
  it('Shift and Alt from (0, 0) to (1, 3) give the square from (−3, −3) to (3, 3)', () => {
    expect(shapeBox({ x: 0, y: 0 }, { x: 1, y: 3 }, true, true, false)).toEqual({ x0: -3, y0: -3, x1: 3, y1: 3 });
  });

  it('a kept-proportion triangle box is √3/2 as high as wide, with the signs of the drag', () => {
    const b = shapeBox({ x: 0, y: 0 }, { x: -2, y: -1 }, true, false, true);
    expect(b.x0).toBe(-2);
    expect(b.y0).toBeCloseTo(-Math.sqrt(3), 12);
    expect(boxCorners({ x0: 0, y0: 0, x1: 2, y1: 2 }, true)).toEqual([
      { x: 0, y: 0 },
      { x: 2, y: 0 },
      { x: 1, y: 2 },
    ]);
  });

  it('reads a drag length exactly where a root form exists', () => {
    expect(lengthText(Math.SQRT2)).toBe('√2 ≈ 1.41');
    expect(lengthText(2 * Math.sqrt(3))).toBe('2√3 ≈ 3.46');
    expect(lengthText(Math.sqrt(2) / 2)).toBe('√2/2 ≈ 0.71');
    expect(lengthText(3)).toBe('3');
    expect(lengthText(1.2345)).toBe('1.23');
  });
});

describe('quick actions', () => {
  const objects: GeoObj[] = [
    { id: 's', kind: 'segment', name: 's', a: 'A', b: 'B' },
    {
      id: 't',
      kind: 'polygon',
      name: 't',
      pts: [],
      deco: {
        sides: [{ label: 'hidden', text: 'x' }],
        corners: [{ label: 'hidden' }],
        text: 'T',
        moved: { 't:area': { x: 1, y: 1 } },
      },
    },
    { id: 'c', kind: 'circle', name: 'c', center: 'A', through: 'B', deco: { text: 'r' } },
  ];
  it('shows side lengths on segments and polygons and drops hidden side labels', () => {
    const out = quickAction(objects, null, 'sideLengths');
    expect(out[0]!.props).toEqual({ segLabel: 'value' });
    expect(out[1]!.props).toEqual({ sideLabel: 'value' });
    expect(out[1]!.deco!.sides).toEqual([{ text: 'x' }]);
    expect(out[2]).toBe(objects[2]);
  });

  it('hides every label, keeping circle texts', () => {
    const out = quickAction(objects, null, 'hideLabels');
    expect(out[1]!.props).toMatchObject({ sideLabel: 'hidden', pointLabel: false });
    expect(out[1]!.deco!.text).toBeUndefined();
    expect(out[1]!.deco!.corners).toEqual([{}]);
    expect(out[2]!.deco!.text).toBe('r');
  });

  it('acts on the selection only, and resets dragged labels', () => {
    const out = quickAction(objects, new Set(['t']), 'resetLabels');
    expect(out[1]!.deco!.moved).toBeUndefined();
    expect(out[0]).toBe(objects[0]);
  });
});

describe('typed values', () => {
  it('turns roots, times and π into calculator text', () => {
    const cases: [string, boolean, string][] = [
      ['2√3', false, '2*sqrt(3)'],
      ['√(2+1)', false, 'sqrt(2+1)'],
      ['3×π', false, '3*pi'],
      [' 45° ', true, '45'],
      ['√2.5', false, 'sqrt(2.5)'],
    ];
    for (const [text, angle, want] of cases) expect(typedSource(text, angle)).toBe(want);
  });
});

describe('angle by sides', () => {
  const side = (
    owner: string,
    index: number,
    a: string,
    b: string,
    pa = { x: 0, y: 0 },
    pb = { x: 1, y: 0 },
  ): Side => ({ owner, index, a, b, pa, pb });

  it('finds the far ends and the one shared point, whichever way round the sides run', () => {
    const cases: [Side, Side, { a: string; vertex: string; c: string } | null][] = [
      [side('s', 0, 'P', 'Q'), side('t', 0, 'Q', 'R'), { a: 'P', vertex: 'Q', c: 'R' }],
      [side('s', 0, 'Q', 'P'), side('t', 0, 'R', 'Q'), { a: 'P', vertex: 'Q', c: 'R' }],
      [side('poly', 0, 'A', 'B'), side('poly', 2, 'C', 'A'), { a: 'B', vertex: 'A', c: 'C' }],
      // Apart, or lying on the same two points: no angle between them.
      [side('s', 0, 'P', 'Q'), side('t', 0, 'S', 'T'), null],
      [side('s', 0, 'P', 'Q'), side('poly', 1, 'Q', 'P'), null],
      [side('s', 0, 'P', 'P'), side('t', 0, 'P', 'R'), null],
    ];
    for (const [first, second, expected] of cases) expect(sidesMeet(first, second)).toEqual(expected);
  });

  it('takes the nearest side within the radius and never the first side again', () => {
    const id = (p: { x: number; y: number }) => p;
    const sides = [
      side('a', 0, 'A', 'B', { x: 0, y: 0 }, { x: 100, y: 0 }),
      side('b', 0, 'B', 'C', { x: 100, y: 0 }, { x: 100, y: 100 }),
    ];
    expect(nearestSide(sides, { x: 50, y: 8 }, id, 9)?.owner).toBe('a');
    expect(nearestSide(sides, { x: 50, y: 10 }, id, 9)).toBeNull();
    // Beyond a side's end the distance is to the end, not to the extended line.
    expect(nearestSide(sides, { x: -8, y: 0 }, id, 9)?.owner).toBe('a');
    expect(nearestSide(sides, { x: -10, y: 0 }, id, 9)).toBeNull();
    expect(nearestSide(sides, { x: 96, y: 4 }, id, 9, sides[0])?.owner).toBe('b');
  });
});

describe('pen handles', () => {
  it("turns the other handle opposite, keeping its length, taking this one's when it has none, and leaves it when broken", () => {
    const cases: [Parameters<typeof setPenHandle>, object][] = [
      [
        [{ p: 'A', in: { x: -1, y: 0 }, out: { x: 1, y: 0 } }, 'out', { x: 0, y: 2 }, false],
        { p: 'A', out: { x: 0, y: 2 }, in: { x: -0, y: -1 } },
      ],
      [
        [{ p: 'A', in: { x: -1, y: 0 }, out: { x: 1, y: 0 } }, 'in', { x: 3, y: 4 }, false],
        { p: 'A', in: { x: 3, y: 4 }, out: { x: -0.6, y: -0.8 } },
      ],
      [[{ p: 'A' }, 'out', { x: 3, y: 4 }, false], { p: 'A', out: { x: 3, y: 4 }, in: { x: -3, y: -4 } }],
      [
        [{ p: 'A', out: { x: 0, y: 0 } }, 'in', { x: 0, y: 2 }, false],
        { p: 'A', in: { x: 0, y: 2 }, out: { x: -0, y: -2 } },
      ],
      [
        [{ p: 'A', in: { x: -1, y: 0 }, out: { x: 1, y: 0 } }, 'out', { x: 0, y: 2 }, true],
        { p: 'A', in: { x: -1, y: 0 }, out: { x: 0, y: 2 } },
      ],
      // Dragged onto the anchor: no direction to turn the other one to.
      [
        [{ p: 'A', in: { x: -1, y: 0 }, out: { x: 1, y: 0 } }, 'out', { x: 0, y: 0 }, false],
        { p: 'A', in: { x: 0, y: 0 }, out: { x: 0, y: 0 } },
      ],
    ];
    for (const [args, expected] of cases) {
      const got = setPenHandle(...args);
      for (const k of ['in', 'out'] as const) {
        const e = (expected as Record<string, { x: number; y: number } | undefined>)[k];
        if (!e) expect(got[k]).toBeUndefined();
        else {
          expect(got[k]!.x).toBeCloseTo(e.x, 12);
          expect(got[k]!.y).toBeCloseTo(e.y, 12);
        }
      }
    }
  });
});

describe('pinch', () => {
  const W = 800;
  const H = 600;
  const boardAt = (v: { cx: number; cy: number; s: number }, p: { x: number; y: number }) => ({
    x: v.cx + (p.x - W / 2) / v.s,
    y: v.cy - (p.y - H / 2) / v.s,
  });

  it('keeps the board point under the first midpoint under the current one, and clamps the scale', () => {
    const start = { cx: 1, cy: -2, s: 50 };
    const m0 = { x: 300, y: 200 };
    const cases: [number, { x: number; y: number }, number][] = [
      [200, { x: 300, y: 200 }, 100],
      [50, { x: 420, y: 500 }, 25],
      [100000, { x: 10, y: 10 }, 5000],
      [0.01, { x: 700, y: 40 }, 2],
    ];
    for (const [d, m, s] of cases) {
      const v = pinchView(start, W, H, m0, 100, m, d);
      expect(v.s).toBeCloseTo(s, 9);
      const before = boardAt(start, m0);
      const after = boardAt(v, m);
      expect(after.x).toBeCloseTo(before.x, 9);
      expect(after.y).toBeCloseTo(before.y, 9);
    }
  });
});

describe('the application number form', () => {
  it('decides the document format: decimal wins, and a stored decimal counts as exact under exact', () => {
    const cases: [Record<string, unknown>, 'exact' | 'decimal', unknown][] = [
      [{}, 'decimal', 'decimal'],
      [{ format: 'radical' }, 'decimal', 'decimal'],
      [{ format: 'decimal' }, 'exact', 'auto'],
      [{ format: 'fraction' }, 'exact', 'fraction'],
      [{}, 'exact', undefined],
    ];
    for (const [defaults, form, format] of cases) expect(effectiveDefaults(defaults, form).format).toBe(format);
    expect(effectiveDefaults({ decimals: 3, format: 'decimal' }, 'exact').decimals).toBe(3);
  });
});
