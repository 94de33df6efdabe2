// Every line of worked steps must be accepted by the typesetter: the typeset lines the core
// writes and the inline math of every explanation, in both languages, for a corpus of
// derivatives, equations and integrals (integrals answered by the real adapter in python3).
import { spawn, spawnSync, type ChildProcessWithoutNullStreams } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { resolve } from 'node:path';
import { createInterface } from 'node:readline';
import katex from 'katex';
import { afterAll, describe, expect, it } from 'vitest';
import { wasmDir } from '../engine/core-node';
import { createSymbolicEngine, type SymbolicModule } from '../symbolic/engine';
import { learningTexts } from '../app/ui/tables/learning';
import { explainNote, explainRow, mathRuns, readStepsDisplay, type StepsDisplayJson } from './steps-text';

const moduleFile = resolve(wasmDir, 'vellumo-core.mjs');
const built = existsSync(moduleFile) && existsSync(resolve(wasmDir, 'vellumo-core.wasm'));
const adapter = resolve(import.meta.dirname, '../symbolic/adapter/serve.py');
const sympy = spawnSync('python3', ['-c', 'import sympy'], { stdio: 'ignore' }).status === 0;

const DIFF = [
  'x^2 sin(x)',
  'x^3 sin(x)',
  'sin(x^2)',
  'cos(3x + 1)',
  'tan(x)',
  'sec(x)',
  'csc(x)',
  'cot(x)',
  'ln(x^2 + 1)',
  'log(x)',
  'exp(2x)',
  'e^(x^2)',
  '2^x',
  '3^(x^2)',
  'x^x',
  'sqrt(x)',
  'cbrt(x^2 + 1)',
  'arcsin(2x)',
  'acos(x)',
  'atan(x/2)',
  'sinh(x)',
  'cosh(x)',
  'tanh(x)',
  'x/(x+1)',
  '(x^2 + 1)/(x - 1)',
  '-x^4',
  '5',
  '4x^2 - 3x + 7',
  '1/x',
  'sin(x) cos(x)',
];
const SOLVE = [
  '2x + 3 = 7',
  '3x = 6',
  'x = 5',
  'x^2 - 5x + 6 = 0',
  'x^2 = 4',
  'x^2 + 1 = 0',
  'x^2 + x + 1 = 0',
  'x^2 - 2x - 1 = 0',
  'x^3 - 6x^2 + 11x - 6 = 0',
  'x = x',
  'x = x + 1',
  'x^13 = 1',
  'x^4 = 16',
  'x^3 = 2',
  'x^3 - x = 0',
  '4x^2 - 4x + 1 = 0',
  '2x^2 + 3x - 2',
  'x/2 + 1/3 = 5/6',
  'x > 2',
  '6x^2 - x - 2 = 0',
];
const INTEGRATE = [
  'x cos(x)',
  'x e^x',
  'x^2',
  '3x^2 + 2x + 1',
  '2x cos(x^2)',
  '1/(x^2 + 1)',
  '1/x',
  'e^(3x)',
  'sin(x)^2',
  'sin(x) cos(x)',
  'x ln(x)',
  'e^x sin(x)',
  '1/((x - 1)(x + 2))',
  'tan(x)',
  'sec(x)^2',
  'x sqrt(x^2 + 1)',
  'exp(x^2)',
  '2^x',
  'ln(x)',
  'cos(x)^3',
];

interface StepsModule extends SymbolicModule {
  Worksheet: new (angle: string, complex: boolean) => { refresh(): string; delete(): void };
  stepsOfCall(worksheet: unknown, callJson: string): string;
  textToLatex(text: string, display: boolean): string;
}

async function loadModule(): Promise<StepsModule> {
  const g = globalThis as { require?: unknown; __dirname?: string };
  g.require ??= createRequire(import.meta.url);
  g.__dirname ??= wasmDir;
  const { default: factory } = (await import(/* @vite-ignore */ moduleFile)) as {
    default: (o: object) => Promise<StepsModule>;
  };
  return factory({ wasmBinary: readFileSync(resolve(wasmDir, 'vellumo-core.wasm')), print: () => {} });
}

// The adapter's line server, as the desktop runs it.
let child: ChildProcessWithoutNullStreams | null = null;
function adapterRuntime() {
  child = spawn('python3', [adapter]);
  const waiting = new Map<number, (answer: never) => void>();
  createInterface({ input: child.stdout }).on('line', (line) => {
    const message = JSON.parse(line) as { type: string; id: number; answer: never };
    if (message.type === 'answer') waiting.get(message.id)?.(message.answer);
  });
  let next = 1;
  return {
    run(op: string, sources: readonly string[], complex: boolean) {
      const id = next++;
      child!.stdin.write(`${JSON.stringify({ id, op, sources, complex })}\n`);
      return new Promise<never>((done) => waiting.set(id, done));
    },
  };
}
afterAll(() => child?.kill());

function refusedLines(display: StepsDisplayJson, core: StepsModule): string[] {
  const refused: string[] = [];
  const check = (latex: string) => {
    try {
      katex.renderToString(latex, { throwOnError: true });
    } catch (error) {
      refused.push(`${latex}: ${(error as Error).message}`);
    }
  };
  for (const row of display.rows) {
    if (row.tex) check(row.tex);
    row.eqs.forEach(check);
    for (const lang of ['en', 'ko'] as const) {
      const texts = [
        explainRow(row, learningTexts[lang]),
        ...display.notes.map((n) => explainNote(n, learningTexts[lang])),
      ];
      for (const text of texts) for (const run of mathRuns(text)) if (run.math) check(core.textToLatex(run.text, true));
    }
  }
  return refused;
}

describe.skipIf(!built)('worked steps typeset', () => {
  it('for every derivative and equation of the corpus', async () => {
    const core = await loadModule();
    const asker = new core.Worksheet('rad', false);
    const refused: string[] = [];
    let withRows = 0;
    for (const [op, list] of [
      ['diff', DIFF],
      ['solve', SOLVE],
    ] as const) {
      for (const expr of list) {
        const display = readStepsDisplay(core.stepsOfCall(asker, JSON.stringify({ op, args: [expr, 'x'] })));
        if (display.state === 'rows') withRows++;
        refused.push(...refusedLines(display, core).map((r) => `${op}(${expr}) ${r}`));
      }
    }
    expect(refused).toEqual([]);
    expect(withRows).toBe(DIFF.length + SOLVE.length);
  });

  it.skipIf(!sympy)(
    'for every integral of the corpus, once the symbolic engine has answered',
    async () => {
      const core = await loadModule();
      const engine = createSymbolicEngine(core, { runtime: adapterRuntime() });
      const asker = new core.Worksheet('rad', false);
      engine.attach(asker, () => {});
      const ask = (expr: string) =>
        readStepsDisplay(core.stepsOfCall(asker, JSON.stringify({ op: 'integrate', args: [expr, 'x'] })));
      for (const expr of INTEGRATE) expect(ask(expr).state, expr).toBe('loading');
      engine.pump();
      const deadline = Date.now() + 120_000;
      while (engine.pending() > 0 && Date.now() < deadline) await new Promise((r) => setTimeout(r, 100));
      const refused: string[] = [];
      let withRows = 0;
      const rules = new Set<string>();
      for (const expr of INTEGRATE) {
        const display = ask(expr);
        expect(display.state, expr).not.toBe('loading');
        if (display.state === 'rows') withRows++;
        display.rows.forEach((r) => rules.add(r.key));
        refused.push(...refusedLines(display, core).map((r) => `integrate(${expr}) ${r}`));
      }
      expect(refused).toEqual([]);
      expect(withRows).toBeGreaterThan(INTEGRATE.length - 3);
      // By parts, substitution, partial fractions (a rewrite) and a standard integral all appear.
      for (const key of ['integral.PartsRule', 'integral.URule', 'integral.RewriteRule', 'integral.standard'])
        expect([...rules]).toContain(key);
    },
    180_000,
  );
});
