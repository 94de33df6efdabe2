// Every LaTeX text the core writes for the math field and for typeset results must be
// accepted by the typesetter the interface uses.
import { existsSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { resolve } from 'node:path';
import katex from 'katex';
import { describe, expect, it } from 'vitest';
import { wasmDir } from './core-node';

const moduleFile = resolve(wasmDir, 'vellumo-core.mjs');
const built = existsSync(moduleFile) && existsSync(resolve(wasmDir, 'vellumo-core.wasm'));
const corpus = readFileSync(resolve(import.meta.dirname, '../tests/engine/latex_corpus.txt'), 'utf8')
  .split('\n')
  .map((l) => l.trim())
  .filter((l) => l !== '' && !l.startsWith('#'));

interface TextModule {
  textToLatex(text: string, display: boolean): string;
  latexToText(latex: string): string;
}

async function loadModule(): Promise<TextModule> {
  const g = globalThis as { require?: unknown; __dirname?: string };
  g.require ??= createRequire(import.meta.url);
  g.__dirname ??= wasmDir;
  const { default: factory } = (await import(/* @vite-ignore */ moduleFile)) as {
    default: (o: object) => Promise<TextModule>;
  };
  return factory({ wasmBinary: readFileSync(resolve(wasmDir, 'vellumo-core.wasm')), print: () => {} });
}

describe.skipIf(!built)('LaTeX written by the core', () => {
  it('has a corpus to check', () => {
    expect(corpus.length).toBeGreaterThan(20);
  });

  it('is accepted by KaTeX in both forms for every corpus line', async () => {
    const core = await loadModule();
    const refused: string[] = [];
    for (const line of corpus) {
      for (const display of [false, true]) {
        const latex = core.textToLatex(line, display);
        try {
          katex.renderToString(latex, { throwOnError: true, displayMode: display });
        } catch (error) {
          refused.push(`${line} → ${latex}: ${(error as Error).message}`);
        }
      }
    }
    expect(refused).toEqual([]);
  });
});
