// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { useState } from 'preact/hooks';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DEFAULT_FIGURE, type FigureSettings } from './figure-settings';
import { undoKeysApply } from '../app/ui/row-keys';
import type { SceneLabel } from '../export/scene-types';
import { GuideLayer } from './GuideLayer';

let host: HTMLDivElement;

beforeEach(() => {
  host = document.createElement('div');
  document.body.append(host);
});

afterEach(() => {
  render(null, host);
  host.remove();
});

const labels: SceneLabel[] = [
  { x: 120, y: 205, text: '−√2', kind: 'guide', anchor: 'middle', baseline: 'top', ref: 'p:x' },
  { x: 194, y: 80, text: '3/4', kind: 'guide', anchor: 'end', baseline: 'middle', ref: 'p:y' },
  { x: 130, y: 70, text: 'P', kind: 'point', anchor: 'start', baseline: 'bottom' },
];

function mount(start: FigureSettings) {
  let figure = start;
  let selected: string | null = null;
  let editing: string | null = null;
  const onClearLine = vi.fn();
  function Harness() {
    const [f, setF] = useState(start);
    const [s, setS] = useState<string | null>(null);
    const [e, setE] = useState<string | null>(null);
    figure = f;
    selected = s;
    editing = e;
    return (
      <GuideLayer
        labels={labels}
        figure={f}
        onFigure={setF}
        selected={s}
        onSelect={setS}
        editing={e}
        onEditing={setE}
        onClearLine={onClearLine}
      />
    );
  }
  act(() => render(<Harness />, host));
  return { figure: () => figure, selected: () => selected, editing: () => editing, onClearLine };
}

const exam: FigureSettings = { ...DEFAULT_FIGURE, style: 'exam' };
const box = (key: string) => host.querySelector<HTMLButtonElement>(`[data-guide="${key}"]`);
const menuButton = (name: string) =>
  [...host.querySelectorAll<HTMLButtonElement>('.guide-menu button')].find((b) => b.textContent === name);
const field = () => host.querySelector<HTMLInputElement>('.guide-field');
const fire = (el: Element, event: Event) => act(() => void el.dispatchEvent(event));
const key = (el: Element, k: string) =>
  fire(el, new KeyboardEvent('keydown', { key: k, bubbles: true, cancelable: true }));
const type = (text: string) => {
  const input = field()!;
  input.value = text;
  fire(input, new Event('input', { bubbles: true }));
};

describe('guide layer', () => {
  it('draws nothing outside exam figures', () => {
    mount(DEFAULT_FIGURE);
    expect(host.querySelector('.guide-layer')).toBeNull();
  });

  it('places one labelled button per guide label', () => {
    mount(exam);
    const buttons = [...host.querySelectorAll<HTMLButtonElement>('.guide-box')];
    expect(buttons.map((b) => b.getAttribute('aria-label'))).toEqual([
      'Length −√2: click to select, double-click to edit',
      'Length 3/4: click to select, double-click to edit',
    ]);
    expect(box('p:x')?.style.left).toBe('107.25px');
    expect(box('p:y')?.style.height).toBe('30px');
  });

  it('selects on click and offers Edit and Delete, and As drawn only for a stored text', () => {
    const m = mount({ ...exam, guides: { 'p:y': '1/2' } });
    act(() => box('p:x')!.click());
    expect(m.selected()).toBe('p:x');
    expect(m.onClearLine).toHaveBeenCalled();
    expect([...host.querySelectorAll('.guide-menu button')].map((b) => b.textContent)).toEqual(['Edit', 'Delete']);
    act(() => box('p:y')!.click());
    expect([...host.querySelectorAll('.guide-menu button')].map((b) => b.textContent)).toEqual([
      'Edit',
      'Delete',
      'As drawn',
    ]);
    act(() => menuButton('As drawn')!.click());
    expect(m.figure().guides).toBeUndefined();
    act(() => menuButton('Delete')!.click());
    expect(m.figure().guides).toEqual({ 'p:y': null });
    expect(m.selected()).toBeNull();
  });

  it('hides the selected guide with Delete', () => {
    const m = mount(exam);
    act(() => box('p:x')!.click());
    key(box('p:x')!, 'Delete');
    expect(m.figure().guides).toEqual({ 'p:x': null });
  });

  it('edits from the drawn text turned back, and stores the trimmed text on Enter', () => {
    const m = mount(exam);
    fire(box('p:x')!, new MouseEvent('dblclick', { bubbles: true }));
    expect(m.editing()).toBe('p:x');
    expect(field()?.value).toBe('-sqrt(2)');
    // The worksheet's undo keys leave the field's own typing alone.
    expect(undoKeysApply(field())).toBe(false);
    type('  -sqrt(3) ');
    key(field()!, 'Enter');
    expect(m.figure().guides).toEqual({ 'p:x': '-sqrt(3)' });
    expect(m.editing()).toBeNull();
    expect(field()).toBeNull();
  });

  it('starts from the stored text; Escape keeps it', () => {
    const m = mount({ ...exam, guides: { 'p:y': 'a/b' } });
    act(() => box('p:y')!.click());
    key(box('p:y')!, 'Enter');
    expect(field()?.value).toBe('a/b');
    type('other');
    key(field()!, 'Escape');
    expect(m.figure().guides).toEqual({ 'p:y': 'a/b' });
    expect(field()).toBeNull();
  });

  it('stores on leaving the field, and an empty text hides the guide', () => {
    const m = mount(exam);
    fire(box('p:y')!, new MouseEvent('dblclick', { bubbles: true }));
    type('   ');
    fire(field()!, new FocusEvent('blur'));
    expect(m.figure().guides).toEqual({ 'p:y': null });
  });
});
