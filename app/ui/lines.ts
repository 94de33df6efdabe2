// Worksheet lines as stored and received: every record from outside passes
// checkLine, which drops what is invalid and cuts what is too long.
import { isRecord } from './local-store';

export type Dash = 'solid' | 'dashed' | 'dotted';

export interface LineLook {
  color?: string;
  dash?: Dash;
  width?: number;
  fill?: number;
  hidden?: true;
  exact?: true;
}

export interface SliderSettings {
  min?: number;
  max?: number;
  step?: number;
  speed?: number;
}

export interface LineTable {
  x: string[];
  y: string[];
}

export interface LineFolder {
  title: string;
  collapsed?: true;
  hidden?: true;
}

export interface Line {
  id: string;
  source: string;
  look?: LineLook;
  slider?: SliderSettings;
  table?: LineTable;
  note?: string;
  folder?: LineFolder;
}

export type LineRecord = Omit<Line, 'id'>;

export const MAX_TEXT = 4000;
export const MAX_FOLDER_TITLE = 80;

/**
 * A line's text as the worksheet keeps it: typed or pasted text is held to the same limit as
 * stored text, so a line never holds what a reload would cut. `cut` tells that text was left out.
 * A surrogate pair is never split at the cut.
 */
export function limitSource(source: string): { source: string; cut: boolean } {
  if (source.length <= MAX_TEXT) return { source, cut: false };
  let end = MAX_TEXT;
  const last = source.charCodeAt(end - 1);
  if (last >= 0xd800 && last <= 0xdbff) end--;
  return { source: source.slice(0, end), cut: true };
}
export const MAX_TABLE_ROWS = 1000;
/** The fastest a slider plays. */
export const MAX_SPEED = 20;

const finite = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

export function checkLook(value: unknown): LineLook | undefined {
  if (!isRecord(value)) return undefined;
  const look: LineLook = {};
  const { color, dash, width, fill, hidden, exact } = value;
  if (typeof color === 'string' && (/^#[0-9a-fA-F]{6}$/.test(color) || /^c[1-9]$/.test(color))) {
    look.color = color.toLowerCase();
  }
  if (dash === 'solid' || dash === 'dashed' || dash === 'dotted') look.dash = dash;
  if (finite(width) && width >= 0.5 && width <= 12) look.width = width;
  if (finite(fill) && fill >= 0 && fill <= 1) look.fill = fill;
  if (hidden === true) look.hidden = true;
  if (exact === true) look.exact = true;
  return Object.keys(look).length > 0 ? look : undefined;
}

export function checkSlider(value: unknown): SliderSettings | undefined {
  if (!isRecord(value)) return undefined;
  const s: SliderSettings = {};
  if (finite(value.min)) s.min = value.min;
  if (finite(value.max)) s.max = value.max;
  if (finite(value.step) && value.step > 0) s.step = value.step;
  if (finite(value.speed) && value.speed > 0 && value.speed <= MAX_SPEED) s.speed = value.speed;
  return Object.keys(s).length > 0 ? s : undefined;
}

export function checkTable(value: unknown): LineTable | undefined {
  if (!isRecord(value) || !Array.isArray(value.x) || !Array.isArray(value.y)) return undefined;
  const column = (cells: unknown[]) =>
    cells
      .filter((c): c is string => typeof c === 'string')
      .slice(0, MAX_TABLE_ROWS)
      .map((c) => c.slice(0, MAX_TEXT));
  const x = column(value.x);
  const y = column(value.y);
  const rows = Math.max(1, x.length, y.length);
  while (x.length < rows) x.push('');
  while (y.length < rows) y.push('');
  return { x, y };
}

export function checkFolder(value: unknown): LineFolder | undefined {
  if (!isRecord(value) || typeof value.title !== 'string') return undefined;
  const folder: LineFolder = { title: value.title.slice(0, MAX_FOLDER_TITLE) };
  if (value.collapsed === true) folder.collapsed = true;
  if (value.hidden === true) folder.hidden = true;
  return folder;
}

/** A cell as a number: trimmed, a leading U+2212 read as "-"; undefined unless finite. */
function cellNumber(text: string): number | undefined {
  const t = text.trim().replace(/^\u2212/, '-');
  if (t === '' || !/^[-+]?(\d+\.?\d*|\.\d+)(e[-+]?\d+)?$/i.test(t)) return undefined;
  const n = Number(t);
  return Number.isFinite(n) ? n : undefined;
}

/** The rows of a table whose two cells both read as finite numbers. */
export function tablePoints(table: LineTable): { xs: number[]; ys: number[] } {
  const xs: number[] = [];
  const ys: number[] = [];
  const rows = Math.min(table.x.length, table.y.length);
  for (let i = 0; i < rows; i++) {
    const x = cellNumber(table.x[i] ?? '');
    const y = cellNumber(table.y[i] ?? '');
    if (x === undefined || y === undefined) continue;
    xs.push(x);
    ys.push(y);
  }
  return { xs, ys };
}

const numberList = (ns: readonly number[]) => `[${ns.map(String).join(', ')}]`;

/** The calculator text of a table: points([x…], [y…]) over its numeric rows, or empty. */
export function tableSource(table: LineTable): string {
  const { xs, ys } = tablePoints(table);
  if (xs.length === 0) return '';
  return `points(${numberList(xs)}, ${numberList(ys)})`;
}

export type FitModel = 'linreg' | 'quadreg' | 'expreg' | 'logreg';
export const FIT_MODELS: readonly FitModel[] = ['linreg', 'quadreg', 'expreg', 'logreg'];
/** The complete rows each model needs. */
export const FIT_ROWS: Readonly<Record<FitModel, number>> = { linreg: 2, quadreg: 3, expreg: 2, logreg: 2 };

/** The line a fit button inserts, e.g. linreg([1, 2, 3], [2, 4, 5]); null while the table has too few rows. */
export function fitSource(table: LineTable, model: FitModel): string | null {
  const { xs, ys } = tablePoints(table);
  if (xs.length < FIT_ROWS[model]) return null;
  return `${model}(${numberList(xs)}, ${numberList(ys)})`;
}

/** The table after an edit of one cell: a last row with text in either cell gets an empty row after it. */
export function editCell(table: LineTable, column: 'x' | 'y', row: number, text: string): LineTable {
  const x = table.x.slice();
  const y = table.y.slice();
  if (row < 0 || row >= x.length) return table;
  (column === 'x' ? x : y)[row] = text.slice(0, MAX_TEXT);
  const last = x.length - 1;
  if ((x[last]!.trim() !== '' || y[last]!.trim() !== '') && x.length < MAX_TABLE_ROWS) {
    x.push('');
    y.push('');
  }
  return { x, y };
}

/** The table without row `row`, when that row is empty and is not the last one. */
export function removeRow(table: LineTable, row: number): LineTable | null {
  const rows = table.x.length;
  if (row < 0 || row >= rows - 1) return null;
  if ((table.x[row] ?? '').trim() !== '' || (table.y[row] ?? '').trim() !== '') return null;
  return { x: table.x.filter((_, i) => i !== row), y: table.y.filter((_, i) => i !== row) };
}

export function newTable(): LineTable {
  return { x: ['', '', ''], y: ['', '', ''] };
}

export function checkLine(record: unknown): LineRecord | undefined {
  if (!isRecord(record)) return undefined;
  const look = checkLook(record.look);
  const slider = checkSlider(record.slider);
  const table = checkTable(record.table);
  const note = typeof record.note === 'string' ? record.note.slice(0, MAX_TEXT) : undefined;
  const folder = note === undefined && table === undefined ? checkFolder(record.folder) : undefined;
  if (typeof record.source !== 'string' && note === undefined && folder === undefined && table === undefined) {
    return undefined;
  }
  let source: string;
  if (table) source = tableSource(table);
  else if (note !== undefined || folder) source = '';
  else source = typeof record.source === 'string' ? record.source.slice(0, MAX_TEXT) : '';
  const line: LineRecord = { source };
  if (look) line.look = look;
  if (slider) line.slider = slider;
  if (table) line.table = table;
  if (note !== undefined) line.note = note;
  if (folder) line.folder = folder;
  return line;
}

export function stripLine(line: Line): LineRecord {
  const { id: _id, ...rest } = line;
  return rest;
}

/** Eight random base-36 characters. */
export function newLineId(random: () => number = Math.random): string {
  let id = '';
  for (let i = 0; i < 8; i++) id += Math.floor(random() * 36).toString(36);
  return id;
}

export type LineKind = 'note' | 'folder' | 'table' | 'math';

export function lineKind(line: LineRecord): LineKind {
  if (line.note !== undefined) return 'note';
  if (line.folder) return 'folder';
  if (line.table) return 'table';
  return 'math';
}

export function hasContent(line: LineRecord): boolean {
  return line.source.trim() !== '' || line.note !== undefined || line.folder !== undefined || line.table !== undefined;
}

/** Line id → the folder line it belongs to. */
export function folderOf(lines: readonly Line[]): Map<string, Line> {
  const map = new Map<string, Line>();
  let open: Line | undefined;
  for (const line of lines) {
    if (line.folder) {
      open = line;
      continue;
    }
    if (open) map.set(line.id, open);
  }
  return map;
}
