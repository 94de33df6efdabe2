import { existsSync, readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
import { createNodeCore, wasmDir } from './core-node';

const built = existsSync(resolve(wasmDir, 'vellumo-core.mjs')) && existsSync(resolve(wasmDir, 'vellumo-core.wasm'));
const packageVersion = JSON.parse(readFileSync(resolve(import.meta.dirname, '../package.json'), 'utf8'))
  .version as string;

if (!built)
  console.warn(`engine/core.test.ts: ${wasmDir} has no WebAssembly build; run "npm run build" to test the core`);

describe.skipIf(!built)('WebAssembly core under Node', () => {
  it('reports the same version as the application', async () => {
    const core = await createNodeCore();
    expect(core.version()).toBe(packageVersion);
  });

  it.each([
    ['1+1', '2'],
    ['2^10', '1024'],
    ['3!', '6'],
  ])('evaluates %j to %j', async (text, expected) => {
    const core = await createNodeCore();
    expect(core.evaluateLine?.(text)).toBe(expected);
  });

  // The messages belong to the evaluator; the binding must hand them over instead of throwing.
  it.each(['(', 'foo', '1+', ')('])('answers %j with an error message', async (text) => {
    const core = await createNodeCore();
    const answer = core.evaluateLine?.(text);
    expect(answer).toMatch(/\S/);
    expect(answer).not.toMatch(/^-?[\d.]+$/);
  });
});
