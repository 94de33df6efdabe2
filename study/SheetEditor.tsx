// The worksheet editor: page settings, the problem rows with their editor, adding,
// generating and the full mock exam. Every change goes through `onChange`, which stores it.
import { memo } from 'preact/compat';
import { useRef, useState } from 'preact/hooks';
import { useLang, useTexts } from '../app/ui/texts';
import { teachingTexts } from '../app/ui/tables/teaching';
import { FIGURE_TEMPLATES, templateName } from '../graph/templates';
import { topicName } from './PracticeView';
import { previewText } from './rich-text';
import {
  LEVELS,
  levelTopics,
  randomSeed,
  type Elective,
  type Level,
  type Paper,
  type PrintableSheet,
  type SheetFigure,
  type SheetItem,
  type StudyCore,
  type Topic,
} from './study-core';
import { newItemId } from './study-state';

export const PAPERS: readonly Paper[] = ['A4', 'B4', 'Letter'];

export function newItem(): SheetItem {
  return { id: newItemId(), text: '', answer: '', points: 0, space: 4, figure: null };
}

/** A whole number within [lo, hi]; anything that is not a number gives 0 (then clamped). */
export function wholeIn(text: string, lo: number, hi: number): number {
  const n = Math.round(Number(text));
  return Math.min(hi, Math.max(lo, Number.isFinite(n) ? n : 0));
}

/** A range from two typed bounds, applied only when both are finite and the upper exceeds the lower. */
export function typedRange(lo: string, hi: string): [number, number] | null {
  if (lo.trim() === '' || hi.trim() === '') return null;
  const a = Number(lo);
  const b = Number(hi);
  return Number.isFinite(a) && Number.isFinite(b) && b > a ? [a, b] : null;
}

export function moveItem(items: readonly SheetItem[], from: number, to: number): SheetItem[] {
  if (to < 0 || to >= items.length || from === to) return [...items];
  const next = [...items];
  const [item] = next.splice(from, 1);
  next.splice(to, 0, item!);
  return next;
}

export function duplicateItem(items: readonly SheetItem[], at: number, id = newItemId()): SheetItem[] {
  const item = items[at];
  if (!item) return [...items];
  const copy: SheetItem = {
    ...item,
    id,
    figure: item.figure ? { ...item.figure, lines: [...item.figure.lines], range: { ...item.figure.range } } : null,
  };
  return [...items.slice(0, at + 1), copy, ...items.slice(at + 1)];
}

export function templateSheetFigure(index: number): SheetFigure | null {
  const t = FIGURE_TEMPLATES[index];
  if (!t) return null;
  return {
    lines: [...t.lines],
    range: { ...t.range },
    axes: t.axes,
    axisNumbers: false,
    curveLabels: true,
    width: 0.85,
  };
}

export function calculatorFigure(lines: readonly string[]): SheetFigure {
  return {
    lines: lines.filter((line) => line.trim() !== ''),
    range: { xmin: -5, xmax: 5, ymin: -4, ymax: 4 },
    axes: true,
    axisNumbers: false,
    curveLabels: true,
    width: 0.85,
  };
}

export interface SheetEditorProps {
  sheet: PrintableSheet;
  onChange: (sheet: PrintableSheet) => void;
  study: StudyCore;
  calculatorLines: () => string[];
  onFailure: (message: string) => void;
}

export function SheetEditor(props: SheetEditorProps) {
  const { sheet, onChange } = props;
  const lang = useLang();
  const t = useTexts(teachingTexts);
  const [open, setOpen] = useState<string | null>(null);
  const [genLevel, setGenLevel] = useState<Level>('exam');
  const [genTopic, setGenTopic] = useState<Topic>('calculus');
  const [genCount, setGenCount] = useState(4);
  const [elective, setElective] = useState<Elective>('calc2');

  // Rows keep their callbacks between drawings (see ProblemRow): they act on the latest sheet.
  const latest = useRef(sheet);
  latest.current = sheet;
  const set = (change: Partial<PrintableSheet>) => onChange({ ...latest.current, ...change });
  const setItems = (problems: SheetItem[]) => set({ problems });
  const setItem = (at: number, change: Partial<SheetItem>) =>
    setItems(latest.current.problems.map((item, k) => (k === at ? { ...item, ...change } : item)));

  const generate = () => {
    try {
      setItems([...sheet.problems, ...props.study.batch(genLevel, genTopic, genCount, randomSeed(), lang)]);
    } catch (error) {
      props.onFailure(error instanceof Error ? error.message : String(error));
    }
  };

  const makeMock = () => {
    if (sheet.problems.length > 0 && !globalThis.confirm(t.confirmMock)) return;
    try {
      const mock = props.study.mock(sheet, elective, randomSeed(), lang);
      setOpen(null);
      onChange(mock);
    } catch (error) {
      props.onFailure(error instanceof Error ? error.message : String(error));
    }
  };

  return (
    <div class="sheet-editor">
      <div class="sheet-bar">
        <button type="button" class="primary" onClick={() => globalThis.print()}>
          {t.print}
        </button>
        <button
          type="button"
          onClick={() => {
            if (sheet.problems.length > 0 && !globalThis.confirm(t.confirmStartOver)) return;
            setOpen(null);
            setItems([]);
          }}
        >
          {t.startOver}
        </button>
        <p class="hint">{t.printHint}</p>
      </div>

      <section class="sheet-section" aria-labelledby="sheet-page">
        <h3 id="sheet-page">{t.page}</h3>
        <label>
          {t.title}
          <input
            type="text"
            value={sheet.title}
            maxLength={200}
            onInput={(e) => set({ title: e.currentTarget.value })}
          />
        </label>
        <label>
          {t.subtitle}
          <input
            type="text"
            value={sheet.subtitle}
            maxLength={200}
            placeholder={t.subtitlePlaceholder}
            onInput={(e) => set({ subtitle: e.currentTarget.value })}
          />
        </label>
        <label>
          {t.instructions}
          <textarea
            rows={2}
            value={sheet.instructions}
            maxLength={4000}
            onInput={(e) => set({ instructions: e.currentTarget.value })}
          />
        </label>
        <div class="sheet-row">
          <label>
            {t.paper}
            <select value={sheet.paper} onChange={(e) => set({ paper: e.currentTarget.value as Paper })}>
              {PAPERS.map((p) => (
                <option key={p} value={p}>
                  {t.paperName[p === 'A4' ? 'a4' : p === 'B4' ? 'b4' : 'letter']}
                </option>
              ))}
            </select>
          </label>
          <label>
            {t.columns}
            <select
              value={String(sheet.columns)}
              onChange={(e) => set({ columns: e.currentTarget.value === '1' ? 1 : 2 })}
            >
              <option value="1">{t.columnCount(1)}</option>
              <option value="2">{t.columnCount(2)}</option>
            </select>
          </label>
        </div>
        <label class="check">
          <input
            type="checkbox"
            checked={sheet.nameLine}
            onChange={(e) => set({ nameLine: e.currentTarget.checked })}
          />
          {t.nameLine}
        </label>
        <label class="check">
          <input
            type="checkbox"
            checked={sheet.answerKey}
            onChange={(e) => set({ answerKey: e.currentTarget.checked })}
          />
          {t.answerKey}
        </label>
      </section>

      <section class="sheet-section" aria-labelledby="sheet-problems">
        <h3 id="sheet-problems">
          {t.problems} <span class="count">{sheet.problems.length}</span>
        </h3>
        {sheet.problems.length === 0 && <p class="hint">{t.noProblems}</p>}
        <ol class="sheet-rows">
          {sheet.problems.map((item, k) => (
            <ProblemRow
              key={item.id}
              item={item}
              n={k + 1}
              last={k === sheet.problems.length - 1}
              open={open === item.id}
              study={props.study}
              onToggle={() => setOpen((id) => (id === item.id ? null : item.id))}
              onChange={(change) => setItem(k, change)}
              onMove={(to) => setItems(moveItem(latest.current.problems, k, to))}
              onDuplicate={() => setItems(duplicateItem(latest.current.problems, k))}
              onDelete={() => {
                setOpen((id) => (id === item.id ? null : id));
                setItems(latest.current.problems.filter((_, j) => j !== k));
              }}
              calculatorLines={props.calculatorLines}
            />
          ))}
        </ol>
        <button
          type="button"
          onClick={() => {
            const item = newItem();
            setItems([...sheet.problems, item]);
            setOpen(item.id);
          }}
        >
          {t.addProblem}
        </button>
      </section>

      <section class="sheet-section" aria-labelledby="sheet-generate">
        <h3 id="sheet-generate">{t.generate}</h3>
        <div class="sheet-row">
          <label>
            {t.level}
            <select
              value={genLevel}
              onChange={(e) => {
                const level = e.currentTarget.value as Level;
                setGenLevel(level);
                if (!levelTopics(level).includes(genTopic)) setGenTopic(levelTopics(level)[0]!);
              }}
            >
              {LEVELS.map((level) => (
                <option key={level} value={level}>
                  {t.levels[level]}
                </option>
              ))}
            </select>
          </label>
          <label>
            {t.topic}
            <select value={genTopic} onChange={(e) => setGenTopic(e.currentTarget.value as Topic)}>
              {levelTopics(genLevel).map((topic) => (
                <option key={topic} value={topic}>
                  {topicName(t, topic)}
                </option>
              ))}
            </select>
          </label>
          <label>
            {t.howMany}
            <input
              type="number"
              min={1}
              max={20}
              value={genCount}
              onChange={(e) => setGenCount(Math.max(1, wholeIn(e.currentTarget.value, 1, 20)))}
            />
          </label>
        </div>
        <button type="button" onClick={generate}>
          {t.generateAdd}
        </button>
      </section>

      <section class="sheet-section" aria-labelledby="sheet-mock">
        <h3 id="sheet-mock">{t.mock}</h3>
        <p class="hint">{t.mockNote}</p>
        <label>
          {t.elective}
          <select value={elective} onChange={(e) => setElective(e.currentTarget.value === 'stats' ? 'stats' : 'calc2')}>
            <option value="calc2">{t.topics.calc2}</option>
            <option value="stats">{t.topics.stats}</option>
          </select>
        </label>
        <button type="button" onClick={makeMock}>
          {t.makeMock}
        </button>
      </section>
    </div>
  );
}

interface ProblemRowProps {
  item: SheetItem;
  n: number;
  last: boolean;
  open: boolean;
  study: StudyCore;
  onToggle: () => void;
  onChange: (change: Partial<SheetItem>) => void;
  onMove: (to: number) => void;
  onDuplicate: () => void;
  onDelete: () => void;
  calculatorLines: () => string[];
}

// A long sheet has hundreds of rows: a row is drawn again only when what it shows changed.
// Its callbacks read the latest sheet and open row, so older ones stay correct; a change of
// language reaches it through the context.
const ProblemRow = memo(
  ProblemRowView,
  (a, b) => a.item === b.item && a.n === b.n && a.last === b.last && a.open === b.open,
);

function ProblemRowView(p: ProblemRowProps) {
  const { item, n } = p;
  const t = useTexts(teachingTexts);
  const lang = useLang();
  const preview = item.text.trim() === '' ? t.problemN(n) : previewText((latex) => p.study.latexText(latex), item.text);
  const editor = `sheet-item-${item.id}`;
  return (
    <li class={p.open ? 'sheet-item open' : 'sheet-item'}>
      <div class="sheet-item-head">
        <button
          type="button"
          class="sheet-item-toggle"
          aria-label={t.editProblem(n)}
          aria-expanded={p.open}
          aria-controls={editor}
          onClick={p.onToggle}
        >
          <span class="num">{n}</span>
          <span class="preview">{preview}</span>
          {item.figure && <span class="tag">{t.figureTag}</span>}
        </button>
        <button
          type="button"
          class="icon"
          aria-label={t.moveUp(n)}
          title={t.moveUp(n)}
          disabled={n === 1}
          onClick={() => p.onMove(n - 2)}
        >
          ↑
        </button>
        <button
          type="button"
          class="icon"
          aria-label={t.moveDown(n)}
          title={t.moveDown(n)}
          disabled={p.last}
          onClick={() => p.onMove(n)}
        >
          ↓
        </button>
        <button type="button" class="icon" aria-label={t.duplicate(n)} title={t.duplicate(n)} onClick={p.onDuplicate}>
          ⧉
        </button>
        <button type="button" class="icon" aria-label={t.remove(n)} title={t.remove(n)} onClick={p.onDelete}>
          ✕
        </button>
      </div>
      {p.open && (
        <div class="sheet-item-editor" id={editor}>
          <label>
            {t.problemText}
            <textarea
              rows={3}
              value={item.text}
              maxLength={8000}
              onInput={(e) => p.onChange({ text: e.currentTarget.value })}
            />
            <span class="hint">{t.problemTextHint}</span>
          </label>
          <label>
            {t.answer}
            <textarea
              rows={2}
              value={item.answer}
              maxLength={8000}
              onInput={(e) => p.onChange({ answer: e.currentTarget.value })}
            />
            <span class="hint">{t.answerHint}</span>
          </label>
          <div class="sheet-row">
            <label>
              {t.points}
              <input
                type="number"
                min={0}
                max={100}
                value={item.points}
                onChange={(e) => p.onChange({ points: wholeIn(e.currentTarget.value, 0, 100) })}
              />
            </label>
            <label>
              {t.space}
              <input
                type="number"
                min={0}
                max={30}
                value={item.space}
                onChange={(e) => p.onChange({ space: wholeIn(e.currentTarget.value, 0, 30) })}
              />
            </label>
          </div>
          {item.figure ? (
            <FigureEditor figure={item.figure} onChange={(figure) => p.onChange({ figure })} />
          ) : (
            <div class="sheet-row">
              <label>
                {t.fromTemplate}
                <select
                  value=""
                  onChange={(e) => {
                    const figure = templateSheetFigure(Number(e.currentTarget.value));
                    if (figure) p.onChange({ figure });
                  }}
                >
                  <option value="">—</option>
                  {FIGURE_TEMPLATES.map((tpl, k) => (
                    <option key={tpl.id} value={String(k)}>
                      {templateName(tpl, lang)}
                    </option>
                  ))}
                </select>
              </label>
              <button type="button" onClick={() => p.onChange({ figure: calculatorFigure(p.calculatorLines()) })}>
                {t.fromCalculator}
              </button>
            </div>
          )}
        </div>
      )}
    </li>
  );
}

function FigureEditor({ figure, onChange }: { figure: SheetFigure; onChange: (f: SheetFigure | null) => void }) {
  const t = useTexts(teachingTexts);
  const [x, setX] = useState([String(figure.range.xmin), String(figure.range.xmax)]);
  const [y, setY] = useState([String(figure.range.ymin), String(figure.range.ymax)]);
  const set = (change: Partial<SheetFigure>) => onChange({ ...figure, ...change });
  const applyX = (lo: string, hi: string) => {
    setX([lo, hi]);
    const r = typedRange(lo, hi);
    if (r) set({ range: { ...figure.range, xmin: r[0], xmax: r[1] } });
  };
  const applyY = (lo: string, hi: string) => {
    setY([lo, hi]);
    const r = typedRange(lo, hi);
    if (r) set({ range: { ...figure.range, ymin: r[0], ymax: r[1] } });
  };
  const percent = Math.round(figure.width * 100);
  return (
    <fieldset class="sheet-figure">
      <label>
        {t.graphLines}
        <textarea
          rows={Math.min(8, Math.max(2, figure.lines.length))}
          value={figure.lines.join('\n')}
          onInput={(e) => set({ lines: e.currentTarget.value.split('\n') })}
        />
        <span class="hint">{t.graphLinesHint}</span>
      </label>
      <div class="sheet-row">
        <span class="range">
          {t.xRange}
          <input
            type="text"
            inputMode="decimal"
            aria-label={`${t.xRange} 1`}
            value={x[0]}
            onInput={(e) => applyX(e.currentTarget.value, x[1]!)}
          />
          <input
            type="text"
            inputMode="decimal"
            aria-label={`${t.xRange} 2`}
            value={x[1]}
            onInput={(e) => applyX(x[0]!, e.currentTarget.value)}
          />
        </span>
        <span class="range">
          {t.yRange}
          <input
            type="text"
            inputMode="decimal"
            aria-label={`${t.yRange} 1`}
            value={y[0]}
            onInput={(e) => applyY(e.currentTarget.value, y[1]!)}
          />
          <input
            type="text"
            inputMode="decimal"
            aria-label={`${t.yRange} 2`}
            value={y[1]}
            onInput={(e) => applyY(y[0]!, e.currentTarget.value)}
          />
        </span>
      </div>
      <label>
        {t.width(percent)}
        <input
          type="range"
          min={30}
          max={100}
          step={5}
          value={percent}
          onInput={(e) => set({ width: Number(e.currentTarget.value) / 100 })}
        />
      </label>
      <label class="check">
        <input type="checkbox" checked={figure.axes} onChange={(e) => set({ axes: e.currentTarget.checked })} />
        {t.axes}
      </label>
      <label class="check">
        <input
          type="checkbox"
          checked={figure.axisNumbers}
          onChange={(e) => set({ axisNumbers: e.currentTarget.checked })}
        />
        {t.axisNumbers}
      </label>
      <label class="check">
        <input
          type="checkbox"
          checked={figure.curveLabels}
          onChange={(e) => set({ curveLabels: e.currentTarget.checked })}
        />
        {t.curveLabels}
      </label>
      <button type="button" onClick={() => onChange(null)}>
        {t.removeFigure}
      </button>
    </fieldset>
  );
}
