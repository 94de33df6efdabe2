// @vitest-environment happy-dom
// The shell without the math engine (still loading): everything it owns works before the engine is there.
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { wrapTarget } from './SettingsDialog';
import { Shell } from './Shell';
import { stateFrom, TOOL_KEY } from './state';
import { mountPoint } from '../tests/support/mount';

const dom = mountPoint();

beforeEach(() => {
  localStorage.clear();
  document.documentElement.removeAttribute('data-theme');
});

afterEach(() => {
  vi.restoreAllMocks();
});

function draw(raw: unknown = {}) {
  const stored = stateFrom(raw, { language: 'en-US', coarsePointer: false });
  act(() => render(<Shell core={{ status: 'loading' }} stored={stored} />, dom.el));
}

const button = (name: string) => {
  const found = [...dom.el.querySelectorAll<HTMLButtonElement>('button')].find(
    (b) => (b.getAttribute('aria-label') ?? b.textContent) === name,
  );
  if (!found) throw new Error(`no button named ${name}`);
  return found;
};
const click = (name: string) => act(() => button(name).click());
const stored = () => JSON.parse(localStorage.getItem('calculator.v1') ?? '{}') as Record<string, unknown>;
const key = (target: EventTarget, k: string, init: KeyboardEventInit = {}) =>
  act(
    () => void target.dispatchEvent(new KeyboardEvent('keydown', { key: k, bubbles: true, cancelable: true, ...init })),
  );

describe('shell', () => {
  it('switches the language at once: texts, document language and title, and the store', () => {
    draw();
    expect(dom.el.querySelector('h1')?.textContent).toBe('Vellumo');
    click('Switch to Korean');
    expect([document.documentElement.lang, document.title]).toEqual(['ko', 'Vellumo: 그래프, 정확한 계산, 기하']);
    expect([...dom.el.querySelectorAll('.tool-switch button')].map((b) => b.textContent)).toEqual([
      '그래프',
      '계산기',
      '기하',
      '학습',
      '프로젝트',
    ]);
    expect(button('영어로 바꾸기').textContent).toBe('English');
    expect(stored().lang).toBe('ko');
    click('영어로 바꾸기');
    expect([document.documentElement.lang, document.title]).toEqual(['en', 'Vellumo: graphs, exact math and geometry']);
    expect(stored().lang).toBe('en');
  });

  it('cycles the theme system → light → dark → system, names it, sets the root and announces it', () => {
    draw();
    const changes = vi.fn();
    window.addEventListener('themechange', changes);
    const seen: Array<[string | null, string | null, unknown]> = [];
    for (const name of ['Theme: Match system', 'Theme: Light', 'Theme: Dark']) {
      click(name);
      seen.push([
        document.documentElement.getAttribute('data-theme'),
        dom.el.querySelector('.top-actions svg[data-icon]')?.getAttribute('data-icon') ?? null,
        stored().theme,
      ]);
    }
    window.removeEventListener('themechange', changes);
    expect(seen).toEqual([
      ['light', 'light', 'light'],
      ['dark', 'dark', 'dark'],
      [null, 'system', 'system'],
    ]);
    expect(changes).toHaveBeenCalledTimes(3);
    expect(button('Theme: Match system')).toBeTruthy();
  });

  it('switches tools and stores the choice; every tool waits for the math engine', () => {
    draw();
    const pressed = () => dom.el.querySelector('.tool-switch [aria-pressed="true"]')?.textContent;
    expect(pressed()).toBe('Graph');
    act(() => [...dom.el.querySelectorAll<HTMLButtonElement>('.tool-switch button')][1]!.click());
    expect(pressed()).toBe('Calculator');
    expect(localStorage.getItem(TOOL_KEY)).toBe('calc');
    expect(dom.el.querySelector('.engine-status')).not.toBeNull();
  });

  it.each([
    ['geo', '.engine-status', null],
    ['chess', '.engine-status', null],
  ])('opens the stored tool %s', (tool, shown, text) => {
    localStorage.setItem(TOOL_KEY, tool);
    draw();
    expect(dom.el.querySelector(shown)).not.toBeNull();
    if (text) expect(dom.el.querySelector(shown)?.textContent).toBe(text);
  });

  it('toggles the keypad and keeps the choice', () => {
    draw({ keypad: false });
    click('Show keypad');
    expect(button('Show keypad').getAttribute('aria-pressed')).toBe('true');
    expect(stored().keypad).toBe(true);
  });

  it('keeps working when the store refuses to read and write', () => {
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('refused');
    });
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('refused');
    });
    draw();
    click('Switch to Korean');
    click('테마: 시스템 설정 따르기');
    expect(document.documentElement.lang).toBe('ko');
    expect(document.documentElement.getAttribute('data-theme')).toBe('light');
  });
});

describe('settings dialog', () => {
  const dialog = () => dom.el.querySelector<HTMLElement>('[role="dialog"]');
  const open = () => {
    draw();
    button('Settings').focus();
    click('Settings');
    return dialog()!;
  };
  const group = (name: string) =>
    dom.el.querySelector<HTMLElement>(`[role="dialog"] [role="group"][aria-label="${name}"]`)!;
  const choose = (name: string, option: string) =>
    act(() => [...group(name).querySelectorAll('button')].find((b) => b.textContent === option)!.click());

  it('shows its rows with the texts in use and focuses inside', () => {
    const box = open();
    expect(box.getAttribute('aria-modal')).toBe('true');
    expect(box.querySelector('h2')?.textContent).toBe('Settings');
    expect(box.contains(document.activeElement)).toBe(true);
    expect(
      [...box.querySelectorAll('[role="group"]')].map((g) => [
        g.getAttribute('aria-label'),
        [...g.querySelectorAll('button')].map((b) => b.textContent),
      ]),
    ).toEqual([
      ['Angle unit', ['Rad', 'Deg']],
      ['Number system', ['Real', 'Complex']],
      ['Theme', ['Match system', 'Light', 'Dark']],
      ['Language', ['English', '한국어']],
    ]);
    expect(box.querySelector('label')?.textContent).toBe('Show the keypad under the expression list');
    expect(box.querySelector('.settings-note')?.textContent).toBe('Settings are kept in this browser.');
  });

  it.each([
    ['the close button', () => click('Close')],
    ['Escape', () => key(document.activeElement ?? window, 'Escape')],
    [
      'a click on the backdrop',
      () =>
        act(
          () =>
            void dom.el
              .querySelector('.dialog-backdrop')!
              .dispatchEvent(new MouseEvent('mousedown', { bubbles: true })),
        ),
    ],
  ])('closes with %s and gives the focus back', (_name, closeIt) => {
    open();
    closeIt();
    expect(dialog()).toBeNull();
    expect(document.activeElement).toBe(button('Settings'));
  });

  it('does not close on a click inside', () => {
    const box = open();
    act(() => void box.dispatchEvent(new MouseEvent('mousedown', { bubbles: true })));
    expect(dialog()).not.toBeNull();
  });

  it('changes and stores every setting', () => {
    open();
    choose('Angle unit', 'Deg');
    choose('Number system', 'Complex');
    choose('Theme', 'Dark');
    act(() => dom.el.querySelector<HTMLInputElement>('[role="dialog"] input[type="checkbox"]')!.click());
    choose('Language', '한국어');
    expect(stored()).toMatchObject({
      settings: { angle: 'deg', complex: true },
      theme: 'dark',
      keypad: true,
      lang: 'ko',
    });
    expect(document.documentElement.getAttribute('data-theme')).toBe('dark');
    expect(dom.el.querySelector('[role="dialog"] h2')?.textContent).toBe('설정');
    expect(button('키패드 보기').getAttribute('aria-pressed')).toBe('true');
  });

  it('keeps Tab inside', () => {
    const box = open();
    const items = [...box.querySelectorAll<HTMLElement>('button, input')];
    items.at(-1)!.focus();
    key(items.at(-1)!, 'Tab');
    expect(document.activeElement).toBe(items[0]);
    key(items[0]!, 'Tab', { shiftKey: true });
    expect(document.activeElement).toBe(items.at(-1));
  });

  it.each([
    [['a', 'b', 'c'], 'c', false, 'a'],
    [['a', 'b', 'c'], 'a', true, 'c'],
    [['a', 'b', 'c'], 'b', false, null],
    [['a', 'b', 'c'], null, false, 'a'],
    [['a', 'b', 'c'], null, true, 'c'],
    [[], null, false, null],
  ] as const)('wraps Tab in %j from %s (backwards %s) to %s', (items, from, backwards, to) => {
    expect(wrapTarget(items, from, backwards)).toBe(to);
  });
});
