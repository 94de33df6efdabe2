// Did-you-mean hints under a line that failed.
import type { MessageTable } from '../messages';

export interface HintTexts {
  didYouMean: (fixed: string) => string;
  endsEarly: string;
  percent: string;
}

export const hintTexts: MessageTable<HintTexts> = {
  en: {
    didYouMean: (fixed) => `Did you mean ${fixed}?`,
    endsEarly: 'This line stops before it is finished: something is missing after the last sign or bracket.',
    percent: 'For a remainder write mod(a, b); for a percentage, divide by 100.',
  },
  ko: {
    didYouMean: (fixed) => `${fixed}을(를) 입력하려고 했나요?`,
    endsEarly: '이 줄은 끝나기 전에 멈췄습니다: 마지막 기호나 괄호 뒤에 무언가가 빠졌습니다.',
    percent: '나머지는 mod(a, b)로 쓰고, 백분율은 100으로 나누세요.',
  },
};
