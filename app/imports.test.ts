// The interface's imports point one way: engine ← app/ui ← subsystem views ← app. A view
// that reaches up into the shell, or two files that import each other through any chain,
// make the next tool copy the tangle; this reads every import and names the offending edge.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';

const ROOT = fileURLToPath(new URL('..', import.meta.url));

type Layer = { rank: number; name: string };

const CORE = ['engine', 'symbolic', 'export'];
const VIEWS = ['graph', 'geometry', 'study', 'input', 'reference'];

/** The layer of a source file, or null for files outside the interface (wasm output, assets). */
function layerOf(file: string): Layer | null {
  const top = file.split('/')[0]!;
  if (CORE.includes(top)) return { rank: 0, name: top };
  if (file.startsWith('app/ui/')) return { rank: 1, name: 'app/ui' };
  if (VIEWS.includes(top)) return { rank: 2, name: top };
  if (top === 'app') return { rank: 3, name: 'app' };
  return null;
}

// Views may not import each other, except these files, which hold work two views share.
const ALLOWED_BETWEEN_VIEWS: Record<string, string> = {
  'geometry>graph/figure-export.ts': "the geometry board exports its figure with the graph's SVG/PDF/PNG writer",
  'geometry>graph/pictures.ts': "a picture placed on the board is read and checked by the graph's picture rules",
  'study>graph/scene-client.ts': "a worksheet figure is drawn from the graph's scene",
  'study>graph/templates.ts': "a printable sheet offers the graph's ready-made line templates",
};

/** Why an import from `from` to `to` is against the order, or null when it is allowed. */
export function edgeFault(from: string, to: string): string | null {
  const a = layerOf(from);
  const b = layerOf(to);
  if (!a || !b) return null;
  if (b.rank > a.rank) return `${a.name} may not import ${b.name}`;
  if (a.rank === 2 && b.rank === 2 && a.name !== b.name && !ALLOWED_BETWEEN_VIEWS[`${a.name}>${to}`]) {
    return `views may not import each other`;
  }
  return null;
}

const IMPORT =
  /\b(?:import|export)\s+(?:type\s+)?(?:[\w*{}\s,$]*?\sfrom\s*)?['"]([^'"]+)['"]|\bimport\(\s*['"]([^'"]+)['"]\s*\)/g;
const EXTS = ['', '.ts', '.tsx', '/index.ts', '/index.tsx'];

function sources(): string[] {
  const out: string[] = [];
  const walk = (dir: string) => {
    for (const e of fs.readdirSync(path.join(ROOT, dir), { withFileTypes: true })) {
      const rel = `${dir}/${e.name}`;
      if (e.isDirectory()) walk(rel);
      else if (/\.tsx?$/.test(e.name) && !e.name.endsWith('.d.ts')) out.push(rel);
    }
  };
  for (const top of [...CORE, 'app', ...VIEWS]) if (fs.existsSync(path.join(ROOT, top))) walk(top);
  return out;
}

/** The relative imports of `file`, resolved to files under the root (packages are skipped). */
function importsOf(file: string, text: string): { spec: string; target: string | null }[] {
  const out: { spec: string; target: string | null }[] = [];
  for (const m of text.matchAll(IMPORT)) {
    // A query (`?raw`) asks the bundler for the file's text; the file is what is imported.
    const spec = (m[1] ?? m[2])!.replace(/\?.*$/, '');
    if (!spec.startsWith('.')) continue;
    const base = path.posix.normalize(path.posix.join(path.posix.dirname(file), spec));
    const hit = EXTS.map((e) => base + e).find(
      (p) => fs.existsSync(path.join(ROOT, p)) && fs.statSync(path.join(ROOT, p)).isFile(),
    );
    out.push({ spec, target: hit ?? null });
  }
  return out;
}

/** Every cycle of the graph, each once, as the chain of files that closes it. */
export function cyclesOf(graph: ReadonlyMap<string, readonly string[]>): string[][] {
  const cycles: string[][] = [];
  const state = new Map<string, 'open' | 'done'>();
  const stack: string[] = [];
  const visit = (node: string) => {
    state.set(node, 'open');
    stack.push(node);
    for (const next of graph.get(node) ?? []) {
      if (state.get(next) === 'open') {
        // Started at its first file by name, so a cycle reads the same whichever file the walk met first.
        const ring = stack.slice(stack.indexOf(next));
        const first = ring.indexOf([...ring].sort()[0]!);
        const turned = [...ring.slice(first), ...ring.slice(0, first)];
        cycles.push([...turned, turned[0]!]);
      } else if (!state.has(next)) visit(next);
    }
    stack.pop();
    state.set(node, 'done');
  };
  for (const node of [...graph.keys()].sort()) if (!state.has(node)) visit(node);
  const seen = new Set<string>();
  return cycles.filter((c) => !seen.has(c.join('>')) && !!seen.add(c.join('>')));
}

describe('the layer rule', () => {
  it.each([
    ['engine/text.ts', 'app/ui/present.ts', 'engine may not import app/ui'],
    ['engine/worksheet.ts', 'engine/results.ts', null],
    ['symbolic/engine.ts', 'graph/scene-client.ts', 'symbolic may not import graph'],
    ['app/ui/MathField.tsx', 'app/line-list.ts', 'app/ui may not import app'],
    ['app/ui/present.ts', 'engine/results.ts', null],
    ['graph/GraphView.tsx', 'app/ui/messages.ts', null],
    ['graph/GraphView.tsx', 'app/state.ts', 'graph may not import app'],
    ['reference/TutorialPanel.tsx', 'app/TopBar.tsx', 'reference may not import app'],
    ['study/StudyTool.tsx', 'app/tool-host.tsx', 'study may not import app'],
    ['graph/GraphView.tsx', 'geometry/board.ts', 'views may not import each other'],
    ['study/sheet-figure.ts', 'graph/scene-client.ts', null],
    ['study/sheet-figure.ts', 'graph/GraphView.tsx', 'views may not import each other'],
    ['app/GraphTool.tsx', 'graph/GraphView.tsx', null],
    ['app/projects/store.ts', 'app/ui/local-store.ts', null],
    ['graph/GraphView.tsx', 'build/wasm/vellumo-core.mjs', null],
  ])('%s → %s', (from, to, fault) => {
    expect(edgeFault(from, to)).toBe(fault);
  });

  it('finds a cycle through any chain and names it', () => {
    const graph = new Map([
      ['engine/text.ts', ['app/present.ts']],
      ['app/present.ts', ['app/hints.ts']],
      ['app/hints.ts', ['engine/text.ts']],
      ['app/Shell.tsx', ['app/present.ts']],
    ]);
    expect(cyclesOf(graph)).toEqual([['app/hints.ts', 'engine/text.ts', 'app/present.ts', 'app/hints.ts']]);
    expect(
      cyclesOf(
        new Map([
          ['a.ts', ['b.ts']],
          ['b.ts', []],
          ['c.ts', ['b.ts']],
        ]),
      ),
    ).toEqual([]);
  });
});

describe('the interface sources', () => {
  const files = sources();
  const graph = new Map<string, string[]>();
  const unresolved: string[] = [];
  const faults: string[] = [];
  for (const file of files) {
    const targets: string[] = [];
    for (const { spec, target } of importsOf(file, fs.readFileSync(path.join(ROOT, file), 'utf8'))) {
      if (!target) {
        // Generated files (the wasm glue) and style sheets are not interface modules.
        if (!spec.includes('build/')) unresolved.push(`${file}: ${spec}`);
        continue;
      }
      if (!/\.tsx?$/.test(target)) continue;
      targets.push(target);
      const fault = edgeFault(file, target);
      if (fault) faults.push(`${file} → ${target} (${fault})`);
    }
    graph.set(file, targets);
  }

  it('are all found', () => {
    expect(files.length).toBeGreaterThan(0);
    expect(unresolved).toEqual([]);
  });

  it('import only down the layers', () => {
    expect(faults).toEqual([]);
  });

  it('have no import cycles', () => {
    expect(cyclesOf(graph).map((c) => c.join(' → '))).toEqual([]);
  });
});
