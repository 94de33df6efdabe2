// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { createNodeCore } from '../engine/core-node';
import type { Core } from '../engine/core';
import { storeKeys } from '../app/ui/local-store';
import { mountPoint } from '../tests/support/mount';
import { FormulasPanel } from './FormulasPanel';

let core: Core;
beforeAll(async () => {
  core = await createNodeCore();
});

describe('FormulasPanel', () => {
  const dom = mountPoint();
  beforeEach(() => localStorage.clear());

  function draw(lang: 'en' | 'ko' = 'en', taken: string[] = []) {
    const onInsert = vi.fn();
    act(() =>
      render(
        <FormulasPanel
          core={core}
          lang={lang}
          settings={{ angle: 'rad', complex: false }}
          format="exact"
          taken={() => new Set(taken)}
          onInsert={onInsert}
        />,
        dom.el,
      ),
    );
    return onInsert;
  }
  const toggle = (label: string, section = 'All formulas') =>
    dom.el.querySelector<HTMLButtonElement>(`section[aria-label="${section}"] button[aria-label="${label}"]`)!;
  const boxes = () => [...dom.el.querySelectorAll<HTMLInputElement>('.formula-input input')];
  const type = (box: HTMLInputElement, text: string) =>
    act(() => {
      box.value = text;
      box.dispatchEvent(new Event('input', { bubbles: true }));
    });
  const result = () => dom.el.querySelector('.formula-result')?.textContent;
  const open = () => [...dom.el.querySelectorAll('[aria-expanded="true"]')].map((b) => b.getAttribute('aria-label'));

  it('shows the live result, reports a bad input against it and goes back to the default when cleared', () => {
    draw();
    act(() => toggle('Fill in Discriminant').click());
    expect(boxes().map((b) => b.value)).toEqual(['1', '2', '-3']);
    expect(result()).toBe('Result16');
    type(boxes()[0]!, 'q');
    expect(result()).toBe('Resulta: q is not defined');
    type(boxes()[0]!, '');
    expect(result()).toBe('Result16');
    type(boxes()[1]!, '1');
    expect(result()).toBe('Result13');
  });

  it('keeps one row open, shows a unit and marks a function input', () => {
    draw();
    act(() => toggle('Fill in Universal gravitation').click());
    expect(result()).toMatch(/^Result687\.352804182 N$/);
    act(() => toggle('Fill in Area under a curve').click());
    expect(open()).toEqual(['Fill in Area under a curve']);
    expect(dom.el.querySelector('.formula-note')?.textContent).toBe('the function, a formula in x');
    expect(boxes()[0]!.inputMode).toBe('text');
    expect(boxes()[1]!.inputMode).toBe('decimal');
  });

  it('inserts with new names for taken ones, remembers it as recent and stars it into the favorites', () => {
    const onInsert = draw('ko', ['V']);
    act(() => toggle('원뿔의 부피 값 넣기', '모든 공식').click());
    act(() => [...dom.el.querySelectorAll<HTMLButtonElement>('.formula-insert')][0]!.click());
    expect(onInsert).toHaveBeenCalledWith(['let r = 2', 'let h = 5', 'let V_2 = pi r^2 h/3'], '원뿔의 부피');
    expect(JSON.parse(localStorage.getItem(storeKeys.formulas)!)).toEqual({ favorites: [], recent: ['cone'] });
    expect(toggle('원뿔의 부피 값 넣기', '최근에 쓴 공식')).not.toBeNull();
    act(() => dom.el.querySelector<HTMLButtonElement>('section[aria-label="최근에 쓴 공식"] .formula-star')!.click());
    expect(dom.el.querySelector('section[aria-label="최근에 쓴 공식"]')).toBeNull();
    const star = dom.el.querySelector<HTMLButtonElement>('section[aria-label="즐겨찾기"] .formula-star')!;
    expect([star.getAttribute('aria-pressed'), star.title]).toEqual(['true', '즐겨찾기: 원뿔의 부피']);
  });

  it('filters by the subject chips and says so when nothing matches', () => {
    draw();
    act(() =>
      [...dom.el.querySelectorAll<HTMLButtonElement>('.chip')].find((c) => c.textContent === 'Trigonometry')!.click(),
    );
    expect(dom.el.querySelector('section[aria-label="Trigonometry"] h3')?.textContent).toBe('Trigonometry 4');
    const search = dom.el.querySelector<HTMLInputElement>('.formula-search')!;
    type(search, 'cone');
    expect(dom.el.querySelector('.formula-none')?.textContent).toBe(
      'No formula matches. Try another word, or clear the search.',
    );
  });
});
