// The study tool's own rules: stored choices, scoring, rich text, row editing and the
// agreement of the core's worksheet texts with the message table.
import { describe, expect, it } from 'vitest';
import { teachingTexts } from '../app/ui/tables/teaching';
import { createNodeCore } from '../engine/core-node';
import { scoreCheck, type ProblemFlags, type Score } from './PracticeView';
import { splitChoices, zoomFor } from './PrintPreview';
import { previewText, richPieces } from './rich-text';
import { duplicateItem, moveItem, typedRange, wholeIn } from './SheetEditor';
import { figureView } from './sheet-figure';
import { StudyCore, type SheetFigure, type SheetItem } from './study-core';
import { chooseLevel, practiceChoiceOf } from './study-state';

describe('stored practice choice', () => {
  it.each([
    [
      { level: 'exam', topic: 'calc2' },
      { level: 'exam', topic: 'calc2' },
    ],
    [
      { level: 'advanced', topic: 'integral' },
      { level: 'advanced', topic: 'integral' },
    ],
    [
      { level: 'exam', topic: 'derivative' },
      { level: 'basic', topic: 'derivative' },
    ],
    [
      { level: 'basic', topic: 'stats' },
      { level: 'basic', topic: 'derivative' },
    ],
    [
      { level: 'expert', topic: 'equation' },
      { level: 'basic', topic: 'derivative' },
    ],
    [{ level: 'basic' }, { level: 'basic', topic: 'derivative' }],
    ['exam', { level: 'basic', topic: 'derivative' }],
    [null, { level: 'basic', topic: 'derivative' }],
    [
      { level: 'basic', topic: 'toString' },
      { level: 'basic', topic: 'derivative' },
    ],
  ])('%j reads as %j', (stored, expected) => {
    expect(practiceChoiceOf(stored)).toEqual(expected);
  });

  it('keeps the topic across levels that have it, else takes the first', () => {
    expect(chooseLevel({ level: 'basic', topic: 'integral' }, 'advanced')).toEqual({
      level: 'advanced',
      topic: 'integral',
    });
    expect(chooseLevel({ level: 'basic', topic: 'integral' }, 'exam')).toEqual({ level: 'exam', topic: 'algebra' });
    expect(chooseLevel({ level: 'exam', topic: 'stats' }, 'basic')).toEqual({ level: 'basic', topic: 'derivative' });
  });
});

describe('session score', () => {
  const fresh: ProblemFlags = { counted: false, solved: false, revealed: false };
  type Step = { correct: boolean; reason?: 'empty' | 'wrong'; reveal?: boolean };
  const run = (steps: Step[]): Score => {
    let score: Score = { right: 0, tried: 0 };
    let flags = fresh;
    for (const step of steps) {
      if (step.reveal) flags = { ...flags, revealed: true };
      ({ score, flags } = scoreCheck(score, flags, { correct: step.correct, reason: step.reason }));
    }
    return score;
  };

  it.each<[string, Step[], Score]>([
    [
      'wrong then right counts one try, one right',
      [{ correct: false, reason: 'wrong' }, { correct: true }],
      { right: 1, tried: 1 },
    ],
    ['an empty answer changes nothing', [{ correct: false, reason: 'empty' }], { right: 0, tried: 0 }],
    ['right twice counts once', [{ correct: true }, { correct: true }], { right: 1, tried: 1 }],
    ['revealed then right does not count as right', [{ correct: true, reveal: true }], { right: 0, tried: 1 }],
  ])('%s', (_what, steps, expected) => {
    expect(run(steps)).toEqual(expected);
  });

  it('adds up over two problems: one right after a wrong try, one revealed', () => {
    let score: Score = { right: 0, tried: 0 };
    ({ score } = scoreCheck(score, fresh, { correct: false, reason: 'wrong' }));
    let flags: ProblemFlags = { ...fresh, counted: true };
    ({ score, flags } = scoreCheck(score, flags, { correct: true }));
    ({ score } = scoreCheck(score, { ...fresh, revealed: true }, { correct: true }));
    expect(score).toEqual({ right: 1, tried: 2 });
    expect(teachingTexts.en.score(score.right, score.tried)).toBe('1 of 2 right this session');
  });
});

describe('rich text', () => {
  it.each([
    [
      'Find $$\\frac{1}{2}$$ now',
      [
        ['text', 'Find '],
        ['tex', '\\frac{1}{2}'],
        ['text', ' now'],
      ],
    ],
    [
      'Plot $x^2$ and $$y$$',
      [
        ['text', 'Plot '],
        ['calc', 'x^2'],
        ['text', ' and '],
        ['tex', 'y'],
      ],
    ],
    [
      'Costs $5',
      [
        ['text', 'Costs '],
        ['text', '$5'],
      ],
    ],
    [
      'Open $$x',
      [
        ['text', 'Open '],
        ['text', '$$x'],
      ],
    ],
    ['', []],
  ])('%j', (line, pieces) => {
    expect(richPieces(line).map((p) => [p.kind, p.text])).toEqual(pieces);
  });

  it('previews a row on one line, with "…" for LaTeX that does not read', () => {
    const balanced = (latex: string) => latex.split('{').length === latex.split('}').length;
    const read = (latex: string) => (!balanced(latex) ? null : latex === '\\frac{1}{2}' ? '1/2' : latex);
    expect(previewText(read, 'Find  $$\\frac{1}{2}$$\nand $x^2$   now')).toBe('Find 1/2 and x² now');
    expect(previewText(read, 'Broken $$\\frac{1}{$$ here')).toBe('Broken … here');
    expect(
      previewText(() => {
        throw new Error('no core');
      }, 'A $$x$$'),
    ).toBe('A …');
  });

  it('splits five choices at runs of spaces or em spaces', () => {
    const text = 'Find it.\n① $$1$$  ② $$2$$\u2003\u2003③ $$3$$   ④ $$4$$  ⑤ $$5$$';
    const { prompt, choices } = splitChoices(text);
    expect(prompt).toBe('Find it.');
    expect(choices).toEqual(['① $$1$$', '② $$2$$', '③ $$3$$', '④ $$4$$', '⑤ $$5$$']);
    expect(splitChoices('No choices\nhere ①').choices).toEqual([]);
  });
});

describe('sheet editing', () => {
  const item = (id: string): SheetItem => ({ id, text: id, answer: '', points: 0, space: 4, figure: null });
  const ids = (items: SheetItem[]) => items.map((i) => i.id);

  it.each([
    ['7', 0, 100, 7],
    ['250', 0, 100, 100],
    ['-3', 0, 30, 0],
    ['abc', 0, 100, 0],
    ['', 0, 100, 0],
    ['4.6', 0, 30, 5],
  ])('%j within %i…%i is %i', (text, lo, hi, expected) => {
    expect(wholeIn(text, lo, hi)).toBe(expected);
  });

  it.each([
    ['-2', '3', [-2, 3]],
    ['3', '3', null],
    ['5', '1', null],
    ['', '1', null],
    ['x', '1', null],
    ['1e400', '2', null],
  ])('range %j to %j', (lo, hi, expected) => {
    expect(typedRange(lo, hi)).toEqual(expected);
  });

  it('moves, stops at the ends and duplicates right after with a new id', () => {
    const items = [item('a'), item('b'), item('c')];
    expect(ids(moveItem(items, 0, 1))).toEqual(['b', 'a', 'c']);
    expect(ids(moveItem(items, 2, 3))).toEqual(['a', 'b', 'c']);
    expect(ids(moveItem(items, 0, -1))).toEqual(['a', 'b', 'c']);
    const withFigure = [
      {
        ...item('a'),
        figure: {
          lines: ['y = x'],
          range: { xmin: 0, xmax: 1, ymin: 0, ymax: 1 },
          axes: true,
          axisNumbers: false,
          curveLabels: true,
          width: 1,
        },
      },
      item('b'),
    ];
    const copied = duplicateItem(withFigure, 0, 'zzzzzzzz');
    expect(ids(copied)).toEqual(['a', 'zzzzzzzz', 'b']);
    copied[1]!.figure!.lines.push('y = 2');
    expect(withFigure[0]!.figure!.lines).toEqual(['y = x']);
  });

  it('scales the preview to the panel, never above 1', () => {
    expect(zoomFor(5000, 210)).toBe(1);
    expect(zoomFor(32 + 793.7007874015749 / 2, 210)).toBeCloseTo(0.5, 9);
  });
});

describe('figure view', () => {
  const figure = (xmin: number, xmax: number, ymin: number, ymax: number): SheetFigure => ({
    lines: [],
    range: { xmin, xmax, ymin, ymax },
    axes: true,
    axisNumbers: false,
    curveLabels: true,
    width: 1,
  });
  it.each([
    ['centres the range at one scale', figure(-5, 5, -4, 4), 200, { cx: 0, cy: 0, scale: 20, width: 200, height: 160 }],
    ['keeps a flat range 40 px tall', figure(0, 100, 0, 1), 300, { cx: 50, cy: 0.5, scale: 3, width: 300, height: 40 }],
    [
      'rounds the pixel sizes',
      figure(-1, 2, 0, 1),
      100.4,
      { cx: 0.5, cy: 0.5, scale: 100.4 / 3, width: 100, height: 40 },
    ],
  ])('%s', (_what, f, width, expected) => {
    const v = figureView(f, width);
    expect(v.cx).toBeCloseTo(expected.cx, 12);
    expect(v.cy).toBeCloseTo(expected.cy, 12);
    expect(v.scale).toBeCloseTo(expected.scale, 12);
    expect([v.width, v.height]).toEqual([expected.width, expected.height]);
  });
});

describe('worksheet texts of the core', async () => {
  let study: StudyCore | null = null;
  try {
    study = new StudyCore(await createNodeCore());
  } catch {
    study = null;
  }

  it.skipIf(!study).each(['en', 'ko'] as const)('agree with the message table in %s', (lang) => {
    const core = study!.texts(lang);
    const t = teachingTexts[lang];
    expect(core.defaultTitle).toBe(t.defaultTitle);
    expect(core.diff).toBe(t.tasks.diff);
    expect(core.solve).toBe(t.tasks.solve);
    expect(core.integrate).toBe(t.tasks.integrate);
    expect(core.mockTitle).toBe(t.mockTitle);
    expect(core.mockSubtitleCalc2).toBe(t.mockSubtitle(t.topics.calc2));
    expect(core.mockSubtitleStats).toBe(t.mockSubtitle(t.topics.stats));
  });

  it.skipIf(!study)('reads a hostile stored sheet and lays out a mock exam with its answer pages', () => {
    const sheet = study!.readSheet({ columns: 9, paper: 'B4', problems: [7, { text: 'x' }] }, 'en');
    expect(sheet.columns).toBe(2);
    expect(sheet.paper).toBe('B4');
    expect(sheet.problems.map((p) => p.text)).toEqual(['x']);
    const mock = study!.mock(sheet, 'calc2', 3, 'en');
    expect(mock.problems).toHaveLength(30);
    const layout = study!.layout({
      paper: 'A4',
      columns: 2,
      answerKey: true,
      header: 100,
      answerTitle: 40,
      problems: mock.problems.map(() => 300),
      answers: mock.problems.map(() => 60),
    });
    expect(layout.pages.filter((p) => p.kind === 'answers').length).toBeGreaterThan(0);
    expect(layout.pages.flatMap((p) => (p.kind === 'problems' ? p.columns.flat() : []))).toEqual(
      mock.problems.map((_, k) => k),
    );
  });
});
