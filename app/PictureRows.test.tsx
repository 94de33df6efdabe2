// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { beforeEach, describe, expect, it } from 'vitest';
import type { Picture } from '../graph/pictures';
import { PictureRows } from './PictureRows';
import { mountPoint } from '../tests/support/mount';

const PNG = 'data:image/png;base64,iVBORw0KGgo=';
const dom = mountPoint();
let pictures: readonly Picture[];
let selected: string | null;

function draw(degrees = false) {
  render(
    <PictureRows
      pictures={pictures}
      setPictures={(update) => {
        pictures = update(pictures);
        draw(degrees);
      }}
      picSel={selected}
      onPicSel={(id) => {
        selected = id;
        draw(degrees);
      }}
      degrees={degrees}
    />,
    dom.el,
  );
}

function input(label: string): HTMLInputElement {
  const span = [...dom.el.querySelectorAll('label span')].find((s) => s.textContent?.startsWith(label));
  return span!.parentElement!.querySelector('input')!;
}

function typeAndLeave(el: HTMLInputElement, text: string) {
  act(() => {
    el.value = text;
    el.dispatchEvent(new Event('input', { bubbles: true }));
  });
  act(() => {
    el.dispatchEvent(new FocusEvent('blur'));
  });
}

beforeEach(() => {
  pictures = [
    { id: 'a', src: PNG, name: 'one.png', cx: 0, cy: 0, w: 4, h: 2, angle: 0, opacity: 1 },
    { id: 'b', src: PNG, name: '', cx: 1, cy: -1.23456, w: 2, h: 2, angle: Math.PI / 2, opacity: 0.5 },
  ];
  selected = null;
  act(() => draw());
});

describe('picture rows', () => {
  it('shows the numbers of each picture', () => {
    expect(dom.el.querySelector('ul')!.getAttribute('aria-label')).toBe('Image');
    const names = [...dom.el.querySelectorAll('.picture-name')].map((n) => n.textContent);
    expect(names).toEqual(['one.png', 'Image']);
    expect(input('Centre').value).toBe('(0, 0)');
    const second = dom.el.querySelectorAll('li')[1]!;
    expect(second.querySelector('input')!.value).toBe('(1, \u22121.235)');
  });

  it('applies valid texts when the field is left and marks invalid ones', () => {
    typeAndLeave(input('Centre'), '(1, pi/2)');
    expect(pictures[0]).toMatchObject({ cx: 1, cy: Math.PI / 2 });
    typeAndLeave(input('Width'), '0');
    expect(pictures[0]!.w).toBe(4);
    expect(input('Width').getAttribute('aria-invalid')).toBe('true');
    act(() => {
      input('Width').value = '3/4';
      input('Width').dispatchEvent(new Event('input', { bubbles: true }));
    });
    expect(input('Width').getAttribute('aria-invalid')).toBe('false');
    act(() => {
      input('Width').dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    });
    expect(input('Width').value).toBe('4');
    expect(pictures[0]!.w).toBe(4);
  });

  it('reads angles in the unit shown and keeps them in a half turn either way', () => {
    act(() => draw(true));
    expect(input('Angle').value).toBe('0°');
    typeAndLeave(input('Angle'), '270°');
    expect(pictures[0]!.angle).toBeCloseTo(-Math.PI / 2, 12);
  });

  it('selects the picture whose row is used and deletes from the row', () => {
    const second = dom.el.querySelectorAll('li')[1]!;
    act(() => {
      second.querySelector('input')!.dispatchEvent(new FocusEvent('focus'));
    });
    expect(selected).toBe('b');
    act(() => {
      (second.querySelector('.picture-delete') as HTMLButtonElement).click();
    });
    expect(pictures.map((p) => p.id)).toEqual(['a']);
    expect(selected).toBeNull();
  });

  it('sets the opacity from the slider', () => {
    const slider = dom.el.querySelector('input[type="range"]') as HTMLInputElement;
    act(() => {
      slider.value = '35';
      slider.dispatchEvent(new Event('input', { bubbles: true }));
    });
    expect(pictures[0]!.opacity).toBe(0.35);
    // Shown as a decimal, read aloud as a percentage.
    expect(dom.el.querySelector('output')!.textContent).toBe('0.35');
    expect((dom.el.querySelector('input[type="range"]') as HTMLInputElement).getAttribute('aria-valuetext')).toBe(
      '35%',
    );
  });
});
