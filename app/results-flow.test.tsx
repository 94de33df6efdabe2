// @vitest-environment happy-dom
// Results as the rows show them, with the real core: hints, curve ranges, number forms.
import { existsSync } from 'node:fs';
import { resolve } from 'node:path';
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { beforeEach, describe, expect, it } from 'vitest';
import type { Core } from '../engine/core';
import { createNodeCore, wasmDir } from '../engine/core-node';
import { GraphTool } from './GraphTool';
import { storeKeys } from './ui/local-store';
import { stateFrom } from './state';
import { mountPoint } from '../tests/support/mount';

const built = existsSync(resolve(wasmDir, 'vellumo-core.mjs')) && existsSync(resolve(wasmDir, 'vellumo-core.wasm'));

const dom = mountPoint();
let core: Core;

beforeEach(async () => {
  core ??= await createNodeCore();
  localStorage.clear();
});

function draw(lines: unknown[]): void {
  const stored = stateFrom(
    {
      lines: lines.map((l, i) =>
        typeof l === 'string' ? { id: `row${i}`, source: l } : { id: `row${i}`, ...(l as object) },
      ),
    },
    { language: 'en', coarsePointer: false },
  );
  act(() => render(<GraphTool core={core} lang="en" stored={stored} />, dom.el));
}

const rowEl = (n: number) => dom.el.querySelectorAll('.line-row')[n - 1];
const resultText = (n: number) => rowEl(n)?.querySelector('.line-result')?.textContent?.trim() ?? null;
const hintOf = (n: number) => rowEl(n)?.querySelector('.line-hint') ?? null;
const fields = () => [...dom.el.querySelectorAll<HTMLInputElement>('input.line-field')];

describe.skipIf(!built)('results with the WebAssembly core', () => {
  it('offers a did-you-mean fix that puts the corrected text in place', () => {
    draw(['sinx + 1']);
    const button = hintOf(1)?.querySelector('button');
    expect(button?.textContent).toBe('Did you mean sin(x) + 1?');
    act(() => button!.click());
    expect(fields()[0]?.value).toBe('sin(x) + 1');
    expect(hintOf(1)).toBeNull();
  });

  it('tells an unfinished line', () => {
    draw(['2 +']);
    expect(hintOf(1)?.textContent).toBe(
      'This line stops before it is finished: something is missing after the last sign or bracket.',
    );
  });

  it('gives no hint on a note line', () => {
    draw([{ note: 'sinx' }]);
    expect(hintOf(1)).toBeNull();
  });

  it('writes the range of a parametric curve', () => {
    draw(['(cos(t), sin(t))']);
    expect(resultText(1)).toBe('Parametric curve, 0 ≤ t ≤ 2π');
  });

  it('shows a decimal that is a fraction as the fraction, then the decimal', () => {
    draw(['0.5 + 0.25']);
    expect(resultText(1)?.replace(/\s+/g, ' ')).toContain('= 0.75');
  });

  it('keeps the chosen number format across a restart', () => {
    draw(['0.5 + 0.25']);
    const decimal = [...dom.el.querySelectorAll<HTMLButtonElement>('button')].find((b) => b.textContent === 'Decimal');
    act(() => decimal!.click());
    expect(resultText(1)).toBe('0.75');
    expect(localStorage.getItem(storeKeys.format)).toBe('"decimal"');
    render(null, dom.el);
    draw(['0.5 + 0.25']);
    expect(resultText(1)).toBe('0.75');
  });
});
