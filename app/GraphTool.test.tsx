// @vitest-environment happy-dom
import { existsSync } from 'node:fs';
import { resolve } from 'node:path';
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { Core } from '../engine/core';
import { createNodeCore, wasmDir } from '../engine/core-node';
import { GraphTool } from './GraphTool';
import { stateFrom, type StoredState } from './state';
import { mountPoint } from '../tests/support/mount';

const built = existsSync(resolve(wasmDir, 'vellumo-core.mjs')) && existsSync(resolve(wasmDir, 'vellumo-core.wasm'));

const dom = mountPoint();
let core: Core;

beforeEach(async () => {
  core ??= await createNodeCore();
  localStorage.clear();
});

const fields = () => [...dom.el.querySelectorAll<HTMLInputElement>('input.line-field')];
const resultText = (n: number) =>
  dom.el.querySelectorAll('.line-row')[n - 1]?.querySelector('.line-result')?.textContent?.trim() ?? null;

function draw(lines: string[]): void {
  const stored: StoredState = stateFrom(
    { lines: lines.map((source, i) => ({ id: `line000${i}`, source })) },
    { language: 'en', coarsePointer: false },
  );
  act(() => render(<GraphTool core={core} lang="en" stored={stored} />, dom.el));
}

function type(n: number, text: string): void {
  const field = fields()[n - 1]!;
  act(() => {
    field.value = text;
    field.dispatchEvent(new Event('input', { bubbles: true }));
  });
}

function key(n: number, k: string, mods: KeyboardEventInit = {}): void {
  const field = fields()[n - 1]!;
  act(() => {
    field.dispatchEvent(new KeyboardEvent('keydown', { key: k, bubbles: true, cancelable: true, ...mods }));
  });
}

describe.skipIf(!built)('GraphTool with the WebAssembly core', () => {
  it.each([
    ['a later definition', ['b = a + 1', 'a = 2'], 1, '3'],
    ['an error stays on its line', ['q + 1', '2 * 3'], 2, '6'],
    ['a plain number definition shows no result', ['a = 2'], 1, null],
  ])('shows results of stored lines: %s', (_name, lines, n, text) => {
    draw(lines);
    expect(resultText(n)).toBe(text);
  });

  it('passes every edit to the core and stores it', () => {
    draw(['w = 4']);
    key(1, 'Enter');
    expect(fields()).toHaveLength(2);
    type(2, 'w^2');
    expect(resultText(2)).toBe('16');
    type(1, 'w = 5');
    expect(resultText(2)).toBe('25');
    const stored = JSON.parse(localStorage.getItem('calculator.v1') ?? 'null') as { lines: { source: string }[] };
    expect(stored.lines.map((l) => l.source)).toEqual(['w = 5', 'w^2']);
  });

  it('stores a moving slider at most every 250 ms, and its last value', () => {
    vi.useFakeTimers({ toFake: ['Date', 'setTimeout', 'clearTimeout'] });
    try {
      draw(['a = 1', 'a x']);
      const storedSources = () =>
        (JSON.parse(localStorage.getItem('calculator.v1') ?? 'null') as { lines: { source: string }[] }).lines.map(
          (l) => l.source,
        );
      const slide = (value: string) =>
        act(() => {
          const range = dom.el.querySelector<HTMLInputElement>('input[aria-label="a slider"]')!;
          range.value = value;
          range.dispatchEvent(new Event('input', { bubbles: true }));
        });
      vi.advanceTimersByTime(1000);
      slide('2');
      expect(storedSources()).toEqual(['a = 2', 'a x']);
      for (const value of ['3', '4', '5']) {
        vi.advanceTimersByTime(16);
        slide(value);
      }
      expect(fields()[0]!.value).toBe('a = 5');
      expect(storedSources()).toEqual(['a = 2', 'a x']);
      vi.advanceTimersByTime(250);
      expect(storedSources()).toEqual(['a = 5', 'a x']);
      // Leaving the page writes a value still waiting; any other edit is written at once.
      slide('6');
      slide('7');
      window.dispatchEvent(new Event('pagehide'));
      expect(storedSources()).toEqual(['a = 7', 'a x']);
      slide('8');
      type(2, 'a x + 1');
      expect(storedSources()).toEqual(['a = 8', 'a x + 1']);
    } finally {
      act(() => render(null, dom.el));
      vi.useRealTimers();
    }
  });

  it('removes a deleted line from the core: its users fail', () => {
    draw(['k = 3', 'k + 1']);
    expect(resultText(2)).toBe('4');
    act(() => dom.el.querySelector<HTMLButtonElement>('button[aria-label="Delete line 1"]')!.click());
    expect(fields().map((f) => f.value)).toEqual(['k + 1']);
    expect(dom.el.querySelector('.line-row')?.getAttribute('data-status')).toBe('error');
    expect(fields()[0]!.getAttribute('aria-invalid')).toBe('true');
  });

  it('undoes with Ctrl+Z in a line and brings the core back with it', () => {
    draw(['m = 2', 'm * 10']);
    key(1, 'Backspace');
    type(1, 'm = 3');
    expect(resultText(2)).toBe('30');
    key(1, 'z', { ctrlKey: true });
    expect(fields().map((f) => f.value)).toEqual(['m = 2', 'm * 10']);
    expect(resultText(2)).toBe('20');
    key(1, 'z', { ctrlKey: true, shiftKey: true });
    expect(resultText(2)).toBe('30');
  });

  it('moves a line with Alt+ArrowDown and keeps the results by line', () => {
    draw(['1 + 1', '2 + 2']);
    key(1, 'ArrowDown', { altKey: true });
    expect(fields().map((f) => f.value)).toEqual(['2 + 2', '1 + 1']);
    expect([resultText(1), resultText(2)]).toEqual(['4', '2']);
    expect(fields()[0]!.getAttribute('aria-label')).toBe('Line 1');
  });
});
