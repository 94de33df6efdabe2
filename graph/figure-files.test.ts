// PDF and TikZ files of the graph's export figure, written by the core and read
// back by real readers when they are installed.
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { DEFAULT_FIGURE, figureSceneOptions } from './figure-settings';
import { exportFigure, exportFileName, figureFile, zlibCompress, type FigureSource } from './figure-export';
import { buildScene, sceneModule, type CoreWorksheet, type SceneModule, type SceneOptions } from './scene-client';

describe('file names', () => {
  it.each([
    ['pdf', 'screen', 'graph.pdf'],
    ['pdf', 'exam', 'figure.pdf'],
    ['tikz', 'exam', 'figure.tex'],
    ['tikz', 'screen', 'graph.tex'],
  ] as const)('a %s file of the %s style is %s', (kind, style, name) => {
    expect(exportFileName(kind, style)).toBe(name);
  });
});

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const coreMjs = process.env.VELLUMO_CORE_MJS ?? resolve(root, 'build/wasm/vellumo-core.mjs');
const coreWasm = coreMjs.replace(/\.mjs$/, '.wasm');
const hasWriters = existsSync(coreWasm) && readFileSync(coreWasm).includes('writeRasterPdf');
const has = (tool: string) => spawnSync(tool, ['--version']).status === 0;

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

const pageStyles = {
  getPropertyValue: (name: string) =>
    ({ '--color-paper': 'oklch(100% 0 0)', '--color-ink': 'oklch(23% .012 265)' })[name] ?? '',
};

describe.skipIf(!hasWriters)('PDF and TikZ of a real figure', () => {
  let dir = '';
  afterEach(() => {
    delete (globalThis as { HostBridge?: unknown }).HostBridge;
    if (dir) rmSync(dir, { recursive: true, force: true });
    dir = '';
  });

  async function figure(style: 'exam' | 'screen', width = 400) {
    const core = await loadCore();
    const ws = new core.Worksheet('rad', false);
    ['y = -sqrt(2)x + pi', 'y = e^(2x)', 'P = (1, 2)', 'y < sin(x)'].forEach((text, i) => ws.set(`l${i}`, text));
    const view = { cx: 0, cy: 0, scale: 40, width, height: 300 };
    const source: FigureSource = {
      build: (options: SceneOptions) => buildScene(core, ws, view, options),
      options: figureSceneOptions({ ...DEFAULT_FIGURE, style }),
      style,
      styles: pageStyles,
    };
    return { core, ws, source };
  }

  it.each(['exam', 'screen'] as const)('the %s PDF is saved through the host and passes qpdf', async (style) => {
    const { ws, source } = await figure(style);
    const invoke = vi.fn(async () => true);
    (globalThis as { HostBridge?: unknown }).HostBridge = { invoke };
    const done = await exportFigure('pdf', source);
    ws.delete();
    expect(done).toEqual({ name: exportFileName('pdf', style), result: { outcome: 'saved' } });
    const [, args] = invoke.mock.calls[0] as unknown as [string, { data: string }];
    const bytes = Buffer.from(args.data, 'base64');
    expect(bytes.subarray(0, 8).toString('latin1')).toBe('%PDF-1.4');
    expect(bytes.includes(style === 'exam' ? '/Times-Roman' : '/Helvetica')).toBe(true);
    if (has('qpdf')) {
      dir = mkdtempSync(join(tmpdir(), 'vellumo-pdf-'));
      writeFileSync(join(dir, 'f.pdf'), bytes);
      const check = spawnSync('qpdf', ['--check', join(dir, 'f.pdf')], { encoding: 'utf8' });
      expect(check.stdout).toContain('No syntax or stream encoding errors');
    }
  });

  it('writes TikZ with the root sign set as LaTeX', async () => {
    const { ws, source } = await figure('exam');
    const tex = new TextDecoder().decode(figureFile('tikz', source));
    ws.delete();
    expect(tex).toContain('\\begin{tikzpicture}[x=0.75pt, y=-0.75pt');
    expect(tex).toContain('\\sqrt{2}');
    expect(tex.endsWith('\\end{tikzpicture}\n')).toBe(true);
  });

  it('reports what the core cannot write as a failed export', async () => {
    const { ws, source } = await figure('screen', 18000);
    const done = await exportFigure('tikz', source);
    ws.delete();
    expect(done).toEqual({
      name: 'graph.tex',
      result: { outcome: 'failed', error: 'A TikZ figure can be at most 16000 pixels wide and high' },
    });
  });

  it('wraps canvas pixels in a raster PDF through the platform compressor', async () => {
    const { ws, source } = await figure('screen', 40);
    const scene = source.build(source.options);
    const w = 160,
      h = 1200;
    const rgba = new Uint8ClampedArray(w * h * 4).map((_, i) => (i % 4 === 3 ? 255 : (i * 7) % 256));
    const pdf = await scene.rasterPdf(rgba, w, h, zlibCompress);
    scene.release();
    ws.delete();
    const text = Buffer.from(pdf).toString('latin1');
    expect(text).toContain(`/Width ${w} /Height ${h} /ColorSpace /DeviceRGB`);
    expect(text).toContain('/MediaBox [0 0 30 225]');
    if (has('qpdf')) {
      dir = mkdtempSync(join(tmpdir(), 'vellumo-pdf-'));
      writeFileSync(join(dir, 'r.pdf'), pdf);
      const check = spawnSync('qpdf', ['--check', join(dir, 'r.pdf')], { encoding: 'utf8' });
      expect(check.stdout).toContain('No syntax or stream encoding errors');
    }
  });
});
