// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { beforeEach, describe, expect, it } from 'vitest';
import { COLORS_KEY } from './colours';
import type { LineLook } from './ui/lines';
import { SwatchButton, type SwatchInfo } from './StylePopover';
import { styleTexts } from './ui/tables/style';
import { mountPoint } from '../tests/support/mount';

const dom = mountPoint();
beforeEach(() => {
  localStorage.clear();
});

const series: SwatchInfo = {
  kind: 'series',
  colour: 'var(--color-curve-2)',
  crossed: false,
  autoSlot: 1,
  fillable: false,
};

/** Opens the popover of a line with `look` and returns the looks it hands back. */
function open(look: LineLook | undefined, info: SwatchInfo = series) {
  const looks: (LineLook | undefined)[] = [];
  act(() => render(null, dom.el));
  act(() => {
    render(
      <SwatchButton id="l1" n={3} look={look} info={info} t={styleTexts.en} onLook={(_id, l) => looks.push(l)} />,
      dom.el,
    );
  });
  act(() => dom.el.querySelector<HTMLButtonElement>('button[aria-label="Colour and style of line 3"]')!.click());
  return looks;
}
const byLabel = <T extends HTMLElement>(label: string) => dom.el.querySelector<T>(`[aria-label="${label}"]`)!;

describe('style popover', () => {
  it('opens as a dialog with the focus on its first control', () => {
    open(undefined);
    const dialog = byLabel('Style of line 3');
    expect(dialog.getAttribute('role')).toBe('dialog');
    expect(document.activeElement).toBe(dialog.querySelector('input[type="checkbox"]'));
    act(() => {
      dialog.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    });
    expect(dom.el.querySelector('[role="dialog"]')).toBeNull();
  });

  it.each([
    ['the automatic slot chip removes the colour', { color: 'c5', exact: true as const }, 'Colour 2', undefined],
    [
      'another chip sets cN and drops exact',
      { color: '#123456', exact: true as const, dash: 'dashed' as const },
      'Colour 4',
      { color: 'c4', dash: 'dashed' },
    ],
    ['reset keeps only hidden', { color: 'c4', width: 5, hidden: true as const }, 'Reset style', { hidden: true }],
    ['Solid removes the dash', { dash: 'dotted' as const }, 'Solid', undefined],
    ['Dashed sets it', undefined, 'Dashed', { dash: 'dashed' }],
  ])('%s', (_name, look, button, expected) => {
    const looks = open(look);
    const target =
      byLabel<HTMLButtonElement>(button) ??
      [...dom.el.querySelectorAll<HTMLButtonElement>('[role="dialog"] button')].find((b) => b.textContent === button)!;
    act(() => target.click());
    expect(looks).toEqual([expected]);
  });

  it('marks the pressed chip: the cN colour, else the automatic slot, none for a custom colour', () => {
    const pressed = () =>
      [...dom.el.querySelectorAll('[aria-label^="Colour "][aria-pressed="true"]')].map((b) =>
        b.getAttribute('aria-label'),
      );
    open({ color: 'c9' });
    expect(pressed()).toEqual(['Colour 1']);
    open(undefined);
    expect(pressed()).toEqual(['Colour 2']);
    open({ color: '#abcdef' });
    expect(pressed()).toEqual([]);
  });

  it('takes a hex code without #, in lower case, and remembers it', () => {
    const looks = open({ width: 4 });
    const hex = byLabel<HTMLInputElement>('Hex code');
    act(() => {
      hex.value = 'ABCDE';
      hex.dispatchEvent(new Event('input', { bubbles: true }));
    });
    expect(looks).toEqual([]);
    act(() => {
      hex.value = 'ABCDEF';
      hex.dispatchEvent(new Event('input', { bubbles: true }));
    });
    expect(looks).toEqual([{ color: '#abcdef', width: 4 }]);
    expect(JSON.parse(localStorage.getItem(COLORS_KEY)!)).toEqual(['#abcdef']);
  });

  it.each([
    ['a custom colour offers the exact choice', { color: '#000080' }, series, { exact: true, line: true, fill: false }],
    ['a palette colour does not', { color: 'c2' }, series, { exact: false, line: true, fill: false }],
    [
      'a point has no dash or thickness',
      undefined,
      { ...series, kind: 'point' as const, autoSlot: undefined },
      { exact: false, line: false, fill: false },
    ],
    ['an inequality has a fill', undefined, { ...series, fillable: true }, { exact: false, line: true, fill: true }],
  ])('%s', (_name, look, info, shown) => {
    open(look, info);
    expect({
      exact: dom.el.textContent!.includes('Keep this exact colour in dark mode'),
      line: byLabel('Line') !== null,
      fill: byLabel('Fill 16%') !== null,
    }).toEqual(shown);
  });

  it('a dragged range stores its value once let go: thickness 2.5 removes the width, fill is a fraction', () => {
    const looks = open({ width: 4 }, { ...series, fillable: true });
    const drag = (input: HTMLInputElement, value: string) =>
      act(() => {
        input.value = value;
        input.dispatchEvent(new Event('input', { bubbles: true }));
      });
    const release = (input: HTMLInputElement) =>
      act(() => void input.dispatchEvent(new Event('change', { bubbles: true })));
    const thickness = byLabel<HTMLInputElement>('Thickness 4 px');
    drag(thickness, '6');
    drag(thickness, '2.5');
    expect(looks).toEqual([]);
    expect(dom.el.textContent).toContain('Thickness 2.5 px');
    release(thickness);
    const fill = byLabel<HTMLInputElement>('Fill 16%');
    drag(fill, '50');
    release(fill);
    expect(looks).toEqual([undefined, { width: 4, fill: 0.5 }]);
  });
});
