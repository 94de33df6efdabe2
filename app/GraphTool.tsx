// The Graph tool: the worksheet's lines beside the graph. It owns the line list,
// the answer history, the undo history and the number format; every change of
// the list reaches the core's Worksheet before the rows are drawn, and is stored.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import type { Core } from '../engine/core';
import { engineText } from '../engine/text';
import { InputAids } from '../input/InputAids';
import { Worksheet as CoreWorksheet, worksheetModule } from '../engine/worksheet';
import type { EngineState } from '../symbolic/runtime';
import type { ComponentChildren } from 'preact';
import { GraphView } from '../graph/GraphView';
import type { FitRequest, GraphEdits, GraphFigure, GraphPictures, GraphSource } from '../graph/graph-inputs';
import { nextPointName, withSeed } from '../graph/view-logic';
import { templateChange, templateFigure, type FigureTemplate } from '../graph/templates';
import { graphLook, SeriesSlots, swatchColour } from './colours';
import { lineSwatches } from './line-swatches';
import { useDarkTheme } from './theme';
import type { ExtraActions } from './LineExtras';
import { graphKey, hiddenLines } from './graph-revision';
import { defaultRange, sliderOf, type SliderLine } from './slider';
import { styleTexts } from './ui/tables/style';
import { setMathTextEngine, typesetter } from './ui/MathText';
import {
  addFolder,
  addNote,
  addTable,
  appendLine,
  backspaceLine,
  insertAfter,
  insertLines,
  revealLine,
  setFolder,
  setLook,
  setNote,
  setSliderSettings,
  setTable,
  deleteLine,
  dropLine,
  enterLine,
  insertText,
  isEmptyWorksheet,
  moveLine,
  neighbour,
  rememberAnswer,
  setSource,
  toggleFactor,
  type Edit,
  type FocusRequest,
} from './line-list';
import { shortcutAction, undoKeysApply, type RowAction } from './ui/row-keys';
import {
  folderOf,
  hasContent,
  limitSource,
  lineKind,
  MAX_TEXT,
  newLineId,
  type Line,
  type LineLook,
  type SliderSettings,
} from './ui/lines';
import { DEFAULT_FIGURE, loadFigure, saveFigure, type FigureSettings } from '../graph/figure-settings';
import { readText, writeText } from './ui/local-store';
import { messages, type Lang } from './ui/messages';
import { builtinNamesOf, knownNameList } from './ui/hints';
import { curveRangeText, pendingNotes, PresentationCache, type Presentation, type ResultButton } from './ui/present';
import type { NumberFormat } from '../engine/results';
import { symbolicSession } from './ui/symbolic-session';
import { LangContext } from './ui/texts';
import { SidePanel } from './SidePanel';
import { CoalescedWrites, saveState, type HistoryEntry, type StoredState } from './state';
import type { CalcSettings } from './ui/tool';
import { mainTexts } from './ui/tables/main';
import { canRedo, canUndo, emptyHistory, record, redo, undo, type UndoHistory } from './undo';
import { Worksheet } from './Worksheet';
import { PictureRows } from './PictureRows';
import { defaultPicture, pickImage } from '../graph/pictures';
import { useStoredPictures, type PlacePicture } from '../graph/PictureLayer';
import type { Picture } from '../graph/pictures';
import { engineMessage, errorText } from './ui/error-text';
import type { NoticeData } from './ui/Notice';
import { teachingTexts } from './ui/tables/teaching';
import { formulaTexts } from './ui/tables/formulas';
import type { ReferenceProps } from '../reference/ReferenceTabs';
import type { LessonTool } from '../reference/lessons';
import { lineStepsCall, StepsView, type StepsCall } from '../study/StepsView';

export const FORMAT_KEY = 'calculator.format.v1';
/** The least time between two writes of the stored state while a slider plays or a point is dragged. */
export const STREAM_WRITE_MS = 250;
// A line's text that may make a call with worked steps (diff, integrate, solve or primes).
const STEPS_SOURCE = /diff|integrate|solve|'|\u2032/;

interface Props {
  core: Core;
  lang: Lang;
  stored: StoredState;
  onError?: (message: string) => void;
  /**
   * The math module trapped in a call: the shell starts a new module and hands it in as `core`;
   * the lines are set again in the new worksheet.
   */
  onCoreTrap?: (error: unknown) => void;
  /** A notice with an action (the template's "Bring back my worksheet"). */
  onNotice?: (notice: NoticeData) => void;
  /** False while another tool is shown: the tool stays mounted but its window keys rest. */
  active?: boolean;
  /** Calculation settings owned by the shell; without them the tool keeps its own. */
  settings?: CalcSettings;
  onSettings?: (settings: CalcSettings) => void;
  /** Stores the lines and the history; without it the tool writes the whole state itself. */
  keep?: (part: Pick<StoredState, 'lines' | 'history'>) => void;
  /** Docked at the foot of the side panel (the keypad). */
  dock?: ComponentChildren;
  /** Lines another tool or panel asks to add (a new `seq` each time). */
  incoming?: LineRequest | null;
  /** The pictures or the figure options changed (not on the first drawing): the project's autosave. */
  onWork?: (change: { pictures?: readonly Picture[]; figure?: FigureSettings }) => void;
  /** The figure style to open in, when the graph opens anew on a loaded project (the style is not stored). */
  figureStyle?: FigureSettings['style'];
  /** Switches to another tool (the tutorial's buttons). */
  openTool?: (tool: LessonTool) => void;
}

/** Several texts to append as lines, announced by `label` ("{label} added. …"). */
export interface LineRequest {
  seq: number;
  sources: readonly string[];
  label: string;
  /** Shown instead of the usual one (the sending tool stays open). */
  notice?: NoticeData;
}

export function GraphTool({
  core,
  lang,
  stored,
  onError,
  onNotice,
  onCoreTrap,
  active = true,
  keep,
  dock,
  incoming,
  openTool,
  ...shared
}: Props) {
  const t = messages(mainTexts, lang);
  const text = useMemo(() => engineText(core.module), [core]);
  const typeset = useMemo(() => {
    setMathTextEngine(text);
    return typesetter(text);
  }, [text]);
  const trapped = useRef(onCoreTrap);
  trapped.current = onCoreTrap;
  // A trap is reported after the drawing that met it; the worksheet answers as released meanwhile.
  const worksheet = useMemo(
    () =>
      new CoreWorksheet(worksheetModule(core.module), stored.settings, {
        onTrap: (error) => queueMicrotask(() => trapped.current?.(error)),
        // Each drawing reads back only the rows that changed; symbolic answers report theirs below.
        keep: true,
      }),
    [core],
  );
  const symbolic = useMemo(() => symbolicSession(core.module), [core]);
  const [engineState, setEngineState] = useState<EngineState>(() => symbolic?.state() ?? 'idle');
  // Bumped when symbolic answers change results, so the rows and the graph are drawn again.
  const [answered, setAnswered] = useState(0);
  useEffect(() => {
    // A worksheet whose module trapped during the first drawing is never attached: a new one follows.
    const detach = worksheet.released
      ? undefined
      : symbolic?.engine.attach(worksheet.raw, (ids) => {
          worksheet.noteChanged(ids);
          setAnswered((n) => n + 1);
        });
    const stopState = symbolic?.onState(setEngineState);
    return () => {
      stopState?.();
      // The cache lets go of the worksheet before the worksheet is freed; a module that
      // trapped may refuse even that, and it is dropped anyway.
      try {
        detach?.();
        worksheet.release();
      } catch {
        /* the module is being replaced */
      }
    };
  }, [worksheet, symbolic]);
  // Questions the last edits raised go to the symbolic worker; nothing is sent when there are none.
  // Nothing more is asked of a module that trapped.
  useLayoutEffect(() => {
    if (!worksheet.trapped) symbolic?.engine.pump();
  });

  const [lines, setLines] = useState<readonly Line[]>(stored.lines);
  const [answers, setAnswers] = useState<readonly HistoryEntry[]>(stored.history);
  const [undoHistory, setUndoHistory] = useState<UndoHistory>(emptyHistory);
  const [format, setFormat] = useState<NumberFormat>(() => text.parseNumberFormat(readText(FORMAT_KEY)));
  // The calculator shares the number format through the store: take it up on coming back.
  useEffect(() => {
    if (active) setFormat(text.parseNumberFormat(readText(FORMAT_KEY)));
  }, [active, text]);
  const [focus, setFocus] = useState<FocusRequest | null>(null);
  const [ownSettings, setOwnSettings] = useState<CalcSettings>(stored.settings);
  const settings = shared.settings ?? ownSettings;

  // The latest state for handlers registered once (the window's keys).
  const live = useRef({ lines, undoHistory, active });
  live.current = { lines, undoHistory, active };

  // A failure is told once, not on every redraw that meets it again.
  const told = useRef('');
  const fail = useCallback(
    (message: string) => {
      if (message === told.current) return;
      told.current = message;
      onError?.(engineMessage(message, lang));
    },
    [onError, lang],
  );

  // Settings reach the core before anything reads its results, wherever they were changed.
  const applied = useRef({ worksheet, settings: stored.settings });
  if (applied.current.worksheet !== worksheet || applied.current.settings !== settings) {
    applied.current = { worksheet, settings };
    try {
      if (!worksheet.released) worksheet.updateSettings(settings);
    } catch (error) {
      queueMicrotask(() => fail(errorText(error)));
    }
  }

  // The core mirrors the list before anything reads its results; sync does nothing when nothing changed.
  try {
    worksheet.sync(lines);
  } catch (error) {
    queueMicrotask(() => fail(errorText(error)));
  }
  const results = worksheet.released ? [] : worksheet.results();
  const resultById = new Map(results.map((r) => [r.id, r]));

  // Written as soon as the change is drawn, before anything else can happen. A playing slider
  // or a dragged point changes the lines on every frame: those changes are written at most
  // every 250 ms, the last one when its time comes or when the page is hidden or left.
  const writes = useMemo(() => new CoalescedWrites(STREAM_WRITE_MS), []);
  // What changed the lines since they were last written: only streamed changes wait.
  const changes = useRef<'none' | 'stream' | 'other'>('none');
  useEffect(() => writes.attach(window, document), [writes]);
  useLayoutEffect(() => {
    const part = { lines: [...lines], history: [...answers] };
    const write = keep ? () => keep(part) : () => saveState({ ...stored, ...part, settings });
    if (changes.current === 'stream') writes.soon(write);
    else writes.now(write);
    changes.current = 'none';
  }, [lines, answers, settings]);

  const commit = useCallback((asked: readonly Line[], focusNext: FocusRequest | null = null, stream = false) => {
    // A line about to take the focus is never left inside a folded folder.
    const next = focusNext ? revealLine(asked, focusNext.id) : asked;
    const before = live.current.lines;
    if (next !== before) {
      // One other change before the lines are drawn has them all written at once.
      changes.current = stream && changes.current !== 'other' ? 'stream' : 'other';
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
    changes.current = 'other';
    live.current = { ...live.current, lines: done.lines, undoHistory: done.history };
    setUndoHistory(done.history);
    setLines(done.lines);
  }, []);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const action = shortcutAction(event);
      if (!action || !live.current.active || !undoKeysApply(document.activeElement as HTMLElement | null)) return;
      event.preventDefault();
      event.stopPropagation();
      step(action);
    };
    // Capture: the undo keys come before any field's own handling.
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, [step]);

  // Typed and pasted text is held to the stored limit here, where it reaches the lines; the
  // field then shows the cut text.
  const notify = onNotice ?? ((notice: NoticeData) => onError?.(notice.text));
  const cutText = t.lineCut(MAX_TEXT);
  const limited = useCallback(
    (source: string) => {
      const held = limitSource(source);
      if (held.cut) notify({ text: cutText });
      return held.source;
    },
    [cutText, onNotice, onError],
  );
  const onText = useCallback(
    (id: string, source: string) => commit(setSource(live.current.lines, id, limited(source))),
    [commit, limited],
  );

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
  const onFix = useCallback(
    (id: string, fixed: string) => commit(setSource(live.current.lines, id, limited(fixed))),
    [commit, limited],
  );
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
  const onLook = useCallback(
    (id: string, look: LineLook | undefined) => commit(setLook(live.current.lines, id, look)),
    [commit],
  );
  const onSliderSettings = useCallback(
    (id: string, slider: SliderSettings | undefined) => commit(setSliderSettings(live.current.lines, id, slider)),
    [commit],
  );
  const onSliderValue = useCallback(
    (_id: string, name: string, value: number) => {
      if (worksheet.released) return;
      try {
        if (worksheet.setValue(name, value).length === 0) return;
      } catch (error) {
        fail(errorText(error));
        return;
      }
      // The core rewrote the defining line; the list takes its new text (a drag merges into one undo step).
      const texts = new Map(worksheet.definitions().map((d) => [d.id, d.source]));
      const current = live.current.lines;
      const next = current.map((l) =>
        texts.has(l.id) && texts.get(l.id) !== l.source ? { ...l, source: texts.get(l.id)! } : l,
      );
      if (next.some((l, i) => l !== current[i])) commit(next, null, true);
    },
    [worksheet, commit, fail],
  );
  // The row callbacks; the swatches, sliders and folder counts of each drawing are added where the rows are drawn.
  const lineActions = useMemo<Omit<ExtraActions, 'onAddImage'>>(
    () => ({
      onLook,
      onSliderValue,
      onSliderSettings,
      onTable: (id, table) => commit(setTable(live.current.lines, id, table)),
      onFit: (id, source) => apply(insertAfter(live.current.lines, id, source)),
      onNote: (id, note) => commit(setNote(live.current.lines, id, note)),
      onFolder: (id, folder) => commit(setFolder(live.current.lines, id, folder)),
      onAddTable: () => apply(addTable(live.current.lines)),
      onAddNote: () => apply(addNote(live.current.lines)),
      onAddFolder: () => apply(addFolder(live.current.lines)),
    }),
    [commit, apply, onLook, onSliderValue, onSliderSettings],
  );
  const settingsChanged = shared.onSettings;
  const onSettings = useCallback((next: CalcSettings) => (settingsChanged ?? setOwnSettings)(next), [settingsChanged]);
  const onGoTo = useCallback((id: string) => commit(live.current.lines, { id, caret: 'end' }), [commit]);
  const onClearHistory = useCallback(() => setAnswers([]), []);
  const onFormat = useCallback((next: NumberFormat) => {
    setFormat(next);
    writeText(FORMAT_KEY, JSON.stringify(next));
  }, []);

  // Built-in names that a misspelt name may have been meant as.
  const knownNames = useMemo(() => knownNameList(builtinNamesOf(core.module)), [core]);
  const dark = useDarkTheme();
  const slots = useRef(new SeriesSlots()).current;
  const folders = folderOf(lines);
  const hiddenIds = hiddenLines(lines);

  const allGraphables = worksheet.released ? [] : worksheet.graphables();
  const graphableById = new Map(allGraphables.map((g) => [g.id, g]));
  const notes = pendingNotes(results, engineState, lang);
  const presentations = new Map<string, Presentation>();
  const presented = useRef(new PresentationCache()).current;
  const presentedRows = useRef(new Map<string, { inputs: unknown[]; presentation: Presentation }>()).current;
  // Lines that differentiate, integrate or solve offer their worked steps.
  const stepsCalls = new Map<string, StepsCall>();
  for (const line of lines) {
    const result = resultById.get(line.id) ?? null;
    if (worksheet.released || !result || !STEPS_SOURCE.test(line.source)) continue;
    if (result.status === 'error' || result.status === 'pending' || result.status === 'empty') continue;
    const call = lineStepsCall(core.module, worksheet.raw, line.id);
    if (call) stepsCalls.set(line.id, call);
  }
  // Rows are drawn again only when their own props change: the steps are drawn through one
  // lasting callback that reads the latest calls, and each row is told its call as a text.
  const stepsNow = useRef(stepsCalls);
  stepsNow.current = stepsCalls;
  const renderSteps = useCallback(
    (id: string) => {
      const call = stepsNow.current.get(id);
      return call ? <StepsView core={core} call={call} settings={settings} /> : null;
    },
    [core, lang, settings],
  );
  const stepsKeys = new Map([...stepsCalls].map(([id, call]) => [id, JSON.stringify(call)]));
  for (const line of lines) {
    const result = resultById.get(line.id) ?? null;
    const drawn = result?.status === 'equation' || result?.status === 'function' || result?.status === 'curve';
    const options = {
      text: line.source,
      format,
      lang,
      core: text,
      graphIssue: drawn && !worksheet.released ? worksheet.graphIssue(line.id) : null,
      lineHidden: hiddenIds.has(line.id),
      pendingNote: notes.get(line.id) ?? null,
      curveRange: result?.status === 'curve' ? curveRangeText(graphableById.get(line.id), settings.angle, text) : null,
      knownNames,
      lineKind: lineKind(line),
      symbolicOp: stepsCalls.get(line.id)?.op ?? null,
      stepsDisplay: true,
    } as const;
    // The worksheet hands back the same result object while a row's result stays the same, so
    // most rows are known unchanged without describing them again.
    const inputs = [result, ...Object.values(options)];
    const old = presentedRows.get(line.id);
    const presentation =
      old && old.inputs.length === inputs.length && old.inputs.every((x, i) => Object.is(x, inputs[i]))
        ? old.presentation
        : presented.present(line.id, result, options);
    presentedRows.set(line.id, { inputs, presentation });
    presentations.set(line.id, presentation);
  }
  for (const id of presentedRows.keys()) if (!presentations.has(id)) presentedRows.delete(id);
  presented.prune(new Set(presentations.keys()));

  // What the lines draw. Hidden lines and the lines of hidden folders stay off the graph
  // but keep their colour slots, so showing them again brings back the same colour.
  const graphables = allGraphables.filter((g) => !hiddenIds.has(g.id));
  const { series, swatches } = lineSwatches(lines, allGraphables, hiddenIds, slots, dark);
  // The graph redraws only when something it draws may have changed (degrees change trigonometric curves).
  const definitions = worksheet.released ? [] : worksheet.definitions();
  const drawKey = graphKey({
    lines,
    graphables: allGraphables,
    definitions,
    hidden: hiddenIds,
    angle: settings.angle,
    complex: settings.complex,
    answered,
  });
  const revision = useMemo(() => ({}), [drawKey]);
  const seriesKey = JSON.stringify(series);
  const stableSeries = useMemo(() => series, [seriesKey]);

  const folderCounts = new Map<string, number>();
  for (const folder of folders.values()) folderCounts.set(folder.id, (folderCounts.get(folder.id) ?? 0) + 1);

  // Sliders of number definitions, shown while the line's result is a value.
  const sliders = new Map<string, SliderLine>();
  for (const line of lines) {
    if (line.note !== undefined || line.folder || line.table || resultById.get(line.id)?.status !== 'value') continue;
    const slider = sliderOf(line.source);
    if (slider) sliders.set(line.id, slider);
  }
  const sliderKey = JSON.stringify([...sliders]);
  const graphSliders = useMemo(
    () => [...sliders].map(([id, s]) => ({ ...s, ...defaultRange(s.value), id })),
    [sliderKey],
  );

  // Requests from the graph view.
  const [graphSelected, setGraphSelected] = useState<string | null>(null);
  // Pictures under the graph; a picture and a line are never selected together.
  const [pictures, setPictures] = useStoredPictures();
  const [picSel, setPicSel] = useState<string | null>(null);
  const onPicSel = useCallback((id: string | null) => {
    setPicSel(id);
    if (id) setGraphSelected(null);
  }, []);
  const onGraphSelect = useCallback((id: string | null) => {
    setGraphSelected(id);
    if (id) setPicSel(null);
  }, []);
  const placeRef = useRef<PlacePicture | null>(null);
  const onAddImage = useCallback(() => {
    void pickImage().then((image) => {
      if (!image) return;
      if (placeRef.current) return placeRef.current(image);
      const p = defaultPicture(image);
      setPictures((list) => [...list, p]);
      onPicSel(p.id);
    });
  }, [onPicSel]);
  const extraActions = useMemo<ExtraActions>(() => ({ ...lineActions, onAddImage }), [lineActions, onAddImage]);
  const onFocused = useCallback(() => setFocus(null), []);
  const [figure, setFigure] = useState<FigureSettings>(() =>
    shared.figureStyle ? { ...loadFigure(), style: shared.figureStyle } : loadFigure(),
  );
  // The kept choices are written on every change; the style and exam toggles start over next time.
  useEffect(() => saveFigure(figure), [figure]);
  // The project hears of pictures and figure options after the first drawing, which changes nothing.
  const work = useRef(shared.onWork);
  work.current = shared.onWork;
  const drawn = useRef({ pictures, figure });
  useEffect(() => {
    if (drawn.current.pictures !== pictures) work.current?.({ pictures });
    if (drawn.current.figure !== figure) work.current?.({ figure });
    drawn.current = { pictures, figure };
  }, [pictures, figure]);
  const [fit, setFit] = useState<FitRequest | null>(null);
  const [showLines, setShowLines] = useState(0);
  // A template replaces the lines (one undo step), makes an exam figure and asks for its window.
  // The lines it replaced can be brought back from the notice, with new ids.
  const onTemplate = useCallback(
    (template: FigureTemplate) => {
      const kept = live.current.lines.filter(hasContent);
      setShowLines((n) => n + 1);
      const change = templateChange(template, DEFAULT_FIGURE, (fit?.nonce ?? 0) + 1);
      commit(change.lines);
      setFigure((f) => templateFigure(template, f));
      setFit(change.fit);
      const t = messages(mainTexts, lang);
      const text = messages(teachingTexts, lang).templateUsed(template.name[lang]);
      const restore = () => commit(kept.map((line) => ({ ...line, id: newLineId() })));
      if (onNotice) onNotice(kept.length > 0 ? { text, action: { label: t.restore, run: restore } } : { text });
      else onError?.(text);
    },
    [commit, fit, lang, onNotice, onError],
  );
  // Lines sent by another tool or panel: appended, with the lines tab shown.
  const insertMany = useCallback(
    (sources: readonly string[], label: string, notice?: NoticeData) => {
      const edit = insertLines(live.current.lines, sources);
      if (!edit) return;
      setShowLines((n) => n + 1);
      apply(edit);
      const text = messages(formulaTexts, lang).inserted(label);
      if (onNotice) onNotice(notice ?? { text });
      else onError?.(notice?.text ?? text);
    },
    [apply, lang, onNotice, onError],
  );
  const handled = useRef(incoming?.seq ?? 0);
  useEffect(() => {
    if (!incoming || incoming.seq === handled.current) return;
    handled.current = incoming.seq;
    insertMany(incoming.sources, incoming.label, incoming.notice);
  }, [incoming, insertMany]);
  const taken = useCallback(
    () => new Set(worksheet.released ? [] : worksheet.definitions().map((d) => d.name)),
    [worksheet],
  );
  const reference = useMemo<ReferenceProps>(
    () => ({ core, lang, settings, format, taken, onInsertLines: insertMany, openTool }),
    [core, lang, settings, format, taken, insertMany, openTool],
  );
  const viewGraphables = useMemo(() => graphables, [revision]);
  const lineOf = (id: string) => live.current.lines.find((l) => l.id === id);
  const onMovePoint = useCallback(
    (name: string, x: number, y: number) => {
      if (worksheet.released) return;
      try {
        if (worksheet.movePoint(name, x, y, format).length === 0) return;
        // The core rewrote the defining lines; the list takes their new texts.
        const texts = new Map(worksheet.definitions().map((d) => [d.id, d.source]));
        const current = live.current.lines;
        const next = current.map((l) =>
          texts.has(l.id) && texts.get(l.id) !== l.source ? { ...l, source: texts.get(l.id)! } : l,
        );
        if (next.some((l, i) => l !== current[i])) commit(next, null, true);
      } catch (error) {
        fail(errorText(error));
      }
    },
    [worksheet, format, commit, fail],
  );
  const onAddPoint = useCallback(
    (x: number, y: number) => {
      const name = nextPointName(worksheet.released ? [] : worksheet.definitions().map((d) => d.name));
      apply(
        insertText(
          live.current.lines,
          `${name} = (${text.formatCoordinate(x, format)}, ${text.formatCoordinate(y, format)})`,
        ),
      );
    },
    [worksheet, text, format, apply],
  );
  const onAddSeed = useCallback(
    (id: string, x: number, y: number) => {
      const line = live.current.lines.find((l) => l.id === id);
      const next = line && withSeed(line.source, String(x), String(y));
      if (next) commit(setSource(live.current.lines, id, next));
    },
    [commit],
  );

  // The graph's inputs keep their identity while nothing in them changed, so that a keystroke
  // in a line that draws nothing leaves the graph view alone. The callbacks read the latest lines.
  const orderKey = lines.map((l) => l.id).join('\n');
  const graphSource = useMemo<GraphSource>(
    () => ({
      worksheet: worksheet.released ? null : worksheet.raw,
      module: core.module,
      revision,
      graphables: viewGraphables,
      seriesOf: (id) => stableSeries[id],
      look: (id) => graphLook(lineOf(id)?.look, dark),
      swatchOf: (id) => swatchColour(lineOf(id)?.look, stableSeries[id], dark),
      lineNumber: (id) => live.current.lines.findIndex((l) => l.id === id) + 1,
      sourceOf: (id) => lineOf(id)?.source,
      sliders: graphSliders,
      format,
    }),
    [worksheet, worksheet.released, core, revision, viewGraphables, stableSeries, dark, graphSliders, format, orderKey],
  );
  const graphEdits = useMemo<GraphEdits>(
    () => ({
      selected: graphSelected,
      onSelect: onGraphSelect,
      onInsert,
      onMovePoint,
      onAddSeed,
      onEditLine: onFix,
      onDeleteLine: onDelete,
      onAddPoint,
      onTemplate,
    }),
    [graphSelected, onGraphSelect, onInsert, onMovePoint, onAddSeed, onFix, onDelete, onAddPoint, onTemplate],
  );
  const graphFigure = useMemo<GraphFigure>(() => ({ settings: figure, onChange: setFigure, fit }), [figure, fit]);
  const graphPictures = useMemo<GraphPictures>(
    () => ({ list: pictures, set: setPictures, selected: picSel, onSelect: onPicSel, placeRef, onAddImage }),
    [pictures, setPictures, picSel, onPicSel, onAddImage],
  );

  // Made once per change of their own inputs: a keystroke redraws the rows, not these.
  const inputAids = useMemo(
    () => <InputAids module={core.module} engine={text} typeset={typeset} onAdd={onInsert} />,
    [core, text, typeset, onInsert],
  );
  const degrees = settings.angle === 'deg';
  const pictureRows = useMemo(
    () => (
      <PictureRows
        pictures={pictures}
        setPictures={setPictures}
        picSel={picSel}
        onPicSel={onPicSel}
        degrees={degrees}
      />
    ),
    [pictures, setPictures, picSel, onPicSel, degrees],
  );

  return (
    <LangContext.Provider value={lang}>
      <div class="graph-tool">
        <aside class="side-panel" aria-label={t.sheet}>
          <SidePanel
            t={t}
            definitions={definitions}
            history={answers}
            onGoTo={onGoTo}
            onInsert={onInsert}
            onClearHistory={onClearHistory}
            foot={dock}
            showLines={showLines}
            reference={reference}
          >
            <Worksheet
              renderSteps={renderSteps}
              stepsKeys={stepsKeys}
              lines={lines}
              presentations={presentations}
              t={t}
              format={format}
              typeset={typeset}
              focus={focus}
              onFocused={onFocused}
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
              extras={{
                swatches,
                sliders,
                folderCounts,
                styleTexts: messages(styleTexts, lang),
                actions: extraActions,
              }}
              onNewLine={onNewLine}
              onText={onText}
              onAction={onAction}
              onDelete={onDelete}
              onButton={onButton}
              onFix={onFix}
              inputAids={inputAids}
              pictureRows={pictureRows}
            />
          </SidePanel>
        </aside>
        <GraphView
          source={graphSource}
          edits={graphEdits}
          figure={graphFigure}
          pictures={graphPictures}
          onError={fail}
          onNotice={onError}
        />
      </div>
    </LangContext.Provider>
  );
}
