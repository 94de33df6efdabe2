// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { indicatorBox, Segmented } from './Segmented';
import { mountPoint } from '../../tests/support/mount';

const dom = mountPoint();

// happy-dom lays nothing out: each button is given a place by its text.
const PLACES: Record<string, [number, number]> = { Rad: [2, 40], Deg: [42, 38] };

beforeEach(() => {
  vi.spyOn(HTMLElement.prototype, 'offsetLeft', 'get').mockImplementation(function (this: HTMLElement) {
    return PLACES[this.textContent ?? '']?.[0] ?? 0;
  });
  vi.spyOn(HTMLElement.prototype, 'offsetWidth', 'get').mockImplementation(function (this: HTMLElement) {
    return PLACES[this.textContent ?? '']?.[1] ?? 0;
  });
});

afterEach(() => {
  vi.restoreAllMocks();
});

const options = [
  ['rad', 'Rad'],
  ['deg', 'Deg'],
] as const;

function draw(value: 'rad' | 'deg', onChange = vi.fn()) {
  act(() => render(<Segmented label="Angle unit" value={value} options={options} onChange={onChange} />, dom.el));
  return onChange;
}

const indicator = () => dom.el.querySelector<HTMLElement>('.seg-indicator')!;

describe('segmented control', () => {
  it('presses one button and reports a choice', () => {
    const onChange = draw('rad');
    const buttons = [...dom.el.querySelectorAll('button')];
    expect(dom.el.querySelector('[role="group"]')?.getAttribute('aria-label')).toBe('Angle unit');
    expect(buttons.map((b) => b.getAttribute('aria-pressed'))).toEqual(['true', 'false']);
    act(() => buttons[1]!.click());
    expect(onChange).toHaveBeenCalledWith('deg');
  });

  it('places the indicator under the pressed button at once and animates only later moves', async () => {
    draw('rad');
    expect(indicator().style.transform).toBe('translateX(2px)');
    expect(indicator().style.width).toBe('40px');
    expect(indicator().classList.contains('placed')).toBe(false);
    await act(() => new Promise((done) => requestAnimationFrame(() => done(undefined))));
    expect(indicator().classList.contains('placed')).toBe(true);
    draw('deg');
    expect(indicator().style.transform).toBe('translateX(42px)');
    expect(indicator().style.width).toBe('38px');
  });

  it.each([
    [null, null],
    [{ offsetLeft: 5, offsetWidth: 0 }, null],
    [
      { offsetLeft: 5, offsetWidth: 30 },
      { left: 5, width: 30 },
    ],
  ])('measures %j as %j', (button, box) => {
    expect(indicatorBox(button)).toEqual(box);
  });
});
