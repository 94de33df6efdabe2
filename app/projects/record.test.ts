import { describe, expect, it } from 'vitest';
import { randomProject, seeded } from './generated';
import {
  fallbackName,
  guidesForLines,
  projectCounts,
  projectFileName,
  projectFromFile,
  projectToFile,
  uniqueName,
  withGuideLines,
  type ProjectContent,
} from './record';

describe('uniqueName', () => {
  it.each([
    ['a free name stays', 'Plan', ['Other'], 'Plan'],
    ['a taken name gets (2)', 'Plan', ['Plan'], 'Plan (2)'],
    ['the first free number is taken', 'Plan', ['Plan', 'Plan (2)', 'Plan (4)'], 'Plan (3)'],
    ['a numbered name counts on from its base', 'Plan (2)', ['Plan (2)'], 'Plan (3)'],
    ['brackets without a blank are part of the name', 'Plan(2)', ['Plan(2)'], 'Plan(2) (2)'],
  ])('%s', (_case, name, existing, expected) => {
    expect(uniqueName(name, existing)).toBe(expected);
  });
});

describe('file names', () => {
  it.each([
    ['a/b:c?', 'a-b-c-.vellumo'],
    ['   ', 'project.vellumo'],
    ['  Week 3  ', 'Week 3.vellumo'],
    ['x'.repeat(70), `${'x'.repeat(60)}.vellumo`],
    ['a<>|"*b', 'a-b.vellumo'],
  ])('%j is saved as %j', (name, expected) => {
    expect(projectFileName(name)).toBe(expected);
  });

  it.each([
    ['notes.calc.json', 'notes'],
    ['Plan.VELLUMO', 'Plan'],
    ['data.JSON', 'data'],
    ['archive.vellumo.bak', 'archive.vellumo.bak'],
  ])('%s falls back to the name %s', (file, expected) => {
    expect(fallbackName(file)).toBe(expected);
  });
});

const sample: ProjectContent = {
  name: 'Plan',
  tool: 'sheet',
  lines: [
    { source: 'y = x', look: { color: '#ff0000' } },
    { source: '', note: 'n' },
  ],
  geo: null,
  pictures: [],
  figure: { grid: 'polar' },
  settings: { angle: 'deg', complex: false },
};

describe('projectToFile', () => {
  it('writes the fields in order with one blank per level and leaves absent values out', () => {
    const text = projectToFile(sample);
    expect(Object.keys(JSON.parse(text))).toEqual([
      'format',
      'version',
      'name',
      'tool',
      'lines',
      'geo',
      'pictures',
      'figure',
      'settings',
    ]);
    expect(text.split('\n')[1]).toBe(' "format": "vellumo-project",');
    expect(text).not.toContain('"thumb"');
  });

  it('reads back what it wrote', () => {
    const withAll = { ...sample, sheet: { title: 'Q' }, thumb: 'data:image/jpeg;base64,AA', geo: { objects: [] } };
    expect(projectFromFile(projectToFile(withAll), 'x')).toEqual(withAll);
  });
});

describe('projectCounts', () => {
  it('counts lines with text, notes with text and folders, shapes other than anchored points, and pictures', () => {
    const counts = projectCounts({
      lines: [
        { source: 'y = x' },
        { source: '  ' },
        { source: '', note: '' },
        { source: '', note: 'x' },
        { source: '', folder: { title: 'F' } },
      ],
      geo: { objects: [{ kind: 'point' }, { kind: 'point', anchor: true }, { kind: 'circle' }] },
      pictures: [{ src: 'data:image/png;base64,' }],
    });
    expect(counts).toEqual({ lines: 3, shapes: 2, images: 1 });
  });
});

describe('projectFromFile on damaged files', () => {
  it('never throws, and what it reads reads the same again', () => {
    const r = seeded(5);
    const good = projectToFile(randomProject(seeded(11)));
    let read = 0;
    for (let run = 0; run < 2000; run++) {
      const chars = good.split('');
      const edits = 1 + Math.floor(r() * 3);
      for (let e = 0; e < edits; e++) {
        const at = Math.floor(r() * chars.length);
        const op = r();
        if (op < 0.4) chars[at] = '{}[]",:0aé\\ '[Math.floor(r() * 12)]!;
        else if (op < 0.8) chars.splice(at, 1);
        else chars.splice(at, 0, chars[Math.floor(r() * chars.length)]!);
      }
      const project = projectFromFile(chars.join(''), 'fallback');
      if (!project) continue;
      read++;
      // Compared as file texts: JSON writes −0 as 0, which is the same number to every reader.
      const text = projectToFile(project);
      expect(projectToFile(projectFromFile(text, 'other')!)).toBe(text);
    }
    expect(read).toBeGreaterThan(0);
  });

  it('round-trips generated projects field for field', () => {
    const r = seeded(3);
    for (let run = 0; run < 200; run++) {
      const project = randomProject(r);
      expect(projectFromFile(projectToFile(project), 'x')).toEqual(project);
    }
  });
});

describe('guides of a loaded project', () => {
  it('go to the same lines under their new ids', () => {
    const saved = withGuideLines({ grid: 'polar', guides: { p1: 'x' } as Record<string, unknown> }, []);
    expect(saved).not.toHaveProperty('guideLines');
    const figure = withGuideLines({ guides: { 'idA:x': 'x = 1', 'idB:y': null, 'gone:x': 'old' } }, [
      'idB',
      'other',
      'idA',
    ]);
    expect(figure.guideLines).toEqual({ idA: 2, idB: 0 });
    const file = projectFromFile(projectToFile({ ...sample, figure }), 'x')!;
    expect(guidesForLines(file.figure, ['n0', 'n1', 'n2']).guides).toEqual({
      'n2:x': 'x = 1',
      'n0:y': null,
      'gone:x': 'old',
    });
  });

  it('leave a figure without positions as it is', () => {
    const figure = { guides: { 'a:x': 'x' } };
    expect(guidesForLines(figure, ['n0'])).toBe(figure);
  });
});
