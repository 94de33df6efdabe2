import { describe, expect, it } from 'vitest';
import {
  addFolder,
  addNote,
  addTable,
  insertAfter,
  insertLines,
  revealLine,
  setFolder,
  setLook,
  setNote,
  setSliderSettings,
  setTable,
  appendLine,
  backspaceLine,
  deleteLine,
  dropLine,
  enterLine,
  insertText,
  isEmptyWorksheet,
  MAX_ANSWERS,
  moveLine,
  neighbour,
  rememberAnswer,
  setSource,
  toggleFactor,
} from './line-list';
import type { Line } from './ui/lines';

/** Lines from "id:source" strings. */
const L = (...specs: string[]): Line[] =>
  specs.map((s) => {
    const at = s.indexOf(':');
    return { id: s.slice(0, at), source: s.slice(at + 1) };
  });
const ids = (lines: readonly Line[]) => lines.map((l) => l.id).join(' ');
const fixedId = () => 'new';

describe('Enter', () => {
  it.each([
    ['non-blank last line adds a line after it', L('a:1+1'), 'a', 'a new', 'new'],
    ['non-blank middle line adds a line after it', L('a:1', 'b:2'), 'a', 'a new b', 'new'],
    ['blank line with a line after it only moves the focus', L('a:', 'b:2'), 'a', 'a b', 'b'],
    ['blank-looking line (spaces) with a next line moves the focus', L('a:   ', 'b:2'), 'a', 'a b', 'b'],
    ['blank last line adds another blank line', L('a:1', 'b:'), 'b', 'a b new', 'new'],
  ])('%s', (_name, lines, id, order, focus) => {
    const edit = enterLine(lines, id, fixedId)!;
    expect(ids(edit.lines)).toBe(order);
    expect(edit.focus).toEqual({ id: focus, caret: 'start' });
  });

  it('keeps the same list when it only moves the focus', () => {
    const lines = L('a:', 'b:2');
    expect(enterLine(lines, 'a')!.lines).toBe(lines);
  });

  it('ignores an unknown line', () => {
    expect(enterLine(L('a:1'), 'zz')).toBeNull();
  });
});

describe('delete and Backspace', () => {
  it.each([
    ['the only line is cleared and keeps the focus', L('a:x^2'), 'a', 'a', 'a', ''],
    ['a middle line goes, the one before takes the focus', L('a:1', 'b:2', 'c:3'), 'b', 'a c', 'a', '1'],
    ['the first line goes, the new first line takes the focus', L('a:1', 'b:2'), 'a', 'b', 'b', '2'],
    ['the last line goes', L('a:1', 'b:2'), 'b', 'a', 'a', '1'],
  ])('delete button: %s', (_name, lines, id, order, focus, firstSource) => {
    const edit = deleteLine(lines, id)!;
    expect(ids(edit.lines)).toBe(order);
    expect(edit.focus).toEqual({ id: focus, caret: 'end' });
    expect(edit.lines[0]!.source).toBe(firstSource);
  });

  it.each([
    ['an empty line among others is deleted', L('a:1', 'b:'), 'b', 'a'],
    ['the only empty line stays', L('a:'), 'a', null],
    ['a line with text is left to the field', L('a:1', 'b:2'), 'b', null],
    ['a line of blanks is left to the field (Backspace deletes a blank)', L('a:1', 'b: '), 'b', null],
  ])('Backspace: %s', (_name, lines, id, order) => {
    const edit = backspaceLine(lines, id);
    expect(edit === null ? null : ids(edit.lines)).toBe(order);
  });
});

describe('moving lines', () => {
  it.each([
    ['up from the middle', L('a:1', 'b:2', 'c:3'), 'b', -1, 'b a c'],
    ['down from the middle', L('a:1', 'b:2', 'c:3'), 'b', 1, 'a c b'],
    ['up from the top does nothing', L('a:1', 'b:2'), 'a', -1, null],
    ['down from the bottom does nothing', L('a:1', 'b:2'), 'b', 1, null],
  ] as const)('%s', (_name, lines, id, delta, order) => {
    const edit = moveLine(lines, id, delta);
    expect(edit === null ? null : ids(edit.lines)).toBe(order);
    if (edit) expect(edit.focus?.id).toBe(id);
  });

  it.each([
    ['up', 'b', -1, { id: 'a', caret: 'end' }],
    ['down', 'b', 1, { id: 'c', caret: 'start' }],
    ['up from the first', 'a', -1, null],
    ['down from the last', 'c', 1, null],
  ] as const)('arrow focus %s', (_name, id, delta, expected) => {
    expect(neighbour(L('a:1', 'b:2', 'c:3'), id, delta)).toEqual(expected);
  });
});

describe('texts and new lines', () => {
  it('replaces one line and leaves the others as they were', () => {
    const lines = L('a:1', 'b:2');
    const next = setSource(lines, 'b', '3');
    expect(next.map((l) => l.source)).toEqual(['1', '3']);
    expect(next[0]).toBe(lines[0]);
    expect(lines[1]!.source).toBe('2');
  });

  it('returns the same list when the text is unchanged', () => {
    const lines = L('a:1');
    expect(setSource(lines, 'a', '1')).toBe(lines);
  });

  it('"New line" appends and focuses', () => {
    const edit = appendLine(L('a:1'), fixedId);
    expect(ids(edit.lines)).toBe('a new');
    expect(edit.focus).toEqual({ id: 'new', caret: 'start' });
  });
});

describe('answer history', () => {
  it.each([
    ['adds a new entry first', [{ id: 'h', source: '1+1', text: '2' }], '2+2', '4', ['2+2', '1+1']],
    ['skips a repeat of the newest entry', [{ id: 'h', source: '1+1', text: '2' }], '1+1', '2', ['1+1']],
    ['keeps the same text with a new result', [{ id: 'h', source: 'a', text: '2' }], 'a', '3', ['a', 'a']],
    ['ignores a blank text', [], '  ', '', []],
  ])('%s', (_name, history, source, text, sources) => {
    expect(rememberAnswer(history, source, text, fixedId).map((e) => e.source)).toEqual(sources);
  });

  it('keeps only the newest entries', () => {
    let history = rememberAnswer([], 'x0', '0', fixedId);
    for (let i = 1; i <= MAX_ANSWERS + 5; i++) history = rememberAnswer(history, `x${i}`, String(i), fixedId);
    expect(history).toHaveLength(MAX_ANSWERS);
    expect(history[0]!.source).toBe(`x${MAX_ANSWERS + 5}`);
  });
});

describe('Expand and Factor buttons', () => {
  it.each([
    ['factor(x^2 - 1)', 'expand', 'expand(x^2 - 1)'],
    ['expand((x+1)^2)', 'factor', 'factor((x+1)^2)'],
    ['  factor (x^2 - 1)', 'expand', '  expand (x^2 - 1)'],
    ['g = factor(x^2)', 'expand', 'g = factor(x^2)'],
    ['factor(expand(x))', 'expand', 'expand(expand(x))'],
  ] as const)('%s → %s', (source, to, expected) => {
    expect(toggleFactor(source, to)).toBe(expected);
  });
});

describe('inserting a text', () => {
  it.each([
    ['into an empty last line', L('a:1', 'b:'), 'a b', ['1', 'x^2']],
    ['into a last line of blanks', L('a:  '), 'a', ['x^2']],
    ['after a last line with text', L('a:1'), 'a new', ['1', 'x^2']],
    ['after a last note line (it has content)', [{ id: 'a', source: '', note: 'hi' }], 'a new', ['', 'x^2']],
  ])('%s', (_name, lines, order, sources) => {
    const edit = insertText(lines, 'x^2', fixedId);
    expect(ids(edit.lines)).toBe(order);
    expect(edit.lines.map((l) => l.source)).toEqual(sources);
    expect(edit.focus?.id).toBe(edit.lines[edit.lines.length - 1]!.id);
  });

  it.each([
    ['one blank line', L('a:'), true],
    ['one line of blanks', L('a:   '), true],
    ['one line with text', L('a:1'), false],
    ['two blank lines', L('a:', 'b:'), false],
    ['one empty folder line', [{ id: 'a', source: '', folder: { title: '' } }], false],
  ])('the examples show for %s: %s', (_name, lines, shown) => {
    expect(isEmptyWorksheet(lines)).toBe(shown);
  });
});

describe('dropping a dragged line number', () => {
  const four = L('a:1', 'b:2', 'c:3', 'd:4');
  it.each([
    ['first onto the upper half of the third', 0, 2, false, 'b a c d'],
    ['first onto the lower half of the third', 0, 2, true, 'b c a d'],
    ['last onto the upper half of the first', 3, 0, false, 'd a b c'],
    ['last onto the lower half of the first', 3, 0, true, 'a d b c'],
    ['second onto the lower half of the last', 1, 3, true, 'a c d b'],
    ['onto itself does nothing', 1, 1, false, null],
    ['onto the lower half of the line above it does nothing', 2, 1, true, null],
    ['onto the upper half of the line below it does nothing', 1, 2, false, null],
    ['from outside the list does nothing', 7, 0, false, null],
  ])('%s', (_name, from, onto, below, order) => {
    const edit = dropLine(four, from, onto, below);
    expect(edit === null ? null : ids(edit.lines)).toBe(order);
  });
});

describe('Add menu, fits and line records', () => {
  it.each([
    ['table', addTable, { source: '', table: { x: ['', '', ''], y: ['', '', ''] } }],
    ['note', addNote, { source: '', note: '' }],
    ['folder', addFolder, { source: '', folder: { title: '' } }],
  ] as const)('adds a %s at the end, replacing an empty last line', (_name, add, record) => {
    const edit = add(L('a:1', 'b:  '), fixedId);
    expect(ids(edit.lines)).toBe('a new');
    expect(edit.lines[1]).toEqual({ id: 'new', ...record });
    expect(edit.focus).toEqual({ id: 'new', caret: 'start' });
    // A last line with content stays.
    expect(ids(add(L('a:1'), fixedId).lines)).toBe('a new');
    // An empty note is content: a second note goes after it.
    expect(ids(add([{ id: 'n', source: '', note: '' }], fixedId).lines)).toBe('n new');
  });

  it('inserts several lines after dropping an empty last line', () => {
    let n = 0;
    const edit = insertLines(L('a:1', 'b:'), ['x = 1', 'y = 2'], () => `n${++n}`)!;
    expect(edit.lines.map((l) => l.source)).toEqual(['1', 'x = 1', 'y = 2']);
    expect(edit.focus).toEqual({ id: 'n2', caret: 'end' });
    expect(insertLines(L('a:1'), [])).toBeNull();
  });

  it('puts a fit line right after its table', () => {
    const edit = insertAfter(L('a:1', 't:', 'c:3'), 't', 'linreg([1, 2], [3, 4])', fixedId)!;
    expect(ids(edit.lines)).toBe('a t new c');
    expect(edit.focus).toEqual({ id: 'new', caret: 'end' });
    expect(insertAfter(L('a:1'), 'zz', 'x')).toBeNull();
  });

  it('Enter on a note or folder adds a line after it, even when one follows', () => {
    const lines: Line[] = [{ id: 'n', source: '', note: 'hi' }, ...L('b:2')];
    expect(ids(enterLine(lines, 'n', fixedId)!.lines)).toBe('n new b');
    // Backspace never deletes a note or a folder through its empty source.
    expect(backspaceLine(lines, 'n')).toBeNull();
  });

  it('deleting the only line turns a note into an empty line', () => {
    const edit = deleteLine([{ id: 'n', source: '', note: 'hi' }], 'n')!;
    expect(edit.lines).toEqual([{ id: 'n', source: '' }]);
  });

  it('sets and removes looks, slider settings, tables, notes and folders', () => {
    const lines: Line[] = [
      { id: 'a', source: 'y = x', look: { color: 'c2' } },
      { id: 't', source: '', table: { x: ['', ''], y: ['', ''] } },
      { id: 'n', source: '', note: '' },
      { id: 'f', source: '', folder: { title: '' } },
    ];
    expect(setLook(lines, 'a', { dash: 'dotted' })[0]).toEqual({ id: 'a', source: 'y = x', look: { dash: 'dotted' } });
    expect(setLook(lines, 'a', undefined)[0]).toEqual({ id: 'a', source: 'y = x' });
    expect(setSliderSettings(lines, 'a', { min: 1 })[0]!.slider).toEqual({ min: 1 });
    const table = { x: ['1', '2', ''], y: ['3', '\u22124', ''] };
    expect(setTable(lines, 't', table)[1]).toEqual({ id: 't', source: 'points([1, 2], [3, -4])', table });
    // A table edit never turns another kind of line into a table.
    expect(setTable(lines, 'a', table)[0]).toBe(lines[0]);
    expect(setNote(lines, 'n', 'text')[2]!.note).toBe('text');
    expect(setNote(lines, 'n', '')).toBe(lines);
    expect(setFolder(lines, 'f', { title: 'F', collapsed: true })[3]!.folder).toEqual({ title: 'F', collapsed: true });
  });
});

describe('revealing a line', () => {
  const lines: Line[] = [
    { id: 'a', source: '1' },
    { id: 'f', source: '', folder: { title: 'F', collapsed: true, hidden: true } },
    { id: 'b', source: '2' },
  ];
  it.each([
    ['a line in a folded folder opens it', 'b', { title: 'F', hidden: true }],
    ['the folder line itself stays folded', 'f', { title: 'F', collapsed: true, hidden: true }],
    ['a line before any folder changes nothing', 'a', { title: 'F', collapsed: true, hidden: true }],
  ])('%s', (_name, id, folder) => {
    expect(revealLine(lines, id)[1]!.folder).toEqual(folder);
  });
  it('keeps the same list when nothing is folded', () => {
    expect(revealLine(lines, 'a')).toBe(lines);
  });
});
