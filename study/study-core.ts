// Typed access to the study functions of the core: practice problems, answer checking,
// worksheet items and the print layout. The core answers in JSON; its {"error": …}
// answers become exceptions here.
import type { Core } from '../engine/core';

export type Level = 'basic' | 'advanced' | 'exam';
export type Topic = 'derivative' | 'equation' | 'integral' | 'algebra' | 'calculus' | 'calc2' | 'stats';
export type Paper = 'A4' | 'B4' | 'Letter';
export type Elective = 'calc2' | 'stats';

export const LEVELS: readonly Level[] = ['basic', 'advanced', 'exam'];
const BASIC_TOPICS: readonly Topic[] = ['derivative', 'equation', 'integral'];
const EXAM_TOPICS: readonly Topic[] = ['algebra', 'calculus', 'calc2', 'stats'];

export function levelTopics(level: Level): readonly Topic[] {
  return level === 'exam' ? EXAM_TOPICS : BASIC_TOPICS;
}

export function isLevel(value: unknown): value is Level {
  return typeof value === 'string' && (LEVELS as readonly string[]).includes(value);
}

export function isExamTopic(topic: Topic): boolean {
  return EXAM_TOPICS.includes(topic);
}

export interface PracticeProblem {
  topic: Topic;
  template: string;
  seed: number;
  target: string[];
  question: string;
  answer: string;
  value?: number;
  points?: number;
  prompt?: { en: string; ko: string };
  solution?: { en: string[]; ko: string[] };
  choices?: number[];
}

export type VerdictReason = 'empty' | 'unreadable' | 'names' | 'count' | 'wrong';

export interface Verdict {
  correct: boolean;
  reason?: VerdictReason;
}

export interface SheetFigure {
  lines: string[];
  range: { xmin: number; xmax: number; ymin: number; ymax: number };
  axes: boolean;
  axisNumbers: boolean;
  curveLabels: boolean;
  width: number;
}

export interface SheetItem {
  id: string;
  text: string;
  answer: string;
  points: number;
  space: number;
  figure: SheetFigure | null;
}

export interface PrintableSheet {
  title: string;
  subtitle: string;
  instructions: string;
  paper: Paper;
  columns: 1 | 2;
  nameLine: boolean;
  answerKey: boolean;
  problems: SheetItem[];
}

export interface LayoutPage {
  kind: 'problems' | 'answers';
  first: boolean;
  /** Block indices per column. */
  columns: number[][];
}

export interface SheetLayout {
  /** Millimetres. */
  metrics: { width: number; height: number; contentWidth: number; columnWidth: number; columnHeight: number };
  pages: LayoutPage[];
}

export interface LayoutInput {
  paper: Paper;
  columns: 1 | 2;
  answerKey: boolean;
  /** Measured heights in pixels. */
  header: number;
  answerTitle: number;
  problems: number[];
  answers: number[];
}

interface StudyModule {
  drawPracticeProblem(level: string, topic: string, seed: number): string;
  checkPracticeAnswer(templateId: string, seed: number, answer: string): string;
  sheetRead(stored: string, lang: string): string;
  sheetProblemItem(templateId: string, seed: number, lang: string): string;
  sheetBatch(level: string, topic: string, count: number, seed: number, lang: string): string;
  sheetMock(stored: string, elective: string, seed: number, lang: string): string;
  sheetLayout(input: string): string;
  sheetTexts(lang: string): string;
  sheetLatexText(latex: string): string;
}

const NAMES: (keyof StudyModule)[] = [
  'drawPracticeProblem',
  'checkPracticeAnswer',
  'sheetRead',
  'sheetProblemItem',
  'sheetBatch',
  'sheetMock',
  'sheetLayout',
  'sheetTexts',
  'sheetLatexText',
];

function answer<T>(text: string): T {
  const value = JSON.parse(text) as unknown;
  if (value !== null && typeof value === 'object' && !Array.isArray(value) && 'error' in value) {
    throw new Error(String((value as { error: unknown }).error));
  }
  return value as T;
}

/** A seed for the practice generator: 0 … 2^31 − 1 from the platform's uniform source. */
export function randomSeed(): number {
  return Math.floor(Math.random() * 2147483648);
}

/** The study functions of a loaded core. */
export class StudyCore {
  private readonly m: StudyModule;

  constructor(core: Core) {
    const m = core.module as Partial<Record<keyof StudyModule, unknown>> | undefined;
    if (!m || NAMES.some((name) => typeof m[name] !== 'function')) {
      throw new Error('The math engine was built without the study functions.');
    }
    this.m = m as StudyModule;
  }

  draw(level: Level, topic: Topic, seed: number): PracticeProblem {
    return answer(this.m.drawPracticeProblem(level, topic, seed));
  }

  check(problem: PracticeProblem, typed: string): Verdict {
    return answer(this.m.checkPracticeAnswer(problem.template, problem.seed, typed));
  }

  /** A stored record (any value) over the defaults of the language. */
  readSheet(stored: unknown, lang: string): PrintableSheet {
    let text = 'null';
    try {
      text = JSON.stringify(stored ?? null) ?? 'null';
    } catch {
      // A value that cannot be written reads as nothing stored.
    }
    return answer(this.m.sheetRead(text, lang));
  }

  problemItem(problem: PracticeProblem, lang: string): SheetItem {
    return answer(this.m.sheetProblemItem(problem.template, problem.seed, lang));
  }

  batch(level: Level, topic: Topic, count: number, seed: number, lang: string): SheetItem[] {
    return answer(this.m.sheetBatch(level, topic, count, seed, lang));
  }

  mock(sheet: PrintableSheet, elective: Elective, seed: number, lang: string): PrintableSheet {
    return answer(this.m.sheetMock(JSON.stringify(sheet), elective, seed, lang));
  }

  layout(input: LayoutInput): SheetLayout {
    return answer(this.m.sheetLayout(JSON.stringify(input)));
  }

  /** The page and column sizes of a paper and column count, from the layout of an empty sheet. */
  pageMetrics(paper: LayoutInput['paper'], columns: LayoutInput['columns']): SheetLayout['metrics'] {
    return this.layout({ paper, columns, answerKey: false, header: 0, answerTitle: 0, problems: [], answers: [] })
      .metrics;
  }

  /** Calculator text of LaTeX, or null when it does not read as a line. */
  latexText(latex: string): string | null {
    return answer<string | null>(this.m.sheetLatexText(latex));
  }

  texts(lang: string): Record<string, string> {
    return answer(this.m.sheetTexts(lang));
  }
}
