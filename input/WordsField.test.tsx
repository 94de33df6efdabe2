// @vitest-environment happy-dom
// The words field's answer line: what it reads, "can't read that yet", or the core's failure in
// the user's language, never a failure passed off as unreadable words.
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { describe, expect, it } from 'vitest';
import { LangContext } from '../app/ui/texts';
import { formulaTexts } from '../app/ui/tables/formulas';
import { mountPoint } from '../tests/support/mount';
import type { InputCore, LineCheck } from './input-core';
import { WordsField } from './WordsField';

const dom = mountPoint();

function answerFor(words: (text: string) => LineCheck, lang: 'en' | 'ko' = 'en'): string {
  const core = { wordsToMath: words } as unknown as InputCore;
  act(() =>
    render(
      <LangContext.Provider value={lang}>
        <WordsField core={core} typeset={() => null} onAdd={() => {}} />
      </LangContext.Provider>,
      dom.el,
    ),
  );
  const input = dom.el.querySelector('input')!;
  act(() => {
    input.value = 'integral of x';
    input.dispatchEvent(new Event('input', { bubbles: true }));
  });
  return dom.el.querySelector('.words-preview')?.textContent ?? '';
}

describe('the words field', () => {
  it.each([
    ['words it reads', () => ({ text: 'integrate(x, x)', ok: true }), 'integrate(x, x)'],
    ['words it cannot read yet', () => ({ text: '', ok: false }), formulaTexts.en.wordsUnreadable],
    [
      'a failure of the core',
      () => {
        throw new Error('Not enough memory to read that.');
      },
      'Not enough memory to read that.',
    ],
  ])('shows %s', (_what, words, shown) => {
    expect(answerFor(words)).toContain(shown);
  });

  it('says "can\u2019t read" in the language of the context', () => {
    expect(answerFor(() => ({ text: '', ok: false }), 'ko')).toBe(formulaTexts.ko.wordsUnreadable);
  });

  it('says a failure of the core in the language of the context', () => {
    const failing = () => {
      throw new Error('Not enough memory to read that.');
    };
    expect(answerFor(failing, 'ko')).toBe('그것을 읽기에는 메모리가 부족합니다.');
  });
});
