// Texts of "Explain this graph": the function facts the graph lists for an explicit curve.
import type { MessageTable } from '../messages';

type Num = number | string;

/** Labels of the function facts listed under "Explain this graph". */
export interface ExplainTexts {
  explain: string;
  hideExplain: string;
  domain: string;
  allReals: string;
  /** "x ≠ {start} + {step}n"; `everyWhole` follows it. */
  excludedEvery: (start: string, step: string) => string;
  everyWhole: string;
  period: string;
  periodAside: string;
  intercepts: string;
  crossesY: string;
  none: string;
  noCrossX: string;
  crossesX: string;
  increasing: string;
  decreasing: string;
  constant: string;
  localMax: string;
  localMin: string;
  concaveUp: string;
  concaveDown: string;
  straight: string;
  inflection: string;
  vertical: string;
  horizontal: string;
  slant: string;
  bothSides: string;
  leftSide: string;
  rightSide: string;
  even: string;
  odd: string;
  evenText: string;
  oddText: string;
  note: (r: Num) => string;
}

export const explainTexts: MessageTable<ExplainTexts> = {
  en: {
    explain: 'Explain this graph',
    hideExplain: 'Hide explanation',
    domain: 'Domain',
    allReals: 'all real numbers',
    excludedEvery: (start, step) => `x ≠ ${start} + ${step}n`,
    everyWhole: 'for every whole number n',
    period: 'Repeats every',
    periodAside: 'Points are listed for one period, from 0.',
    intercepts: 'Intercepts',
    crossesY: 'crosses the y-axis at',
    none: 'none',
    noCrossX: 'does not cross the x-axis',
    crossesX: 'crosses the x-axis at',
    increasing: 'Increasing on',
    decreasing: 'Decreasing on',
    constant: 'Constant: neither rises nor falls',
    localMax: 'Local maximum',
    localMin: 'Local minimum',
    concaveUp: 'Concave up on',
    concaveDown: 'Concave down on',
    straight: 'A straight line: it does not bend',
    inflection: 'Inflection point',
    vertical: 'Vertical asymptote',
    horizontal: 'Horizontal asymptote',
    slant: 'Slant asymptote',
    bothSides: 'as x → ±∞',
    leftSide: 'as x → −∞',
    rightSide: 'as x → ∞',
    even: 'Even',
    odd: 'Odd',
    evenText: 'symmetric about the y-axis',
    oddText: 'symmetric about the origin',
    note: (r) => `Found numerically for −${r} ≤ x ≤ ${r}. Values marked ≈ have no exact form found.`,
  },
  ko: {
    explain: '이 그래프 설명',
    hideExplain: '설명 숨기기',
    domain: '정의역',
    allReals: '모든 실수',
    excludedEvery: (start, step) => `x ≠ ${start} + ${step}n`,
    everyWhole: '(n은 임의의 정수)',
    period: '주기',
    periodAside: '점은 0부터 한 주기 동안만 나열합니다.',
    intercepts: '절편',
    crossesY: 'y축과 만나는 점',
    none: '없음',
    noCrossX: 'x축과 만나지 않음',
    crossesX: 'x축과 만나는 점',
    increasing: '증가 구간',
    decreasing: '감소 구간',
    constant: '상수함수: 증가도 감소도 하지 않음',
    localMax: '극댓값',
    localMin: '극솟값',
    concaveUp: '아래로 볼록한 구간',
    concaveDown: '위로 볼록한 구간',
    straight: '직선: 휘지 않음',
    inflection: '변곡점',
    vertical: '수직 점근선',
    horizontal: '수평 점근선',
    slant: '사선 점근선',
    bothSides: 'x → ±∞일 때',
    leftSide: 'x → −∞일 때',
    rightSide: 'x → ∞일 때',
    even: '우함수',
    odd: '기함수',
    evenText: 'y축에 대하여 대칭',
    oddText: '원점에 대하여 대칭',
    note: (r) => `−${r} ≤ x ≤ ${r}에서 수치적으로 구했습니다. ≈ 표시가 있는 값은 정확한 꼴을 찾지 못한 것입니다.`,
  },
};
