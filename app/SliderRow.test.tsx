// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { SliderSettings } from './ui/lines';
import type { SliderLine } from './slider';
import { SliderRow } from './SliderRow';
import { mainTexts } from './ui/tables/main';
import { mountPoint } from '../tests/support/mount';

const t = mainTexts.en;
const dom = mountPoint();
let frames: FrameRequestCallback[];
let now: number;

beforeEach(() => {
  frames = [];
  now = 0;
  vi.stubGlobal('requestAnimationFrame', (cb: FrameRequestCallback) => frames.push(cb));
  vi.stubGlobal('cancelAnimationFrame', () => {
    frames = [];
  });
});
afterEach(() => {
  vi.unstubAllGlobals();
});

/** Runs one display frame `ms` after the previous one. */
function frame(ms: number) {
  now += ms;
  const due = frames;
  frames = [];
  act(() => due.forEach((cb) => cb(now)));
}

function mount(slider: SliderLine, settings?: SliderSettings) {
  const values: number[] = [];
  const saved: (SliderSettings | undefined)[] = [];
  const draw = (s: SliderLine) =>
    act(() =>
      render(
        <SliderRow
          id="l1"
          slider={s}
          settings={settings}
          t={t}
          onValue={(_id, _name, v) => {
            values.push(v);
            draw({ ...s, value: v });
          }}
          onSettings={(_id, next) => saved.push(next)}
        />,
        dom.el,
      ),
    );
  draw(slider);
  return { values, saved };
}

const q = <T extends HTMLElement>(selector: string) => dom.el.querySelector<T>(selector)!;
const byLabel = <T extends HTMLElement>(label: string) => q<T>(`[aria-label="${label}"]`);

describe('slider row', () => {
  it.each<[string, number, SliderSettings | undefined, [string, string, string, string]]>([
    ['the default range around a fraction', 0.75, undefined, ['\u221210', '10', '-10', '10']],
    ['a value beyond 10', 25, undefined, ['\u221210', '25', '-10', '25']],
    ['equal bounds open up by one', 2, { min: 5, max: 5 }, ['5', '6', '5', '6']],
  ])('%s', (_, value, settings, [lo, hi, min, max]) => {
    mount({ name: 'a', value }, settings);
    const bounds = [...dom.el.querySelectorAll('.slider-bound')].map((b) => b.textContent);
    expect(bounds).toEqual([lo, hi]);
    const range = byLabel<HTMLInputElement>('a slider');
    expect([range.min, range.max]).toEqual([min, max]);
  });

  it('moving the range control stops playing and sets the value', () => {
    const { values } = mount({ name: 'a', value: 0.75 });
    act(() => byLabel<HTMLButtonElement>('Play a').click());
    expect(byLabel('Pause a').getAttribute('aria-pressed')).toBe('true');
    const range = byLabel<HTMLInputElement>('a slider');
    act(() => {
      range.value = '2';
      range.dispatchEvent(new Event('input', { bubbles: true }));
    });
    expect(values.at(-1)).toBe(2);
    expect(byLabel('Play a').getAttribute('aria-pressed')).toBe('false');
  });

  it('plays in multiples of the step and turns at the ends', () => {
    const { values } = mount({ name: 'a', value: 9 }, { step: 0.5, speed: 2 });
    act(() => byLabel<HTMLButtonElement>('Play a').click());
    frame(0);
    for (let i = 0; i < 12; i++) frame(100);
    expect(values.length).toBeGreaterThan(3);
    for (const v of values) expect(Math.abs(v * 2 - Math.round(v * 2))).toBeLessThan(1e-9);
    const top = values.indexOf(10);
    expect(top).toBeGreaterThan(-1);
    expect(values.slice(top + 1).every((v) => v < 10)).toBe(true);
    // A long pause counts as 100 ms: one frame moves at most 2 × 20 × 100 / 6000 ≈ 0.67.
    const before = values.at(-1)!;
    frame(5000);
    expect(Math.abs(values.at(-1)! - before)).toBeLessThanOrEqual(1);
  });

  it('marks a speed the settings cannot keep as invalid instead of storing it', () => {
    const { saved } = mount({ name: 'a', value: 1 });
    act(() => byLabel<HTMLButtonElement>('Slider settings for a').click());
    const group = q('[role="group"][aria-label="Slider settings for a"]');
    const input = [...group.querySelectorAll('label')]
      .find((l) => l.querySelector('span')?.textContent === 'Speed')!
      .querySelector('input')!;
    act(() => {
      input.value = '25';
      input.dispatchEvent(new Event('input', { bubbles: true }));
    });
    act(() => void input.dispatchEvent(new FocusEvent('blur')));
    expect(saved).toEqual([]);
    expect(input.getAttribute('aria-invalid')).toBe('true');
  });

  it('Reset removes the settings and closes the panel', () => {
    const { saved } = mount({ name: 'a', value: 1 }, { min: 0 });
    act(() => byLabel<HTMLButtonElement>('Slider settings for a').click());
    const reset = [...dom.el.querySelectorAll('button')].find((b) => b.textContent === 'Reset')!;
    act(() => reset.click());
    expect(saved).toEqual([undefined]);
    expect(dom.el.querySelector('[role="group"]')).toBeNull();
  });
});
