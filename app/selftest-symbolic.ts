// Symbolic self-test: a worksheet line that needs algebra is pending at first,
// the symbolic worker (Pyodide and SymPy from the app's own files) starts, and
// the line gets its answer through the shared cache. Run when the address
// carries `selftest=symbolic`; browser tests read the result from the window,
// and the desktop host (`--self-test '/index.html?selftest=symbolic'`) gets it
// through its bridge.
import { createSymbolicEngine, type SymbolicModule, type WorksheetHandleLike } from '../symbolic/engine';
import { createSymbolicWorker, SymbolicRuntime, type EngineState } from '../symbolic/runtime';
import { describeError, publishSelfTest } from './self-test';

export interface SymbolicSelfTestCheck {
  ok: boolean;
  detail: string;
}

export interface SymbolicSelfTestResult {
  ok: boolean;
  checks: Record<string, SymbolicSelfTestCheck>;
  /** Engine states in the order they were reported. */
  states: EngineState[];
  /** The line's result right after it was entered, and once answered. */
  before: unknown;
  after: unknown;
  /** The worker requests the two identical lines caused. */
  requests: number;
  /** Milliseconds from entering the line to its answer (Pyodide and SymPy load included). */
  answerMs: number;
  /** What the worker's ready message told about its start (snapshot or plain, and how long). */
  engineStart: unknown;
}

interface WorksheetHandle extends WorksheetHandleLike {
  set(id: string, source: string): string;
  result(id: string): string;
  delete(): void;
}

interface CoreModule extends SymbolicModule {
  Worksheet: new (angle: string, complex: boolean) => WorksheetHandle;
}

export const SYMBOLIC_LINE = 'diff(x^3, x)';
export const SYMBOLIC_ANSWER = '3x^2';

function parse(text: string): unknown {
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return text;
  }
}

function field(value: unknown, name: string): unknown {
  return typeof value === 'object' && value !== null ? (value as Record<string, unknown>)[name] : undefined;
}

async function loadModule(): Promise<CoreModule> {
  const { default: factory } = await import('../build/wasm/vellumo-core.mjs');
  const module = (await factory({ print: () => {} })) as unknown as Partial<CoreModule>;
  if (typeof module.SymbolicEngine !== 'function' || typeof module.Worksheet !== 'function') {
    throw new Error('the math engine was built without its symbolic cache');
  }
  return module as CoreModule;
}

/** Runs the check; never rejects (a failure is a result with `ok` false). */
export async function runSymbolicSelfTest({
  answerWaitMs = 110_000,
}: { answerWaitMs?: number } = {}): Promise<SymbolicSelfTestResult> {
  const checks: Record<string, SymbolicSelfTestCheck> = {};
  const states: EngineState[] = [];
  const result: SymbolicSelfTestResult = {
    ok: false,
    checks,
    states,
    before: null,
    after: null,
    requests: 0,
    answerMs: 0,
    engineStart: null,
  };
  let module: CoreModule;
  try {
    module = await loadModule();
  } catch (error) {
    checks.core = { ok: false, detail: describeError(error) };
    return result;
  }
  checks.core = { ok: true, detail: 'the math engine has its symbolic cache' };

  const runtime = new SymbolicRuntime((state) => states.push(state), {
    createWorker: () => {
      const worker = createSymbolicWorker();
      worker.addEventListener('message', (event: MessageEvent) => {
        if (field(event.data, 'type') === 'ready') result.engineStart = event.data;
      });
      return worker;
    },
  });
  const counted = {
    run: (op: string, sources: readonly string[], complex: boolean) => {
      result.requests += 1;
      return runtime.run(op, sources, complex);
    },
  };
  const engine = createSymbolicEngine(module, { runtime: counted });
  const worksheet = new module.Worksheet('rad', false);
  let answered: (ids: string[]) => void = () => {};
  const changedLater = new Promise<string[]>((resolve) => (answered = resolve));
  const detach = engine.attach(worksheet, (ids) => answered(ids));
  try {
    const started = performance.now();
    // Two lines with the same question: one worker request answers both.
    worksheet.set('a', SYMBOLIC_LINE);
    worksheet.set('b', SYMBOLIC_LINE);
    engine.pump();
    result.before = parse(worksheet.result('a'));
    const status = field(result.before, 'status');
    checks.pending = { ok: status === 'pending', detail: `the line was ${String(status)} at first` };

    let timer: ReturnType<typeof setTimeout> | undefined;
    const timedOut = new Promise<'timeout'>((resolve) => (timer = setTimeout(() => resolve('timeout'), answerWaitMs)));
    const changed = await Promise.race([changedLater, timedOut]);
    clearTimeout(timer);
    result.answerMs = Math.round(performance.now() - started);
    if (changed === 'timeout') {
      checks.answer = { ok: false, detail: `no answer within ${answerWaitMs} ms (engine ${runtime.state})` };
    } else {
      result.after = parse(worksheet.result('a'));
      const other = parse(worksheet.result('b'));
      const text = field(result.after, 'text');
      checks.answer = {
        ok: field(result.after, 'status') === 'symbolic' && text === SYMBOLIC_ANSWER,
        detail: `${SYMBOLIC_LINE} gave ${JSON.stringify(result.after)} after ${result.answerMs} ms`,
      };
      checks.shared = {
        ok: result.requests === 1 && changed.includes('a') && changed.includes('b') && field(other, 'text') === text,
        detail: `${result.requests} worker request(s); lines changed: ${changed.join(', ')}`,
      };
    }
    checks.states = {
      ok: states[0] === 'loading' && states[1] === 'ready',
      detail: states.join(' → ') || 'no state reported',
    };
  } catch (error) {
    checks.run = { ok: false, detail: describeError(error) };
  } finally {
    detach();
    worksheet.delete();
    // Frees the interpreter; the engine object stays, as a cache must outlive its worksheets.
    runtime.restart();
  }
  result.ok = Object.values(checks).every((check) => check.ok);
  return result;
}

declare global {
  interface Window {
    __vellumoSymbolicSelfTest?: SymbolicSelfTestResult;
  }
}

/** Runs the check, leaves the result on the window (and announces it) for browser tests, and hands it to the host. */
export async function reportSymbolicSelfTest(win: Window = window): Promise<SymbolicSelfTestResult> {
  const result = await runSymbolicSelfTest();
  return publishSelfTest(win, '__vellumoSymbolicSelfTest', result, 'vellumo:selftest-symbolic');
}
