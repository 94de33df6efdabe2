import { existsSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { beforeAll, describe, expect, it } from 'vitest';
import type { SymbolicAnswer } from './answer';
import { createSymbolicEngine, readIds, type SymbolicEngineHandle, type WorksheetHandleLike } from './engine';
import type { WorkerLike } from './runtime';

// A stand-in for the module's cache and queued runner: one answer per distinct
// question, requests numbered from 1 and queued until taken.
class FakeEngine implements SymbolicEngineHandle {
  readonly cache = new Map<string, SymbolicAnswer | 'pending'>();
  private queue: Array<{ id: number; op: string; sources: string[]; complex: boolean }> = [];
  private readonly waiting = new Map<number, string>();
  private nextId = 1;
  readonly calls: string[] = [];

  ask(op: string, sources: string[]): SymbolicAnswer | undefined {
    const key = JSON.stringify([op, sources, false]);
    const known = this.cache.get(key);
    if (known === 'pending') return undefined;
    if (known) return known;
    this.cache.set(key, 'pending');
    const id = this.nextId++;
    this.waiting.set(id, key);
    this.queue.push({ id, op, sources, complex: false });
    return undefined;
  }
  takeRequests() {
    return JSON.stringify(this.queue.splice(0));
  }
  complete(id: number, answerJson: string) {
    const key = this.waiting.get(id);
    if (key === undefined) return false;
    this.waiting.delete(id);
    this.cache.set(key, JSON.parse(answerJson) as SymbolicAnswer);
    return true;
  }
  pending() {
    return this.waiting.size;
  }
  attach(worksheet: WorksheetHandleLike) {
    this.calls.push('attach');
    (worksheet as FakeWorksheet).resolver = this;
    return worksheet.refresh();
  }
  detach(worksheet: WorksheetHandleLike) {
    this.calls.push('detach');
    (worksheet as FakeWorksheet).resolver = undefined;
    return worksheet.refresh();
  }
}

// Lines are `op(arg)`; an argument `@id` stands for another line's answer, so
// such a line can only ask once that answer is in.
class FakeWorksheet implements WorksheetHandleLike {
  resolver: FakeEngine | undefined;
  private readonly lines = new Map<string, string>();
  readonly shown = new Map<string, string>();
  refreshes = 0;
  failRefresh = false;

  set(id: string, source: string): string[] {
    this.lines.set(id, source);
    return this.recompute();
  }
  refresh(): string {
    this.refreshes += 1;
    if (this.failRefresh) return '{"error":"broken"}';
    return JSON.stringify(this.recompute());
  }
  private recompute(): string[] {
    const changed: string[] = [];
    for (const [id, source] of this.lines) {
      const text = this.evaluate(source);
      if (this.shown.get(id) !== text) {
        this.shown.set(id, text);
        changed.push(id);
      }
    }
    return changed;
  }
  private evaluate(source: string): string {
    const m = /^(\w+)\((.*)\)$/.exec(source);
    if (!m) return 'error';
    let arg = m[2]!;
    if (arg.startsWith('@')) {
      const used = this.shown.get(arg.slice(1));
      if (used === undefined || used === 'pending' || used === 'no engine') return 'pending';
      arg = used;
    }
    if (!this.resolver) return 'no engine';
    const answer = this.resolver.ask(m[1]!, [arg]);
    if (!answer) return 'pending';
    return answer.ok ? (answer.expr ?? '') : `failed: ${answer.error ?? ''}`;
  }
}

// A runtime whose answers the test gives by hand.
function fakeRuntime() {
  const runs: Array<{ op: string; sources: readonly string[]; answer: (a: SymbolicAnswer) => Promise<void> }> = [];
  return {
    runs,
    run(op: string, sources: readonly string[]): Promise<SymbolicAnswer> {
      return new Promise<SymbolicAnswer>((resolve) => {
        runs.push({
          op,
          sources,
          answer: async (a) => {
            resolve(a);
            // Let the pump's completion run.
            await Promise.resolve();
            await Promise.resolve();
          },
        });
      });
    },
  };
}

function setup() {
  const fake = new FakeEngine();
  const module = {
    SymbolicEngine: class {
      constructor() {
        return fake;
      }
    } as unknown as new () => SymbolicEngineHandle,
  };
  const runtime = fakeRuntime();
  const engine = createSymbolicEngine(module, { runtime });
  return { fake, runtime, engine };
}

describe('createSymbolicEngine', () => {
  it("sends a pending line's question once and reports the line when its answer arrives", async () => {
    const { fake, runtime, engine } = setup();
    const ws = new FakeWorksheet();
    const reports: string[][] = [];
    engine.attach(ws, (ids) => reports.push(ids));
    ws.set('a', 'diff(x^3)');
    expect(ws.shown.get('a')).toBe('pending');
    engine.pump();
    engine.pump();
    expect(runtime.runs.map((r) => [r.op, r.sources])).toEqual([['diff', ['x^3']]]);
    expect(engine.pending()).toBe(1);
    await runtime.runs[0]!.answer({ ok: true, expr: '3x^2' });
    expect(reports).toEqual([['a']]);
    expect(ws.shown.get('a')).toBe('3x^2');
    expect(engine.pending()).toBe(0);
    expect(fake.cache.get(JSON.stringify(['diff', ['x^3'], false]))).toEqual({ ok: true, expr: '3x^2' });
  });

  it('hands failed answers to the line like any other', async () => {
    const { runtime, engine } = setup();
    const ws = new FakeWorksheet();
    engine.attach(ws, () => {});
    ws.set('a', 'solve(x=x+1)');
    engine.pump();
    await runtime.runs[0]!.answer({ ok: false, error: 'This took longer than 30 seconds, so it was stopped' });
    expect(ws.shown.get('a')).toBe('failed: This took longer than 30 seconds, so it was stopped');
  });

  it('asks one question for two worksheets and tells both', async () => {
    const { runtime, engine } = setup();
    const first = new FakeWorksheet();
    const second = new FakeWorksheet();
    const reports: Array<[string, string[]]> = [];
    engine.attach(first, (ids) => reports.push(['first', ids]));
    engine.attach(second, (ids) => reports.push(['second', ids]));
    first.set('a', 'factor(x^2-1)');
    second.set('b', 'factor(x^2-1)');
    engine.pump();
    expect(runtime.runs).toHaveLength(1);
    await runtime.runs[0]!.answer({ ok: true, expr: '(x-1)(x+1)' });
    expect(reports).toEqual([
      ['first', ['a']],
      ['second', ['b']],
    ]);
  });

  it('sends the question a refreshed line asks once the line it uses is answered', async () => {
    const { runtime, engine } = setup();
    const ws = new FakeWorksheet();
    const reports: string[][] = [];
    engine.attach(ws, (ids) => reports.push(ids));
    ws.set('a', 'diff(x^3)');
    ws.set('b', 'integrate(@a)');
    engine.pump();
    expect(runtime.runs.map((r) => r.op)).toEqual(['diff']);
    await runtime.runs[0]!.answer({ ok: true, expr: '3x^2' });
    expect(runtime.runs.map((r) => [r.op, r.sources])).toEqual([
      ['diff', ['x^3']],
      ['integrate', ['3x^2']],
    ]);
    await runtime.runs[1]!.answer({ ok: true, expr: 'x^3' });
    expect(reports).toEqual([['a'], ['b']]);
    expect(ws.shown.get('b')).toBe('x^3');
  });

  it('reports the lines that attaching changed, and sends what they ask', () => {
    const { runtime, engine } = setup();
    const ws = new FakeWorksheet();
    ws.set('a', 'limit(sin(x)/x)');
    expect(ws.shown.get('a')).toBe('no engine');
    const reports: string[][] = [];
    engine.attach(ws, (ids) => reports.push(ids));
    expect(reports).toEqual([['a']]);
    expect(runtime.runs.map((r) => r.op)).toEqual(['limit']);
  });

  it('stops refreshing a detached worksheet and detaches it from the cache once', async () => {
    const { fake, runtime, engine } = setup();
    const kept = new FakeWorksheet();
    const dropped = new FakeWorksheet();
    const reports: string[] = [];
    engine.attach(kept, () => reports.push('kept'));
    const detach = engine.attach(dropped, () => reports.push('dropped'));
    kept.set('a', 'diff(x^2)');
    dropped.set('a', 'diff(x^2)');
    engine.pump();
    detach();
    detach();
    expect(fake.calls).toEqual(['attach', 'attach', 'detach']);
    const refreshes = dropped.refreshes;
    await runtime.runs[0]!.answer({ ok: true, expr: '2x' });
    expect(reports).toEqual(['kept']);
    expect(dropped.refreshes).toBe(refreshes);
  });

  it('does not report a worksheet whose lines did not change, or whose refresh failed', async () => {
    const { runtime, engine } = setup();
    const asking = new FakeWorksheet();
    const idle = new FakeWorksheet();
    const broken = new FakeWorksheet();
    const reports: string[] = [];
    engine.attach(asking, () => reports.push('asking'));
    engine.attach(idle, () => reports.push('idle'));
    engine.attach(broken, () => reports.push('broken'));
    asking.set('a', 'expand((x+1)^2)');
    broken.set('a', 'expand((x+1)^2)');
    broken.failRefresh = true;
    engine.pump();
    await runtime.runs[0]!.answer({ ok: true, expr: 'x^2+2x+1' });
    expect(reports).toEqual(['asking']);
  });

  it('drops a worksheet that was deleted without detaching and still serves the others', async () => {
    const { runtime, engine } = setup();
    const deleted = new FakeWorksheet();
    const live = new FakeWorksheet();
    const reports: string[] = [];
    engine.attach(deleted, () => reports.push('deleted'));
    engine.attach(live, () => reports.push('live'));
    deleted.set('a', 'diff(x^6)');
    live.set('a', 'diff(x^7)');
    engine.pump();
    deleted.refresh = () => {
      throw new Error('Cannot pass deleted object as a pointer of type Worksheet');
    };
    await runtime.runs[0]!.answer({ ok: true, expr: '6x^5' });
    await runtime.runs[1]!.answer({ ok: true, expr: '7x^6' });
    expect(reports).toEqual(['live']);
    expect(live.shown.get('a')).toBe('7x^6');
  });

  it('calls answer listeners after the worksheets are refreshed, until unsubscribed', async () => {
    const { runtime, engine } = setup();
    const ws = new FakeWorksheet();
    const order: string[] = [];
    engine.attach(ws, () => order.push('worksheet'));
    const stop = engine.onAnswer(() => order.push(`listener saw ${ws.shown.get('a') ?? ''}`));
    ws.set('a', 'diff(x^4)');
    ws.set('b', 'diff(x^5)');
    engine.pump();
    await runtime.runs[0]!.answer({ ok: true, expr: '4x^3' });
    stop();
    await runtime.runs[1]!.answer({ ok: true, expr: '5x^4' });
    expect(order).toEqual(['worksheet', 'listener saw 4x^3', 'worksheet']);
  });

  it('ignores an answer for a request the cache no longer waits for', async () => {
    const { fake, runtime, engine } = setup();
    const ws = new FakeWorksheet();
    const reports: string[][] = [];
    engine.attach(ws, (ids) => reports.push(ids));
    ws.set('a', 'diff(x^3)');
    engine.pump();
    fake.complete(1, JSON.stringify({ ok: true, expr: '3x^2' }));
    const refreshes = ws.refreshes;
    await runtime.runs[0]!.answer({ ok: true, expr: 'something else' });
    expect(ws.refreshes).toBe(refreshes);
    expect(reports).toEqual([]);
  });
});

describe('createSymbolicEngine with its own runtime', () => {
  class FakeWorker implements WorkerLike {
    static made: FakeWorker[] = [];
    readonly posted: Array<{ id: number; op: string; sources: string[] }> = [];
    onmessage: ((event: MessageEvent) => void) | null = null;
    onerror: ((event: ErrorEvent) => void) | null = null;
    constructor() {
      FakeWorker.made.push(this);
    }
    postMessage(message: unknown) {
      this.posted.push(message as { id: number; op: string; sources: string[] });
    }
    terminate() {}
    send(data: unknown) {
      this.onmessage?.({ data } as MessageEvent);
    }
  }

  it('starts the worker on the first question, reports its states and answers through it', async () => {
    FakeWorker.made = [];
    const fake = new FakeEngine();
    const module = {
      SymbolicEngine: class {
        constructor() {
          return fake;
        }
      } as unknown as new () => SymbolicEngineHandle,
    };
    const states: string[] = [];
    const engine = createSymbolicEngine(module, {
      onState: (s) => states.push(s),
      createWorker: () => new FakeWorker(),
    });
    const ws = new FakeWorksheet();
    const reports: string[][] = [];
    engine.attach(ws, (ids) => reports.push(ids));
    expect(FakeWorker.made).toHaveLength(0);
    expect(engine.state).toBe('idle');
    ws.set('a', 'diff(x^3)');
    engine.pump();
    const worker = FakeWorker.made[0]!;
    expect(engine.state).toBe('loading');
    expect(worker.posted).toEqual([{ id: 1, op: 'diff', sources: ['x^3'], complex: false }]);
    worker.send({ type: 'ready' });
    worker.send({ type: 'answer', id: 1, answer: { ok: true, expr: '3x^2' } });
    await Promise.resolve();
    await Promise.resolve();
    expect(states).toEqual(['loading', 'ready']);
    expect(engine.state).toBe('ready');
    expect(reports).toEqual([['a']]);
    expect(ws.shown.get('a')).toBe('3x^2');
  });
});

describe('readIds', () => {
  it.each([
    ['["a","b"]', ['a', 'b']],
    ['[]', []],
    ['{"error":"Unknown name y"}', []],
    ['[1,"a",null]', ['a']],
    ['not json', []],
  ])('%s gives %j', (text, ids) => {
    expect(readIds(text)).toEqual(ids);
  });
});

// The same glue over the real WebAssembly cache and worksheet, with answers given by hand.
// VELLUMO_WASM_DIR points at another build directory of the module.
const wasmDir = resolve(import.meta.dirname, '..', process.env.VELLUMO_WASM_DIR ?? 'build/wasm');
const built = existsSync(resolve(wasmDir, 'vellumo-core.mjs')) && existsSync(resolve(wasmDir, 'vellumo-core.wasm'));
if (!built)
  console.warn(`symbolic/engine.test.ts: ${wasmDir} has no WebAssembly build; run "npm run build" to test the binding`);

interface RealWorksheet extends WorksheetHandleLike {
  set(id: string, source: string): string;
  result(id: string): string;
  delete(): void;
}
interface RealModule {
  SymbolicEngine: new () => SymbolicEngineHandle & { delete(): void };
  Worksheet: new (angle: string, complex: boolean) => RealWorksheet;
}

async function loadRealModule(): Promise<RealModule> {
  const g = globalThis as { require?: unknown; __dirname?: string };
  g.require ??= createRequire(import.meta.url);
  g.__dirname ??= wasmDir;
  const { default: factory } = (await import(
    /* @vite-ignore */ pathToFileURL(resolve(wasmDir, 'vellumo-core.mjs')).href
  )) as {
    default: (o: object) => Promise<RealModule>;
  };
  return factory({ wasmBinary: readFileSync(resolve(wasmDir, 'vellumo-core.wasm')), print: () => {} });
}

describe.skipIf(!built)('SymbolicEngine binding', () => {
  let module: RealModule;
  beforeAll(async () => {
    module = await loadRealModule();
  });

  const result = (ws: RealWorksheet, id: string) => JSON.parse(ws.result(id)) as Record<string, unknown>;

  it('keeps a line pending until its answer comes back by id, then shows it', async () => {
    const runtime = fakeRuntime();
    const engine = createSymbolicEngine(module, { runtime });
    const ws = new module.Worksheet('rad', false);
    const reports: string[][] = [];
    engine.attach(ws, (ids) => reports.push(ids));
    ws.set('a', 'diff(x^3, x)');
    ws.set('b', 'diff(x^3, x)');
    engine.pump();
    expect(result(ws, 'a')).toEqual({ id: 'a', status: 'pending' });
    expect(runtime.runs.map((r) => r.op)).toEqual(['diff']);
    expect(engine.pending()).toBe(1);
    await runtime.runs[0]!.answer({ ok: true, expr: '3x^2' });
    expect(reports).toEqual([['a', 'b']]);
    expect(result(ws, 'a')).toEqual({ id: 'a', status: 'symbolic', text: '3x^2', op: 'diff' });
    expect(engine.pending()).toBe(0);
    ws.delete();
  });

  it.each([
    ['a failed answer', { ok: false, error: 'No closed form was found' }, 'No closed form was found'],
    ['an unreadable answer', 'not an answer', null],
  ])("shows %s as the line's error", async (_name, answer, message) => {
    const runtime = fakeRuntime();
    const engine = createSymbolicEngine(module, { runtime });
    const ws = new module.Worksheet('rad', false);
    engine.attach(ws, () => {});
    ws.set('a', 'integrate(e^(x^2)*sin(x)^9, x)');
    engine.pump();
    await runtime.runs[0]!.answer(answer as SymbolicAnswer);
    const shown = result(ws, 'a');
    expect(shown.status).toBe('error');
    if (message) expect(shown.message).toBe(message);
    else expect(shown.message).toMatch(/\S/);
    ws.delete();
  });

  it('says a line needs the engine once its worksheet is detached', () => {
    const engine = createSymbolicEngine(module, { runtime: fakeRuntime() });
    const ws = new module.Worksheet('rad', false);
    const detach = engine.attach(ws, () => {});
    ws.set('a', 'factor(x^2-1)');
    expect(result(ws, 'a').status).toBe('pending');
    detach();
    expect(result(ws, 'a')).toMatchObject({
      status: 'error',
      message: "factor needs the symbolic engine, which isn't loaded here",
    });
    ws.delete();
  });

  it.each([
    ['an id never given out', 99],
    ['zero', 0],
    ['a negative id', -1],
    ['a fraction', 1.5],
    ['not a number', Number.NaN],
    ['infinity', Number.POSITIVE_INFINITY],
  ])('refuses to complete %s', (_name, id) => {
    const handle = new module.SymbolicEngine();
    const ws = new module.Worksheet('rad', false);
    handle.attach(ws);
    ws.set('a', 'diff(x^2, x)');
    expect(JSON.parse(handle.takeRequests())).toHaveLength(1);
    expect(handle.complete(id, '{"ok":true,"expr":"2x"}')).toBe(false);
    expect(handle.pending()).toBe(1);
    expect(handle.complete(1, '{"ok":true,"expr":"2x"}')).toBe(true);
    expect(handle.complete(1, '{"ok":true,"expr":"2x"}')).toBe(false);
    handle.detach(ws);
    ws.delete();
    handle.delete();
  });
});
