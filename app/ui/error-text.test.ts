// Engine messages in Korean: every message the engines can produce has a table entry (read from
// their sources, so a new message cannot slip through), and real messages come out whole.
import { describe, expect, it } from 'vitest';
import { adapterMessages, engineMessages } from '../../scripts/engine-messages.mjs';
import { engineMessage } from './error-text';
import { engineMessageTexts } from './tables/engine-errors';

const known = new Set(Object.values(engineMessageTexts.en).map((en) => en.replace(/\{\d+\}/g, '{}')));

describe('the engine message table', () => {
  it.each([
    ['the math engine', engineMessages],
    ['the symbolic engine', adapterMessages],
  ])('has an entry for every message of %s', (_name, walk) => {
    const found = walk();
    expect(found.length).toBeGreaterThan(20);
    const missing = found.filter((m) => !known.has(m.text)).map((m) => `${m.where}: ${m.text}`);
    expect(missing).toEqual([]);
  });

  it('says every message in Korean with the same computed parts', () => {
    for (const [key, en] of Object.entries(engineMessageTexts.en)) {
      const ko = engineMessageTexts.ko[key as keyof typeof engineMessageTexts.ko];
      expect(ko, key).toMatch(/[\uac00-\ud7a3]|^\{0\}$/);
      const slots = (text: string) => new Set(text.match(/\{\d+\}/g) ?? []);
      for (const slot of slots(ko)) expect(slots(en).has(slot), `${key} ${slot}`).toBe(true);
    }
  });
});

describe('engine messages in the language of the interface', () => {
  it.each([
    ['q is not defined', 'q이(가) 정의되지 않았습니다'],
    ['f takes 2 arguments, got 3', 'f에는 인수가 2개 필요한데 3개를 받았습니다'],
    // The kind of value inside a message is said in Korean too.
    ['det needs a square matrix, not a list', 'det에는 리스트이(가) 아니라 정사각행렬이 필요합니다'],
    ['mean needs at least 2 numbers', 'mean에는 적어도 수 2개이(가) 필요합니다'],
    // The most specific template wins over a general one that also fits.
    ['polyreg needs at least 4 numbers', 'polyreg에는 적어도 수 4개이(가) 필요합니다'],
    ['This matrix has no inverse (its determinant is 0)', '이 행렬은 역행렬이 없습니다 (행렬식이 0입니다)'],
    // Symbolic answers: the adapter's capitalised sentences, a quoted text, a message inside a message.
    ['The expression is too long', '식이 너무 깁니다'],
    ["The text 'x' is not a number", "'x'은(는) 수가 아닙니다"],
    [
      "Symbolic engine error: the request couldn't be read: a request must be an object",
      '기호 계산 엔진 오류: 요청을 읽지 못했습니다: a request must be an object',
    ],
    [
      'The limit does not exist: from the left it is -oo, from the right oo',
      '극한이 존재하지 않습니다. 왼쪽에서는 -oo, 오른쪽에서는 oo입니다',
    ],
    ['This took longer than 30 seconds, so it was stopped', '30초보다 오래 걸려서 멈췄습니다'],
    // A message put together from two helpers.
    ['n needs a whole number of at least 2 there', 'n의 그 자리에는 2 이상의 정수가 필요합니다'],
  ])('%s', (message, ko) => {
    expect(engineMessage(message, 'ko')).toBe(ko);
    expect(engineMessage(message, 'en')).toBe(message);
  });

  it.each(['Something nobody wrote a template for', ''])('leaves an unknown message as it came: "%s"', (message) => {
    expect(engineMessage(message, 'ko')).toBe(message);
  });
});
