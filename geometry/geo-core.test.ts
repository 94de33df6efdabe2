// The geometry core's answers as the board reads them: a failure of the core is an error the
// board shows, while "no shape" stays an answer.
import { existsSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { describe, expect, it } from 'vitest';
import { defaultBoard, type GeoObj } from './board';
import { GeoController } from './controller';
import { readNumber, recogniseStroke, setTypedValue, type GeometryModule } from './geo-core';

const triangle: GeoObj[] = [
  { id: 'a', kind: 'point', name: 'A', x: 0, y: 0 },
  { id: 'b', kind: 'point', name: 'B', x: 4, y: 0 },
  { id: 'c', kind: 'point', name: 'C', x: 0, y: 3 },
  { id: 'p', kind: 'polygon', name: 'poly1', pts: ['a', 'b', 'c'] },
];
const typed = { objects: triangle, polygon: 'p', corner: false, index: 0, value: 5, now: 0 };

/** A module whose two stateless calls answer with the given text. */
function answering(text: string): GeometryModule {
  return { geometryRecogniseStroke: () => text, geometrySetTypedValue: () => text } as unknown as GeometryModule;
}

describe('core answers read by the board', () => {
  it('turns an error answer into a thrown error with its message', () => {
    const m = answering('{"error":"The stroke could not be read"}');
    expect(() => recogniseStroke(m, [{ x: 0, y: 0 }])).toThrow('The stroke could not be read');
    expect(() => setTypedValue(m, typed)).toThrow('The stroke could not be read');
  });

  it('keeps null as the answer for a stroke that reads as no shape', () => {
    expect(recogniseStroke(answering('null'), [{ x: 0, y: 0 }])).toBeNull();
  });
});

// ---- Against a live core, when its WebAssembly build is present ----

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const coreMjs = process.env.VELLUMO_CORE_MJS ?? resolve(root, 'build/wasm/vellumo-core.mjs');
const coreWasm = coreMjs.replace(/\.mjs$/, '.wasm');
// Embind names live in the binary's data section.
const hasGeometryCore =
  existsSync(coreMjs) && existsSync(coreWasm) && readFileSync(coreWasm).includes('geometrySetTypedValue');

let live: Promise<GeometryModule> | undefined;
function liveCore(): Promise<GeometryModule> {
  live ??= (async () => {
    const g = globalThis as { require?: unknown; __dirname?: string };
    g.require ??= createRequire(import.meta.url);
    g.__dirname ??= dirname(coreMjs);
    const { default: factory } = (await import(/* @vite-ignore */ pathToFileURL(coreMjs).href)) as {
      default: (o: object) => Promise<unknown>;
    };
    return (await factory({ wasmBinary: readFileSync(coreWasm), print() {} })) as GeometryModule;
  })();
  return live;
}

describe.skipIf(!hasGeometryCore)('with the WebAssembly core', () => {
  it.each([
    ['text that is not JSON', '{not json', 'A stroke must be a list of points'],
    ['an object instead of a list', '{"x":1}', 'A stroke must be a list of points'],
  ])('a stroke given as %s is an error, not "no shape"', async (_what, text, error) => {
    const m = await liveCore();
    expect(JSON.parse(m.geometryRecogniseStroke(text))).toEqual({ error });
  });

  it('reads a straight stroke as a segment and a single dot as no shape', async () => {
    const m = await liveCore();
    const line = Array.from({ length: 20 }, (_, i) => ({ x: 10 + i * 10, y: 50 + i * 5 }));
    expect(recogniseStroke(m, line)?.kind).toBe('segment');
    expect(recogniseStroke(m, [{ x: 5, y: 5 }])).toBeNull();
  });

  it.each([
    ['text that is not JSON', '{not json', 'A typed value request must be a JSON object'],
    ['a list', '[]', 'A typed value request must be a JSON object'],
    [
      'no polygon',
      JSON.stringify({ ...typed, polygon: undefined }),
      'A typed value needs the objects, a polygon and an index',
    ],
    [
      'no index',
      JSON.stringify({ ...typed, index: 'first' }),
      'A typed value needs the objects, a polygon and an index',
    ],
    [
      'objects that are not a list',
      JSON.stringify({ ...typed, objects: {} }),
      'A typed value needs the objects, a polygon and an index',
    ],
  ])('a typed value request with %s is an error', async (_what, text, error) => {
    const m = await liveCore();
    expect(JSON.parse(m.geometrySetTypedValue(text))).toEqual({ error });
  });

  it('fits a typed side of a polygon', async () => {
    const m = await liveCore();
    const out = setTypedValue(m, typed);
    expect(out.changed).toBe(true);
    expect(out.objects.map((o) => o.id)).toEqual(expect.arrayContaining(['a', 'b', 'c', 'p']));
  });

  it('shows a failure of the fitting as an error and leaves the board as it was', async () => {
    const core = await liveCore();
    const failing = Object.create(core) as GeometryModule;
    failing.geometrySetTypedValue = () => '{"error":"The fitting failed"}';
    const cases: [GeometryModule, 'conflict' | { error: string } | undefined, boolean][] = [
      [failing, { error: 'The fitting failed' }, false],
      [core, undefined, true],
    ];
    for (const [m, notice, moves] of cases) {
      const notices: ('conflict' | { error: string })[] = [];
      const storage = { getItem: () => JSON.stringify({ ...defaultBoard(), objects: triangle }), setItem() {} };
      const ctl = new GeoController(
        m,
        storage,
        () => {},
        () => {},
        (n) => notices.push(n),
      );
      try {
        const before = JSON.stringify(ctl.board.objects);
        expect(ctl.board.objects).toHaveLength(triangle.length);
        ctl.setTyped('p', false, 0, 5);
        expect(notices[0]).toEqual(notice);
        expect(JSON.stringify(ctl.board.objects) !== before).toBe(moves);
      } finally {
        ctl.dispose();
      }
    }
  });

  it.each([
    ['3', 3],
    ['2*3/4', 1.5],
    ['[1, 2]', null],
    ['1/0', null],
  ])('reads the typed value %s as %s', async (text, value) => {
    expect(readNumber(await liveCore(), text)).toBe(value);
  });

  it('throws the core message for typed text that does not read, rather than ignoring it', async () => {
    const m = await liveCore();
    expect(() => readNumber(m, '3+')).toThrow();
    expect(JSON.parse(m.geometryReadNumber('3+'))).toHaveProperty('error');
  });
});
