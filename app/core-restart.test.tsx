// @vitest-environment happy-dom
// A trap inside the WebAssembly core (simulated here on one module instance) makes the shell start
// a new module: the lines are set again in it, their results come back, and the user is told once.
import { existsSync } from 'node:fs';
import { resolve } from 'node:path';
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { describe, expect, it, vi } from 'vitest';
import type { Core } from '../engine/core';
import { createNodeCore, wasmDir } from '../engine/core-node';
import { Shell } from './Shell';
import { stateFrom } from './state';
import { mainTexts } from './ui/tables/main';
import { mountPoint } from '../tests/support/mount';

const fresh = vi.hoisted(() => ({ count: 0 }));
// The restart makes its new module as the Node loader does (the mock cannot import that loader,
// which imports this very module).
vi.mock('../engine/core', async (original) => {
  const real = await original<typeof import('../engine/core')>();
  const { readFile } = await import('node:fs/promises');
  return {
    ...real,
    replaceCore: async () => {
      fresh.count++;
      return real.createCore({ wasmBinary: await readFile(resolve(wasmDir, 'vellumo-core.wasm')) });
    },
  };
});

const built = existsSync(resolve(wasmDir, 'vellumo-core.mjs')) && existsSync(resolve(wasmDir, 'vellumo-core.wasm'));
const dom = mountPoint();

/** A core whose worksheet traps (as an out-of-bounds access would) whenever the text "boom" is set. */
async function trappingCore(): Promise<Core> {
  const core = await createNodeCore();
  const Worksheet = (core.module as { Worksheet: { prototype: { set: (id: string, source: string) => string } } })
    .Worksheet;
  const set = Worksheet.prototype.set;
  Worksheet.prototype.set = function (this: unknown, id: string, source: string) {
    if (source === 'boom') throw new WebAssembly.RuntimeError('memory access out of bounds');
    return set.call(this, id, source);
  };
  return core;
}

const results = () => [...dom.el.querySelectorAll('.line-result')].map((el) => el.textContent?.trim());
const settle = async () => {
  for (let i = 0; i < 20 && !dom.el.querySelector('.notice-text'); i++)
    await act(() => new Promise((r) => setTimeout(r, 25)));
};

describe.skipIf(!built)('a trap in the core', () => {
  it('starts a new module, sets the lines again and says so once', async () => {
    localStorage.clear();
    const stored = stateFrom(
      {
        lines: [
          { id: 'aaaaaaaa', source: '1 + 1' },
          { id: 'bbbbbbbb', source: 'boom' },
          { id: 'cccccccc', source: '2 * 3' },
        ],
      },
      { language: 'en', coarsePointer: false },
    );
    const core = await trappingCore();
    act(() => render(<Shell core={{ status: 'ready', core }} stored={stored} />, dom.el));
    await settle();

    expect(fresh.count).toBe(1);
    expect(dom.el.querySelector('.notice-text')?.textContent).toBe(mainTexts.en.engineRestarted);
    // The new module knows every line, the one that trapped the old module included.
    expect(results()).toContain('2');
    expect(results()).toContain('6');
    expect(dom.el.querySelectorAll('.line-row')).toHaveLength(3);
    act(() => render(null, dom.el));
  });
});
