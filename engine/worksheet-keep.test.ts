// A worksheet that keeps what it read must answer exactly as one that reads everything again,
// while asking the core only for what a change may have changed.
import { existsSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
import { createNodeCore, wasmDir } from './core-node';
import { Worksheet, worksheetModule, type RawWorksheet, type WorksheetModule } from './worksheet';

interface FakeCore {
  log: string[];
  /** Lines the core says draw or define; their changes touch the graph. */
  drawing: Set<string>;
  /** What `set` answers as changed, by line id (default: the line itself). */
  changes: Map<string, string[]>;
  texts: Map<string, string>;
}

/** A stand-in core whose results are the line texts, logging every read. */
function fakeModule(core: FakeCore): WorksheetModule {
  class Fake implements Partial<RawWorksheet> {
    set(id: string, source: string) {
      core.texts.set(id, source);
      return JSON.stringify(core.changes.get(id) ?? [id]);
    }
    remove(id: string) {
      core.texts.delete(id);
      return '[]';
    }
    setOrder = () => '[]';
    refresh = () => '[]';
    updateSettings = () => '[]';
    setValue(name: string, x: number) {
      core.texts.set(name, `${name} = ${x}`);
      return JSON.stringify({ changed: [name] });
    }
    result(id: string) {
      core.log.push(`result ${id}`);
      const text = core.texts.get(id);
      return text === undefined ? 'null' : JSON.stringify({ id, status: 'value', text });
    }
    results() {
      core.log.push('results');
      return JSON.stringify([...core.texts].map(([id, text]) => ({ id, status: 'value', text })));
    }
    definitions() {
      core.log.push('definitions');
      return JSON.stringify(
        [...core.texts]
          .filter(([id]) => core.drawing.has(id))
          .map(([id, source]) => ({ id, name: id, mutable: true, source })),
      );
    }
    graphables() {
      core.log.push('graphables');
      return JSON.stringify([...core.drawing].map((id) => ({ id, kind: 'curve' })));
    }
    graphIssue = () => 'null';
    touchingGraph(json: string) {
      return JSON.stringify((JSON.parse(json) as string[]).filter((id) => core.drawing.has(id)));
    }
    delete() {}
  }
  return { Worksheet: Fake as unknown as WorksheetModule['Worksheet'] };
}

function fakeCore(drawing: string[] = []): FakeCore {
  return { log: [], drawing: new Set(drawing), changes: new Map(), texts: new Map() };
}

const LINES = [
  { id: 'a', source: 'a = 1' },
  { id: 'b', source: '1 + 1' },
  { id: 'c', source: 'y = a x' },
];

function kept(core: FakeCore): Worksheet {
  const ws = new Worksheet(fakeModule(core), { angle: 'rad', complex: false }, { keep: true });
  ws.sync(LINES);
  ws.results();
  ws.definitions();
  ws.graphables();
  core.log.length = 0;
  return ws;
}

describe('a worksheet that keeps what it read', () => {
  it('reads back only the rows whose results changed; the others stay the same objects', () => {
    const core = fakeCore(['a', 'c']);
    const ws = kept(core);
    const before = ws.results();
    core.changes.set('b', ['b']);
    ws.sync([LINES[0]!, { id: 'b', source: '1 + 2' }, LINES[2]!]);
    const after = ws.results();
    expect(core.log).toEqual(['result b']);
    expect(after.map((r) => r.text)).toEqual(['a = 1', '1 + 2', 'y = a x']);
    expect(after[0]).toBe(before[0]);
    expect(after[2]).toBe(before[2]);
    // Nothing changed since: the same list, and no read at all.
    core.log.length = 0;
    expect(ws.results()).toBe(after);
    expect(core.log).toEqual([]);
  });

  it.each([
    ['a line that neither draws nor defines leaves them', 'b', [], false],
    ['a line that drew before reads them again', 'c', [], true],
    ['a line that draws now reads them again', 'b', ['b'], true],
    ['a line whose change reaches a drawing line reads them again', 'b', [], true, ['b', 'c']],
  ] as const)('graphables and definitions: %s', (_name, id, nowDrawing, reread, changed?: readonly string[]) => {
    const core = fakeCore(['a', 'c']);
    const ws = kept(core);
    for (const d of nowDrawing) core.drawing.add(d);
    if (changed) core.changes.set(id, [...changed]);
    ws.sync(LINES.map((l) => (l.id === id ? { id, source: `${l.source} + 1` } : l)));
    ws.graphables();
    ws.definitions();
    expect(core.log.includes('graphables')).toBe(reread);
    expect(core.log.includes('definitions')).toBe(reread);
  });

  it('reads everything the symbolic answers changed', () => {
    const core = fakeCore(['a', 'c']);
    const ws = kept(core);
    ws.noteChanged(['b']);
    ws.results();
    ws.graphables();
    expect(core.log).toEqual(['result b', 'graphables']);
  });

  it('takes the text a slider wrote, so the list that takes it too is not set again', () => {
    const core = fakeCore(['a', 'c']);
    const ws = kept(core);
    ws.setValue('a', 2);
    expect(ws.sync([{ id: 'a', source: 'a = 2' }, LINES[1]!, LINES[2]!])).toEqual([]);
    expect(ws.source('a')).toBe('a = 2');
  });
});

const built = existsSync(resolve(wasmDir, 'vellumo-core.mjs')) && existsSync(resolve(wasmDir, 'vellumo-core.wasm'));

describe.skipIf(!built)('kept reads over the WebAssembly core', () => {
  // Edits that change definitions, drawing lines, plain lines, errors and the order.
  const steps: { id: string; source: string }[][] = [
    [
      { id: 'a', source: 'let a = 2' },
      { id: 'b', source: '1 + 1' },
      { id: 'c', source: 'y = a x' },
      { id: 'd', source: 'a^2' },
    ],
    [
      { id: 'a', source: 'let a = 2' },
      { id: 'b', source: '1 + 12' },
      { id: 'c', source: 'y = a x' },
      { id: 'd', source: 'a^2' },
    ],
    [
      { id: 'a', source: 'let a = 3' },
      { id: 'b', source: '1 + 12' },
      { id: 'c', source: 'y = a x' },
      { id: 'd', source: 'a^2' },
    ],
    [
      { id: 'a', source: 'let a = 3' },
      { id: 'b', source: '(1, 12)' },
      { id: 'c', source: 'y = a x' },
      { id: 'd', source: 'a^2' },
    ],
    [
      { id: 'a', source: 'let a = 3' },
      { id: 'b', source: '(1, 12' },
      { id: 'c', source: 'y = a x +' },
      { id: 'd', source: 'b^2' },
    ],
    [
      { id: 'd', source: 'let b = a + 1' },
      { id: 'a', source: 'let a = 3' },
      { id: 'b', source: 'y = b' },
      { id: 'c', source: 'x^2 + y^2 = a' },
      { id: 'e', source: 'let f(x) = x/a' },
    ],
    [
      { id: 'a', source: 'let a = 3' },
      { id: 'b', source: 'y = b' },
      { id: 'e', source: 'let f(x) = x/a' },
    ],
  ];

  it('answers as a worksheet that reads everything, after every step', async () => {
    const core = await createNodeCore();
    const module = worksheetModule(core.module);
    const settings = { angle: 'rad', complex: false } as const;
    const fresh = new Worksheet(module, settings);
    const keeping = new Worksheet(module, settings, { keep: true });
    try {
      for (const lines of steps) {
        fresh.sync(lines);
        keeping.sync(lines);
        expect(keeping.results()).toEqual(fresh.results());
        expect(keeping.graphables()).toEqual(fresh.graphables());
        expect(keeping.definitions()).toEqual(fresh.definitions());
        for (const l of lines) expect(keeping.graphIssue(l.id)).toBe(fresh.graphIssue(l.id));
      }
      // A slider rewrites a definition in both.
      expect(keeping.setValue('a', 5)).toEqual(fresh.setValue('a', 5));
      expect(keeping.results()).toEqual(fresh.results());
      expect(keeping.graphables()).toEqual(fresh.graphables());
    } finally {
      fresh.release();
      keeping.release();
    }
  });
});
