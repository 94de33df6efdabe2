// The project record and the project file. Everything read from a file passes the same
// checks as the local state: lines through checkLine, other fields by their shape only,
// since the geometry board and the study sheet check their own records when they load them.
import { checkLine, type LineRecord } from '../ui/lines';
import { isRecord } from '../ui/local-store';

export type ProjectTool = 'graph' | 'calc' | 'geo' | 'sheet';
export const PROJECT_TOOLS: readonly ProjectTool[] = ['graph', 'calc', 'geo', 'sheet'];

export const FILE_FORMAT = 'vellumo-project';
/** Files written by the older worksheet version of the app. */
export const OLD_FILE_FORMAT = 'calculator-worksheet';
export const FILE_VERSION = 1;
export const FILE_MIME = 'application/json';

export const MAX_NAME = 80;
export const MAX_FILE_LINES = 2000;
/** Longest file text read; pictures are data URLs, so a real project may take several megabytes. */
export const MAX_FILE_TEXT = 64 * 1024 * 1024;

/** The kept figure options of the graph: only these travel with a project. */
export interface ProjectFigure {
  grid?: unknown;
  piTicks?: unknown;
  pointLabels?: unknown;
  axes?: unknown;
  guides?: unknown;
  [key: string]: unknown;
}

export interface ProjectSettings {
  angle?: unknown;
  complex?: unknown;
  [key: string]: unknown;
}

/** What a project holds besides its identity. */
export interface ProjectContent {
  name: string;
  lines: LineRecord[];
  geo: unknown;
  pictures: Record<string, unknown>[];
  figure: ProjectFigure;
  settings?: ProjectSettings;
  sheet?: Record<string, unknown>;
  tool: ProjectTool;
  thumb?: string;
}

/** One record of the project store. */
export interface Project extends ProjectContent {
  id: string;
  created: number;
  updated: number;
}

export function isProjectTool(value: unknown): value is ProjectTool {
  return typeof value === 'string' && (PROJECT_TOOLS as readonly string[]).includes(value);
}

/** A name cut to the limit without splitting a surrogate pair. */
export function cutName(name: string): string {
  if (name.length <= MAX_NAME) return name;
  let end = MAX_NAME;
  const last = name.charCodeAt(end - 1);
  if (last >= 0xd800 && last <= 0xdbff) end--;
  return name.slice(0, end);
}

/**
 * The name itself when no stored project has it; otherwise the first free "base (N)" from 2 up,
 * where base is the name without a trailing " (N)".
 */
export function uniqueName(name: string, existing: Iterable<string>): string {
  const taken = new Set(existing);
  if (!taken.has(name)) return name;
  const base = name.replace(/ \(\d+\)$/, '');
  for (let n = 2; ; n++) {
    const candidate = `${base} (${n})`;
    if (!taken.has(candidate)) return candidate;
  }
}

/** The file name of a project: unsafe characters folded to "-", at most 60 characters, ".vellumo". */
export function projectFileName(name: string): string {
  let base = name.trim().replace(/[\\/:*?"<>|]+/g, '-');
  base = Array.from(base).slice(0, 60).join('');
  return `${base === '' ? 'project' : base}.vellumo`;
}

/** The name a file without a name field gets: its file name without the project extensions. */
export function fallbackName(fileName: string): string {
  return fileName.replace(/\.(vellumo|calc\.json|json)$/i, '');
}

/** The figure options a project keeps; guides only when there are some. */
export function projectFigure(figure: Readonly<Record<string, unknown>>): ProjectFigure {
  const out: ProjectFigure = {};
  for (const key of ['grid', 'piTicks', 'pointLabels', 'axes'] as const) {
    if (figure[key] !== undefined) out[key] = figure[key];
  }
  if (isRecord(figure.guides) && Object.keys(figure.guides).length > 0) out.guides = figure.guides;
  return out;
}

/**
 * Guides are keyed by line id, and a loaded project's lines get new ids. The figure therefore also
 * keeps `guideLines`, each guided line's position among the saved lines, so that loading can give
 * the guides to the same lines again.
 */
export function withGuideLines(figure: ProjectFigure, lineIds: readonly string[]): ProjectFigure {
  if (!isRecord(figure.guides)) return figure;
  const at = new Map(lineIds.map((id, i) => [id, i]));
  const guideLines: Record<string, number> = {};
  for (const key of Object.keys(figure.guides)) {
    const id = key.slice(0, key.lastIndexOf(':'));
    const index = at.get(id);
    if (index !== undefined) guideLines[id] = index;
  }
  return Object.keys(guideLines).length > 0 ? { ...figure, guideLines } : figure;
}

/** The guides of a loaded figure keyed by the new ids of the same lines; guides without a known line stay as they are. */
export function guidesForLines(figure: ProjectFigure, newIds: readonly string[]): ProjectFigure {
  const { guides, guideLines } = figure;
  if (!isRecord(guides) || !isRecord(guideLines)) return figure;
  const out: Record<string, unknown> = {};
  for (const [key, text] of Object.entries(guides)) {
    const cut = key.lastIndexOf(':');
    const index = guideLines[key.slice(0, cut)];
    const id = typeof index === 'number' && Number.isInteger(index) ? newIds[index] : undefined;
    Object.defineProperty(out, id !== undefined ? `${id}${key.slice(cut)}` : key, {
      value: text,
      enumerable: true,
      writable: true,
      configurable: true,
    });
  }
  return { ...figure, guides: out };
}

/** The file text: fields in a fixed order, one blank per level, absent values left out. */
export function projectToFile(project: ProjectContent): string {
  const file: Record<string, unknown> = {
    format: FILE_FORMAT,
    version: FILE_VERSION,
    name: project.name,
    tool: project.tool,
    lines: project.lines,
    geo: project.geo ?? null,
    pictures: project.pictures,
    figure: project.figure,
  };
  if (project.settings !== undefined) file.settings = project.settings;
  if (project.sheet !== undefined) file.sheet = project.sheet;
  if (project.thumb !== undefined) file.thumb = project.thumb;
  return JSON.stringify(file, null, 1);
}

/** A project's lines as read from outside: the first `limit` entries that pass checkLine. */
export function checkLines(value: unknown, limit: number): LineRecord[] {
  if (!Array.isArray(value)) return [];
  const out: LineRecord[] = [];
  for (const entry of value.slice(0, limit)) {
    const line = checkLine(entry);
    if (line) out.push(line);
  }
  return out;
}

/** The content of a project file, or null when the text is not one. */
export function projectFromFile(text: string, fallback: string): ProjectContent | null {
  if (typeof text !== 'string' || text.length > MAX_FILE_TEXT) return null;
  let raw: unknown;
  try {
    raw = JSON.parse(text);
  } catch {
    return null;
  }
  if (!isRecord(raw)) return null;
  if (raw.format !== FILE_FORMAT && raw.format !== OLD_FILE_FORMAT) return null;
  if (!Array.isArray(raw.lines)) return null;
  const name = typeof raw.name === 'string' && raw.name.trim() !== '' ? cutName(raw.name.trim()) : cutName(fallback);
  const project: ProjectContent = {
    name,
    tool: isProjectTool(raw.tool) ? raw.tool : 'graph',
    lines: checkLines(raw.lines, MAX_FILE_LINES),
    geo: isRecord(raw.geo) ? raw.geo : null,
    pictures: Array.isArray(raw.pictures)
      ? raw.pictures.filter((p): p is Record<string, unknown> => isRecord(p) && typeof p.src === 'string')
      : [],
    figure: isRecord(raw.figure) ? raw.figure : {},
  };
  if (isRecord(raw.settings)) project.settings = raw.settings;
  if (isRecord(raw.sheet)) project.sheet = raw.sheet;
  if (typeof raw.thumb === 'string' && raw.thumb.startsWith('data:image/')) project.thumb = raw.thumb;
  return project;
}

/** The numbers on a project's card: lines with content, geometry shapes other than anchored points, pictures. */
export function projectCounts(project: Pick<ProjectContent, 'lines' | 'geo' | 'pictures'>): {
  lines: number;
  shapes: number;
  images: number;
} {
  const lines = project.lines.filter(
    (l) => l.source.trim() !== '' || (l.note !== undefined && l.note.trim() !== '') || l.folder !== undefined,
  ).length;
  return { lines, shapes: geoShapeCount(project.geo), images: project.pictures.length };
}

/** Geometry objects other than anchored points (the hidden points that hold a shape's corners). */
export function geoShapeCount(geo: unknown): number {
  if (!isRecord(geo)) return 0;
  const objects = Array.isArray(geo.objects) ? geo.objects : [];
  return objects.filter((o) => isRecord(o) && !isAnchoredPoint(o)).length;
}

function isAnchoredPoint(object: Record<string, unknown>): boolean {
  return object.kind === 'point' && object.anchor === true;
}
