import { describe, expect, it } from 'vitest';
import type { SymbolicAnswer } from './answer';
import { createSymbolicPump, type QueuedRunnerPort } from './bridge';

describe('createSymbolicPump', () => {
  it('sends each queued request once and completes it by id', async () => {
    const queue = [
      '[{"id":1,"op":"diff","sources":["Sym(\\"x\\")"],"complex":false},{"id":2,"op":"solve","sources":[],"complex":true}]',
      '[]',
      'garbage',
      '[{"id":"3","op":"diff","sources":[],"complex":false},{"id":4,"op":"diff","sources":[5],"complex":false}]',
    ];
    const completed: Array<[number, unknown]> = [];
    const port: QueuedRunnerPort = {
      takeJson: () => queue.shift() ?? '[]',
      complete: (id, json) => {
        completed.push([id, JSON.parse(json)]);
        return true;
      },
    };
    const sent: unknown[][] = [];
    const runtime = {
      run: (op: string, sources: readonly string[], complex: boolean): Promise<SymbolicAnswer> => {
        sent.push([op, sources, complex]);
        return Promise.resolve({ ok: true, expr: op });
      },
    };
    const pump = createSymbolicPump(port, runtime);
    pump();
    pump();
    pump();
    pump();
    await Promise.resolve();
    await Promise.resolve();
    expect(sent).toEqual([
      ['diff', ['Sym("x")'], false],
      ['solve', [], true],
    ]);
    expect(completed).toEqual([
      [1, { ok: true, expr: 'diff' }],
      [2, { ok: true, expr: 'solve' }],
    ]);
  });
});
