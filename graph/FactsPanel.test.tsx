// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { describe, expect, it } from 'vitest';
import { messages } from '../app/ui/messages';
import { mainTexts } from '../app/ui/tables/main';
import { mountPoint } from '../tests/support/mount';
import { parseFacts, slantText, valueText, type ExactValue, type Facts } from './facts-client';
import { FactsPanel } from './FactsPanel';

const en = messages(mainTexts, 'en');
const ko = messages(mainTexts, 'ko');
const dom = mountPoint();

const ev = (text: string, value = 0, approx = false): ExactValue => ({ text, value, approx });
const empty: Facts = parseFacts('{}');

function shown(facts: Facts | null, t = en, error: string | null = null): string {
  act(() => {
    render(<FactsPanel ex={t.ex} facts={facts} error={error} />, dom.el);
  });
  // Rows read as "label: content" so the assertions name what belongs together.
  return [...dom.el.querySelectorAll('.facts-row, .facts-note, .graph-info-note')]
    .map((row) => {
      const dt = row.querySelector('dt');
      const dd = row.querySelector('dd');
      return dt && dd ? `${dt.textContent}: ${dd.textContent}` : (row.textContent ?? '');
    })
    .join('\n');
}

describe('facts panel', () => {
  it('lists a periodic function with its excluded points as start + step·n', () => {
    const tan: Facts = {
      ...empty,
      excludedEvery: { start: ev('pi/2', Math.PI / 2), step: ev('pi', Math.PI) },
      excluded: [ev('pi/2')],
      period: ev('pi', Math.PI),
      yIntercept: ev('0'),
      xIntercepts: [ev('0')],
      increasing: [
        { lo: ev('-pi/2'), hi: ev('pi/2'), loClosed: false, hiClosed: false },
        { lo: ev('pi/2'), hi: ev('3pi/2'), loClosed: false, hiClosed: false },
      ],
      vertical: [ev('pi/2')],
      symmetry: 'odd',
    };
    const text = shown(tan);
    expect(text).toContain('Domain: x ≠ pi/2 + pin for every whole number n');
    expect(text).toContain('Repeats every: pi Points are listed for one period, from 0.');
    expect(text).toContain('Intercepts: crosses the y-axis at (0, 0)crosses the x-axis at x = 0');
    expect(text).toContain('Increasing on: (-pi/2, pi/2) ∪ (pi/2, 3pi/2)');
    expect(text).toContain('Vertical asymptote: x = pi/2');
    expect(text).toContain('Odd: symmetric about the origin');
    expect(text).toContain('Found numerically for −50 ≤ x ≤ 50.');
    expect(text).not.toContain('Decreasing on');
  });

  it('writes open and closed ends, infinite ends, approximations and one-sided asymptotes', () => {
    const facts: Facts = {
      ...empty,
      domain: [{ lo: ev('0'), hi: null, loClosed: true, hiClosed: false }],
      yIntercept: ev('0.1235', 0.123456, true),
      minima: [{ x: ev('e', Math.E), y: ev('0.3679', 0.3679, true) }],
      horizontal: [{ side: 'left', y: ev('0') }],
      oblique: [{ side: 'both', m: ev('1', 1), b: ev('0') }],
      concaveUp: [{ lo: null, hi: null, loClosed: false, hiClosed: false }],
    };
    const text = shown(facts);
    expect(text).toContain('Domain: [0, ∞)');
    expect(text).toContain('crosses the y-axis at (0, ≈0.1235)');
    expect(text).toContain('does not cross the x-axis');
    expect(text).toContain('Local minimum: (e, ≈0.3679)');
    expect(text).toContain('Horizontal asymptote: y = 0 as x → −∞');
    expect(text).toContain('Slant asymptote: y = x as x → ±∞');
    expect(text).toContain('Concave up on: (−∞, ∞)');
  });

  it('says when a function is constant or a straight line, in both languages', () => {
    const constant: Facts = { ...empty, allReals: true, constant: true, yIntercept: ev('5', 5) };
    expect(shown(constant)).toContain('Domain: all real numbers');
    expect(shown(constant)).toContain('Constant: neither rises nor falls');
    const line: Facts = {
      ...empty,
      allReals: true,
      straight: true,
      increasing: [{ lo: null, hi: null, loClosed: false, hiClosed: false }],
    };
    expect(shown(line)).toContain('A straight line: it does not bend');
    expect(shown(line, ko)).toContain('직선: 휘지 않음');
    expect(shown(line, ko)).toContain('정의역: 모든 실수');
  });

  it('shows the reason when there are no facts', () => {
    expect(shown(null, en, 'Facts are found for curves written as y = f(x).')).toBe(
      'Facts are found for curves written as y = f(x).',
    );
  });
});

describe('facts from the core', () => {
  it('reads the record and drops malformed parts', () => {
    const f = parseFacts(
      JSON.stringify({
        range: 50,
        allReals: true,
        xIntercepts: [{ value: 2, text: '2', approx: false }, { nonsense: 1 }, null],
        maxima: [{ x: { value: 1, text: '1', approx: false } }],
        horizontal: [{ side: 'sideways', y: { value: 0, text: '0', approx: false } }],
        symmetry: 'diagonal',
      }),
    );
    expect(f.xIntercepts.map((v) => v.text)).toEqual(['2']);
    expect(f.maxima).toEqual([]);
    expect(f.horizontal[0]?.side).toBe('both');
    expect(f.symmetry).toBeNull();
    expect(() => parseFacts('{"error":"Facts are found for curves written as y = f(x)."}')).toThrow('y = f(x)');
  });

  it('writes slant lines as a student would', () => {
    const cases: [ExactValue, ExactValue, string][] = [
      [ev('1'), ev('0'), 'x'],
      [ev('-1'), ev('2'), '-x + 2'],
      [ev('2'), ev('-3/2'), '2x - 3/2'],
      [ev('1.234', 1.234, true), ev('-0.5', -0.5, true), '≈1.234x - ≈0.5'],
    ];
    for (const [m, b, text] of cases) expect(slantText(m, b)).toBe(text);
    expect(valueText(ev('0.1235', 0.1235, true))).toBe('≈0.1235');
  });
});
