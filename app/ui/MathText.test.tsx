// @vitest-environment happy-dom
import { render } from 'preact';
import { describe, expect, it } from 'vitest';
import type { EngineText } from '../../engine/text';
import { MathText, typesetter } from './MathText';

/** An engine whose LaTeX is given by a table, counting the conversions it is asked for. */
function fakeEngine(latex: Record<string, string>) {
  const asked: string[] = [];
  const engine = {
    textToLatex: (text: string, display?: boolean) => {
      asked.push(`${text}|${display}`);
      return latex[text] ?? text;
    },
  } as unknown as EngineText;
  return { engine, asked };
}

describe('MathText', () => {
  it('typesets the display form once per text and style', () => {
    const { engine, asked } = fakeEngine({ '3/4': '\\frac{3}{4}' });
    const typeset = typesetter(engine);
    expect(typesetter(engine)).toBe(typeset);
    const inline = typeset('3/4');
    expect(inline).toContain('mfrac');
    expect(typeset('3/4')).toBe(inline);
    const block = typeset('3/4', true);
    expect(block).not.toBe(inline);
    expect(asked).toEqual(['3/4|true', '3/4|true']);
  });

  it('gives null for LaTeX the typesetter refuses', () => {
    const { engine } = fakeEngine({ bad: '\\frac{' });
    expect(typesetter(engine)('bad')).toBeNull();
  });

  it.each([
    ['x^2', 'x^{2}', 'math', 'tex result'],
    ['a ≈ b', '\\frac{', null, 'tex result mono'],
  ])('shows %s typeset or as plain text, labelled with the calculator text', (text, latex, role, cls) => {
    const { engine } = fakeEngine({ [text]: latex });
    const root = document.createElement('div');
    render(<MathText text={text} engine={engine} class="result" />, root);
    const el = root.firstElementChild!;
    expect(el.getAttribute('class')).toBe(cls);
    expect(el.getAttribute('role')).toBe(role);
    expect(el.getAttribute('data-text')).toBe(text);
    if (role) expect(el.getAttribute('aria-label')).toBe(text);
    else expect(el.textContent).toBe(text);
  });
});
