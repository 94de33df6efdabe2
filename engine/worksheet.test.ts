import { existsSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
import { createNodeCore, wasmDir } from './core-node';
import { engineText } from './text';
import { Worksheet, WorksheetError, worksheetModule, type RawWorksheet, type WorksheetModule } from './worksheet';

/** A stand-in for the embind class that logs every call the wrapper makes. */
function fakeModule(log: string[], answers: Partial<Record<keyof RawWorksheet, string>> = {}): WorksheetModule {
  class Fake {
    constructor(angle: string, complex: boolean) {
      log.push(`new ${angle} ${complex}`);
    }
    set(id: string, source: string) {
      log.push(`set ${id} ${source}`);
      return answers.set ?? JSON.stringify([id]);
    }
    remove(id: string) {
      log.push(`remove ${id}`);
      return '[]';
    }
    setOrder(json: string) {
      log.push(`order ${(JSON.parse(json) as string[]).join(',')}`);
      return '[]';
    }
    refresh = () => '[]';
    updateSettings = () => '[]';
    setValue = () => answers.setValue ?? '{"changed":["a"]}';
    movePoint = () => '{"changed":[]}';
    result = () => 'null';
    results = () => '[]';
    definitions = () => '[]';
    graphables = () => '[]';
    graphIssue = () => answers.graphIssue ?? 'null';
    delete() {
      log.push('delete');
    }
  }
  return { Worksheet: Fake as unknown as WorksheetModule['Worksheet'] };
}

describe('Worksheet wrapper over a stand-in core', () => {
  it.each([
    // The core appends a line it does not know, so lines set in order need no order call.
    [
      'first sync sends every line in order',
      [],
      [
        ['a', '1'],
        ['b', 'a+1'],
      ],
      ['set a 1', 'set b a+1'],
    ],
    ['an unchanged list sends nothing', [['a', '1']], [['a', '1']], []],
    [
      'a changed text is set alone',
      [
        ['a', '1'],
        ['b', '2'],
      ],
      [
        ['a', '1'],
        ['b', '3'],
      ],
      ['set b 3'],
    ],
    [
      'a removed line is removed',
      [
        ['a', '1'],
        ['b', '2'],
      ],
      [['b', '2']],
      ['remove a'],
    ],
    [
      'a reordering sends the order only',
      [
        ['a', '1'],
        ['b', '2'],
      ],
      [
        ['b', '2'],
        ['a', '1'],
      ],
      ['order b,a'],
    ],
    [
      'an inserted line is set and placed',
      [
        ['a', '1'],
        ['b', '2'],
      ],
      [
        ['a', '1'],
        ['c', ''],
        ['b', '2'],
      ],
      ['set c ', 'order a,c,b'],
    ],
  ])('%s', (_name, before, after, calls) => {
    const log: string[] = [];
    const ws = new Worksheet(fakeModule(log), { angle: 'rad', complex: false });
    ws.sync(before.map(([id, source]) => ({ id: id!, source: source! })));
    log.length = 0;
    ws.sync(after.map(([id, source]) => ({ id: id!, source: source! })));
    expect(log).toEqual(calls);
  });

  it('passes the settings to the core and frees the handle once', () => {
    const log: string[] = [];
    const ws = new Worksheet(fakeModule(log), { angle: 'deg', complex: true });
    ws.release();
    ws.release();
    expect(log).toEqual(['new deg true', 'delete']);
    expect(ws.released).toBe(true);
    expect(() => ws.results()).toThrow(WorksheetError);
  });

  it.each([
    [
      'an error object from set',
      { set: '{"error":"too many lines"}' },
      (ws: Worksheet) => ws.set('a', '1'),
      'too many lines',
    ],
    [
      'an error object from setValue',
      { setValue: '{"error":"a is not a slider"}' },
      (ws: Worksheet) => ws.setValue('a', 2),
      'a is not a slider',
    ],
  ])('turns %s into an exception', (_name, answers, call, message) => {
    const ws = new Worksheet(fakeModule([], answers), { angle: 'rad', complex: false });
    expect(() => call(ws)).toThrow(message);
  });

  it.each([
    ['null', null],
    ['"Needs x and y"', 'Needs x and y'],
  ])('reads a graph issue of %s', (json, expected) => {
    const ws = new Worksheet(fakeModule([], { graphIssue: json }), { angle: 'rad', complex: false });
    expect(ws.graphIssue('a')).toBe(expected);
  });

  it('refuses a module without the worksheet', () => {
    expect(() => worksheetModule({ version: () => '0' })).toThrow(/worksheet/);
  });
});

const built = existsSync(resolve(wasmDir, 'vellumo-core.mjs')) && existsSync(resolve(wasmDir, 'vellumo-core.wasm'));

describe.skipIf(!built)('Worksheet wrapper over the WebAssembly core', () => {
  it.each([
    [
      'a later definition is used by an earlier line',
      [
        ['b', 'b = a + 1'],
        ['a', 'a = 2'],
      ],
      'b',
      'value',
      '3',
    ],
    ['a sum', [['s', '0.5 + 0.25']], 's', 'value', '0.75'],
    [
      'an unknown name is an error on its own line',
      [
        ['e', 'q + 1'],
        ['f', '1 + 1'],
      ],
      'f',
      'value',
      '2',
    ],
  ])('%s', async (_name, lines, id, status, text) => {
    const core = await createNodeCore();
    const ws = new Worksheet(worksheetModule(core.module), { angle: 'rad', complex: false });
    try {
      ws.sync(lines.map(([i, source]) => ({ id: i!, source: source! })));
      const result = ws.result(id);
      expect(result?.status).toBe(status);
      expect(result?.text).toBe(text);
    } finally {
      ws.release();
    }
  });

  it('follows removals: a line that used a removed definition fails', async () => {
    const core = await createNodeCore();
    const ws = new Worksheet(worksheetModule(core.module), { angle: 'rad', complex: false });
    try {
      ws.sync([
        { id: 'a', source: 'a = 2' },
        { id: 'b', source: 'a * 5' },
      ]);
      expect(ws.result('b')?.text).toBe('10');
      ws.sync([{ id: 'b', source: 'a * 5' }]);
      expect(ws.result('b')?.status).toBe('error');
      expect(ws.results().map((r) => r.id)).toEqual(['b']);
    } finally {
      ws.release();
    }
  });

  it.each([
    [0.75, '3/4'],
    [0.1, '1/10'],
  ])('text: the exact form of %d is %s', async (x, form) => {
    const core = await createNodeCore();
    expect(engineText(core.module).exactForm(x)).toBe(form);
  });

  it('text: no exact form reads as null', async () => {
    const core = await createNodeCore();
    expect(engineText(core.module).exactForm(Math.E * 1.2345)).toBeNull();
  });
});
