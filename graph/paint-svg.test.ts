// The canvas painter and the core's SVG writer must draw the same figure. Both
// are reduced to one list of drawing items (strokes, fills, texts with their
// styles, in painting order) and compared item by item: the canvas through a
// recording context, the SVG by reading its elements as the browser would paint them.
import { existsSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { describe, expect, it } from 'vitest';
import { paintScene, type FigureTheme } from '../export/paint';
import { RecordingContext, estimateWidth, fontSize, type DrawOp, type PathCmd } from '../export/recording-context';
import { decodeScene, type SceneMeta } from '../export/scene-types';
import { buildScene, sceneModule, type CoreWorksheet, type SceneModule, type SceneOptions } from './scene-client';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const fixtureDir = resolve(root, 'tests/fixtures/scenes');

interface Fixture {
  lines: string[];
  view: [number, number, number, number, number];
  options: SceneOptions;
  theme: FigureTheme;
  extra: string;
  meta: SceneMeta;
  floats: number[];
}

function loadFixture(name: string): { fixture: Fixture; svg: string } {
  return {
    fixture: JSON.parse(readFileSync(resolve(fixtureDir, `${name}.json`), 'utf8')) as Fixture,
    svg: readFileSync(resolve(fixtureDir, `${name}.svg`), 'utf8').trimEnd(),
  };
}

// ---- The common item list ----

type Cmd = readonly (string | number)[];
type Item =
  | { kind: 'mark' }
  | { kind: 'stroke'; path: Cmd[]; color: string; width: number; dash: number[]; join?: string; cap?: string }
  | { kind: 'fill'; path: Cmd[]; color: string; alpha: number; tol?: number }
  | {
      kind: 'halo' | 'text';
      text: string;
      left: number;
      y: number;
      baseline: string;
      size: number;
      family: string;
      italic: boolean;
      color: string;
      width?: number;
      /** Position tolerance: stacked fractions are laid out from measured widths on canvas and estimated ones in SVG. */
      tol?: number;
    };

function canvasPath(path: PathCmd[]): Cmd[] {
  return path.map((c) => {
    if (c[0] === 'A') {
      // Only whole circles are drawn.
      expect([c[4], c[5]]).toEqual([0, 2 * Math.PI]);
      return ['A', c[1], c[2], c[3]];
    }
    return c;
  });
}

function parseFont(font: string): { italic: boolean; size: number; family: string } {
  const m = /^(italic )?(\d+(?:\.\d+)?)px (.*)$/.exec(font);
  if (!m) throw new Error(`unexpected canvas font ${font}`);
  return { italic: !!m[1], size: Number(m[2]), family: m[3]! };
}

function canvasItems(ops: DrawOp[]): Item[] {
  const items: Item[] = [];
  for (const o of ops) {
    if (o.op === 'mark') items.push({ kind: 'mark' });
    else if (o.op === 'stroke')
      items.push({
        kind: 'stroke',
        path: canvasPath(o.path),
        color: o.color,
        width: o.width,
        dash: o.dash,
        join: o.join,
        cap: o.cap,
      });
    else if (o.op === 'fill') items.push({ kind: 'fill', path: canvasPath(o.path), color: o.color, alpha: o.alpha });
    else if (o.op === 'text') {
      const f = parseFont(o.font);
      const w = estimateWidth(o.text, f.size);
      const left = o.align === 'center' ? o.x - w / 2 : o.align === 'right' || o.align === 'end' ? o.x - w : o.x;
      items.push({
        kind: o.mode === 'stroke' ? 'halo' : 'text',
        text: o.text,
        left,
        y: o.y,
        baseline: o.baseline,
        ...f,
        color: o.color,
        ...(o.mode === 'stroke' ? { width: o.width } : {}),
      });
      if (o.mode === 'stroke') expect(o.join).toBe('round');
    }
  }
  return items;
}

function attrs(tag: string): Record<string, string> {
  const out: Record<string, string> = {};
  for (const m of tag.matchAll(/([\w:-]+)="([^"]*)"/g)) out[m[1]!] = unescape(m[2]!);
  return out;
}

function unescape(text: string): string {
  expect(text).not.toMatch(/[<>"]|&(?!amp;|lt;|gt;|quot;)/);
  return text
    .replace(/&lt;/g, '<')
    .replace(/&gt;/g, '>')
    .replace(/&quot;/g, '"')
    .replace(/&amp;/g, '&');
}

function svgPath(d: string): Cmd[] {
  const tokens = d.match(/[MLZhvl]|-?\d*\.?\d+(?:e[-+]?\d+)?/g) ?? [];
  const out: Cmd[] = [];
  let i = 0;
  let x = 0;
  let y = 0;
  const num = () => Number(tokens[i++]);
  while (i < tokens.length) {
    const c = tokens[i++];
    if (c === 'M' || c === 'L') {
      x = num();
      y = num();
      out.push([c, x, y]);
    } else if (c === 'l') {
      x += num();
      y += num();
      out.push(['L', x, y]);
    } else if (c === 'Z') {
      out.push(['Z']);
    } else if (c === 'h') {
      // Rectangles: M x y h w v h h -w Z.
      const w = num();
      expect(tokens[i++]).toBe('v');
      const h = num();
      expect(tokens[i++]).toBe('h');
      expect(num()).toBeCloseTo(-w, 2);
      expect(tokens[i++]).toBe('Z');
      const m = out.pop()!;
      out.push(['R', m[1]!, m[2]!, w, h]);
    } else {
      throw new Error(`unexpected path token ${c}`);
    }
  }
  return out;
}

const BASELINES: Record<string, string> = { hanging: 'top', central: 'middle', alphabetic: 'alphabetic' };

function svgItems(svg: string, extra: string): Item[] {
  const lines = svg.split('\n');
  const head = attrs(lines[0]!);
  const W = Number(head.width);
  const H = Number(head.height);
  const rootFamily = head['font-family']!;
  const rootSize = Number(head['font-size']);
  expect(lines.at(-1)).toBe('</svg>');
  const items: Item[] = [];
  for (const line of lines.slice(1, -1)) {
    if (extra && line === extra) {
      items.push({ kind: 'mark' });
      continue;
    }
    const a = attrs(line.slice(0, line.indexOf('>')));
    if (line.startsWith('<rect')) {
      if (a.width === '100%') items.push({ kind: 'fill', path: [['R', 0, 0, W, H]], color: a.fill!, alpha: 1 });
      // Otherwise the bar of a stacked fraction (see `tol`).
      else
        items.push({
          kind: 'fill',
          path: [['R', +a.x!, +a.y!, +a.width!, +a.height!]],
          color: a.fill!,
          alpha: 1,
          tol: 0.5,
        });
    } else if (line.startsWith('<path')) {
      const path = svgPath(a.d!);
      if (a.stroke && a.stroke !== 'none') {
        items.push({
          kind: 'stroke',
          path,
          color: a.stroke,
          width: Number(a['stroke-width']),
          dash: a['stroke-dasharray'] ? a['stroke-dasharray'].split(' ').map(Number) : [],
          join: a['stroke-linejoin'],
          cap: a['stroke-linecap'],
        });
      } else {
        items.push({ kind: 'fill', path, color: a.fill!, alpha: a['fill-opacity'] ? Number(a['fill-opacity']) : 1 });
      }
    } else if (line.startsWith('<circle')) {
      const path: Cmd[] = [['A', +a.cx!, +a.cy!, +a.r!]];
      items.push({ kind: 'fill', path, color: a.fill!, alpha: 1 });
      if (a.stroke) items.push({ kind: 'stroke', path, color: a.stroke, width: Number(a['stroke-width']), dash: [] });
    } else if (line.startsWith('<text')) {
      items.push(...svgText(line, a, rootFamily, rootSize));
    } else {
      throw new Error(`unexpected SVG element ${line}`);
    }
  }
  return items;
}

function svgText(line: string, a: Record<string, string>, rootFamily: string, rootSize: number): Item[] {
  const size = a['font-size'] ? Number(a['font-size']) : rootSize;
  const anchor = a['text-anchor'] ?? 'start';
  const baseline = BASELINES[a['dominant-baseline'] ?? 'alphabetic']!;
  const x = Number(a.x);
  const y = Number(a.y);
  // A text with its own font family is part of a stacked fraction.
  const tol = a['font-family'] ? 0.5 : undefined;
  const body = line.slice(line.indexOf('>') + 1, line.lastIndexOf('</text>'));
  const runs = body.includes('<tspan')
    ? [...body.matchAll(/<tspan([^>]*)>([^<]*)<\/tspan>/g)].map((m) => {
        const t = attrs(m[1]!);
        const sup = t['baseline-shift'] === 'super';
        if (sup) expect(t['font-size']).toBe('70%');
        // The canvas sets whole-pixel superscripts.
        return {
          text: unescape(m[2]!),
          italic: t['font-style'] === 'italic',
          size: sup ? Math.round(0.7 * size) : size,
          family: t['font-family']!,
          sup,
        };
      })
    : [{ text: unescape(body), italic: false, size, family: a['font-family'] ?? rootFamily, sup: false }];
  const total = runs.reduce((s, r) => s + estimateWidth(r.text, r.size), 0);
  let left = anchor === 'middle' ? x - total / 2 : anchor === 'end' ? x - total : x;
  const items: Item[] = [];
  for (const r of runs) {
    const common = {
      text: r.text,
      left,
      y: r.sup ? y - 0.35 * size : y,
      baseline,
      size: r.size,
      family: r.family,
      italic: r.italic,
      ...(tol ? { tol } : {}),
    };
    if (a.stroke) {
      expect(a['stroke-linejoin']).toBe('round');
      expect(a['paint-order']).toBe('stroke');
      items.push({ kind: 'halo', ...common, color: a.stroke, width: Number(a['stroke-width']) });
    }
    items.push({ kind: 'text', ...common, color: a.fill! });
    left += estimateWidth(r.text, r.size);
  }
  return items;
}

function close(a: number, b: number, tol: number): boolean {
  return Math.abs(a - b) <= tol;
}

// SVG coordinates carry two decimals.
const COORD = 0.0051;

function differences(canvas: Item[], svg: Item[]): string[] {
  const out: string[] = [];
  const n = Math.max(canvas.length, svg.length);
  for (let i = 0; i < n; i++) {
    const c = canvas[i];
    const s = svg[i];
    const fail = (what: string) =>
      out.push(`#${i} ${what}\n  canvas ${JSON.stringify(c)}\n  svg    ${JSON.stringify(s)}`);
    if (!c || !s || c.kind !== s.kind) {
      fail('kind');
      continue;
    }
    if (c.kind === 'mark' || s.kind === 'mark') continue;
    if (c.kind === 'stroke' && s.kind === 'stroke') {
      if (c.color !== s.color || c.width !== s.width) fail('stroke style');
      if (c.dash.length !== s.dash.length || c.dash.some((d, k) => !close(d, s.dash[k]!, 1e-9))) fail('dash');
      if ((s.join && c.join !== s.join) || (s.cap && c.cap !== s.cap)) fail('join or cap');
    }
    if (c.kind === 'fill' && s.kind === 'fill' && (c.color !== s.color || !close(c.alpha, s.alpha, 1e-12)))
      fail('fill style');
    if ((c.kind === 'stroke' || c.kind === 'fill') && (s.kind === 'stroke' || s.kind === 'fill')) {
      const tol = (s.kind === 'fill' && s.tol) || COORD;
      const same =
        c.path.length === s.path.length &&
        c.path.every((cmd, k) => {
          const o = s.path[k]!;
          return (
            cmd.length === o.length &&
            cmd[0] === o[0] &&
            cmd.slice(1).every((v, j) => close(v as number, o[j + 1] as number, tol))
          );
        });
      if (!same) fail('path');
    }
    if ((c.kind === 'text' || c.kind === 'halo') && (s.kind === 'text' || s.kind === 'halo')) {
      const tol = s.tol ?? COORD;
      if (c.text !== s.text) fail('text');
      if (!close(c.left, s.left, tol) || !close(c.y, s.y, tol)) fail('position');
      if (c.baseline !== s.baseline || c.size !== s.size || c.family !== s.family || c.italic !== s.italic)
        fail('font');
      if (c.color !== s.color || c.width !== s.width) fail('colour');
    }
  }
  return out;
}

function paintLog(meta: SceneMeta, floats: Float64Array, theme: FigureTheme, underlay: boolean): DrawOp[] {
  const ctx = new RecordingContext();
  paintScene(ctx.asContext(), decodeScene(meta, floats), theme, underlay ? () => ctx.mark('underlay') : undefined);
  expect(ctx.depth).toBe(0);
  return ctx.ops;
}

describe('canvas painting matches the SVG writer', () => {
  it.each(['screen', 'exam', 'bare'])('%s scene', (name) => {
    const { fixture, svg } = loadFixture(name);
    const ops = paintLog(fixture.meta, Float64Array.from(fixture.floats), fixture.theme, fixture.extra !== '');
    expect(ops[0]).toEqual({ op: 'clear', x: 0, y: 0, w: fixture.meta.width, h: fixture.meta.height });
    const canvas = canvasItems(ops);
    const expected = svgItems(svg, fixture.extra);
    expect(differences(canvas, expected)).toEqual([]);
  });

  it('finds a changed colour, a moved label or a missing element', () => {
    const { fixture, svg } = loadFixture('exam');
    const canvas = canvasItems(paintLog(fixture.meta, Float64Array.from(fixture.floats), fixture.theme, false));
    const expected = svgItems(svg, '');
    const movedText = canvas.map((it) => (it.kind === 'text' && it.text === 'O' ? { ...it, left: it.left + 1 } : it));
    expect(differences(movedText, expected)).toHaveLength(1);
    const recoloured = canvas.map((it) => (it.kind === 'stroke' ? { ...it, color: '#111111' } : it));
    expect(differences(recoloured, expected).length).toBeGreaterThan(0);
    expect(differences(canvas.slice(1), expected).length).toBeGreaterThan(0);
  });
});

// ---- Against a live core, when its WebAssembly build is present ----

const coreMjs = process.env.VELLUMO_CORE_MJS ?? resolve(root, 'build/wasm/vellumo-core.mjs');
const coreWasm = coreMjs.replace(/\.mjs$/, '.wasm');
// Embind names live in the binary's data section.
const hasSceneCore = existsSync(coreMjs) && existsSync(coreWasm) && readFileSync(coreWasm).includes('buildScene');

type LiveCore = SceneModule & {
  Worksheet: new (angle: string, complex: boolean) => CoreWorksheet & { set(id: string, text: string): string };
};
let live: Promise<LiveCore> | undefined;

function loadCoreModule(): Promise<LiveCore> {
  live ??= instantiateCore();
  return live;
}

async function instantiateCore(): Promise<LiveCore> {
  const g = globalThis as { require?: unknown; __dirname?: string };
  g.require ??= createRequire(import.meta.url);
  g.__dirname ??= dirname(coreMjs);
  const { default: factory } = (await import(/* @vite-ignore */ pathToFileURL(coreMjs).href)) as {
    default: (o: object) => Promise<unknown>;
  };
  const module = await factory({ wasmBinary: readFileSync(coreWasm), print() {} });
  sceneModule(module);
  return module as LiveCore;
}

describe.skipIf(!hasSceneCore)('with the WebAssembly core', () => {
  async function liveScene(name: string) {
    const core = await loadCoreModule();
    const { fixture, svg } = loadFixture(name);
    const ws = new core.Worksheet('rad', false);
    try {
      fixture.lines.forEach((text, i) => ws.set(String(i + 1), text));
      const [cx, cy, scale, width, height] = fixture.view;
      const scene = buildScene(core, ws, { cx, cy, scale, width, height }, fixture.options);
      try {
        return { fixture, fixtureSvg: svg, data: scene.data, svg: scene.svg(fixture.theme, fixture.extra) };
      } finally {
        scene.release();
      }
    } finally {
      ws.delete();
    }
  }

  it.each(['screen', 'exam', 'bare'])(
    '%s: the painter matches the SVG of the scene the core builds now',
    async (name) => {
      const { fixture, data, svg } = await liveScene(name);
      const ctx = new RecordingContext();
      paintScene(ctx.asContext(), data, fixture.theme, fixture.extra ? () => ctx.mark('underlay') : undefined);
      expect(differences(canvasItems(ctx.ops), svgItems(svg, fixture.extra))).toEqual([]);
    },
  );

  it.each(['screen', 'exam', 'bare'])('%s: the fixture is current (else rerun make-fixtures.mjs)', async (name) => {
    const { fixtureSvg, svg } = await liveScene(name);
    expect(svg).toBe(fixtureSvg);
  });
});

// Keep the helper honest: its measure is what the comparisons above assume.
it('the recording context measures 0.55 em per character', () => {
  const ctx = new RecordingContext();
  ctx.font = 'italic 20px serif';
  expect(fontSize(ctx.font)).toBe(20);
  expect(ctx.measureText('abc').width).toBeCloseTo(33);
});
