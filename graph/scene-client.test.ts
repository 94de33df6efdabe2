import { describe, expect, it, vi } from 'vitest';
import { buildScene, sceneModule, type CoreScene, type CoreWorksheet, type SceneModule } from './scene-client';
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
  } satisfies SceneModule;
  return { handle, module };
}

const ws: CoreWorksheet = { delete: () => {} };
const view = { cx: 1, cy: -2, scale: 40, width: 40, height: 30 };

describe('scene client', () => {
  it('passes the view and the options as JSON, and decodes the answer', () => {
    const { module } = fakeCore();
    const scene = buildScene(module, ws, view, { style: 'exam', series: { a: 2 }, guideText: { 'p:x': null } });
    expect(module.buildScene).toHaveBeenCalledWith(ws, 1, -2, 40, 40, 30, '{"style":"exam","series":{"a":2},"guideText":{"p:x":null}}');
    expect(Array.from(scene.data.axes)).toEqual([0, 15, 40, 15]);
    expect(Array.from(scene.data.curves[0]!.lines[0]!)).toEqual([1, 2, 3, 4]);
    // No raster in this scene: the (large) image is not copied out.
    expect(module.domainImage).not.toHaveBeenCalled();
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
