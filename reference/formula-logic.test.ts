// @vitest-environment happy-dom
import { beforeEach, describe, expect, it } from 'vitest';
import { formulaTexts } from '../app/ui/tables/formulas';
import { storeKeys } from '../app/ui/local-store';
import { FORMULAS, SUBJECTS, type Formula } from './formula-library';
import {
  formulaLines,
  MAX_RECENT,
  readLibraryState,
  saveLibraryState,
  searchKey,
  sections,
  toggleFavorite,
  used,
  type LibraryState,
  type SubjectChoice,
} from './formula-logic';

const byId = (id: string) => FORMULAS.find((f) => f.id === id)!;
const ids = (list: readonly Formula[]) => list.map((f) => f.id);
const EMPTY: LibraryState = { favorites: [], recent: [] };

describe('lines of a formula', () => {
  // Two own names where the first new name of one is the other: the renaming must skip it.
  const clash: Formula = {
    id: 'clash',
    subject: 'physics',
    name: { en: 'Clash', ko: '겹침' },
    formula: 'm m_2',
    inputs: [
      { name: 'm', value: '2', note: { en: '', ko: '' } },
      { name: 'm_2', value: '3', note: { en: '', ko: '' } },
    ],
    result: 'let F = m m_2',
  };
  it.each([
    [
      'no name taken',
      byId('quadratic'),
      {},
      [],
      ['let a = 1', 'let b = -5', 'let c = 6', 'solve(a x^2 + b x + c = 0, x)'],
    ],
    [
      'a taken',
      byId('quadratic'),
      {},
      ['a'],
      ['let a_2 = 1', 'let b = -5', 'let c = 6', 'solve(a_2 x^2 + b x + c = 0, x)'],
    ],
    [
      'a and a_2 taken',
      byId('quadratic'),
      {},
      ['a', 'a_2'],
      ['let a_3 = 1', 'let b = -5', 'let c = 6', 'solve(a_3 x^2 + b x + c = 0, x)'],
    ],
    // A typed value keeps the worksheet's own name; blanks fall back to the default.
    [
      'values are not renamed',
      byId('quadratic'),
      { 0: ' a + 1 ', 1: '   ' },
      ['a'],
      ['let a_2 = a + 1', 'let b = -5', 'let c = 6', 'solve(a_2 x^2 + b x + c = 0, x)'],
    ],
    [
      'the defined name is moved too',
      byId('cone'),
      {},
      ['V', 'h'],
      ['let r = 2', 'let h_2 = 5', 'let V_2 = pi r^2 h_2/3'],
    ],
    [
      'a function input is renamed by its head',
      byId('rate'),
      {},
      ['f'],
      ['let f_2(x) = x^2', 'let a = 1', 'let b = 3', '(f_2(b) - f_2(a))/(b - a)'],
    ],
    [
      'subscripted and Greek names',
      byId('z'),
      {},
      ['μ', 'z'],
      ['let x = 85', 'let μ_2 = 70', 'let σ = 10', 'let z_2 = (x - μ_2)/σ'],
    ],
    ['a new name never meets an own name', clash, {}, ['m'], ['let m_3 = 2', 'let m_2 = 3', 'let F = m_3 m_2']],
    // Only whole words: sin, pi and sqrt stay although s, p and r are names.
    [
      'whole words only',
      byId('pendulum'),
      {},
      ['L', 'g', 'T', 'p', 's', 'i'],
      ['let L_2 = 1', 'let g_2 = 9.8', 'let T_2 = 2pi sqrt(L_2/g_2)'],
    ],
  ])('%s', (_name, formula, values, taken, lines) => {
    expect(formulaLines(formula, values, new Set(taken))).toEqual(lines);
  });
});

describe('search and sections', () => {
  const find = (query: string, lang: 'en' | 'ko' = 'en', subject: SubjectChoice = 'all') =>
    ids(sections(EMPTY, query, subject, formulaTexts[lang].subjects, lang).all);
  const physics = ids(FORMULAS.filter((f) => f.subject === 'physics'));

  it.each([
    ['a Korean name from the English interface', '속력', 'en', ['wave']],
    ['the subject label in English', 'physics', 'en', physics],
    ['the subject label in Korean', '물리', 'ko', physics],
    ['case and blanks', '  CONE ', 'en', ['cone']],
    ['diacritics', 'Hérón', 'en', ['heron']],
    ['the formula text', 'nCr(n', 'ko', ['binomial', 'combinations']],
    ['nothing', 'zebra', 'en', []],
  ] as const)('finds by %s', (_name, query, lang, found) => {
    expect(find(query, lang)).toEqual(found);
  });

  it('keeps a Hangul syllable whole when ignoring diacritics', () => {
    expect(searchKey('근의 공식')).toBe('근의 공식');
  });

  it('lists every formula under All and each under its chip, in library order', () => {
    expect(find('')).toEqual(ids(FORMULAS));
    expect(SUBJECTS.flatMap((s) => find('', 'en', s))).toEqual(ids(FORMULAS));
    expect(find('area', 'en', 'geometry')).toEqual(['circle-area', 'sector', 'triangle', 'trapezoid', 'sphere-area']);
  });

  it('shows favorites first, recent ones without favorites and only without a query', () => {
    const state: LibraryState = {
      favorites: ['ohm', 'cone'],
      recent: ['cone', 'z', 'mean', 'wave', 'force', 'power', 'slope'],
    };
    const en = formulaTexts.en.subjects;
    const all = sections(state, '', 'all', en, 'en');
    expect(ids(all.favorites)).toEqual(['ohm', 'cone']);
    expect(ids(all.recent)).toEqual(['z', 'mean', 'wave', 'force', 'power']);
    const typed = sections(state, 'o', 'all', en, 'en');
    expect(ids(typed.favorites)).toEqual(['ohm', 'cone']);
    expect(typed.recent).toEqual([]);
    expect(ids(sections(state, '', 'physics', en, 'en').recent)).toEqual(['wave', 'force', 'power']);
    // Starring a recent formula moves it out of the recent section.
    expect(ids(sections(toggleFavorite(state, 'z'), '', 'all', en, 'en').recent)).not.toContain('z');
  });
});

describe('stored favorites and recent formulas', () => {
  beforeEach(() => localStorage.clear());

  it.each([
    ['nothing', undefined, EMPTY],
    ['a list', ['cone'], EMPTY],
    ['a text', 'cone', EMPTY],
    ['wrong field types', { favorites: 'cone', recent: { 0: 'z' } }, EMPTY],
    [
      'unknown and repeated ids',
      { favorites: ['cone', 3, 'nope', 'cone', null], recent: ['z'] },
      { favorites: ['cone'], recent: ['z'] },
    ],
    [
      'too many recent ones',
      { recent: ids(FORMULAS).slice(0, 12) },
      { favorites: [], recent: ids(FORMULAS).slice(0, MAX_RECENT) },
    ],
  ])('reads %s defensively', (_name, stored, state) => {
    expect(readLibraryState(stored)).toEqual(state);
  });

  it('reads back what it saved, and unreadable text as the defaults', () => {
    saveLibraryState({ favorites: ['cone'], recent: ['z', 'cone'] });
    expect(readLibraryState()).toEqual({ favorites: ['cone'], recent: ['z', 'cone'] });
    localStorage.setItem(storeKeys.formulas, '{not json');
    expect(readLibraryState()).toEqual(EMPTY);
  });

  it('puts a new favorite and a used formula first, keeping eight recent ones', () => {
    expect(toggleFavorite({ favorites: ['z'], recent: [] }, 'cone').favorites).toEqual(['cone', 'z']);
    expect(toggleFavorite({ favorites: ['cone', 'z'], recent: [] }, 'cone').favorites).toEqual(['z']);
    let state = EMPTY;
    for (const f of FORMULAS.slice(0, 10)) state = used(state, f.id);
    state = used(state, FORMULAS[5]!.id);
    expect(state.recent).toEqual([5, 9, 8, 7, 6, 4, 3, 2].map((i) => FORMULAS[i]!.id));
  });
});

describe('the library data', () => {
  it('has unique ids, names and notes in both languages, and subjects in chip order', () => {
    expect(new Set(ids(FORMULAS)).size).toBe(FORMULAS.length);
    for (const f of FORMULAS) {
      expect(f.name.en && f.name.ko, f.id).toBeTruthy();
      for (const input of f.inputs)
        expect(input.note.en && input.note.ko && input.value, `${f.id} ${input.name}`).toBeTruthy();
    }
    const order = FORMULAS.map((f) => SUBJECTS.indexOf(f.subject));
    expect(order).toEqual([...order].sort((a, b) => a - b));
  });
});
