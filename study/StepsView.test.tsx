// @vitest-environment happy-dom
// The steps display with the real core: numbered rows in the user's language, the notes under
// them, and the no-steps note where no method fits.
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Core } from '../engine/core';
import { createNodeCore } from '../engine/core-node';
import { LangContext } from '../app/ui/texts';
import { lineStepsCall, StepsView, stepsOf, type StepsCall } from './StepsView';

let core: Core;
let host: HTMLElement;
beforeAll(async () => {
  core = await createNodeCore();
});
afterEach(() => {
  render(null, host);
  host.remove();
});

function show(call: StepsCall, lang: 'en' | 'ko' = 'en') {
  host = document.createElement('div');
  document.body.append(host);
  act(() =>
    render(
      <LangContext.Provider value={lang}>
        <StepsView core={core} call={call} settings={{ angle: 'rad', complex: false }} />
      </LangContext.Provider>,
      host,
    ),
  );
  const section = host.querySelector('section')!;
  return {
    name: section.getAttribute('aria-label'),
    rows: [...host.querySelectorAll('.steps-row')].map((li) => li.querySelector('.steps-text')?.textContent ?? ''),
    notes: [...host.querySelectorAll('.steps-note')].map((p) => p.textContent ?? ''),
    alert: host.querySelector('[role="alert"]')?.textContent ?? null,
  };
}

describe('StepsView', () => {
  it('lists a derivative rule by rule, nested rules included', () => {
    const v = show({ op: 'diff', args: ['x^3 sin(x)', 'x'] });
    expect(v.name).toBe('Working');
    expect(v.rows).toHaveLength(3);
    expect(v.rows[0]).toMatch(/^Product rule/);
    expect(v.rows[1]).toMatch(/^Power rule/);
    expect(v.rows[2]).toMatch(/^The derivative of/);
    expect(v.notes).toEqual([]);
  });

  it('adds the note of a higher derivative and of a point', () => {
    expect(show({ op: 'diff', args: ['x^3', 'x', '2'] }).notes).toEqual(['Steps are shown for the first derivative.']);
    render(null, host);
    host.remove();
    const at = show({ op: 'diff', args: ['x^3', 'x', '1'], at: '2' });
    expect(at.notes).toHaveLength(1);
    expect(at.notes[0]!.startsWith('Put in ')).toBe(true);
    expect(host.querySelector('.steps-note [role="math"]')?.getAttribute('aria-label')).toBe('x = 2');
  });

  it.each([
    { op: 'diff', args: ['abs(x)', 'x'] },
    { op: 'limit', args: ['1/x', 'x', '0'] },
    { op: 'diff', args: [')(', 'x'] },
  ])('says no method fits for %j', (call) => {
    const v = show(call);
    expect(v.rows).toEqual([]);
    expect(v.notes).toEqual(['No step-by-step method fits this one; the answer above comes from the symbolic engine.']);
  });

  it('writes equation steps in Korean', () => {
    const v = show({ op: 'solve', args: ['2x + 3 = 7', 'x'] }, 'ko');
    expect(v.name).toBe('풀이');
    expect(v.rows[0]).toBe('주어진 방정식입니다.');
    expect(v.rows.at(-1)).toBe('따라서:');
  });

  it('shows a failure of the core as an error, not as "no method fits"', () => {
    // A line whose call the core could not give carries the core's message.
    const failed = show({ op: '', args: [], error: 'Unreadable call' });
    expect(failed.alert).toBe('Unreadable call');
    expect(failed.rows).toEqual([]);
  });

  it('passes the core’s {error} answers on instead of reading them as no steps', () => {
    const fake = {
      module: {
        Worksheet: class {
          updateSettings = () => '';
          refresh = () => '';
        },
        lineStepsCall: () => JSON.stringify({ error: 'No such line' }),
        stepsOfCall: () => JSON.stringify({ error: 'Unreadable call' }),
      },
    } as unknown as Core;
    expect(lineStepsCall(fake.module, null, 'a')).toEqual({ op: '', args: [], error: 'No such line' });
    expect(stepsOf(fake, { op: 'diff', args: ['x'] }, { angle: 'rad', complex: false })).toMatchObject({
      state: 'error',
      error: 'Unreadable call',
    });
  });
});
