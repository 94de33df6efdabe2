// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { describe, expect, it, vi } from 'vitest';
import { messages } from '../app/ui/messages';
import { mainTexts } from '../app/ui/tables/main';
import { InfoPanel, poiText } from './InfoPanel';
import type { PointOfInterest } from './scene-client';
import { mountPoint } from '../tests/support/mount';

const t = messages(mainTexts, 'en');
const ko = messages(mainTexts, 'ko');
const dom = mountPoint();

const curve = { id: 'k', kind: 'curve', dir: 'y', label: 'y = x^2 - 2x' };
const min: PointOfInterest = { x: 1, y: -1, kind: 'min', ids: ['k'] };
const crossing: PointOfInterest = { x: 1 / 3, y: 2.5, kind: 'intersection', ids: ['k', 'm'] };
const lineNumber = (id: string) => ({ k: 1, m: 4 })[id] ?? 0;

function mount(props: Partial<Parameters<typeof InfoPanel>[0]> = {}) {
  const onPin = vi.fn();
  const onMark = vi.fn();
  const onAnimated = vi.fn();
  act(() => {
    render(
      <InfoPanel
        line={curve}
        swatch="#ff0000"
        explicit
        points={[min, crossing]}
        pinned={null}
        onPin={onPin}
        onMark={onMark}
        lineNumber={lineNumber}
        complex={null}
        sliders={[]}
        animated={null}
        onAnimated={onAnimated}
        {...props}
      />,
      dom.el,
    );
  });
  return { onPin, onMark, onAnimated };
}

const buttons = () => [...dom.el.querySelectorAll('button')];

describe('information panel', () => {
  it.each([
    [min, 'Minimum (1, -1)'],
    [crossing, 'Intersection with line 4 (0.333, 2.5)'],
    [{ x: 0, y: 0, kind: 'y-intercept', ids: ['k'] } as PointOfInterest, 'y-intercept (0, 0)'],
  ])('describes a point of interest by kind, other line and place', (p, text) => {
    expect(poiText(t, p, lineNumber)).toBe(text);
  });

  it('speaks Korean with the Korean tables', () => {
    expect(poiText(ko, crossing, lineNumber)).toBe(`${ko.poiKind.intersection} ${ko.poiWith(4)} (0.333, 2.5)`);
  });

  it('lists the points as toggles with a mark button each', () => {
    const { onPin, onMark } = mount({ pinned: min });
    const pins = buttons().filter((b) => b.classList.contains('graph-poi-pin'));
    expect(pins.map((b) => [b.textContent, b.getAttribute('aria-pressed'), b.getAttribute('aria-label')])).toEqual([
      ['Minimum (1, -1)', 'true', 'Keep (1, -1) marked'],
      ['Intersection with line 4 (0.333, 2.5)', 'false', 'Keep (0.333, 2.5) marked'],
    ]);
    act(() => pins[0]!.click());
    expect(onPin).toHaveBeenLastCalledWith(null);
    act(() => pins[1]!.click());
    expect(onPin).toHaveBeenLastCalledWith(crossing);
    const mark = dom.el.querySelector<HTMLButtonElement>('[aria-label="Mark (1, -1) as a point"]')!;
    act(() => mark.click());
    expect(onMark).toHaveBeenCalledWith(1, -1);
  });

  it('folds the points away behind a named toggle and opens them again', () => {
    const onFolded = vi.fn();
    mount({ folded: false, onFolded });
    const toggle = () => dom.el.querySelector<HTMLButtonElement>('.graph-info-fold')!;
    expect([toggle().getAttribute('aria-label'), toggle().getAttribute('aria-expanded')]).toEqual([
      t.hidePoints,
      'true',
    ]);
    act(() => toggle().click());
    expect(onFolded).toHaveBeenCalledWith(true);

    // Folded by its owner: no list, and the toggle says how many points it holds.
    mount({ folded: true, onFolded, sliders: [{ name: 'a' }] });
    expect(dom.el.querySelectorAll('.graph-poi').length).toBe(0);
    expect([toggle().getAttribute('aria-label'), toggle().getAttribute('aria-expanded')]).toEqual([
      t.showPoints(2),
      'false',
    ]);
    expect(dom.el.querySelector('.graph-info-slider')?.textContent).toBe('a');

    // Without an owner the panel keeps the choice itself; with nothing to list there is no toggle.
    mount({ folded: undefined, onFolded: undefined });
    act(() => toggle().click());
    expect(dom.el.querySelectorAll('.graph-poi').length).toBe(0);
    mount({ points: [], folded: undefined, onFolded: undefined });
    expect(dom.el.querySelector('.graph-info-fold')).toBeNull();
  });

  it.each([
    ['a field', { line: { id: 'f', kind: 'field', label: 'Slope field' }, explicit: false }, t.fieldHint],
    ['a curve without points in view', { points: [] }, t.poiNone],
    [
      'a curve that is not y = f(x)',
      { line: { id: 'c', kind: 'implicit', label: 'x^2 + y^2 = 9' }, explicit: false },
      t.poiOnlyExplicit,
    ],
  ])('explains %s', (_name, props, note) => {
    mount(props);
    expect(dom.el.querySelector('.graph-info-note')?.textContent).toBe(note);
    expect(dom.el.querySelectorAll('.graph-poi').length).toBe(0);
  });

  it('shows the colour legend of a complex function', () => {
    mount({ line: null, complex: { id: 'z', kind: 'complex', label: 'f(z) = z^2' } });
    expect(dom.el.textContent).toContain(t.domainLegend('f(z) = z^2'));
  });

  it('names the single slider, and offers a choice among several', () => {
    mount({ line: null, sliders: [{ name: 'a' }] });
    expect(dom.el.querySelector('.graph-info-slider')?.textContent).toBe('a');
    expect(dom.el.querySelector('select')).toBeNull();
    const { onAnimated } = mount({ line: null, sliders: [{ name: 'a' }, { name: 'b' }], animated: 'b' });
    const select = dom.el.querySelector('select')!;
    expect(select.value).toBe('b');
    act(() => {
      select.value = 'a';
      select.dispatchEvent(new Event('change', { bubbles: true }));
    });
    expect(onAnimated).toHaveBeenCalledWith('a');
  });
});
