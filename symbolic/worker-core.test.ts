import { describe, expect, it } from 'vitest';
import { createWorkerCore, type AdapterRun, type WorkerReply } from './worker-core';

function deferred<T>() {
  let resolve!: (v: T) => void;
  let reject!: (e: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

describe('createWorkerCore', () => {
  it('starts once, posts ready once, and answers waiting requests in order', async () => {
    const replies: WorkerReply[] = [];
    const start = deferred<AdapterRun>();
    let loads = 0;
    const calls: unknown[][] = [];
    const handle = createWorkerCore({
      load: () => {
        loads++;
        return start.promise;
      },
      post: (r) => replies.push(r),
    });
    const first = handle({ id: 1, op: 'diff', sources: ['Sym("x")'], complex: false });
    const second = handle({ id: 2, op: 'expand', sources: [], complex: true });
    start.resolve((op, sourcesJson, complex) => {
      calls.push([op, sourcesJson, complex]);
      return JSON.stringify({ ok: true, expr: op });
    });
    await Promise.all([first, second]);
    expect(loads).toBe(1);
    expect(calls).toEqual([
      ['diff', '["Sym(\\"x\\")"]', false],
      ['expand', '[]', true],
    ]);
    expect(replies).toEqual([
      { type: 'ready' },
      { type: 'answer', id: 1, answer: { ok: true, expr: 'diff' } },
      { type: 'answer', id: 2, answer: { ok: true, expr: 'expand' } },
    ]);
  });

  it('reports a failed start and starts again on the next request', async () => {
    const replies: WorkerReply[] = [];
    let loads = 0;
    const handle = createWorkerCore({
      load: async () => {
        loads++;
        if (loads === 1) throw new Error('No module named sympy');
        return () => '{"ok": true, "expr": "1"}';
      },
      post: (r) => replies.push(r),
    });
    await handle({ id: 1, op: 'diff', sources: ['x'], complex: false });
    await handle({ id: 2, op: 'diff', sources: ['x'], complex: false });
    expect(loads).toBe(2);
    expect(replies).toEqual([
      {
        type: 'answer',
        id: 1,
        answer: { ok: false, error: "The symbolic engine couldn't start: No module named sympy" },
      },
      { type: 'ready' },
      { type: 'answer', id: 2, answer: { ok: true, expr: '1' } },
    ]);
  });

  it('forgets the interpreter when a call fails', async () => {
    const replies: WorkerReply[] = [];
    let loads = 0;
    const handle = createWorkerCore({
      load: async () => {
        loads++;
        return () => {
          throw new Error('PythonError: boom');
        };
      },
      post: (r) => replies.push(r),
    });
    await handle({ id: 1, op: 'diff', sources: [], complex: false });
    await handle({ id: 2, op: 'diff', sources: [], complex: false });
    expect(loads).toBe(2);
    expect(replies.filter((r) => r.type === 'answer')).toEqual([
      { type: 'answer', id: 1, answer: { ok: false, error: "The symbolic engine couldn't start: PythonError: boom" } },
      { type: 'answer', id: 2, answer: { ok: false, error: "The symbolic engine couldn't start: PythonError: boom" } },
    ]);
  });

  it('says in a sentence when a call runs out of memory or stack', async () => {
    const failures: [unknown, string][] = [
      [
        new Error('Traceback (most recent call last):\n  File "<exec>", line 1, in <module>\nMemoryError\n'),
        'The calculation needs too much memory',
      ],
      [new RangeError('Array buffer allocation failed'), 'The calculation needs too much memory'],
      [new Error('Aborted(OOM). Build with -sASSERTIONS for more info.'), 'The calculation needs too much memory'],
      [
        new Error('Pyodide has suffered a fatal error', { cause: new Error('memory access out of bounds') }),
        'The calculation needs too much memory',
      ],
      [new RangeError('Maximum call stack size exceeded'), 'This expression is nested too deeply'],
      [
        new Error('Traceback (most recent call last):\nRecursionError: maximum recursion depth exceeded'),
        'This expression is nested too deeply',
      ],
      // anything else keeps its own summary, not the whole traceback
      [
        new Error('Traceback (most recent call last):\n  File "x", line 2\nKeyboardInterrupt\n'),
        "The symbolic engine couldn't start: KeyboardInterrupt",
      ],
    ];
    for (const [failure, error] of failures) {
      const replies: WorkerReply[] = [];
      let loads = 0;
      const handle = createWorkerCore({
        load: async () => {
          loads++;
          return () => {
            if (loads === 1) throw failure;
            return '{"ok": true, "expr": "2x"}';
          };
        },
        post: (r) => replies.push(r),
      });
      await handle({ id: 1, op: 'expand', sources: [], complex: false });
      await handle({ id: 2, op: 'diff', sources: [], complex: false });
      // the next request gets a fresh interpreter and its answer
      expect(replies.filter((r) => r.type === 'answer')).toEqual([
        { type: 'answer', id: 1, answer: { ok: false, error } },
        { type: 'answer', id: 2, answer: { ok: true, expr: '2x' } },
      ]);
      expect(loads).toBe(2);
    }
  });

  it('answers malformed requests without starting the engine', async () => {
    const replies: WorkerReply[] = [];
    let loads = 0;
    const handle = createWorkerCore({
      load: async () => {
        loads++;
        return () => '{}';
      },
      post: (r) => replies.push(r),
    });
    for (const bad of [null, 'diff', { op: 'diff', sources: [] }]) await handle(bad);
    await handle({ id: 5, op: 'diff', sources: [1] });
    await handle({ id: 6, sources: [] });
    expect(loads).toBe(0);
    expect(replies).toEqual([
      { type: 'answer', id: 5, answer: { ok: false, error: "Symbolic engine error: the request couldn't be read" } },
      { type: 'answer', id: 6, answer: { ok: false, error: "Symbolic engine error: the request couldn't be read" } },
    ]);
  });

  it('warms up ahead of the first request, primes once, and a failed warm start is retried by the request', async () => {
    const replies: WorkerReply[] = [];
    const primed: string[] = [];
    let loads = 0;
    const handle = createWorkerCore({
      load: async () => {
        loads++;
        if (loads === 1) throw new Error('out of disk');
        return (op) => JSON.stringify({ ok: true, expr: op });
      },
      prime: (run) => primed.push(run('diff', '[]', false)),
      post: (r) => replies.push(r),
    });
    await handle({ type: 'warm' });
    expect(replies).toEqual([]);
    await handle({ id: 1, op: 'factor', sources: [], complex: false });
    await handle({ type: 'warm' });
    expect(loads).toBe(2);
    expect(primed).toEqual(['{"ok":true,"expr":"diff"}']);
    expect(replies).toEqual([{ type: 'ready' }, { type: 'answer', id: 1, answer: { ok: true, expr: 'factor' } }]);
  });
});
