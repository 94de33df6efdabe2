import { existsSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it, vi } from 'vitest';
import { createNodeCore, wasmDir } from '../engine/core-node';
import { Worksheet, worksheetModule } from '../engine/worksheet';
import {
  buildScene,
  drawableView,
  contentSamples,
  curveValue,
  pointsOfInterest,
  sceneModule,
  type CoreScene,
  type CoreWorksheet,
  type SceneModule,
  type SceneOptions,
} from './scene-client';
import { examTheme } from '../export/paint';
import type { SceneMeta } from '../export/scene-types';

const META: SceneMeta = {
  width: 40,
  height: 30,
  style: 'screen',
  gridMinor: [0, 0],
  gridMajor: [0, 0],
  axes: [0, 4],
  ticks: [0, 0],
  guides: [0, 0],
  arrows: [],
  fills: [],
  curves: [{ id: 'c1', series: 0, dashed: false, lines: [[4, 4]], segs: [0, 0] }],
  points: [],
  labels: [],
};

function fakeCore(meta: SceneMeta | string = META) {
  const handle = {
    meta: vi.fn(() => (typeof meta === 'string' ? meta : JSON.stringify(meta))),
    floats: vi.fn(() => Float64Array.from([0, 15, 40, 15, 1, 2, 3, 4])),
    svg: vi.fn((theme: string, extra: string) => `<svg ${theme.length} ${extra}>`),
    curveAt: vi.fn((px: number) => (px < 20 ? 'c1' : '')),
    delete: vi.fn(),
  } satisfies CoreScene;
  const module = {
    buildScene: vi.fn((..._args: unknown[]) => handle),
    domainImage: vi.fn(() => new Uint8Array(4 * 4 * 4)),
    pointsOfInterest: vi.fn((..._args: unknown[]) => '[]'),
    curveValue: vi.fn((..._args: unknown[]) => Number.NaN),
    contentSamples: vi.fn((..._args: unknown[]) => '{}'),
  } satisfies SceneModule;
  return { handle, module };
}

const ws: CoreWorksheet = { delete: () => {} };
const view = { cx: 1, cy: -2, scale: 40, width: 40, height: 30 };

describe('scene client', () => {
  it('passes the view and the options as JSON, and decodes the answer', () => {
    const { module } = fakeCore();
    const scene = buildScene(module, ws, view, { style: 'exam', series: { a: 2 }, guideText: { 'p:x': null } });
    expect(module.buildScene).toHaveBeenCalledWith(
      ws,
      1,
      -2,
      40,
      40,
      30,
      '{"style":"exam","series":{"a":2},"guideText":{"p:x":null}}',
    );
    expect(Array.from(scene.data.axes)).toEqual([0, 15, 40, 15]);
    expect(Array.from(scene.data.curves[0]!.lines[0]!)).toEqual([1, 2, 3, 4]);
    // No raster in this scene: the (large) image is not copied out.
    expect(module.domainImage).not.toHaveBeenCalled();
  });

  it('passes a failed query on as an error instead of an empty answer', () => {
    const { module } = fakeCore();
    module.pointsOfInterest.mockReturnValue('{"error":"The curve could not be scanned"}');
    module.contentSamples.mockReturnValue('{"error":"The curve could not be sampled"}');
    expect(() => pointsOfInterest(module, ws, view, 'k')).toThrow('The curve could not be scanned');
    expect(() => contentSamples(module, ws, { xmin: -1, xmax: 1, ymin: -1, ymax: 1 })).toThrow(
      'The curve could not be sampled',
    );
    // Empty answers stay empty.
    module.pointsOfInterest.mockReturnValue('[]');
    module.contentSamples.mockReturnValue('{}');
    expect(pointsOfInterest(module, ws, view, 'k')).toEqual([]);
    expect(contentSamples(module, ws, { xmin: -1, xmax: 1, ymin: -1, ymax: 1 })).toEqual({
      xs: [],
      ys: [],
      px: [],
      py: [],
    });
  });

  it('fetches the colouring raster for scenes that have one', () => {
    const { module, handle } = fakeCore({ ...META, image: { width: 4, height: 4, step: 2 } });
    const scene = buildScene(module, ws, view);
    expect(module.domainImage).toHaveBeenCalledWith(handle);
    expect(scene.data.image!.data).toHaveLength(64);
  });

  it('hit tests and writes SVG through the core; nothing after release; release frees once', () => {
    const { module, handle } = fakeCore();
    const scene = buildScene(module, ws, view);
    expect(scene.curveAt(5, 5, 10)).toBe('c1');
    expect(scene.curveAt(30, 5, 10)).toBeNull();
    expect(handle.curveAt).toHaveBeenLastCalledWith(30, 5, 10);
    expect(scene.svg(examTheme(), '<g/>')).toBe(`<svg ${JSON.stringify(examTheme()).length} <g/>>`);
    expect(JSON.parse(handle.svg.mock.calls[0]![0])).toEqual(examTheme());
    scene.release();
    scene.release();
    expect(handle.delete).toHaveBeenCalledTimes(1);
    expect(scene.released).toBe(true);
    expect(scene.curveAt(5, 5, 10)).toBeNull();
    expect(() => scene.svg(examTheme())).toThrow();
    // The decoded data stays usable.
    expect(scene.data.width).toBe(40);
  });

  it('frees the core scene when its description cannot be read', () => {
    const { module, handle } = fakeCore('{"width": 1');
    expect(() => buildScene(module, ws, view)).toThrow();
    expect(handle.delete).toHaveBeenCalledTimes(1);
    const bad = fakeCore({ ...META, axes: [0, 99] });
    expect(() => buildScene(bad.module, ws, view)).toThrow(/axes/);
    expect(bad.handle.delete).toHaveBeenCalledTimes(1);
  });

  it('refuses a module without the scene bindings', () => {
    expect(() => sceneModule({ version: () => '0.1.0' })).toThrow(/scene/);
    expect(() => sceneModule(null)).toThrow();
    const { module } = fakeCore();
    expect(sceneModule(module)).toBe(module);
  });
});

describe('graph queries over the WebAssembly core', () => {
  const built = existsSync(resolve(wasmDir, 'vellumo-core.mjs')) && existsSync(resolve(wasmDir, 'vellumo-core.wasm'));
  const stage = { cx: 0, cy: 0, scale: 40, width: 800, height: 600 };

  async function sheet(lines: [string, string][]) {
    const core = await createNodeCore();
    const ws = new Worksheet(worksheetModule(core.module), { angle: 'rad', complex: false });
    ws.sync(lines.map(([id, source]) => ({ id, source })));
    return { module: sceneModule(core.module), ws };
  }

  it.skipIf(!built)(
    'finds the intercepts and the minimum of y = x^2 - 2x and its crossing with another curve',
    async () => {
      const { module, ws } = await sheet([
        ['k', 'y = x^2 - 2x'],
        ['m', 'y = x'],
      ]);
      try {
        const pts = pointsOfInterest(module, ws.raw, stage, 'k');
        expect(pts.map((p) => [p.kind, p.x, p.y])).toEqual([
          ['intersection', 0, 0],
          ['x-intercept', 0, 0],
          ['y-intercept', 0, 0],
          ['min', 1, -1],
          ['x-intercept', 2, 0],
          ['intersection', 3, 3],
        ]);
        expect(pts.find((p) => p.x === 3)?.ids).toEqual(['k', 'm']);
        // A line left out of the drawn ids is not crossed.
        expect(
          pointsOfInterest(module, ws.raw, stage, 'k', { ids: ['k'] }).some((p) => p.kind === 'intersection'),
        ).toBe(false);
        expect(pointsOfInterest(module, ws.raw, stage, 'nothing')).toEqual([]);
      } finally {
        ws.release();
      }
    },
  );

  it.skipIf(!built)('evaluates an explicit curve for the hover trace, with its restriction', async () => {
    const { module, ws } = await sheet([
      ['k', 'y = x^2 - 2x'],
      ['r', 'y = x {x > 0}'],
      ['c', 'x^2 + y^2 = 4'],
    ]);
    try {
      expect(curveValue(module, ws.raw, 'k', 3)).toBe(3);
      expect(curveValue(module, ws.raw, 'r', 2)).toBe(2);
      expect(curveValue(module, ws.raw, 'r', -1)).toBeNaN();
      expect(curveValue(module, ws.raw, 'c', 0)).toBeNaN();
      expect(curveValue(module, ws.raw, 'missing', 0)).toBeNaN();
    } finally {
      ws.release();
    }
  });

  it.skipIf(!built)('samples drawn curves and collects points for fitting', async () => {
    const { module, ws } = await sheet([
      ['k', 'y = x^2'],
      ['p', 'let A = (2, 3)'],
    ]);
    try {
      const all = contentSamples(module, ws.raw, { xmin: -1, xmax: 1, ymin: -1, ymax: 1 });
      expect(all.xs).toHaveLength(401);
      expect(all.xs[0]).toBe(-1);
      expect(all.ys[400]).toBe(1);
      expect([all.px, all.py]).toEqual([[2], [3]]);
      const onlyPoint = contentSamples(module, ws.raw, { xmin: -1, xmax: 1, ymin: -1, ymax: 1 }, { ids: ['p'] });
      expect(onlyPoint.xs).toEqual([]);
    } finally {
      ws.release();
    }
  });

  it.skipIf(!built)(
    'pulls a typed window that cannot be drawn back to one that can, and keeps ordinary ones',
    async () => {
      const core = await createNodeCore();
      const module = sceneModule(core.module);
      const cases: { view: typeof stage; same: boolean }[] = [
        { view: stage, same: true },
        { view: { ...stage, cx: 1e6, cy: -3.5, scale: 1e-3 }, same: true },
        { view: { ...stage, cx: 5e15, scale: 40 }, same: false },
        { view: { ...stage, cx: 1e308, cy: -1e308, scale: 1e300 }, same: false },
      ];
      for (const { view, same } of cases) {
        const v = drawableView(module, view);
        expect([v.width, v.height]).toEqual([view.width, view.height]);
        if (same) expect(v).toEqual(view);
        else {
          expect(v).not.toEqual(view);
          for (const n of [v.cx, v.cy, v.scale]) expect(Number.isFinite(n)).toBe(true);
          // The pixels of the pulled-in view are still numbers apart.
          expect(v.cx + 1 / v.scale).not.toBe(v.cx);
        }
      }
    },
  );

  it.skipIf(!built)('writes point coordinates in exact form when asked, and draws only the listed lines', async () => {
    const { module, ws } = await sheet([
      ['p', 'let A = (0.5, 2/3)'],
      ['k', 'y = x'],
    ]);
    try {
      const text = (options: SceneOptions) => {
        const scene = buildScene(module, ws.raw, stage, options);
        try {
          return {
            labels: scene.data.labels.filter((l) => l.kind === 'point').map((l) => l.text),
            curves: scene.data.curves.map((c) => c.id),
          };
        } finally {
          scene.release();
        }
      };
      expect(text({ coord: 'exact' }).labels).toEqual(['A (1/2, 2/3)']);
      expect(text({ coord: 'decimal' }).labels).toEqual(['A (0.5, 0.667)']);
      expect(text({ ids: ['p'] }).curves).toEqual([]);
      expect(text({ ids: ['k'] }).labels).toEqual([]);
    } finally {
      ws.release();
    }
  });
});
