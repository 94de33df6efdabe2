// The practice bank as the interface sees it: the generator matches the public
// Mulberry32 definition, and every exam text typesets.
import { existsSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { resolve } from 'node:path';
import katex from 'katex';
import { describe, expect, it } from 'vitest';
import { wasmDir } from '../engine/core-node';

const moduleFile = resolve(wasmDir, 'vellumo-core.mjs');
const built = existsSync(moduleFile) && existsSync(resolve(wasmDir, 'vellumo-core.wasm'));

interface StudyModule {
  practiceProblem(id: string, seed: number): string;
  practiceTemplateIds(): string;
  practiceDraws(seed: number, n: number): string;
}

async function loadModule(): Promise<StudyModule> {
  const g = globalThis as { require?: unknown; __dirname?: string };
  g.require ??= createRequire(import.meta.url);
  g.__dirname ??= wasmDir;
  const { default: factory } = (await import(/* @vite-ignore */ moduleFile)) as {
    default: (o: object) => Promise<StudyModule>;
  };
  return factory({ wasmBinary: readFileSync(resolve(wasmDir, 'vellumo-core.wasm')), print: () => {} });
}

// The widely published JavaScript definition of Mulberry32.
function mulberry32(seed: number): () => number {
  let a = seed;
  return () => {
    let t = (a += 0x6d2b79f5);
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

describe.skipIf(!built)('practice bank in the interface', () => {
  it.each([0, 1, 42, 123456789, 2147483647])('draws the reference sequence for seed %i', async (seed) => {
    const core = await loadModule();
    const ours = JSON.parse(core.practiceDraws(seed, 50)) as number[];
    const next = mulberry32(seed);
    expect(ours).toEqual(Array.from({ length: 50 }, () => next()));
  });

  it('typesets every $$…$$ piece of every exam prompt and solution in both languages', async () => {
    const core = await loadModule();
    const ids = (JSON.parse(core.practiceTemplateIds()) as string[]).filter((id) => id.startsWith('exam'));
    expect(ids.length).toBe(51);
    const refused: string[] = [];
    for (const id of ids) {
      for (let seed = 0; seed < 200; seed++) {
        const p = JSON.parse(core.practiceProblem(id, seed)) as {
          error?: string;
          prompt?: { en: string; ko: string };
          solution?: { en: string[]; ko: string[] };
        };
        if (p.error) {
          refused.push(`${id} #${seed}: ${p.error}`);
          continue;
        }
        const texts = [p.prompt?.en ?? '', p.prompt?.ko ?? '', ...(p.solution?.en ?? []), ...(p.solution?.ko ?? [])];
        for (const text of texts) {
          const pieces = text.split('$$');
          if (pieces.length % 2 === 0) refused.push(`${id} #${seed}: unpaired $$ in ${text}`);
          for (let i = 1; i < pieces.length; i += 2) {
            try {
              katex.renderToString(pieces[i] ?? '', { throwOnError: true });
            } catch (error) {
              refused.push(`${id} #${seed}: ${pieces[i]}: ${(error as Error).message}`);
            }
          }
        }
        if (refused.length > 20) break;
      }
    }
    expect(refused).toEqual([]);
  }, 600_000);
});
