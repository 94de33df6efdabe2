// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { describe, expect, it, vi } from 'vitest';
import type { Definition } from '../engine/worksheet';
import { definitionText, SidePanel, tabAfter } from './SidePanel';
import type { HistoryEntry } from './state';
import { mainTexts } from './ui/tables/main';
import { mountPoint } from '../tests/support/mount';

const dom = mountPoint();

const defs: Definition[] = [
  { id: 'l1', name: 'f', mutable: true, source: 'let f(x) = x^2', params: ['x'] },
  { id: 'l2', name: 'g', mutable: false, source: '  const g = 9.81' },
  { id: 'l3', name: 'a', mutable: true, source: 'a = 2' },
];
const history: HistoryEntry[] = [{ id: 'h1', source: '2+3', text: '5' }];

function draw(
  props: { definitions?: Definition[]; history?: HistoryEntry[]; lang?: 'en' | 'ko'; showLines?: number } = {},
) {
  const calls = { goTo: vi.fn(), insert: vi.fn(), clear: vi.fn() };
  act(() =>
    render(
      <SidePanel
        t={mainTexts[props.lang ?? 'en']}
        definitions={props.definitions ?? defs}
        history={props.history ?? history}
        onGoTo={calls.goTo}
        onInsert={calls.insert}
        onClearHistory={calls.clear}
        showLines={props.showLines}
      >
        <p class="lines-content">lines</p>
      </SidePanel>,
      dom.el,
    ),
  );
  return calls;
}

const tabs = () => [...dom.el.querySelectorAll<HTMLButtonElement>('[role="tab"]')];
const selected = () => tabs().find((t) => t.getAttribute('aria-selected') === 'true')!;
const tab = (name: string) => tabs().find((t) => t.textContent?.startsWith(name))!;
const arrow = (key: string) =>
  act(() => void selected().dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true })));

describe('side panel tabs', () => {
  it('moves with the arrow keys, wrapping, and keeps only the selected tab in the tab order', () => {
    draw();
    expect(tabs().map((t) => t.textContent)).toEqual(['Expressions', 'Names3', 'History', 'Formulas', 'Tutorial']);
    const order: string[] = [];
    for (const key of ['ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowLeft']) {
      arrow(key);
      order.push(selected().id);
      expect(document.activeElement).toBe(selected());
      expect(tabs().map((t) => t.tabIndex)).toEqual(tabs().map((t) => (t === selected() ? 0 : -1)));
    }
    expect(order).toEqual([
      'panel-tab-definitions',
      'panel-tab-history',
      'panel-tab-functions',
      'panel-tab-tutorial',
      'panel-tab-lines',
      'panel-tab-tutorial',
    ]);
    expect(tabAfter('lines', -1)).toBe('tutorial');
  });

  it('brings the lines tab to the front when asked again, as after a template', () => {
    draw({ showLines: 0 });
    act(() => tab('History').click());
    draw({ showLines: 0 });
    expect(selected().textContent).toBe('History');
    draw({ showLines: 1 });
    expect(selected().textContent).toBe('Expressions');
  });

  it('keeps the lines mounted while another tab is shown', () => {
    draw();
    act(() => tab('History').click());
    const lines = dom.el.querySelector('.lines-content')!;
    expect(lines.closest('[role="tabpanel"]')?.hasAttribute('hidden')).toBe(true);
    act(() => tab('Expressions').click());
    expect(dom.el.querySelector('.lines-content')).toBe(lines);
  });

  it('lists the definitions in order and goes to the defining line', () => {
    const calls = draw();
    act(() => tab('Names').click());
    const items = [...dom.el.querySelectorAll<HTMLButtonElement>('#panel-definitions button')];
    expect(
      items.map((b) => [
        b.getAttribute('aria-label'),
        b.querySelector('.def-tag')?.textContent,
        b.querySelector('.mono')?.textContent,
      ]),
    ).toEqual([
      ['Go to the line that defines f', 'let', 'f(x) = x^2'],
      ['Go to the line that defines g', 'const', 'g = 9.81'],
      ['Go to the line that defines a', 'let', 'a = 2'],
    ]);
    act(() => items[1]!.click());
    expect(calls.goTo).toHaveBeenCalledWith('l2');
    expect(selected().id).toBe('panel-tab-lines');
  });

  it('inserts a history entry as a new line and clears the history', () => {
    const calls = draw();
    act(() => tab('History').click());
    const entry = dom.el.querySelector<HTMLButtonElement>('#panel-history .side-item')!;
    expect(entry.getAttribute('aria-label')).toBe('Insert 2+3 as a new line');
    expect(entry.textContent).toBe('2+3= 5');
    act(() => dom.el.querySelector<HTMLButtonElement>('.clear-history')!.click());
    expect(calls.clear).toHaveBeenCalledTimes(1);
    act(() => entry.click());
    expect(calls.insert).toHaveBeenCalledWith('2+3');
    expect(selected().id).toBe('panel-tab-lines');
  });

  it.each([
    ['en', 'Names', 'Nothing defined yet. Start a line with let or const to name a value or a function.'],
    ['en', 'History', 'Press Enter on a line and its result is kept here.'],
    ['ko', '이름', mainTexts.ko.noDefinitions],
    ['ko', '기록', mainTexts.ko.noHistory],
  ] as const)('says so when empty (%s, %s) and shows no badge', (lang, name, text) => {
    draw({ definitions: [], history: [], lang });
    expect(dom.el.querySelector('.tab-badge')).toBeNull();
    act(() => tab(name).click());
    expect(dom.el.querySelector('.panel-empty')?.textContent).toBe(text);
    expect(dom.el.querySelector('.clear-history')).toBeNull();
  });

  it.each([
    ['let x = 1', 'x = 1'],
    ['const  c = 2', 'c = 2'],
    ['letter = 3', 'letter = 3'],
    ['f(x) = x', 'f(x) = x'],
  ])('shows %s as %s', (source, shown) => {
    expect(definitionText(source)).toBe(shown);
  });
});
