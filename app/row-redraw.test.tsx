// @vitest-environment happy-dom
// A keystroke must not draw every row again: on a long worksheet that alone costs more than a
// display frame. The line fields count how often each row draws them.
import { existsSync } from 'node:fs';
import { resolve } from 'node:path';
import { h, render } from 'preact';
import { act } from 'preact/test-utils';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { Core } from '../engine/core';
import { createNodeCore, wasmDir } from '../engine/core-node';
import { GraphTool } from './GraphTool';
import type { MathFieldProps } from './ui/MathField';
import { stateFrom } from './state';
import { mountPoint } from '../tests/support/mount';

const drawn = vi.hoisted(() => new Map<string, number>());
vi.mock('./ui/MathField', async (original) => {
  const actual = await original<typeof import('./ui/MathField')>();
  return {
    ...actual,
    MathField: (props: MathFieldProps) => {
      drawn.set(props.id, (drawn.get(props.id) ?? 0) + 1);
      return h(actual.MathField, props);
    },
  };
});

const built = existsSync(resolve(wasmDir, 'vellumo-core.mjs')) && existsSync(resolve(wasmDir, 'vellumo-core.wasm'));
const dom = mountPoint();
let core: Core;

beforeEach(async () => {
  core ??= await createNodeCore();
  localStorage.clear();
  drawn.clear();
});

const LINES = ['a = 1', 'a + 1', 'sqrt(a + 3)', 'y = 2x', '7'];

function type(n: number, text: string): void {
  const field = dom.el.querySelectorAll<HTMLInputElement>('input.line-field')[n - 1]!;
  act(() => {
    field.value = text;
    field.dispatchEvent(new Event('input', { bubbles: true }));
  });
}

describe.skipIf(!built)('typing in one line', () => {
  it.each([
    ['a line nothing uses', 5, '8', [5]],
    ['a definition: the lines that use it show their new results', 1, 'a = 6', [1, 2, 3]],
    ['a curve', 4, 'y = 3x', [4]],
  ])('%s draws only the rows that changed', (_name, n, text, rows) => {
    const stored = stateFrom(
      { lines: LINES.map((source, i) => ({ id: `line000${i + 1}`, source })) },
      { language: 'en', coarsePointer: false },
    );
    act(() => render(<GraphTool core={core} lang="en" stored={stored} />, dom.el));
    expect(dom.el.querySelectorAll('.line-row')).toHaveLength(LINES.length);
    drawn.clear();
    type(n, text);
    expect([...drawn.keys()].sort()).toEqual(rows.map((r) => `line000${r}`));
  });
});
