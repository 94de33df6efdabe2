// The style popover of a line: colour, dash, thickness and fill.
import type { MessageTable } from '../messages';

type Num = number | string;

export interface StyleTexts {
  swatch: (n: Num) => string;
  popover: (n: Num) => string;
  show: string;
  colours: string;
  colour: (n: Num) => string;
  anyColour: string;
  pickColour: string;
  hexCode: string;
  recent: string;
  keepExact: string;
  dash: string;
  dashName: { solid: string; dashed: string; dotted: string };
  thickness: (w: Num) => string;
  fill: (p: Num) => string;
  reset: string;
}

export const styleTexts: MessageTable<StyleTexts> = {
  en: {
    swatch: (n) => `Colour and style of line ${n}`,
    popover: (n) => `Style of line ${n}`,
    show: 'Show on the graph',
    colours: 'Colours',
    colour: (n) => `Colour ${n}`,
    anyColour: 'Any colour',
    pickColour: 'Pick a colour',
    hexCode: 'Hex code',
    recent: 'Recent colours',
    keepExact: 'Keep this exact colour in dark mode',
    dash: 'Line',
    dashName: { solid: 'Solid', dashed: 'Dashed', dotted: 'Dotted' },
    thickness: (w) => `Thickness ${w} px`,
    fill: (p) => `Fill ${p}%`,
    reset: 'Reset style',
  },
  ko: {
    swatch: (n) => `${n}번 줄의 색과 스타일`,
    popover: (n) => `${n}번 줄의 스타일`,
    show: '그래프에 표시',
    colours: '색',
    colour: (n) => `색 ${n}`,
    anyColour: '직접 고른 색',
    pickColour: '색 고르기',
    hexCode: '16진수 코드',
    recent: '최근에 쓴 색',
    keepExact: '어두운 테마에서도 이 색 그대로 유지',
    dash: '선',
    dashName: { solid: '실선', dashed: '파선', dotted: '점선' },
    thickness: (w) => `굵기 ${w} px`,
    fill: (p) => `채우기 ${p}%`,
    reset: '스타일 초기화',
  },
};
