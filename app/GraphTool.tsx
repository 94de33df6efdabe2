// The Graph tool: the worksheet's lines beside the graph. It owns the line list,
// the answer history, the undo history and the number format; every change of
// the list reaches the core's Worksheet before the rows are drawn, and is stored.
import katex from 'katex';
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import type { Core } from '../engine/core';
import { engineText, type EngineText } from '../engine/text';
import { Worksheet as CoreWorksheet, worksheetModule } from '../engine/worksheet';
import type { EngineState } from '../symbolic/runtime';
import { GraphPanel } from './GraphPanel';
import {
  appendLine,
  backspaceLine,
  deleteLine,
  dropLine,
  enterLine,
  insertText,
  isEmptyWorksheet,
  moveLine,
  neighbour,
  rememberAnswer,
  setSource,
  shortcutAction,
  toggleFactor,
  undoKeysApply,
  type Edit,
  type FocusRequest,
  type RowAction,
} from './line-list';
import { newLineId, type Line } from './lines';
import { readText, writeText } from './local-store';
import { messages, type Lang } from './messages';
import { pendingNotes, present, type NumberFormat, type Presentation, type ResultButton } from './present';
import { symbolicSession } from './symbolic-session';
import { saveState, type CalcSettings, type HistoryEntry, type StoredState } from './state';
import { mainTexts } from './tables/main';
import { canRedo, canUndo, emptyHistory, record, redo, undo, type UndoHistory } from './undo';
import { Worksheet } from './Worksheet';

export const FORMAT_KEY = 'calculator.format.v1';

interface Props {
  core: Core;
  lang: Lang;
  stored: StoredState;
  onError?: (message: string) => void;
}

function typesetWith(text: EngineText): (source: string) => string | null {
  const cache = new Map<string, string | null>();
  return (source) => {
    let html = cache.get(source);
    if (html !== undefined) return html;
    try {
      html = katex.renderToString(text.textToLatex(source, false), { throwOnError: true, output: 'htmlAndMathml' });
    } catch {
      html = null;
    }
    if (cache.size > 500) cache.clear();
    cache.set(source, html);
    return html;
  };
}

export function GraphTool({ core, lang, stored, onError }: Props) {
  const t = messages(mainTexts, lang);
  const text = useMemo(() => engineText(core.module), [core]);
  const typeset = useMemo(() => typesetWith(text), [text]);
  const worksheet = useMemo(() => new CoreWorksheet(worksheetModule(core.module), stored.settings), [core]);
  const symbolic = useMemo(() => symbolicSession(core.module), [core]);
  const [engineState, setEngineState] = useState<EngineState>(() => symbolic?.state() ?? 'idle');
  // Bumped when symbolic answers change results, so the rows and the graph are drawn again.
  const [answered, setAnswered] = useState(0);
  useEffect(() => {
    const detach = symbolic?.engine.attach(worksheet.raw, () => setAnswered((n) => n + 1));
    const stopState = symbolic?.onState(setEngineState);
    return () => {
      stopState?.();
      // The cache lets go of the worksheet before the worksheet is freed.
      detach?.();
      worksheet.release();
    };
  }, [worksheet, symbolic]);
  // Questions the last edits raised go to the symbolic worker; nothing is sent when there are none.
  useLayoutEffect(() => symbolic?.engine.pump());

  const [lines, setLines] = useState<readonly Line[]>(stored.lines);
  const [answers, setAnswers] = useState<readonly HistoryEntry[]>(stored.history);
  const [undoHistory, setUndoHistory] = useState<UndoHistory>(emptyHistory);
  const [format, setFormat] = useState<NumberFormat>(() => text.parseNumberFormat(readText(FORMAT_KEY)));
  const [focus, setFocus] = useState<FocusRequest | null>(null);
  const [settings, setSettings] = useState<CalcSettings>(stored.settings);

  // The latest state for handlers registered once (the window's keys).
  const live = useRef({ lines, undoHistory });
  live.current = { lines, undoHistory };

  // A failure is told once, not on every redraw that meets it again.
  const told = useRef('');
  const fail = useCallback(
    (message: string) => {
      if (message === told.current) return;
      told.current = message;
      onError?.(message);
    },
    [onError],
  );

  // The core mirrors the list before anything reads its results; sync does nothing when nothing changed.
  try {
    worksheet.sync(lines);
  } catch (error) {
    queueMicrotask(() => fail(error instanceof Error ? error.message : String(error)));
  }
  const results = worksheet.released ? [] : worksheet.results();
  const resultById = new Map(results.map((r) => [r.id, r]));

  // Written as soon as the change is drawn, before anything else can happen.
  useLayoutEffect(() => {
    saveState({ ...stored, lines: [...lines], history: [...answers], settings });
  }, [lines, answers, settings]);

  const commit = useCallback((next: readonly Line[], focusNext: FocusRequest | null = null) => {
    const before = live.current.lines;
    if (next !== before) {
      setUndoHistory((h) => record(h, before, next, Date.now()));
      live.current = { ...live.current, lines: next };
      setLines(next);
    }
    if (focusNext) setFocus(focusNext);
  }, []);

  const apply = useCallback((edit: Edit | null) => edit && commit(edit.lines, edit.focus), [commit]);

  const step = useCallback((direction: 'undo' | 'redo') => {
    const { lines: current, undoHistory: h } = live.current;
    const done = direction === 'undo' ? undo(h, current) : redo(h, current);
    if (!done) return;
    live.current = { lines: done.lines, undoHistory: done.history };
    setUndoHistory(done.history);
    setLines(done.lines);
  }, []);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const action = shortcutAction(event);
      if (!action || !undoKeysApply(document.activeElement as HTMLElement | null)) return;
      event.preventDefault();
      event.stopPropagation();
      step(action);
    };
    // Capture: the undo keys come before any field's own handling.
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, [step]);

  const onText = useCallback((id: string, source: string) => commit(setSource(live.current.lines, id, source)), [commit]);

  const onAction = useCallback(
    (id: string, action: RowAction) => {
      const current = live.current.lines;
      switch (action) {
        case 'enter': {
          const line = current.find((l) => l.id === id);
          const result = worksheet.released ? null : worksheet.result(id);
          if (line && result?.status === 'value' && result.text !== undefined) {
            setAnswers((h) => rememberAnswer(h, line.source, result.text ?? ''));
          }
          apply(enterLine(current, id));
          break;
        }
        case 'backspace':
          apply(backspaceLine(current, id));
          break;
        case 'moveUp':
          apply(moveLine(current, id, -1));
          break;
        case 'moveDown':
          apply(moveLine(current, id, 1));
          break;
        case 'focusUp':
          setFocus(neighbour(current, id, -1));
          break;
        case 'focusDown':
          setFocus(neighbour(current, id, 1));
          break;
      }
    },
    [apply, worksheet],
  );

  const onDelete = useCallback((id: string) => apply(deleteLine(live.current.lines, id)), [apply]);
  const onNewLine = useCallback(() => apply(appendLine(live.current.lines)), [apply]);
  const onFix = useCallback((id: string, fixed: string) => commit(setSource(live.current.lines, id, fixed)), [commit]);
  const onButton = useCallback(
    (id: string, button: ResultButton) => {
      const current = live.current.lines;
      const i = current.findIndex((l) => l.id === id);
      const line = current[i];
      if (!line) return;
      if (button.kind === 'define') {
        const added: Line = { id: newLineId(), source: `let ${button.name} = 1` };
        commit([...current.slice(0, i), added, ...current.slice(i)], { id: added.id, caret: 'end' });
      } else {
        commit(setSource(current, id, toggleFactor(line.source, button.to)));
      }
    },
    [commit],
  );
  const onDropLine = useCallback(
    (from: number, onto: number, below: boolean) => apply(dropLine(live.current.lines, from, onto, below)),
    [apply],
  );
  const onInsert = useCallback((source: string) => apply(insertText(live.current.lines, source)), [apply]);
  const onSettings = useCallback(
    (next: CalcSettings) => {
      try {
        worksheet.updateSettings(next);
      } catch (error) {
        fail(error instanceof Error ? error.message : String(error));
        return;
      }
      setSettings(next);
    },
    [worksheet, fail],
  );
  const onFormat = useCallback((next: NumberFormat) => {
    setFormat(next);
    writeText(FORMAT_KEY, next);
  }, []);

  const notes = pendingNotes(results, engineState, lang);
  const presentations = new Map<string, Presentation>();
  for (const line of lines) {
    const result = resultById.get(line.id) ?? null;
    const drawn = result?.status === 'equation' || result?.status === 'function' || result?.status === 'curve';
    presentations.set(
      line.id,
      present(result, {
        text: line.source,
        format,
        lang,
        core: text,
        graphIssue: drawn && !worksheet.released ? worksheet.graphIssue(line.id) : null,
        lineHidden: line.look?.hidden === true,
        pendingNote: notes.get(line.id) ?? null,
      }),
    );
  }

  // Colour slots follow the order of the lines that draw, so a colour stays with its line while others are typed.
  const graphables = worksheet.released ? [] : worksheet.graphables();
  const drawing = new Set(graphables.map((g) => g.id));
  const series: Record<string, number> = {};
  const labels: string[] = [];
  lines.forEach((line, i) => {
    if (!drawing.has(line.id)) return;
    series[line.id] = Object.keys(series).length;
    labels.push(t.lineLabel(i + 1));
  });
  // The graph redraws when the lines or the settings (degrees change trigonometric curves) change.
  const revision = useMemo(() => ({}), [lines, settings, answered]);
  const seriesKey = JSON.stringify(series);
  const stableSeries = useMemo(() => series, [seriesKey]);

  return (
    <div class="graph-tool">
      <aside class="side-panel" aria-label={t.sheet}>
        <Worksheet
          lines={lines}
          presentations={presentations}
          t={t}
          format={format}
          typeset={typeset}
          focus={focus}
          onFocused={() => setFocus(null)}
          canUndo={canUndo(undoHistory)}
          canRedo={canRedo(undoHistory)}
          onUndo={() => step('undo')}
          onRedo={() => step('redo')}
          onFormat={onFormat}
          settings={settings}
          onSettings={onSettings}
          examples={isEmptyWorksheet(lines)}
          onInsert={onInsert}
          onDropLine={onDropLine}
          onNewLine={onNewLine}
          onText={onText}
          onAction={onAction}
          onDelete={onDelete}
          onButton={onButton}
          onFix={onFix}
        />
      </aside>
      <GraphPanel
        worksheet={worksheet}
        module={core.module}
        revision={revision}
        labels={labels}
        series={stableSeries}
        t={t}
        onError={fail}
      />
    </div>
  );
}
