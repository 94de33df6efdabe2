// A trap inside the WebAssembly module (out-of-bounds memory, a blown stack) must not leave a
// half-working worksheet behind: the wrapper lets go of the module, says so once, and answers
// like a released worksheet, while the engine's own errors still reach the caller.
import { describe, expect, it, vi } from 'vitest';
import { isCoreTrap } from './core';
import { Worksheet, WorksheetError, type RawWorksheet, type WorksheetModule } from './worksheet';

const RuntimeError = (WebAssembly as unknown as { RuntimeError: new (message: string) => Error }).RuntimeError;

/** A stand-in core whose `set` traps for the source "boom" and answers an error object for "bad". */
function trappingModule(log: string[]): WorksheetModule {
  class Fake implements Partial<RawWorksheet> {
    set(id: string, source: string) {
      log.push(`set ${id}`);
      if (source === 'boom') throw new RuntimeError('memory access out of bounds');
      if (source === 'bad') return '{"error":"the worksheet is full"}';
      return JSON.stringify([id]);
    }
    remove = () => '[]';
    setOrder = () => '[]';
    results() {
      log.push('results');
      return '[{"id":"a","status":"value","text":"1"}]';
    }
    definitions = () => '[]';
    graphables = () => '[]';
    delete() {
      log.push('delete');
    }
  }
  return { Worksheet: Fake as unknown as WorksheetModule['Worksheet'] };
}

describe('a trap in the module', () => {
  it('releases the worksheet, reports once and answers as released afterwards', () => {
    const log: string[] = [];
    const onTrap = vi.fn();
    const ws = new Worksheet(trappingModule(log), { angle: 'rad', complex: false }, { onTrap });
    expect(ws.results()).toHaveLength(1);

    // The trap in the middle of a sync stops it: the lines after the bad one are not sent.
    expect(
      ws.sync([
        { id: 'a', source: '1' },
        { id: 'b', source: 'boom' },
        { id: 'c', source: '2' },
      ]),
    ).toEqual([]);
    expect(log).toEqual(['results', 'set a', 'set b']);
    expect(onTrap).toHaveBeenCalledTimes(1);
    expect(String(onTrap.mock.calls[0]?.[0])).toMatch(/out of bounds/);
    expect(ws.released).toBe(true);
    expect(ws.trapped).toBe(true);

    // Nothing more is asked of the module, not even to free the handle, and nothing throws.
    log.length = 0;
    expect(ws.results()).toEqual([]);
    expect(ws.definitions()).toEqual([]);
    expect(ws.graphables()).toEqual([]);
    expect(ws.sync([{ id: 'd', source: '3' }])).toEqual([]);
    ws.release();
    expect(log).toEqual([]);
    expect(onTrap).toHaveBeenCalledTimes(1);
  });

  it("keeps the engine's own errors as exceptions, without a restart", () => {
    const onTrap = vi.fn();
    const ws = new Worksheet(trappingModule([]), { angle: 'rad', complex: false }, { onTrap });
    expect(() => ws.set('a', 'bad')).toThrow(WorksheetError);
    expect(onTrap).not.toHaveBeenCalled();
    expect(ws.released).toBe(false);
  });

  it.each([
    ['a WebAssembly runtime error', new RuntimeError('unreachable'), true],
    ['out-of-bounds memory', new Error('memory access out of bounds'), true],
    ['a blown JavaScript stack', new RangeError('Maximum call stack size exceeded'), true],
    ['an abort of the module', new Error('Aborted(OOM)'), true],
    ['an error answer of the engine', new WorksheetError('x is not defined'), false],
    ['a binding mistake', new TypeError('Cannot pass non-string to std::string'), false],
    ['a thrown text', 'memory', false],
  ])('%s is a trap: %s', (_name, error, trap) => {
    expect(isCoreTrap(error)).toBe(trap);
  });
});
