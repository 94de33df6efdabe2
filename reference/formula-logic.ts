// What the formulas panel computes without the engine: the lines a formula inserts (its
// names moved aside when the worksheet already uses them), search and the sections of the
// list, and the stored favorites and recent formulas.
import type { Lang } from '../app/ui/messages';
import { readJson, storeKeys, writeText } from '../app/ui/local-store';
import type { FormulaTexts } from '../app/ui/tables/formulas';
import { FORMULAS, type Formula, type Subject } from './formula-library';

const WORD = /\p{L}[\p{L}\p{N}_]*/gu;

/** An input's name without its parenthesised part: f(x) gives f. */
export function inputName(name: string): string {
  const paren = name.indexOf('(');
  return (paren < 0 ? name : name.slice(0, paren)).trim();
}

/** The name the result line defines, when it is a `let` line. */
export function resultName(result: string): string | null {
  const m = /^\s*let\s+(\p{L}[\p{L}\p{N}_]*)/u.exec(result);
  return m ? m[1]! : null;
}

/** The input names and the name the result line defines. */
export function ownNames(formula: Formula): string[] {
  const names = formula.inputs.map((i) => inputName(i.name));
  const defined = resultName(formula.result);
  if (defined !== null && !names.includes(defined)) names.push(defined);
  return names;
}

/** New names for the formula's own names that the worksheet already uses. */
export function renames(formula: Formula, taken: ReadonlySet<string>): Map<string, string> {
  const own = new Set(ownNames(formula));
  const out = new Map<string, string>();
  for (const name of own) {
    if (!taken.has(name)) continue;
    let k = 2;
    while (taken.has(`${name}_${k}`) || own.has(`${name}_${k}`)) k++;
    out.set(name, `${name}_${k}`);
  }
  return out;
}

function renamed(text: string, names: ReadonlyMap<string, string>): string {
  if (names.size === 0) return text;
  return text.replace(WORD, (word) => names.get(word) ?? word);
}

/** The value an input takes: the user's text, trimmed, or the default when blank. */
export function inputValue(formula: Formula, index: number, values: Readonly<Record<number, string>>): string {
  const typed = values[index]?.trim();
  return typed ? typed : formula.inputs[index]!.value;
}

/** One `let` line per input, then the result line; taken names get new ones, values stay as typed. */
export function formulaLines(
  formula: Formula,
  values: Readonly<Record<number, string>>,
  taken: ReadonlySet<string> = new Set(),
): string[] {
  const names = renames(formula, taken);
  const lines = formula.inputs.map(
    (input, i) => `let ${renamed(input.name, names)} = ${inputValue(formula, i, values)}`,
  );
  lines.push(renamed(formula.result, names));
  return lines;
}

// ---------------------------------------------------------------- search

/** Lower case without diacritics; Hangul syllables come back whole. */
export function searchKey(text: string): string {
  return text.normalize('NFD').replace(/\p{M}/gu, '').normalize('NFC').toLowerCase();
}

const haystacks = new Map<string, string[]>();

function haystack(formula: Formula, subjects: FormulaTexts['subjects'], lang: Lang): string[] {
  const key = `${lang}:${formula.id}`;
  let found = haystacks.get(key);
  if (!found) {
    found = [formula.name.en, formula.name.ko, formula.formula, subjects[formula.subject]].map(searchKey);
    haystacks.set(key, found);
  }
  return found;
}

export type SubjectChoice = Subject | 'all';

/** Whether a formula is listed under the chosen subject for the query. */
export function matches(
  formula: Formula,
  query: string,
  subject: SubjectChoice,
  subjects: FormulaTexts['subjects'],
  lang: Lang,
): boolean {
  return matcher(query, subject, subjects, lang)(formula);
}

// The query is folded once per search, not once per formula.
function matcher(
  query: string,
  subject: SubjectChoice,
  subjects: FormulaTexts['subjects'],
  lang: Lang,
): (formula: Formula) => boolean {
  const q = searchKey(query.trim());
  return (formula) =>
    (subject === 'all' || formula.subject === subject) &&
    (q === '' || haystack(formula, subjects, lang).some((text) => text.includes(q)));
}

export interface LibraryState {
  /** Ids, newest first. */
  favorites: string[];
  /** Ids, most recent first. */
  recent: string[];
}

export const MAX_RECENT = 8;
/** Recent formulas shown in their section. */
export const SHOWN_RECENT = 5;

const BY_ID = new Map(FORMULAS.map((f) => [f.id, f]));

export interface Sections {
  favorites: Formula[];
  recent: Formula[];
  /** Every formula that matches. */
  all: Formula[];
}

/** The library's sections for a query and subject; an empty section is not shown. */
export function sections(
  state: LibraryState,
  query: string,
  subject: SubjectChoice,
  subjects: FormulaTexts['subjects'],
  lang: Lang,
): Sections {
  const listed = matcher(query, subject, subjects, lang);
  const pick = (ids: readonly string[]) =>
    ids.map((id) => BY_ID.get(id)).filter((f): f is Formula => f !== undefined && listed(f));
  const favorites = pick(state.favorites);
  const faved = new Set(state.favorites);
  const recent = query.trim() === '' ? pick(state.recent.filter((id) => !faved.has(id))).slice(0, SHOWN_RECENT) : [];
  return { favorites, recent, all: FORMULAS.filter(listed) };
}

// ---------------------------------------------------------------- stored state

const known = new Set(FORMULAS.map((f) => f.id));

function idList(value: unknown, limit: number): string[] {
  if (!Array.isArray(value)) return [];
  const out: string[] = [];
  for (const id of value) {
    if (typeof id === 'string' && known.has(id) && !out.includes(id)) out.push(id);
    if (out.length === limit) break;
  }
  return out;
}

/** The stored favorites and recent list laid over empty defaults; anything unreadable is dropped. */
export function readLibraryState(stored: unknown = readJson(storeKeys.formulas)): LibraryState {
  const o =
    stored !== null && typeof stored === 'object' && !Array.isArray(stored) ? (stored as Record<string, unknown>) : {};
  return { favorites: idList(o.favorites, known.size), recent: idList(o.recent, MAX_RECENT) };
}

export function saveLibraryState(state: LibraryState): void {
  writeText(storeKeys.formulas, JSON.stringify(state));
}

/** The star: adds the id at the front of the favorites, or takes it out. */
export function toggleFavorite(state: LibraryState, id: string): LibraryState {
  const favorites = state.favorites.includes(id) ? state.favorites.filter((f) => f !== id) : [id, ...state.favorites];
  return { ...state, favorites };
}

/** An inserted formula goes to the front of the recent list. */
export function used(state: LibraryState, id: string): LibraryState {
  return { ...state, recent: [id, ...state.recent.filter((r) => r !== id)].slice(0, MAX_RECENT) };
}
