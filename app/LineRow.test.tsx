// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { LineRow, type RowProps } from './LineRow';
import type { RowExtras } from './LineExtras';
import type { Presentation } from './ui/present';
import { mainTexts } from './ui/tables/main';
import { styleTexts } from './ui/tables/style';

// A plain stand-in keeps the typeset field out of these tests and counts how often the row draws it.
const fieldDrawn = vi.hoisted(() => ({ count: 0 }));
vi.mock('./ui/MathField', () => ({
  MathField: () => {
    fieldDrawn.count++;
    return <input class="stand-in" />;
  },
}));

let host: HTMLElement;

afterEach(() => {
  render(null, host);
  host.remove();
});

function row(p: Partial<Presentation>, over: Partial<RowProps> = {}) {
  const presentation: Presentation = {
    hidden: false,
    main: null,
    notes: [],
    buttons: [],
    error: null,
    steps: false,
    hint: null,
    ...p,
  };
  const props: RowProps = {
    line: { id: 'l1', source: 'x' },
    n: 1,
    presentation,
    t: mainTexts.en,
    typeset: (text) => (text === 'bad' ? null : `<b>${text}</b>`),
    fieldRef: vi.fn(),
    onText: vi.fn(),
    onAction: vi.fn(),
    onDelete: vi.fn(),
    onButton: vi.fn(),
    onFix: vi.fn(),
    focus: false,
    onFocused: vi.fn(),
    dropMark: null,
    onDragOverRow: vi.fn(),
    onDropRow: vi.fn(),
    ...over,
  };
  host = document.createElement('div');
  document.body.append(host);
  act(() => render(<LineRow {...props} />, host));
  return props;
}

const q = (selector: string) => host.querySelector(selector);

describe('a row shows every part of its presentation', () => {
  it('plain text with raised exponents, notes and buttons', () => {
    const props = row({
      main: { kind: 'plain', runs: [{ text: '1.5 × 10' }, { text: '21', sup: true }] },
      notes: [[{ text: 'found numerically' }]],
      buttons: [
        { kind: 'define', name: 'k', label: 'Define k' },
        { kind: 'toggle', to: 'factor', label: 'Factor' },
      ],
    });
    expect(q('.result-main')?.textContent).toBe('1.5 × 1021');
    expect(q('.result-main sup')?.textContent).toBe('21');
    expect(q('.result-note')?.textContent).toBe('found numerically');
    expect(q('[data-testid="line-result"]')?.getAttribute('aria-live')).toBe('polite');
    const buttons = [...host.querySelectorAll<HTMLButtonElement>('.result-buttons button')];
    expect(buttons.map((b) => b.textContent)).toEqual(['Define k', 'Factor']);
    act(() => buttons[1]!.click());
    expect(props.onButton).toHaveBeenCalledWith('l1', { kind: 'toggle', to: 'factor', label: 'Factor' });
  });

  it('typeset formulas, and the text itself when typesetting fails', () => {
    row({ main: { kind: 'math', text: '3/4' } });
    expect(q('.result-math')?.innerHTML).toBe('<b>3/4</b>');
    render(null, host);
    host.remove();
    row({ main: { kind: 'math', text: 'bad' } });
    expect(q('.result-math')?.textContent).toBe('bad');
  });

  it('a matrix as a grid with its text for assistive technology', () => {
    row({
      main: {
        kind: 'matrix',
        label: '1 × 2: [[1, 2]]',
        rows: [
          [
            { kind: 'plain', runs: [{ text: '1' }] },
            { kind: 'math', text: '1/2' },
          ],
        ],
      },
    });
    expect(q('.result-matrix')?.getAttribute('aria-label')).toBe('1 × 2: [[1, 2]]');
    expect(host.querySelectorAll('.matrix-cell')).toHaveLength(2);
  });

  it('the pending bar with its note', () => {
    row({ main: { kind: 'placeholder' }, notes: [[{ text: 'Calculating…' }]] });
    expect(q('.result-placeholder')).not.toBeNull();
    expect(q('.result-note')?.textContent).toBe('Calculating…');
  });

  it('nothing of the result when it is hidden', () => {
    row({ hidden: true, main: { kind: 'plain', runs: [{ text: '0.5' }] } });
    expect(q('[data-testid="line-result"]')).toBeNull();
  });

  it('errors marked on the row', () => {
    row({ main: { kind: 'plain', runs: [{ text: 'q is not defined' }] }, error: 'q is not defined' });
    expect(q('.line-row')?.getAttribute('data-status')).toBe('error');
    expect(q('.line-result')?.classList.contains('error')).toBe(true);
  });

  it('a did-you-mean hint that puts the fix in place, and one that only tells', () => {
    const props = row({ hint: { text: 'Did you mean sin(x)?', fixed: 'sin(x)' } });
    const button = q('.line-hint button') as HTMLButtonElement;
    expect(button.textContent).toBe('Did you mean sin(x)?');
    act(() => button.click());
    expect(props.onFix).toHaveBeenCalledWith('l1', 'sin(x)');
    render(null, host);
    host.remove();
    row({ hint: { text: 'For a remainder write mod(a, b); for a percentage, divide by 100.' } });
    expect(q('.line-hint button')).toBeNull();
    expect(q('.line-hint')?.textContent).toContain('mod(a, b)');
  });

  it('the steps control, which opens and closes the steps', () => {
    const renderSteps = vi.fn(() => <div class="steps-shown">steps</div>);
    row(
      { main: { kind: 'math', text: 'x = 2' }, steps: true, stepsLabels: { show: 'Show steps', hide: 'Hide steps' } },
      { renderSteps },
    );
    const button = q('.line-steps button') as HTMLButtonElement;
    expect(button.textContent).toBe('Show steps');
    expect(button.getAttribute('aria-expanded')).toBe('false');
    expect(q('.steps-shown')).toBeNull();
    act(() => button.click());
    expect(button.textContent).toBe('Hide steps');
    expect(q('.steps-shown')).not.toBeNull();
    expect(renderSteps).toHaveBeenCalledWith('l1');
    act(() => button.click());
    expect(q('.steps-shown')).toBeNull();
  });

  it('no steps control without the steps display', () => {
    row({
      main: { kind: 'math', text: 'x = 2' },
      steps: true,
      stepsLabels: { show: 'Show steps', hide: 'Hide steps' },
    });
    expect(q('.line-steps')).toBeNull();
  });
});

describe('a row is drawn again only when what it shows changed', () => {
  const actions = { onLook: vi.fn() } as unknown as RowExtras['actions'];
  const extras = (over: Partial<RowExtras> = {}): RowExtras => ({
    swatch: { kind: 'series', colour: '#2563eb', crossed: false, autoSlot: 0, fillable: false },
    styleTexts: styleTexts.en,
    actions,
    ...over,
  });

  it.each<[string, (p: RowProps) => Partial<RowProps>, boolean]>([
    [
      'equal props with fresh swatch and slider objects',
      () => ({ extras: extras({ slider: { name: 'a', value: 2 } }) }),
      false,
    ],
    ['a new presentation', (p) => ({ presentation: { ...p.presentation } }), true],
    ['a new line', (p) => ({ line: { ...p.line, source: 'x + 1' } }), true],
    ['another line number', () => ({ n: 2 }), true],
    ['the focus asked for', () => ({ focus: true }), true],
    [
      'a changed swatch',
      () => ({
        extras: extras({ swatch: { kind: 'series', colour: '#dc2626', crossed: false, autoSlot: 0, fillable: false } }),
      }),
      true,
    ],
    ['a changed slider value', () => ({ extras: extras({ slider: { name: 'a', value: 3 } }) }), true],
  ])('%s', (_, change, redrawn) => {
    const props = row(
      { main: { kind: 'plain', runs: [{ text: '2' }] } },
      { extras: extras({ slider: { name: 'a', value: 2 } }) },
    );
    const before = fieldDrawn.count;
    act(() => render(<LineRow {...props} {...change(props)} />, host));
    expect(fieldDrawn.count > before).toBe(redrawn);
  });
});
