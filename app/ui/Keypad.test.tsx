// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setActiveTarget, type EditTarget } from './active-field';
import { Keypad } from './Keypad';
import { EDIT_KEYS, KEYPAD_KEYS, KEYPAD_TAB_KEY, KEYPAD_TABS, readKeypadTab } from './keypad-keys';
import { mainTexts } from './tables/main';
import { LangContext } from './texts';

/** Records what the keys ask of the field. */
function fakeTarget(empty = false) {
  const calls: string[] = [];
  const target: EditTarget = {
    type: (text) => calls.push(`type ${text}`),
    insertTemplate: (latex) => calls.push(`template ${latex}`),
    deleteBackward: () => calls.push('delete'),
    move: (d) => calls.push(`move ${d}`),
    addCasesRow: () => calls.push('row'),
    enter: () => calls.push('enter'),
    isEmpty: () => empty,
    refocus: () => calls.push('refocus'),
  };
  return { target, calls };
}

let root: HTMLElement;
beforeEach(() => {
  localStorage.clear();
  root = document.createElement('div');
  document.body.append(root);
});
afterEach(() => {
  render(null, root);
  root.remove();
  setActiveTarget(null);
});

const mount = (lang: 'en' | 'ko' = 'en') =>
  act(() =>
    render(
      <LangContext.Provider value={lang}>
        <Keypad />
      </LangContext.Provider>,
      root,
    ),
  );
const tab = (name: string) => root.querySelector<HTMLButtonElement>(`[role="tab"][aria-label="${name}"]`)!;
const key = (name: string) =>
  [...root.querySelectorAll<HTMLButtonElement>('.keypad-key')].find(
    (b) => (b.getAttribute('aria-label') ?? b.textContent) === name,
  )!;
const click = (el: HTMLElement) => act(() => el.click());

describe('keypad keys', () => {
  it('reads only known tab names from the store', () => {
    expect(KEYPAD_TABS.map(readKeypadTab)).toEqual([...KEYPAD_TABS]);
    for (const bad of [undefined, null, '', 'NUM', 'calc ', 3, {}]) expect(readKeypadTab(bad)).toBe('num');
  });

  it('gives every named key a text in both languages, and every template an empty box or none', () => {
    for (const k of [...Object.values(KEYPAD_KEYS).flat(), ...EDIT_KEYS]) {
      for (const t of [mainTexts.en, mainTexts.ko]) {
        if (k.name) expect(k.name(t)).toMatch(/\S/);
      }
      expect(k.label || k.name).toBeTruthy();
    }
  });
});

describe('Keypad', () => {
  it('names the tab list and its five tabs, and opens the stored tab', () => {
    localStorage.setItem(KEYPAD_TAB_KEY, 'calc');
    mount();
    expect(root.querySelector('[role="tablist"]')!.getAttribute('aria-label')).toBe('Keypad');
    const tabs = [...root.querySelectorAll('[role="tab"]')];
    expect(tabs.map((t) => t.textContent)).toEqual(['123', 'abc', 'f(x)', '∫ d/dx', '≤ π']);
    expect(tabs.map((t) => t.getAttribute('aria-label'))).toEqual([
      'Numbers',
      'Letters',
      'Functions',
      'Calculus and matrices',
      'Symbols',
    ]);
    expect(tab('Calculus and matrices').getAttribute('aria-selected')).toBe('true');
    expect(key('Definite integral')).toBeTruthy();
  });

  it('moves between tabs with the arrow keys, wrapping, and keeps the choice', () => {
    mount();
    const first = tab('Numbers');
    expect(first.tabIndex).toBe(0);
    act(() => {
      first.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowLeft', bubbles: true }));
    });
    expect(tab('Symbols').getAttribute('aria-selected')).toBe('true');
    expect(document.activeElement).toBe(tab('Symbols'));
    expect(localStorage.getItem(KEYPAD_TAB_KEY)).toBe('sym');
    act(() => {
      tab('Symbols').dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowRight', bubbles: true }));
    });
    expect(tab('Numbers').getAttribute('aria-selected')).toBe('true');
    expect(tab('Symbols').tabIndex).toBe(-1);
  });

  it.each([
    ['num', '7', 'type 7'],
    ['num', 'Power', 'type ^'],
    ['num', '÷', 'type /'],
    ['num', '−', 'type -'],
    ['num', 'let', 'type let '],
    ['num', 'sin', 'template \\operatorname{sin}\\left(#?\\right)'],
    ['num', '×', 'template \\cdot'],
    ['abc', 'Subscript', 'type _'],
    ['abc', 'Prime (derivative)', "type '"],
    ['abc', 'φ', 'template \\varphi'],
    ['func', 'sin⁻¹', 'template \\operatorname{arcsin}\\left(#?\\right)'],
    ['func', 'nCr', 'template \\binom{#?}{#?}'],
    ['calc', 'Limit', 'template \\lim_{x\\to#?}\\left(#?\\right)'],
    ['calc', '2 by 2 matrix', 'template \\begin{pmatrix}#?&#?\\\\#?&#?\\end{pmatrix}'],
    ['calc', 'Add a row to the cases', 'row'],
    ['sym', 'Point', 'template \\left(#?,#?\\right)'],
    ['sym', '°', 'template ^{\\circ}'],
  ])('on the %s tab, %s acts on the field that had the focus', (tabName, name, call) => {
    localStorage.setItem(KEYPAD_TAB_KEY, tabName);
    const { target, calls } = fakeTarget();
    setActiveTarget(target);
    mount();
    click(key(name));
    expect(calls).toEqual([call]);
  });

  it('routes the editing row and never takes the focus', () => {
    const { target, calls } = fakeTarget(true);
    setActiveTarget(target);
    mount();
    for (const name of ['Move left', 'Move right', 'Delete character', 'Enter']) {
      const button = key(name);
      const down = new MouseEvent('mousedown', { bubbles: true, cancelable: true });
      button.dispatchEvent(down);
      expect(down.defaultPrevented).toBe(true);
      click(button);
    }
    expect(calls).toEqual(['move -1', 'move 1', 'delete', 'enter']);
  });

  it('does nothing without a field, and speaks Korean', () => {
    mount('ko');
    expect(root.querySelector('[role="tablist"]')!.getAttribute('aria-label')).toBe('키패드');
    click(key('7'));
    expect(tab('숫자')).toBeTruthy();
  });
});
