// The application's local state under calculator.v1: read with every field
// checked, written whole after every change.
import { checkLine, newLineId, type Line } from './ui/lines';
import { isRecord, readJson, readText, writeJson, writeText } from './ui/local-store';
import { isTheme, STATE_KEY, type Theme } from './theme';
import { isTool, type CalcSettings, type Tool } from './ui/tool';

export type Lang = 'en' | 'ko';

export interface HistoryEntry {
  id: string;
  source: string;
  text: string;
}

export interface StoredState {
  lines: Line[];
  history: HistoryEntry[];
  settings: CalcSettings;
  lang: Lang;
  keypad: boolean;
  theme: Theme;
}

export interface Platform {
  /** The system language, e.g. navigator.language. */
  language: string;
  /** Whether the main pointing device is coarse (a touch screen). */
  coarsePointer: boolean;
}

// The answer history keeps the 100 newest entries; a longer stored list is cut to them.
export const MAX_HISTORY = 100;

function checkHistory(value: unknown): HistoryEntry[] {
  if (!Array.isArray(value)) return [];
  const out: HistoryEntry[] = [];
  for (const e of value) {
    if (!isRecord(e) || typeof e.id !== 'string' || typeof e.source !== 'string' || typeof e.text !== 'string')
      continue;
    out.push({ id: e.id.slice(0, 64), source: e.source.slice(0, 4000), text: e.text.slice(0, 4000) });
    if (out.length >= MAX_HISTORY) break;
  }
  return out;
}

function checkSettings(value: unknown): CalcSettings {
  const settings: CalcSettings = { angle: 'rad', complex: false };
  if (!isRecord(value)) return settings;
  if (value.angle === 'rad' || value.angle === 'deg') settings.angle = value.angle;
  if (typeof value.complex === 'boolean') settings.complex = value.complex;
  return settings;
}

export function stateFrom(raw: unknown, platform: Platform): StoredState {
  const record = isRecord(raw) ? raw : {};
  const lines: Line[] = [];
  const seen = new Set<string>();
  if (Array.isArray(record.lines)) {
    for (const stored of record.lines) {
      const line = checkLine(stored);
      if (!line) continue;
      let id =
        isRecord(stored) && (typeof stored.id === 'string' || typeof stored.id === 'number')
          ? String(stored.id).slice(0, 64)
          : '';
      // Two lines may not share an id: the worksheet keys results by it.
      if (id === '' || seen.has(id)) id = newLineId();
      seen.add(id);
      lines.push({ id, ...line });
    }
  }
  if (lines.length === 0) lines.push({ id: newLineId(), source: '' });
  const lang: Lang =
    record.lang === 'en' || record.lang === 'ko'
      ? record.lang
      : String(platform.language ?? '')
            .toLowerCase()
            .startsWith('ko')
        ? 'ko'
        : 'en';
  return {
    lines,
    history: checkHistory(record.history),
    settings: checkSettings(record.settings),
    lang,
    keypad: typeof record.keypad === 'boolean' ? record.keypad : platform.coarsePointer,
    theme: isTheme(record.theme) ? record.theme : 'system',
  };
}

export function loadState(platform: Platform): StoredState {
  return stateFrom(readJson(STATE_KEY), platform);
}

/** The non-empty lines of the graph's worksheet, as last stored. */
export function storedWorksheetSources(): string[] {
  const state = loadState({ language: navigator.language ?? 'en', coarsePointer: false });
  return state.lines.map((line) => line.source).filter((source) => source.trim() !== '');
}

export function saveState(state: StoredState): void {
  writeJson(STATE_KEY, state);
}

/**
 * Holds the latest StoredState and writes it whole whenever a part changes, so that the shell
 * (language, theme, keypad, settings) and the graph tool (lines, history) never overwrite each
 * other's parts with stale copies.
 */
export class StateKeeper {
  private state: StoredState;

  constructor(initial: StoredState) {
    this.state = initial;
  }

  current(): StoredState {
    return this.state;
  }

  update(patch: Partial<StoredState>): void {
    const next = { ...this.state, ...patch };
    const changed = (Object.keys(patch) as (keyof StoredState)[]).some((key) => next[key] !== this.state[key]);
    this.state = next;
    if (changed) saveState(next);
  }
}

/**
 * Spaces out writes that come in a stream (a playing slider, a dragged point): the first goes
 * out at once, later ones at most once per `gap` ms, each replacing the one still waiting.
 * The last one is never lost: it goes out when its time comes, on `flush`, or when the page is
 * hidden or left.
 */
export class CoalescedWrites {
  private waiting: (() => void) | null = null;
  private timer: ReturnType<typeof setTimeout> | undefined;
  private last = Number.NEGATIVE_INFINITY;

  constructor(
    private readonly gap = 250,
    private readonly clock: () => number = () => Date.now(),
  ) {}

  /** Runs `write` now when the last write is older than the gap; otherwise when it is. */
  soon(write: () => void): void {
    const wait = this.last + this.gap - this.clock();
    if (wait <= 0) {
      this.run(write);
      return;
    }
    this.waiting = write;
    if (this.timer === undefined) this.timer = setTimeout(() => this.flush(), wait);
  }

  /** Runs `write` at once; a write still waiting is dropped, `write` being newer. */
  now(write: () => void): void {
    this.run(write);
  }

  /** Runs the waiting write, if any, at once. */
  flush(): void {
    const write = this.waiting;
    if (write) this.run(write);
    else this.stopTimer();
  }

  get pending(): boolean {
    return this.waiting !== null;
  }

  /** Flushes when the page is hidden or left; the returned function removes that and flushes. */
  attach(
    target: Pick<Window, 'addEventListener' | 'removeEventListener'>,
    doc?: Pick<Document, 'addEventListener' | 'removeEventListener' | 'visibilityState'>,
  ): () => void {
    const onHide = () => this.flush();
    const onVisibility = () => {
      if (doc?.visibilityState === 'hidden') this.flush();
    };
    target.addEventListener('pagehide', onHide);
    doc?.addEventListener('visibilitychange', onVisibility);
    return () => {
      target.removeEventListener('pagehide', onHide);
      doc?.removeEventListener('visibilitychange', onVisibility);
      this.flush();
    };
  }

  private run(write: () => void): void {
    this.waiting = null;
    this.stopTimer();
    this.last = this.clock();
    write();
  }

  private stopTimer(): void {
    if (this.timer !== undefined) clearTimeout(this.timer);
    this.timer = undefined;
  }
}

export const TOOL_KEY = 'calculator.tool.v1';

/** The open tool; an unknown or missing value opens the graph. */
export function loadTool(): Tool {
  const value = readText(TOOL_KEY);
  return isTool(value) ? value : 'graph';
}

export function saveTool(tool: Tool): void {
  writeText(TOOL_KEY, tool);
}
