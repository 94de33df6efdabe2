import { describe, expect, it } from 'vitest';
import type { MessageTable } from '../messages';
import { allTables, mainTexts, settingsTexts, toolsTexts } from './index';

type Entry = { path: string; value: unknown };

function entries(record: object, prefix = ''): Entry[] {
  return Object.entries(record).flatMap(([key, value]) => {
    const path = prefix ? `${prefix}.${key}` : key;
    if (value && typeof value === 'object') return entries(value as object, path);
    return [{ path, value }];
  });
}

// Arguments that no real text contains: what a template does with them shows in its output.
// Numbers and texts both, since a template may treat either kind differently.
const SENTINELS: readonly (readonly unknown[])[] = [
  [4701, 4702, 4703],
  ['ⓐⓐ', 'ⓑⓑ', 'ⓒⓒ'],
];

type Template = (...args: unknown[]) => unknown;

/** For each kind of argument: which arguments the output shows, or that the template failed. */
function usage(fn: Template): string[] {
  return SENTINELS.map((args) => {
    try {
      const out = String(fn(...args));
      return args.map((a, i) => (out.includes(String(a)) ? String(i) : '')).join('');
    } catch {
      return 'throws';
    }
  });
}

function render(value: unknown): unknown {
  if (typeof value !== 'function') return value;
  for (const args of SENTINELS) {
    try {
      return (value as Template)(...args);
    } catch {
      // Try the other kind of argument.
    }
  }
  return undefined;
}

/** Everything wrong with a table: keys in one language only, mismatched templates, empty or unfilled texts. */
function tableProblems(table: MessageTable<object>): string[] {
  const en = new Map(entries(table.en).map((e) => [e.path, e.value]));
  const ko = new Map(entries(table.ko).map((e) => [e.path, e.value]));
  const problems: string[] = [];
  for (const key of ko.keys()) if (!en.has(key)) problems.push(`${key}: missing in English`);
  for (const [key, value] of en) {
    if (!ko.has(key)) {
      problems.push(`${key}: missing in Korean`);
      continue;
    }
    const other = ko.get(key);
    if (typeof other !== typeof value)
      problems.push(`${key}: a ${typeof value} in English, a ${typeof other} in Korean`);
    else if (typeof value === 'function' && typeof other === 'function') {
      if (other.length !== value.length)
        problems.push(`${key}: takes ${value.length} arguments in English, ${other.length} in Korean`);
      else if (usage(other as Template).join() !== usage(value as Template).join()) {
        problems.push(`${key}: uses different arguments in the two languages`);
      }
    }
  }
  for (const [lang, map] of [
    ['en', en],
    ['ko', ko],
  ] as const) {
    for (const [key, value] of map) {
      const text = render(value);
      if (typeof text !== 'string' || text.trim() === '') problems.push(`${key}: empty in ${lang}`);
      // "is undefined" is English (the engines say "mod by 0 is undefined"); a lone undefined is a hole.
      else if (/\{[A-Za-z][A-Za-z ]*\}|(?<!is )undefined|NaN|\[object/.test(text))
        problems.push(`${key}: unfilled text in ${lang}`);
    }
  }
  return problems;
}

const isTable = (value: unknown): value is MessageTable<object> =>
  typeof value === 'object' && value !== null && 'en' in value && 'ko' in value;

// Every table module, so that a table added in a new file is checked without being listed anywhere.
const modules = import.meta.glob<Record<string, unknown>>(['./*.ts', '!./*.test.ts', '!./index.ts'], { eager: true });
const fileTables = Object.entries(modules).flatMap(([file, exports]) =>
  Object.entries(exports)
    .filter(([, value]) => isTable(value))
    .map(([name, table]) => [`${file.replace('./', '')} ${name}`, table as MessageTable<object>] as const),
);

describe('message tables', () => {
  it('finds a table in every table file', () => {
    const files = new Set(fileTables.map(([name]) => name.split(' ')[0]));
    expect([...files].sort()).toEqual(
      Object.keys(modules)
        .map((f) => f.replace('./', ''))
        .sort(),
    );
  });

  it.each(fileTables)('%s is complete and consistent in both languages', (_name, table) => {
    expect(tableProblems(table)).toEqual([]);
  });

  it.each(Object.keys(allTables))('the %s table of the index is complete and consistent', (name) => {
    expect(tableProblems(allTables[name] as MessageTable<object>)).toEqual([]);
  });

  it('lists every table file in the index', () => {
    const listed = new Set(Object.values(allTables));
    expect(fileTables.filter(([, table]) => !listed.has(table)).map(([name]) => name)).toEqual([]);
  });

  it('catches every kind of fault in a broken table', () => {
    const broken = {
      en: {
        a: 'A',
        b: 'B',
        nested: { c: 'C' },
        t: (n: number) => `${n} items`,
        u: (x: string) => `${x}!`,
        e: 'E',
        p: 'Hi {name}',
        v: (a: string, b: string) => `${a} of ${b}`,
        w: (a: string, b: string) => `${a} ${b}`,
        x: (n: number) => `${n}`,
      },
      ko: {
        a: 'ㄱ',
        nested: { c: '', d: 'ㄹ' },
        t: () => '항목',
        u: (x: string, y: string) => x + y,
        e: 3,
        p: '안녕',
        v: (a: string, _b: string) => `${a}개`,
        // The second argument is only shown when it is a number.
        w: (a: string, b: unknown) => `${a} ${typeof b === 'number' ? b : ''}`,
        x: (n: number) => `${n.toFixed(1).replace('4701.0', 'x')}`,
      },
    } as unknown as MessageTable<object>;
    expect(tableProblems(broken).sort()).toEqual(
      [
        'nested.d: missing in English',
        'b: missing in Korean',
        't: takes 1 arguments in English, 0 in Korean',
        'u: takes 1 arguments in English, 2 in Korean',
        'e: a string in English, a number in Korean',
        'v: uses different arguments in the two languages',
        'w: uses different arguments in the two languages',
        'x: uses different arguments in the two languages',
        'u: empty in ko',
        'nested.c: empty in ko',
        'p: unfilled text in en',
        'e: empty in ko',
      ].sort(),
    );
  });
});

describe('templates', () => {
  it.each([
    ['en', 1, '1 line'],
    ['en', 2, '2 lines'],
    ['ko', 1, '1줄'],
    ['ko', 2, '2줄'],
  ] as const)('folderCount in %s of %d is %s', (lang, n, text) => {
    expect(mainTexts[lang].folderCount(n)).toBe(text);
  });

  it('writes line labels and the counted notes', () => {
    expect(mainTexts.en.lineLabel(3)).toBe('Line 3');
    expect(mainTexts.ko.lineLabel(3)).toBe('3번 줄');
    expect(mainTexts.en.pointsNote(1)).toBe('1 point, plotted');
    expect(mainTexts.en.pointsNote(4)).toBe('4 points, plotted');
    expect(mainTexts.en.functionOf('x, y')).toBe('function of x, y');
    expect(mainTexts.en.functionOf('')).toBe('function');
  });

  it.each([
    [3, 0, 1, '3 lines, 1 image'],
    [0, 0, 0, 'Empty'],
    [1, 2, 0, '1 line, 2 shapes'],
  ])('contents of %d lines, %d shapes, %d images', (lines, shapes, images, text) => {
    expect(settingsTexts.en.contents(lines, shapes, images)).toBe(text);
  });

  it('names polygons by their vertices', () => {
    const shape = mainTexts.en.shapeText;
    expect(shape.polygon(3, '6')).toBe('Triangle, area 6');
    expect(shape.polygon(4, '2')).toBe('Quadrilateral, area 2');
    expect(shape.polygon(5, '1.5')).toBe('5-gon, area 1.5');
    expect(shape.path(4, true)).toBe('Curve through 4 points, closed');
    expect(shape.path(4, false)).toBe('Curve through 4 points');
  });

  it('keeps the product name and the other language’s own name', () => {
    expect(mainTexts.ko.appName).toBe('Vellumo');
    expect(mainTexts.en.switchLanguage).toBe('한국어');
    expect(mainTexts.ko.switchLanguage).toBe('English');
    expect(toolsTexts.ko.exact).toBe('분수');
  });

  it('dates edits in the table’s language', () => {
    const when = Date.UTC(2025, 2, 14, 9, 30);
    expect(settingsTexts.en.edited(when)).toMatch(/^Edited .*2025/);
    expect(settingsTexts.ko.edited(when)).toMatch(/2025.* 수정$/);
  });
});

describe('dates in texts', () => {
  it.each([Number.NaN, Infinity, new Date('nonsense')])('does not fail on a damaged time stamp (%s)', (when) => {
    expect(settingsTexts.en.edited(when)).toBe('Edited —');
    expect(settingsTexts.ko.edited(when)).toBe('— 수정');
  });
});
