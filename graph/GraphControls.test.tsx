// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { useState } from 'preact/hooks';
import { describe, expect, it, vi } from 'vitest';
import { DEFAULT_FIGURE, type FigureSettings } from './figure-settings';
import type { Range } from './viewport';
import { boundText, typedWindow } from './FigureSettingsMenu';
import type { ExportResult } from './figure-export';
import { exportNotice, GraphControls } from './GraphControls';
import type { FigureTemplate } from './templates';
import type { Lang } from '../app/ui/messages';
import { mainTexts } from '../app/ui/tables/main';
import { figureTexts } from '../app/ui/tables/figure';
import { LangContext } from '../app/ui/texts';
import { mountPoint } from '../tests/support/mount';

const dom = mountPoint();

const button = (name: string) =>
  [...dom.el.querySelectorAll<HTMLButtonElement>('button')].find(
    (b) => b.textContent?.trim().startsWith(name) || b.getAttribute('aria-label') === name,
  );
const click = (el: Element | null | undefined) => act(() => void (el as HTMLElement).click());
const key = (target: EventTarget, k: string) =>
  act(() => void target.dispatchEvent(new KeyboardEvent('keydown', { key: k, bubbles: true, cancelable: true })));

interface Mount {
  figure: () => FigureSettings;
  onTemplate: ReturnType<typeof vi.fn>;
  onWindow: ReturnType<typeof vi.fn>;
  onNotice: ReturnType<typeof vi.fn>;
}

function mount(
  start: FigureSettings = DEFAULT_FIGURE,
  pointIds: string[] = [],
  bounds: Range = { xmin: -10, xmax: 10, ymin: -5.123456, ymax: 5 },
  lang: Lang = 'en',
): Mount {
  let current = start;
  const onTemplate = vi.fn();
  const onWindow = vi.fn();
  const onNotice = vi.fn();
  function Harness() {
    const [figure, setFigure] = useState(start);
    current = figure;
    return (
      <GraphControls
        figure={figure}
        onFigure={setFigure}
        onTemplate={onTemplate}
        bounds={bounds}
        onWindow={onWindow}
        pointIds={pointIds}
        exportSource={() => null}
        onNotice={onNotice}
      />
    );
  }
  act(() =>
    render(
      <LangContext.Provider value={lang}>
        <Harness />
      </LangContext.Provider>,
      dom.el,
    ),
  );
  return { figure: () => current, onTemplate, onWindow, onNotice };
}

describe('graph options', () => {
  it('reveals the options and switches between graph and exam figure, without 3D until it exists', () => {
    const m = mount();
    expect(dom.el.querySelector('#graph-options')).toBeNull();
    click(button('Graph options'));
    expect(button('Graph options')?.getAttribute('aria-expanded')).toBe('true');
    const group = dom.el.querySelector('[aria-label="Figure style"]');
    expect([...(group?.querySelectorAll('button') ?? [])].map((b) => b.textContent)).toEqual(['Graph', 'Exam figure']);
    expect(button('Graph settings')).toBeDefined();
    expect(button('Axis numbers')).toBeUndefined();
    click(button('Exam figure'));
    expect(m.figure().style).toBe('exam');
    expect(button('Graph settings')).toBeUndefined();
    click(button('Axis numbers'));
    click(button('Curve labels'));
    click(button('Axes'));
    expect(m.figure()).toMatchObject({ style: 'exam', axisNumbers: true, curveLabels: false, axes: false });
  });

  it('brings hidden guides of drawn points back', () => {
    const m = mount(
      { ...DEFAULT_FIGURE, style: 'exam', guides: { 'p:x': null, 'p:y': null, 'gone:x': null, 'q:x': '2' } },
      ['p', 'q'],
    );
    click(button('Graph options'));
    click(button('Show 2 hidden'));
    expect(m.figure().guides).toEqual({ 'q:x': '2' });
    expect(button('Show')).toBeUndefined();
  });
});

describe('menus', () => {
  it('lists the templates with their notes and runs the one chosen', () => {
    const m = mount();
    click(button('Graph options'));
    const templates = button('Templates')!;
    expect(templates.getAttribute('aria-expanded')).toBe('false');
    click(templates);
    expect(templates.getAttribute('aria-expanded')).toBe('true');
    const list = dom.el.querySelector('[role="menu"]')!;
    expect(list.getAttribute('aria-label')).toBe('Exam figure templates');
    const items = [...list.querySelectorAll('[role="menuitem"]')];
    expect(items.map((i) => i.querySelector('.menu-item-text')?.textContent)).toEqual([
      'Tangent line',
      'Area between curves',
      'Region over an interval',
      'Intersection points',
      'Triangle in a circle',
    ]);
    expect(items[1]?.querySelector('.menu-item-note')?.textContent).toBe('The region where f(x) ≥ g(x), shaded');
    click(items[0]);
    expect((m.onTemplate.mock.calls[0]?.[0] as FigureTemplate).id).toBe('tangent');
    expect(dom.el.querySelector('[role="menu"]')).toBeNull();
  });

  it.each([
    ['Escape', () => key(document.activeElement ?? document.body, 'Escape')],
    [
      'a pointer down outside',
      () => act(() => void document.body.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true }))),
    ],
  ])('closes a menu on %s, but not on a pointer down inside', (_name, close) => {
    mount();
    click(button('Export'));
    const list = dom.el.querySelector('[role="menu"]')!;
    act(() => void list.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true })));
    expect(dom.el.querySelector('[role="menu"]')).not.toBeNull();
    close();
    expect(dom.el.querySelector('[role="menu"]')).toBeNull();
    expect(button('Export')?.getAttribute('aria-expanded')).toBe('false');
  });

  it('offers SVG, PNG, PDF and TikZ for export, focused for the keys', () => {
    mount();
    click(button('Export'));
    const items = [...dom.el.querySelectorAll<HTMLElement>('[role="menuitem"]')];
    expect(items.map((i) => i.textContent)).toEqual(['SVG', 'PNG', 'PDF', 'TikZ']);
    expect(document.activeElement).toBe(items[0]);
    key(items[0]!, 'ArrowDown');
    expect(document.activeElement).toBe(items[1]);
    key(items[1]!, 'End');
    expect(document.activeElement).toBe(items[3]);
    key(items[3]!, 'ArrowDown');
    expect(document.activeElement).toBe(items[0]);
  });
});

describe('graph settings', () => {
  it.each([
    [0, '0'],
    [-0, '0'],
    [-1e-17, '-1e-17'],
    [3.14159, '3.142'],
    [-12345.6, '-12350'],
    [0.000123456, '0.0001235'],
  ])('shows the bound %d as %s', (x, text) => {
    expect(boundText(x)).toBe(text);
  });

  it.each<[Record<keyof Range, string>, Range | null]>([
    [
      { xmin: '0', xmax: '10', ymin: '-1', ymax: '1' },
      { xmin: 0, xmax: 10, ymin: -1, ymax: 1 },
    ],
    [
      { xmin: ' −2 ', xmax: '2e1', ymin: '.5', ymax: '1.' },
      { xmin: -2, xmax: 20, ymin: 0.5, ymax: 1 },
    ],
    [{ xmin: '', xmax: '10', ymin: '-1', ymax: '1' }, null],
    [{ xmin: '1', xmax: '1', ymin: '-1', ymax: '1' }, null],
    [{ xmin: '0', xmax: '1', ymin: '2', ymax: '1' }, null],
    [{ xmin: '0', xmax: 'Infinity', ymin: '0', ymax: '1' }, null],
    [{ xmin: '0', xmax: '1e999', ymin: '0', ymax: '1' }, null],
    [{ xmin: '0x10', xmax: '100', ymin: '0', ymax: '1' }, null],
    [{ xmin: 'pi', xmax: '100', ymin: '0', ymax: '1' }, null],
  ])('reads the window %o as %o', (texts, range) => {
    expect(typedWindow(texts)).toEqual(range);
  });

  it('changes the grid, the x numbers and the coordinates, and shows a typed window', () => {
    const m = mount();
    click(button('Graph options'));
    click(button('Graph settings'));
    const dialog = dom.el.querySelector('[role="dialog"]')!;
    expect(dialog.getAttribute('aria-label')).toBe('Graph settings');
    click(button('Polar'));
    expect(m.figure().grid).toBe('polar');
    click(button('π/2, π'));
    expect(m.figure().piTicks).toBe(true);
    const box = dialog.querySelector<HTMLInputElement>('input[type="checkbox"]')!;
    act(() => {
      box.checked = false;
      box.dispatchEvent(new Event('change', { bubbles: true }));
    });
    expect(m.figure().pointLabels).toBe(false);
    click(button('Squares'));
    expect(m.figure().grid).toBeUndefined();

    const inputs = [...dialog.querySelectorAll<HTMLInputElement>('input.mono')];
    expect(inputs.map((i) => i.value)).toEqual(['-10', '10', '-5.123', '5']);
    const apply = button('Show this window')!;
    expect(apply.disabled).toBe(false);
    act(() => {
      inputs[1]!.value = '-20';
      inputs[1]!.dispatchEvent(new Event('input', { bubbles: true }));
    });
    expect(apply.disabled).toBe(true);
    act(() => {
      inputs[1]!.value = '30';
      inputs[1]!.dispatchEvent(new Event('input', { bubbles: true }));
    });
    expect(inputs.map((i) => i.value)).toEqual(['-10', '30', '-5.123', '5']);
    click(apply);
    expect(m.onWindow).toHaveBeenCalledWith({ xmin: -10, xmax: 30, ymin: -5.123, ymax: 5 });
    expect(dom.el.textContent).toContain('x and y keep the same scale, so the window shown may be a little larger.');
    key(document.body, 'Escape');
    expect(dom.el.querySelector('[role="dialog"]')).toBeNull();
  });
});

describe('the interface language', () => {
  it('reaches the options, their menus and the export menu without being handed down', () => {
    const t = mainTexts.ko;
    mount({ ...DEFAULT_FIGURE, style: 'exam' }, [], undefined, 'ko');
    expect(button('Graph options')).toBeUndefined();
    click(button(t.graphOptions));
    expect(button(t.axisNumbers)).toBeDefined();
    expect(button(figureTexts.ko.templates)).toBeDefined();
    expect(button(t.exportLabel)).toBeDefined();
  });
});

describe('export notices', () => {
  it.each<[ExportResult['result'], 'en' | 'ko', string | null]>([
    [{ outcome: 'saved' }, 'en', 'Saved figure.svg'],
    [{ outcome: 'saved' }, 'ko', 'figure.svg을(를) 저장했습니다'],
    [{ outcome: 'failed', error: 'The disk is full' }, 'en', 'The figure could not be saved: The disk is full'],
    [{ outcome: 'cancelled' }, 'en', null],
    [{ outcome: 'downloaded' }, 'en', null],
  ])('%o in %s', (result, lang, text) => {
    expect(exportNotice({ name: 'figure.svg', result }, lang)).toBe(text);
  });
});
