// Texts of the graph's figure controls: exam figure templates, export and length guides.
import type { MessageTable } from '../messages';

export type TemplateId = 'tangent' | 'between' | 'region' | 'intersections' | 'inscribed';

export interface TemplateTexts {
  name: string;
  note: string;
}

export interface FigureTexts {
  templates: string;
  templatesList: string;
  template: Record<TemplateId, TemplateTexts>;
  exportSvg: string;
  exportPng: string;
  exportPdf: string;
  exportTikz: string;
  /** The animation's GIF button. */
  exportGif: string;
  exportList: string;
  exportSaved: (name: string) => string;
  exportFailed: (reason: string) => string;
  pngFailed: string;
  guideField: string;
  guideMenu: string;
  examples: string;
  windowField: { xmin: string; xmax: string; ymin: string; ymax: string };
}

export const figureTexts: MessageTable<FigureTexts> = {
  en: {
    templates: 'Templates',
    templatesList: 'Exam figure templates',
    template: {
      tangent: { name: 'Tangent line', note: 'A curve and its tangent at x = a' },
      between: { name: 'Area between curves', note: 'The region where f(x) ≥ g(x), shaded' },
      region: { name: 'Region over an interval', note: 'Under y = f(x) for a ≤ x ≤ b, with the edges marked' },
      intersections: {
        name: 'Intersection points',
        note: 'A parabola and a line, their meeting points with helper lines',
      },
      inscribed: { name: 'Triangle in a circle', note: 'Three points on a circle of radius r, moved by their angles' },
    },
    exportSvg: 'SVG',
    exportPng: 'PNG',
    exportPdf: 'PDF',
    exportTikz: 'TikZ',
    exportGif: 'GIF',
    exportList: 'Export formats',
    exportSaved: (name) => `Saved ${name}`,
    exportFailed: (reason) => `The figure could not be saved: ${reason}`,
    pngFailed: 'PNG failed',
    guideField: 'Length text',
    guideMenu: 'Length label',
    examples: 'Examples',
    windowField: { xmin: 'x min', xmax: 'x max', ymin: 'y min', ymax: 'y max' },
  },
  ko: {
    templates: '틀',
    templatesList: '시험지 그림 틀',
    template: {
      tangent: { name: '접선', note: '곡선과 x = a에서의 접선' },
      between: { name: '두 곡선 사이의 넓이', note: 'f(x) ≥ g(x)인 영역을 색칠' },
      region: { name: '구간 위의 영역', note: 'a ≤ x ≤ b에서 y = f(x) 아래, 경계 표시' },
      intersections: { name: '교점', note: '포물선과 직선, 교점과 보조선' },
      inscribed: { name: '원에 내접하는 삼각형', note: '반지름 r인 원 위의 세 점, 각으로 움직임' },
    },
    exportSvg: 'SVG',
    exportPng: 'PNG',
    exportPdf: 'PDF',
    exportTikz: 'TikZ',
    exportGif: 'GIF',
    exportList: '내보내기 형식',
    exportSaved: (name) => `${name}을(를) 저장했습니다`,
    exportFailed: (reason) => `그림을 저장하지 못했습니다: ${reason}`,
    pngFailed: 'PNG를 만들지 못했습니다',
    guideField: '길이 글자',
    guideMenu: '길이 표시',
    examples: '예시',
    windowField: { xmin: 'x 최소', xmax: 'x 최대', ymin: 'y 최소', ymax: 'y 최대' },
  },
};
