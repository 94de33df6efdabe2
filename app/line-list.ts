// The worksheet's line operations as pure functions over an immutable line list:
// each returns the new list and which line should take the focus, or null when
// the gesture does nothing.
import {
  folderOf,
  hasContent,
  newLineId,
  newTable,
  tableSource,
  type Line,
  type LineFolder,
  type LineLook,
  type LineTable,
  type SliderSettings,
} from './ui/lines';
import { MAX_HISTORY, type HistoryEntry } from './state';
import type { Caret } from './ui/row-keys';

export interface FocusRequest {
  id: string;
  caret: Caret;
}

export interface Edit {
  lines: readonly Line[];
  focus: FocusRequest | null;
}

export const MAX_ANSWERS = MAX_HISTORY;

// A note, folder or table line is never blank, so Enter on it adds a line after it.
const blank = (line: Line | undefined) => !line || !hasContent(line);

function indexOf(lines: readonly Line[], id: string): number {
  return lines.findIndex((l) => l.id === id);
}

/** A new list with one line's text replaced; the same list when nothing changed. */
export function setSource(lines: readonly Line[], id: string, source: string): readonly Line[] {
  const i = indexOf(lines, id);
  const line = lines[i];
  if (!line || line.source === source) return lines;
  const next = lines.slice();
  next[i] = { ...line, source };
  return next;
}

/** Enter: a blank line with a line after it only hands the focus on; otherwise a new line follows. */
export function enterLine(lines: readonly Line[], id: string, makeId: () => string = newLineId): Edit | null {
  const i = indexOf(lines, id);
  if (i < 0) return null;
  const next = lines[i + 1];
  if (next && blank(lines[i])) return { lines, focus: { id: next.id, caret: 'start' } };
  const line: Line = { id: makeId(), source: '' };
  return { lines: [...lines.slice(0, i + 1), line, ...lines.slice(i + 1)], focus: { id: line.id, caret: 'start' } };
}

/** The delete button: the last line left is cleared and kept; otherwise the line goes and the one before it takes the focus. */
export function deleteLine(lines: readonly Line[], id: string): Edit | null {
  const i = indexOf(lines, id);
  const line = lines[i];
  if (!line) return null;
  if (lines.length === 1) {
    // A last note, folder or table becomes an empty math line.
    const cleared = line.source === '' && Object.keys(line).length === 2;
    return { lines: cleared ? lines : [{ id: line.id, source: '' }], focus: { id: line.id, caret: 'end' } };
  }
  const rest = [...lines.slice(0, i), ...lines.slice(i + 1)];
  const focus = rest[Math.max(0, i - 1)]!;
  return { lines: rest, focus: { id: focus.id, caret: 'end' } };
}

/** Backspace in an empty line deletes it while more than one line is left. */
export function backspaceLine(lines: readonly Line[], id: string): Edit | null {
  const line = lines[indexOf(lines, id)];
  if (!line || line.source !== '' || hasContent(line) || lines.length < 2) return null;
  return deleteLine(lines, id);
}

/** Alt+↑ / Alt+↓: one place up or down, keeping the focus; nothing at either end. */
export function moveLine(lines: readonly Line[], id: string, delta: -1 | 1): Edit | null {
  const i = indexOf(lines, id);
  const j = i + delta;
  if (i < 0 || j < 0 || j >= lines.length) return null;
  const next = lines.slice();
  [next[i], next[j]] = [next[j]!, next[i]!];
  return { lines: next, focus: { id, caret: 'end' } };
}

/** The data type a dragged line number carries; drops of anything else are refused. */
export const LINE_DRAG_TYPE = 'application/x-calculator-line';

/**
 * Dropping the line at index `from` above (or, with `below`, under) the row at index `onto`.
 * The place is counted before the dragged line leaves, so it is one less when that line was above it.
 */
export function dropLine(lines: readonly Line[], from: number, onto: number, below: boolean): Edit | null {
  const line = lines[from];
  if (!line || onto < 0 || onto >= lines.length) return null;
  let to = below ? onto + 1 : onto;
  if (from < to) to -= 1;
  if (to === from) return null;
  const rest = [...lines.slice(0, from), ...lines.slice(from + 1)];
  return { lines: [...rest.slice(0, to), line, ...rest.slice(to)], focus: null };
}

/** Arrow up or down past the field's edge: the neighbour, caret at its end (up) or start (down). */
export function neighbour(lines: readonly Line[], id: string, delta: -1 | 1): FocusRequest | null {
  const line = lines[indexOf(lines, id) + delta];
  return line ? { id: line.id, caret: delta < 0 ? 'end' : 'start' } : null;
}

/** Appends a new empty line and focuses it ("New line"). */
export function appendLine(lines: readonly Line[], makeId: () => string = newLineId): Edit {
  const line: Line = { id: makeId(), source: '' };
  return { lines: [...lines, line], focus: { id: line.id, caret: 'start' } };
}

/** Inserts a text: into the last line when it has no content, else as a new line after it; that line takes the focus. */
export function insertText(lines: readonly Line[], source: string, makeId: () => string = newLineId): Edit {
  const last = lines[lines.length - 1];
  if (last && !hasContent(last)) {
    return { lines: setSource(lines, last.id, source), focus: { id: last.id, caret: 'end' } };
  }
  const line: Line = { id: makeId(), source };
  return { lines: [...lines, line], focus: { id: line.id, caret: 'end' } };
}

/** The list without a last line that has no content, as the Add menu and inserts of several lines start. */
function dropEmptyLast(lines: readonly Line[]): readonly Line[] {
  const last = lines[lines.length - 1];
  return last && !hasContent(last) ? lines.slice(0, -1) : lines;
}

/** Add, Table: a table of three empty rows at the end. */
export function addTable(lines: readonly Line[], makeId: () => string = newLineId): Edit {
  const line: Line = { id: makeId(), source: '', table: newTable() };
  return { lines: [...dropEmptyLast(lines), line], focus: { id: line.id, caret: 'start' } };
}

/** Add, Note: an empty note at the end. */
export function addNote(lines: readonly Line[], makeId: () => string = newLineId): Edit {
  const line: Line = { id: makeId(), source: '', note: '' };
  return { lines: [...dropEmptyLast(lines), line], focus: { id: line.id, caret: 'start' } };
}

/** Add, Folder: a folder with an empty title at the end. */
export function addFolder(lines: readonly Line[], makeId: () => string = newLineId): Edit {
  const line: Line = { id: makeId(), source: '', folder: { title: '' } };
  return { lines: [...dropEmptyLast(lines), line], focus: { id: line.id, caret: 'start' } };
}

/** Appends several texts as new lines (after dropping an empty last line); the last one takes the focus. */
export function insertLines(
  lines: readonly Line[],
  sources: readonly string[],
  makeId: () => string = newLineId,
): Edit | null {
  if (sources.length === 0) return null;
  const added = sources.map((source) => ({ id: makeId(), source }));
  return { lines: [...dropEmptyLast(lines), ...added], focus: { id: added[added.length - 1]!.id, caret: 'end' } };
}

/** A new line with `source` right after the line `id` (a fit after its table), focused. */
export function insertAfter(
  lines: readonly Line[],
  id: string,
  source: string,
  makeId: () => string = newLineId,
): Edit | null {
  const i = indexOf(lines, id);
  if (i < 0) return null;
  const line: Line = { id: makeId(), source };
  return { lines: [...lines.slice(0, i + 1), line, ...lines.slice(i + 1)], focus: { id: line.id, caret: 'end' } };
}

function replaceLine(lines: readonly Line[], id: string, change: (line: Line) => Line): readonly Line[] {
  const i = indexOf(lines, id);
  const line = lines[i];
  if (!line) return lines;
  const changed = change(line);
  if (changed === line) return lines;
  const next = lines.slice();
  next[i] = changed;
  return next;
}

/** A line's look replaced (or removed when undefined). */
export function setLook(lines: readonly Line[], id: string, look: LineLook | undefined): readonly Line[] {
  return replaceLine(lines, id, ({ look: _old, ...rest }) => (look ? { ...rest, look } : rest));
}

/** A line's slider settings replaced (or removed when undefined). */
export function setSliderSettings(
  lines: readonly Line[],
  id: string,
  slider: SliderSettings | undefined,
): readonly Line[] {
  return replaceLine(lines, id, ({ slider: _old, ...rest }) => (slider ? { ...rest, slider } : rest));
}

/** A table line's new cells, with its source derived from them. */
export function setTable(lines: readonly Line[], id: string, table: LineTable): readonly Line[] {
  return replaceLine(lines, id, (line) => (line.table ? { ...line, table, source: tableSource(table) } : line));
}

export function setNote(lines: readonly Line[], id: string, note: string): readonly Line[] {
  return replaceLine(lines, id, (line) => (line.note !== undefined && line.note !== note ? { ...line, note } : line));
}

export function setFolder(lines: readonly Line[], id: string, folder: LineFolder): readonly Line[] {
  return replaceLine(lines, id, (line) => (line.folder ? { ...line, folder } : line));
}

/** The list with the folder of line `id` unfolded, so that the line can be seen and focused. */
export function revealLine(lines: readonly Line[], id: string): readonly Line[] {
  const folder = folderOf(lines).get(id);
  if (!folder?.folder?.collapsed) return lines;
  const { collapsed: _c, ...open } = folder.folder;
  return setFolder(lines, folder.id, open);
}

/** The examples offer while the worksheet is one blank line. */
export function isEmptyWorksheet(lines: readonly Line[]): boolean {
  return lines.length === 1 && !hasContent(lines[0]!);
}

/** The answer history after Enter on a line with a value: newest first, no repeat of the newest entry. */
export function rememberAnswer(
  history: readonly HistoryEntry[],
  source: string,
  text: string,
  makeId: () => string = newLineId,
): readonly HistoryEntry[] {
  if (source.trim() === '') return history;
  const newest = history[0];
  if (newest && newest.source === source && newest.text === text) return history;
  return [{ id: makeId(), source, text }, ...history].slice(0, MAX_ANSWERS);
}

/** The line's leading factor( turned into expand( or the reverse, keeping the blanks before the name and the bracket. */
export function toggleFactor(source: string, to: 'expand' | 'factor'): string {
  const from = to === 'expand' ? 'factor' : 'expand';
  return source.replace(new RegExp(`^(\\s*)${from}(\\s*)\\(`), `$1${to}$2(`);
}
