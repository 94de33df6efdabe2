// @vitest-environment happy-dom
import { render } from 'preact';
import { useState } from 'preact/hooks';
import { act } from 'preact/test-utils';
import { afterEach, describe, expect, it } from 'vitest';
import type { LineTable, SliderSettings } from './ui/lines';
import { SliderRow } from './SliderRow';
import { TableEditor } from './TableEditor';
import { mainTexts } from './ui/tables/main';
import { mountPoint } from '../tests/support/mount';

const dom = mountPoint();
afterEach(() => {});

const t = mainTexts.en;
const cell = (label: string) => dom.el.querySelector<HTMLInputElement>(`[aria-label="${label}"]`)!;
const key = (el: HTMLElement, k: string) =>
  act(() => void el.dispatchEvent(new KeyboardEvent('keydown', { key: k, bubbles: true, cancelable: true })));
const type = (el: HTMLInputElement, text: string) =>
  act(() => {
    el.value = text;
    el.dispatchEvent(new Event('input', { bubbles: true }));
  });

function TableHarness({ start, fits }: { start: LineTable; fits: string[] }) {
  const [table, setTable] = useState(start);
  return (
    <TableEditor
      id="t"
      n={2}
      table={table}
      t={t}
      focus={false}
      onFocused={() => {}}
      onTable={(_id, next) => setTable(next)}
      onFit={(_id, s) => fits.push(s)}
    />
  );
}

describe('table editor', () => {
  it('moves between rows with Enter and the arrows, reaching a row appended by typing', () => {
    act(() => render(<TableHarness start={{ x: ['1', ''], y: ['2', ''] }} fits={[]} />, dom.el));
    expect(dom.el.querySelector('[role="grid"]')!.getAttribute('aria-label')).toBe('Table, line 2');
    type(cell('y, row 2'), '5');
    expect(cell('x, row 3')).not.toBeNull();
    key(cell('y, row 2'), 'Enter');
    expect(document.activeElement).toBe(cell('y, row 3'));
    key(cell('y, row 3'), 'ArrowUp');
    expect(document.activeElement).toBe(cell('y, row 2'));
    key(cell('y, row 2'), 'ArrowUp');
    key(cell('y, row 1'), 'ArrowUp');
    expect(document.activeElement).toBe(cell('y, row 1'));
  });

  it('a stored table ending in a filled row gets its empty row on Enter', () => {
    act(() => render(<TableHarness start={{ x: ['1'], y: ['2'] }} fits={[]} />, dom.el));
    key(cell('x, row 1'), 'ArrowDown');
    expect(document.activeElement).toBe(cell('x, row 2'));
  });

  it('enables the fits by the number of complete rows and inserts the model line', () => {
    const fits: string[] = [];
    act(() => render(<TableHarness start={{ x: ['1', '2', ''], y: ['2', '4', ''] }} fits={fits} />, dom.el));
    const button = (name: string) =>
      [...dom.el.querySelectorAll<HTMLButtonElement>('[role="group"] button')].find((b) => b.textContent === name)!;
    expect(['Linear', 'Quadratic', 'Exponential', 'Logarithmic'].map((n) => button(n).disabled)).toEqual([
      false,
      true,
      false,
      false,
    ]);
    type(cell('x, row 3'), '3');
    type(cell('y, row 3'), '\u22121');
    expect(button('Quadratic').disabled).toBe(false);
    act(() => button('Quadratic').click());
    expect(fits).toEqual(['quadreg([1, 2, 3], [2, 4, -1])']);
  });

  it('Backspace in an empty row removes it', () => {
    act(() => render(<TableHarness start={{ x: ['1', '', '3', ''], y: ['1', '', '3', ''] }} fits={[]} />, dom.el));
    key(cell('x, row 2'), 'Backspace');
    expect(dom.el.querySelectorAll('tbody tr')).toHaveLength(3);
    expect(document.activeElement).toBe(cell('x, row 1'));
  });
});

describe('slider settings', () => {
  it.each([
    ['a number is kept', 'Min', '2', { min: 2 }],
    ['a blank text changes nothing', 'Max', '  ', null],
    ['a negative step is refused', 'Step', '-1', null],
    ['a step of 0 is no setting', 'Step', '0', undefined],
    ['a speed above 20 is refused', 'Speed', '25', null],
  ])('%s', (_name, label, text, expected) => {
    const got: (SliderSettings | undefined)[] = [];
    act(() =>
      render(
        <SliderRow
          id="a"
          slider={{ name: 'a', value: 1 }}
          settings={undefined}
          t={t}
          onValue={() => {}}
          onSettings={(_id, s) => got.push(s)}
        />,
        dom.el,
      ),
    );
    act(() => dom.el.querySelector<HTMLButtonElement>('[aria-label="Slider settings for a"]')!.click());
    const input = [...dom.el.querySelectorAll('.slider-setting')]
      .find((l) => l.textContent === label)!
      .querySelector('input')!;
    type(input, text);
    act(() => void input.dispatchEvent(new FocusEvent('blur')));
    expect(got).toEqual(expected === null ? [] : [expected]);
  });
});
