// @vitest-environment happy-dom
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { DEFAULT_FIGURE, figureSceneOptions } from './figure-settings';
import type { FigureTheme } from '../export/paint';
import {
  exportFigure,
  exportFileName,
  figureSvg,
  portableColour,
  portableTheme,
  type FigureSource,
} from './figure-export';
import {
  buildScene,
  sceneModule,
  type BuiltScene,
  type CoreWorksheet,
  type SceneModule,
  type SceneOptions,
} from './scene-client';
import { templateById } from './templates';

describe('portable colours', () => {
  it.each([
    ['oklch(100% 0 0)', '#ffffff'],
    ['oklch(0% 0 0)', '#000000'],
    ['oklch(1 0 0)', '#ffffff'],
    ['oklch(62.8% 0.2577 29.23)', '#ff0000'],
    ['oklch(86.64% 0.2948 142.5)', '#00ff00'],
    ['oklch(45.2% 0.3132 264.05)', '#0000ff'],
    ['oklch(23% .012 265/.06)', 'rgba(26, 29, 35, 0.06)'],
    ['oklch(23% .012 265 / 14%)', 'rgba(26, 29, 35, 0.14)'],
    ['#123456', '#123456'],
    ['transparent', 'transparent'],
    ['oklch(50% nonsense)', 'oklch(50% nonsense)'],
  ])('%s → %s', (css, expected) => {
    expect(portableColour(css, () => null)).toBe(expected);
  });

  it('asks the platform for other modern colour forms, and keeps plain ones as they are', () => {
    const resolve = vi.fn((css: string) => (css.startsWith('color-mix') ? 'rgba(27, 31, 36, 0.07)' : null));
    expect(portableColour('color-mix(in srgb, #1b1f24 7%, transparent)', resolve)).toBe('rgba(27, 31, 36, 0.07)');
    expect(portableColour('lab(50% 0 0)', resolve)).toBe('lab(50% 0 0)');
    expect(portableColour('rgb(1, 2, 3)', resolve)).toBe('rgb(1, 2, 3)');
    expect(portableColour('#fff', resolve)).toBe('#fff');
    expect(resolve).toHaveBeenCalledTimes(2);
  });

  it('turns every colour of a theme, keeping a missing background missing', () => {
    const theme: FigureTheme = {
      background: null,
      ink: 'oklch(0% 0 0)',
      muted: 'oklch(100% 0 0)',
      gridMinor: 'oklch(0% 0 0/.5)',
      gridMajor: '#abcdef',
      curves: ['oklch(100% 0 0)', 'red'],
      fillOpacity: 0.16,
      font: 'serif',
      mathFont: 'serif',
      fontSize: 13,
      curveWidth: 2.5,
      axisWidth: 1.25,
      halo: 'oklch(100% 0 0)',
    };
    expect(portableTheme(theme, () => null)).toEqual({
      ...theme,
      ink: '#000000',
      muted: '#ffffff',
      gridMinor: 'rgba(0, 0, 0, 0.5)',
      curves: ['#ffffff', 'red'],
      halo: '#ffffff',
    });
  });
});

const styles = { getPropertyValue: (name: string) => (name === '--color-paper' ? 'oklch(100% 0 0)' : '') };

function fakeSource(style: 'screen' | 'exam', svg = vi.fn(() => '<svg xmlns="http://www.w3.org/2000/svg"></svg>')) {
  const release = vi.fn();
  const build = vi.fn((options: SceneOptions) => {
    void options;
    return { data: { style, width: 300, height: 200 }, svg, release } as unknown as BuiltScene;
  });
  const source: FigureSource = { build, options: { style, axes: true }, style, styles };
  return { source, build, svg, release };
}

describe('figure export', () => {
  afterEach(() => {
    delete (globalThis as { HostBridge?: unknown }).HostBridge;
    vi.restoreAllMocks();
  });

  it.each([
    ['svg', 'screen', 'graph.svg'],
    ['png', 'exam', 'figure.png'],
    ['svg', 'exam', 'figure.svg'],
  ] as const)('names a %s file of the %s style %s', (kind, style, name) => {
    expect(exportFileName(kind, style)).toBe(name);
  });

  it('writes the SVG from a finer scene with portable colours and lets the scene go', () => {
    const { source, build, svg, release } = fakeSource('screen');
    figureSvg({ ...source, extra: '<image/>' });
    expect(build).toHaveBeenCalledWith({ style: 'screen', axes: true, sampleStep: 0.5 });
    const [theme, extra] = svg.mock.calls[0] as unknown as [FigureTheme, string];
    expect(theme.background).toBe('#ffffff');
    expect(JSON.stringify(theme)).not.toContain('oklch');
    expect(extra).toBe('<image/>');
    expect(release).toHaveBeenCalledTimes(1);
  });

  it('uses the exam theme for exam figures', () => {
    const { source, svg } = fakeSource('exam');
    figureSvg(source);
    const [theme] = svg.mock.calls[0] as unknown as [FigureTheme];
    expect(theme.ink).toBe('#000000');
    expect(theme.fontSize).toBe(15);
  });

  it('releases the scene and reports a failure when the writer throws', async () => {
    const { source, release } = fakeSource(
      'screen',
      vi.fn(() => {
        throw new Error('writer broke');
      }),
    );
    const done = await exportFigure('svg', source);
    expect(done).toEqual({ name: 'graph.svg', result: { outcome: 'failed', error: 'writer broke' } });
    expect(release).toHaveBeenCalledTimes(1);
  });

  it('reports a PNG without a canvas in the language of the notice, and lets the scene go', async () => {
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
    const { source, release } = fakeSource('screen');
    const done = await exportFigure('png', source, 'PNG를 만들지 못했습니다');
    expect(done).toEqual({ name: 'graph.png', result: { outcome: 'failed', error: 'PNG를 만들지 못했습니다' } });
    expect(release).toHaveBeenCalledTimes(1);
  });

  it('hands the SVG text to the host as base64', async () => {
    const invoke = vi.fn(async () => true);
    (globalThis as { HostBridge?: unknown }).HostBridge = { invoke };
    const { source } = fakeSource('exam');
    const done = await exportFigure('svg', source);
    expect(done).toEqual({ name: 'figure.svg', result: { outcome: 'saved' } });
    const [command, args] = invoke.mock.calls[0] as unknown as [string, { name: string; data: string }];
    expect(command).toBe('save_file');
    expect(args.name).toBe('figure.svg');
    expect(atob(args.data)).toBe('<svg xmlns="http://www.w3.org/2000/svg"></svg>');
  });
});

// ---- The whole path with the WebAssembly core and a separate SVG renderer, when both are here ----

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const coreMjs = process.env.VELLUMO_CORE_MJS ?? resolve(root, 'build/wasm/vellumo-core.mjs');
const coreWasm = coreMjs.replace(/\.mjs$/, '.wasm');
const hasCore = existsSync(coreMjs) && existsSync(coreWasm) && readFileSync(coreWasm).includes('buildScene');
const hasRsvg = spawnSync('rsvg-convert', ['--version']).status === 0;

type LiveCore = SceneModule & {
  Worksheet: new (angle: string, complex: boolean) => CoreWorksheet & { set(id: string, text: string): string };
};

async function loadCore(): Promise<LiveCore> {
  const g = globalThis as { require?: unknown; __dirname?: string };
  g.require ??= createRequire(import.meta.url);
  g.__dirname ??= dirname(coreMjs);
  const { default: factory } = (await import(/* @vite-ignore */ pathToFileURL(coreMjs).href)) as {
    default: (o: object) => Promise<unknown>;
  };
  return sceneModule(await factory({ wasmBinary: readFileSync(coreWasm), print() {} })) as LiveCore;
}

// A light theme in plain and OKLCH colours (mixed colours need the browser's canvas to resolve).
const pageStyles = {
  getPropertyValue: (name: string) =>
    ({
      '--color-paper': '#ffffff',
      '--color-ink': 'oklch(23% .012 265)',
      '--color-muted': 'oklch(50% .012 265)',
      '--color-grid': 'oklch(23% .012 265/.06)',
      '--color-grid-2': 'oklch(23% .012 265/.14)',
      '--color-curve-1': 'oklch(55% .19 27)',
      '--font-body': '"IBM Plex Sans", sans-serif',
    })[name] ?? '',
};

describe.skipIf(!hasCore || !hasRsvg)('exported SVG of a real figure', () => {
  it.each(['exam', 'screen'] as const)('the %s figure is read by a separate SVG renderer', async (style) => {
    const core = await loadCore();
    const ws = new core.Worksheet('rad', false);
    const dir = mkdtempSync(join(tmpdir(), 'vellumo-svg-'));
    try {
      templateById('tangent')!.lines.forEach((text, i) => ws.set(`id${i}`, text));
      const view = { cx: 0.5, cy: 1, scale: 40, width: 320, height: 240 };
      const build = (options: SceneOptions) => buildScene(core, ws, view, options);
      const options = figureSceneOptions({ ...DEFAULT_FIGURE, style, axisNumbers: true });
      const svg = figureSvg({ build, options, style, styles: pageStyles });
      expect(svg).toMatch(/^<svg xmlns="http:\/\/www\.w3\.org\/2000\/svg" width="320" height="240"/);
      expect(svg).not.toMatch(/oklch/);
      writeFileSync(join(dir, 'f.svg'), svg);
      const run = spawnSync('rsvg-convert', ['-o', join(dir, 'f.png'), join(dir, 'f.svg')], { encoding: 'utf8' });
      expect(run.stderr).toBe('');
      expect(run.status).toBe(0);
      expect(readFileSync(join(dir, 'f.png')).subarray(1, 4).toString('latin1')).toBe('PNG');
    } finally {
      ws.delete();
      rmSync(dir, { recursive: true, force: true });
    }
  });
});
