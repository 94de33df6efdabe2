import { describe, expect, it } from 'vitest';
import {
  checkPictures,
  dragPicture,
  importPlan,
  loadPictures,
  pictureAt,
  placePicture,
  picturesSvg,
  replaceImage,
  savePictures,
  toPictureFrame,
  type Picture,
  type PictureDrag,
} from './pictures';
import { toScreenX, toScreenY, type Viewport } from './viewport';

const VIEW: Viewport = { cx: 0, cy: 0, scale: 40, width: 800, height: 600 };
const PNG = 'data:image/png;base64,iVBORw0KGgo=';

function pic(over: Partial<Picture> = {}): Picture {
  return { id: 'p1', src: PNG, name: 'a.png', cx: 0, cy: 0, w: 4, h: 2, angle: 0, opacity: 1, ...over };
}

describe('stored pictures', () => {
  it.each<[string, unknown, number]>([
    ['not an array', { src: PNG }, 0],
    ['entries without src', [{ cx: 1 }, null, 3, 'x'], 0],
    [
      'script and remote sources',
      [{ src: 'javascript:alert(1)' }, { src: 'https://example.org/a.png' }, { src: 'data:text/html;base64,PHN2Zz4=' }],
      0,
    ],
    [
      'an SVG drawing as base64 data',
      [{ src: 'data:image/svg+xml;base64,PHN2Zz4=' }, { src: 'data:image/svg+xml,<svg></svg>' }],
      1,
    ],
    ['data URL with stray characters', [{ src: `${PNG}"><script>` }], 0],
    ['valid and broken mixed', [{ src: PNG }, { src: 42 }, { src: 'data:image/jpeg;base64,/9j/' }], 2],
  ])('%s', (_, value, count) => expect(checkPictures(value)).toHaveLength(count));

  it('repairs numbers and ids', () => {
    const [a, b] = checkPictures([
      { id: 'same', src: PNG, cx: 'x', cy: Infinity, w: -1, h: 0, angle: 7, opacity: 3, name: 5 },
      { id: 'same', src: PNG, w: 2, h: 1, opacity: -1 },
    ]);
    expect(a).toMatchObject({ id: 'same', cx: 0, cy: 0, w: 10, h: 10, opacity: 1, name: '' });
    expect(a!.angle).toBeCloseTo(7 - 2 * Math.PI, 12);
    expect(b!.id).not.toBe('same');
    expect(b).toMatchObject({ w: 2, h: 1, opacity: 0 });
  });

  it('survives a round trip through storage and a broken store', () => {
    const store = new Map<string, string>();
    const storage = {
      getItem: (k: string) => store.get(k) ?? null,
      setItem: (k: string, v: string) => void store.set(k, v),
    };
    savePictures([pic()], storage);
    expect(loadPictures(storage)).toEqual([pic()]);
    store.set('vellumo.graph.pictures', '{not json');
    expect(loadPictures(storage)).toEqual([]);
    const full = {
      setItem: () => {
        throw new Error('quota');
      },
    };
    expect(() => savePictures([pic()], full)).not.toThrow();
  });
});

describe('import and placing', () => {
  it.each<[string, string, number, number, number, unknown]>([
    [
      'a big JPEG shrinks to 1600 px as JPEG',
      'image/jpeg',
      3_000_000,
      4000,
      3000,
      { keep: false, w: 1600, h: 1200, format: 'image/jpeg' },
    ],
    ['a small PNG is kept', 'image/png', 50_000, 300, 200, { keep: true }],
    [
      'a large small-pixel PNG is re-encoded',
      'image/png',
      500_000,
      300,
      200,
      { keep: false, w: 300, h: 200, format: 'image/png' },
    ],
    ['an SVG is kept as drawn', 'image/svg+xml', 2_000, 300, 150, { keep: true }],
    ['an SVG is kept even when large', 'image/svg+xml', 900_000, 4000, 3000, { keep: true }],
    [
      'a tall thin image keeps at least a pixel',
      'image/png',
      10,
      1,
      5000,
      { keep: false, w: 1, h: 1600, format: 'image/png' },
    ],
  ])('%s', (_, type, bytes, w, h, plan) => expect(importPlan(type, bytes, w, h)).toEqual(plan));

  it('sizes a new picture to the view', () => {
    const square = placePicture({ src: PNG, w: 100, h: 100, name: 's.png' }, VIEW);
    expect(square).toMatchObject({ cx: 0, cy: 0, w: 9, h: 9, angle: 0, opacity: 1, name: 's.png' });
    expect(square.id).toMatch(/^[0-9a-z]{8}$/);
    const wide = placePicture({ src: PNG, w: 400, h: 100, name: '' }, { ...VIEW, width: 0, height: 0 }, { x: 1, y: 2 });
    expect(wide).toMatchObject({ cx: 1, cy: 2, w: 12, h: 3 });
    expect(replaceImage(wide, { src: PNG, w: 300, h: 200, name: 'b.png' })).toMatchObject({
      w: 12,
      h: 8,
      name: 'b.png',
    });
  });
});

describe('hit test', () => {
  const turned = pic({ id: 'turned', angle: Math.PI / 2 });
  it.each<[string, Picture[], { x: number; y: number }, string | null]>([
    ['inside', [pic()], { x: 1.9, y: 0.9 }, 'p1'],
    ['outside', [pic()], { x: 2.1, y: 0 }, null],
    ['turned: tall now', [turned], { x: 0.9, y: 1.9 }, 'turned'],
    ['turned: no longer wide', [turned], { x: 1.9, y: 0 }, null],
    ['topmost wins', [pic(), pic({ id: 'top' })], { x: 0, y: 0 }, 'top'],
  ])('%s', (_, pictures, w, id) =>
    expect(pictureAt(pictures, VIEW, toScreenX(VIEW, w.x), toScreenY(VIEW, w.y))).toBe(id),
  );
});

describe('manipulation', () => {
  const drag = (mode: PictureDrag['mode'], start: Picture, x0 = 0, y0 = 0): PictureDrag => ({ mode, start, x0, y0 });

  it('moves by the pointer offset, rounded to 4 significant digits', () => {
    expect(dragPicture(drag('move', pic(), 1, 1), 2.123456, 0.5, false, 40)).toMatchObject({ cx: 1.123, cy: -0.5 });
  });

  it.each<[string, number, number, boolean, number]>([
    ['straight up is no turn', 0, 5, false, 0],
    ['left is a quarter turn', -5, 0, false, Math.PI / 2],
    ['down is a half turn, kept at +π', 0, -5, false, Math.PI],
    ['Shift snaps to 15°', 1, 5, true, -Math.PI / 12],
  ])('turn: %s', (_, x, y, shift, angle) => {
    const out = dragPicture(drag('turn', pic()), x, y, shift, 40);
    expect(out.angle).toBeCloseTo(angle, 5);
    expect(out.angle).toBeGreaterThan(-Math.PI);
    expect(out.angle).toBeLessThanOrEqual(Math.PI);
  });

  function corner(p: Picture, c: 'sw' | 'ne'): { x: number; y: number } {
    const sx = c === 'ne' ? 1 : -1;
    const sy = c === 'ne' ? 1 : -1;
    const u = (sx * p.w) / 2;
    const v = (sy * p.h) / 2;
    return {
      x: p.cx + u * Math.cos(p.angle) - v * Math.sin(p.angle),
      y: p.cy + u * Math.sin(p.angle) + v * Math.cos(p.angle),
    };
  }

  it.each([0, Math.PI / 6, -2])('resizing from ne keeps sw in place (angle %s)', (angle) => {
    const start = pic({ cx: 1, cy: 1, angle });
    const sw = corner(start, 'sw');
    // Where the ne corner of a 6 × 3 picture with the same sw corner lies.
    const ne = {
      x: sw.x + 6 * Math.cos(angle) - 3 * Math.sin(angle),
      y: sw.y + 6 * Math.sin(angle) + 3 * Math.cos(angle),
    };
    const out = dragPicture(drag('ne', start), ne.x, ne.y, false, 40);
    expect(out.w).toBeCloseTo(6, 3);
    expect(out.h).toBeCloseTo(3, 3);
    const after = corner(out, 'sw');
    expect(after.x).toBeCloseTo(sw.x, 2);
    expect(after.y).toBeCloseTo(sw.y, 2);
  });

  it('never shrinks below 4 px and keeps proportions with Shift', () => {
    const tiny = dragPicture(drag('se', pic()), -10, 10, false, 40);
    expect(tiny.w).toBe(0.1);
    expect(tiny.h).toBe(0.1);
    const prop = dragPicture(drag('se', pic()), 4, -1, true, 40);
    expect(prop.w / prop.h).toBeCloseTo(2, 6);
    expect(prop.w).toBeCloseTo(6, 6);
  });

  it('maps world points into the turned frame', () => {
    const p = toPictureFrame(pic({ cx: 1, angle: Math.PI / 2 }), 1, 2);
    expect(p.lx).toBeCloseTo(2, 12);
    expect(p.ly).toBeCloseTo(0, 12);
  });
});

describe('SVG markup', () => {
  it('writes an image per picture with a rotation when turned', () => {
    const svg = picturesSvg([pic({ opacity: 0.5 }), pic({ angle: Math.PI / 2, cx: 1 })], VIEW);
    expect(svg).toBe(
      `<image href="${PNG}" x="320.00" y="260.00" width="160.00" height="80.00" opacity="0.5" preserveAspectRatio="none"/>` +
        `<image href="${PNG}" x="360.00" y="260.00" width="160.00" height="80.00" opacity="1" preserveAspectRatio="none" transform="rotate(-90.000 440.00 300.00)"/>`,
    );
    expect(picturesSvg([pic({ src: 'data:text/html;base64,PGI+' })], VIEW)).toBe('');
  });
});
