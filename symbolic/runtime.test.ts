import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { readAnswer, type SymbolicAnswer } from './answer';
import { RESTARTED, SymbolicRuntime, type EngineState, type SymbolicRequestMessage, type WorkerLike } from './runtime';

class FakeWorker implements WorkerLike {
  onmessage: ((event: MessageEvent) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  posted: SymbolicRequestMessage[] = [];
  terminated = false;
  postMessage(message: unknown): void {
    this.posted.push(message as SymbolicRequestMessage);
  }
  terminate(): void {
    this.terminated = true;
  }
  send(data: unknown): void {
    this.onmessage?.({ data } as MessageEvent);
  }
  answer(id: number, answer: unknown): void {
    this.send({ type: 'answer', id, answer });
  }
}

function setup(timeoutMs?: number) {
  const workers: FakeWorker[] = [];
  const states: EngineState[] = [];
  const runtime = new SymbolicRuntime((s) => states.push(s), {
    createWorker: () => {
      const w = new FakeWorker();
      workers.push(w);
      return w;
    },
    timeoutMs,
  });
  return { runtime, workers, states };
}

describe('SymbolicRuntime', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('starts the worker on the first request and reports its states', async () => {
    const { runtime, workers, states } = setup();
    expect(workers).toHaveLength(0);
    expect(runtime.state).toBe('idle');
    const p = runtime.run('diff', ['Sym("x")'], false);
    expect(workers).toHaveLength(1);
    expect(states).toEqual(['loading']);
    workers[0]!.send({ type: 'ready' });
    expect(states).toEqual(['loading', 'ready']);
    expect(workers[0]!.posted).toEqual([{ id: 1, op: 'diff', sources: ['Sym("x")'], complex: false }]);
    workers[0]!.answer(1, { ok: true, expr: '1' });
    await expect(p).resolves.toEqual({ ok: true, expr: '1' });
  });

  it('warms one worker ahead of the first request, which then uses it', async () => {
    const { runtime, workers, states } = setup();
    runtime.warm();
    runtime.warm();
    expect(workers).toHaveLength(1);
    expect(states).toEqual(['loading']);
    const p = runtime.run('diff', ['A'], false);
    expect(workers).toHaveLength(1);
    expect(workers[0]!.posted).toEqual([{ type: 'warm' }, { id: 1, op: 'diff', sources: ['A'], complex: false }]);
    workers[0]!.answer(1, { ok: true, expr: '1' });
    await expect(p).resolves.toEqual({ ok: true, expr: '1' });
  });

  it('posts one request at a time, in order, and ignores strangers and repeats', async () => {
    const { runtime, workers } = setup();
    const a = runtime.run('expand', ['A'], false);
    const b = runtime.run('factor', ['B'], true);
    const w = workers[0]!;
    expect(w.posted.map((m) => m.id)).toEqual([1]);
    for (const junk of [
      null,
      'text',
      42,
      { type: 'answer' },
      { type: 'answer', id: '1' },
      { id: 99, answer: { ok: true } },
    ]) {
      w.send(junk);
    }
    w.answer(2, { ok: true, expr: 'too early' });
    w.answer(1, { ok: true, expr: 'a' });
    w.answer(1, { ok: true, expr: 'again' });
    expect(w.posted.map((m) => m.id)).toEqual([1, 2]);
    expect(w.posted[1]!.complex).toBe(true);
    w.answer(2, { ok: false, error: 'factor takes one expression' });
    await expect(a).resolves.toEqual({ ok: true, expr: 'a' });
    await expect(b).resolves.toEqual({ ok: false, error: 'factor takes one expression' });
  });

  it('times out the slow request alone; the one behind it runs on a new worker with its own full time', async () => {
    const { runtime, workers, states } = setup();
    const slow = runtime.run('solve', ['S'], false);
    await vi.advanceTimersByTimeAsync(10_000);
    const behind = runtime.run('diff', ['D'], false);
    workers[0]!.send({ type: 'ready' });
    await vi.advanceTimersByTimeAsync(20_000);
    await expect(slow).resolves.toEqual({ ok: false, error: 'This took longer than 30 seconds, so it was stopped' });
    expect(workers[0]!.terminated).toBe(true);
    expect(states).toEqual(['loading', 'ready', 'idle', 'loading']);
    // A late answer from the stopped worker changes nothing.
    workers[0]!.answer(2, { ok: true, expr: 'late' });
    expect(workers).toHaveLength(2);
    expect(workers[1]!.posted).toEqual([{ id: 2, op: 'diff', sources: ['D'], complex: false }]);
    await vi.advanceTimersByTimeAsync(29_000);
    workers[1]!.answer(2, { ok: true, expr: '0' });
    await expect(behind).resolves.toEqual({ ok: true, expr: '0' });

    const next = runtime.run('diff', ['D2'], false);
    expect(workers[1]!.posted.at(-1)!.id).toBe(3);
    workers[1]!.answer(3, { ok: true, expr: '1' });
    await expect(next).resolves.toEqual({ ok: true, expr: '1' });
    // Its own timer was cancelled by the answer: nothing restarts later.
    await vi.advanceTimersByTimeAsync(60_000);
    expect(workers[1]!.terminated).toBe(false);
  });

  it('fails the request being answered on an explicit restart and sends the waiting ones to a new worker', async () => {
    const { runtime, workers } = setup();
    const first = runtime.run('solve', ['S'], false);
    const second = runtime.run('diff', ['D'], false);
    runtime.restart();
    await expect(first).resolves.toEqual({ ok: false, error: RESTARTED });
    expect(workers[1]!.posted.map((m) => m.id)).toEqual([2]);
    workers[1]!.answer(2, { ok: true, expr: '1' });
    await expect(second).resolves.toEqual({ ok: true, expr: '1' });
  });

  it('uses the configured time-out in its message', async () => {
    const { runtime } = setup(1500);
    const p = runtime.run('solve', ['S'], false);
    await vi.advanceTimersByTimeAsync(1500);
    await expect(p).resolves.toEqual({ ok: false, error: 'This took longer than 1.5 seconds, so it was stopped' });
  });

  it('fails at once, with everything waiting, when the worker script cannot run', async () => {
    const { runtime, workers, states } = setup();
    const p = runtime.run('diff', ['x'], false);
    const q = runtime.run('expand', ['y'], false);
    workers[0]!.onerror?.({ message: 'Failed to fetch' } as ErrorEvent);
    await expect(p).resolves.toEqual({ ok: false, error: "The symbolic engine couldn't start: Failed to fetch" });
    await expect(q).resolves.toEqual({ ok: false, error: "The symbolic engine couldn't start: Failed to fetch" });
    expect(workers).toHaveLength(1);
    expect(states).toEqual(['loading', 'idle']);
  });

  it('turns a worker that cannot be created into a failed answer', async () => {
    const runtime = new SymbolicRuntime(() => {}, {
      createWorker: () => {
        throw new Error('Workers are not allowed');
      },
    });
    await expect(runtime.run('diff', ['x'], false)).resolves.toEqual({
      ok: false,
      error: "The symbolic engine couldn't start: Workers are not allowed",
    });
  });
});

describe('readAnswer', () => {
  it('keeps well-typed fields and drops the rest', () => {
    const cases: Array<[unknown, SymbolicAnswer]> = [
      [null, { ok: false, error: "Symbolic engine error: the answer couldn't be read" }],
      [{ ok: 'yes' }, { ok: false, error: "Symbolic engine error: the answer couldn't be read" }],
      [{ ok: false }, { ok: false, error: 'Symbolic engine error: the answer gave no reason' }],
      [
        { ok: false, error: 'No', expr: 'x' },
        { ok: false, error: 'No' },
      ],
      [
        {
          ok: true,
          expr: 'x',
          approx: 1,
          display: 'x = 1',
          special: 'some',
          periodic: true,
          numeric: 'true',
          bounds: ['0'],
        },
        { ok: true, expr: 'x', display: 'x = 1', periodic: true },
      ],
      [
        { ok: true, special: 'none', constant: true, var: 'x', bounds: ['0', '1'] },
        { ok: true, special: 'none', constant: true, var: 'x', bounds: ['0', '1'] },
      ],
    ];
    for (const [raw, expected] of cases) expect(readAnswer(raw)).toEqual(expected);
  });

  it('reads the integration rule tree and refuses malformed ones', () => {
    const steps = {
      rule: 'AddRule',
      integrand: 'x + 1',
      result: 'x^2/2 + x',
      n: 3,
      parts: [
        { rule: 'PowerRule', integrand: 'x', exp: '1' },
        { rule: 'ConstantRule', integrand: '1', result: 'x' },
      ],
    };
    expect(readAnswer({ ok: true, steps }).steps).toEqual({
      rule: 'AddRule',
      integrand: 'x + 1',
      result: 'x^2/2 + x',
      parts: [
        { rule: 'PowerRule', integrand: 'x', exp: '1' },
        { rule: 'ConstantRule', integrand: '1', result: 'x' },
      ],
    });
    expect(
      readAnswer({ ok: true, steps: { rule: 'AddRule', integrand: 'x', parts: [{ rule: 1 }] } }).steps,
    ).toBeUndefined();
    let deep: unknown = { rule: 'R', integrand: 'x' };
    for (let k = 0; k < 100; k++) deep = { rule: 'R', integrand: 'x', parts: [deep] };
    expect(readAnswer({ ok: true, steps: deep })).toEqual({ ok: true });
  });
});
