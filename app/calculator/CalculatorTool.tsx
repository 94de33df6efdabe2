// The calculator: one input whose answer shows while typing, over a tape of earlier
// calculations that can be edited in place, inserted between, deleted, copied as LaTeX
// or sent to the graph. Names defined on the tape and `ans` work in later calculations.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import { engineText, type EngineText } from '../../engine/text';
import { activeTarget } from '../ui/active-field';
import { Keypad } from '../ui/Keypad';
import { pressKey } from '../ui/keypad-keys';
import { readText, storeKeys, writeText } from '../ui/local-store';
import type { FieldHandle } from '../ui/MathField';
import { MathField } from '../ui/MathField';
import { MathText, setMathTextEngine } from '../ui/MathText';
import { messages } from '../ui/messages';
import { eNotationRuns } from '../ui/present';
import { Segmented } from '../ui/Segmented';
import { newLineId } from '../ui/lines';
import { mainTexts } from '../ui/tables/main';
import { toolsTexts } from '../ui/tables/tools';
import type { ToolProps } from '../ui/tool';
import type { RowAction } from '../ui/row-keys';
import {
  calculatorModule,
  CalculatorSession,
  readStoredTape,
  shownText,
  type CalcAnswer,
  type CalcAnswerTexts,
  type CalcTarget,
  type TapeEntry,
} from './calculator-core';
import './calculator.css';

type Format = 'exact' | 'decimal';

const INPUT_ID = 'calc-input';

function readFormat(engine: EngineText | null): Format {
  const stored = readText(storeKeys.format);
  if (engine) return engine.parseNumberFormat(stored);
  return stored === '"decimal"' ? 'decimal' : 'exact';
}

/** A plain answer text, with E notation as "× 10" and a raised exponent. */
function PlainNumber({ text }: { text: string }) {
  return (
    <>
      {eNotationRuns(text).map((run, k) => (run.sup ? <sup key={k}>{run.text}</sup> : <span key={k}>{run.text}</span>))}
    </>
  );
}

function Answer({ answer, format, engine }: { answer: CalcAnswer; format: Format; engine: EngineText | null }) {
  if (answer.note) return <span class="calc-note">{answer.text}</span>;
  const exact = format === 'exact' && answer.exact;
  if (exact || answer.math) {
    const text = shownText(answer, format) + (answer.constant ? ' + C' : '');
    return <MathText text={text} engine={engine ?? undefined} />;
  }
  return <PlainNumber text={answer.text} />;
}

export function CalculatorTool({ core, lang, active, keypad, settings, onNotice, sendLines, openTool }: ToolProps) {
  const t = messages(toolsTexts, lang);
  const main = messages(mainTexts, lang);
  const module = useMemo(() => calculatorModule(core.module), [core]);
  const engine = useMemo(() => {
    try {
      const text = engineText(core.module);
      setMathTextEngine(text);
      return text;
    } catch {
      return null;
    }
  }, [core]);
  const [answers, setAnswers] = useState(0);
  const session = useMemo(
    () => (module ? new CalculatorSession(module, settings, () => setAnswers((n) => n + 1)) : null),
    [module],
  );
  useEffect(() => () => session?.dispose(), [session]);
  useEffect(() => session?.updateSettings(settings), [session, settings]);

  const [tape, setTapeState] = useState<TapeEntry[]>(() =>
    module ? readStoredTape(module, readText(storeKeys.tape)) : [],
  );
  const [input, setInput] = useState('');
  const [target, setTarget] = useState<CalcTarget>(null);
  const [format, setFormatState] = useState<Format>(() => readFormat(engine));
  // The graph shares the number format through the store: take it up on coming back.
  useEffect(() => {
    if (active) setFormatState(readFormat(engine));
  }, [active, engine]);
  const field = useRef<FieldHandle | null>(null);
  const tapeList = useRef<HTMLOListElement>(null);
  const inputArea = useRef<HTMLDivElement>(null);

  const setTape = useCallback((next: TapeEntry[]) => {
    setTapeState(next);
    writeText(storeKeys.tape, JSON.stringify(next));
  }, []);
  const setFormat = (next: Format) => {
    setFormatState(next);
    writeText(storeKeys.format, JSON.stringify(next));
  };

  const texts: CalcAnswerTexts = useMemo(
    () => ({ functionOf: main.functionOf('{params}'), function: main.functionOf(''), yes: main.yes, no: main.no }),
    [main],
  );
  // The worksheets follow the tape, the input and the target on every drawing; the rows are
  // read again only when something they depend on changed (a definition being typed among them).
  const current = useMemo(
    () => session?.view(tape, input, target, texts) ?? { status: 'blank' as const },
    [session, tape, input, target, texts, answers, settings],
  );
  const rowsKey = current.defines !== undefined ? input : '';
  const rows = useMemo(
    () => session?.rows(tape, texts) ?? [],
    [session, tape, target, texts, answers, settings, rowsKey],
  );

  // After the tape grows or shrinks its last row comes into view.
  const count = tape.length;
  useLayoutEffect(() => {
    const last = tapeList.current?.lastElementChild;
    if (last && typeof (last as HTMLElement).scrollIntoView === 'function')
      (last as HTMLElement).scrollIntoView({ block: 'nearest' });
  }, [count]);

  const focusField = () => field.current?.focus('end');
  const clearInput = () => {
    setTarget(null);
    setInput('');
  };

  const commit = () => {
    if (!session || !input.trim()) return;
    const next = session.commit(tape, input, target, texts, newLineId());
    if (!next) return;
    setTape(next);
    clearInput();
  };

  const onAction = (_id: string, action: RowAction) => {
    if (action === 'enter') commit();
  };

  const rowIndex = (id: string) => tape.findIndex((e) => e.id === id);
  const edit = (entry: TapeEntry) => {
    setTarget({ kind: 'edit', id: entry.id });
    setInput(entry.source);
    queueMicrotask(focusField);
  };
  const addBelow = (entry: TapeEntry) => {
    setTarget({ kind: 'below', id: entry.id });
    setInput('');
    queueMicrotask(focusField);
  };
  const remove = (entry: TapeEntry) => {
    setTape(tape.filter((e) => e.id !== entry.id));
    if (target?.id === entry.id) clearInput();
  };

  // Copy and send act on the input, or on the last calculation when the input is blank.
  const subject = input.trim() ? input : (tape[tape.length - 1]?.source ?? '');
  const copyLatex = async () => {
    if (!subject) return;
    const latex = engine ? engine.textToLatex(subject) : subject;
    try {
      if (!navigator.clipboard?.writeText) throw new Error('no clipboard');
      await navigator.clipboard.writeText(latex);
      onNotice({ text: t.copied });
    } catch {
      onNotice({ text: t.copyFailed });
    }
  };
  const sendToGraph = () => {
    // The calculator stays open: the notice offers the way to the graph.
    if (subject)
      sendLines([subject], subject, {
        text: t.sentToGraph,
        action: { label: t.openGraph, run: () => openTool('graph') },
      });
  };

  const last = tape[tape.length - 1];
  let display;
  if (current.status === 'pending') display = <span class="calc-waiting">{t.waiting}</span>;
  else if (current.status === 'error') display = <span class="calc-error">{current.message}</span>;
  else if (current.status === 'answer' && current.answer) {
    const approx = format === 'decimal' && current.answer.exact && !current.answer.note;
    display = (
      <>
        {approx && <span class="calc-approx">≈ </span>}
        <Answer answer={current.answer} format={format} engine={engine} />
      </>
    );
  } else if (current.status === 'blank' && last) {
    display = (
      <span class="calc-quiet">
        <Answer answer={last} format={format} engine={engine} />
      </span>
    );
  }

  const targetIndex = target ? rowIndex(target.id) : -1;
  const rowsById = new Map(rows.map((r) => [r.id, r]));

  return (
    <section class="calc-tool" aria-label={t.calculator}>
      <div class="calc-bar">
        <Segmented<Format>
          label={t.format}
          value={format}
          options={[
            ['exact', t.exact],
            ['decimal', t.decimal],
          ]}
          onChange={setFormat}
        />
        <button
          type="button"
          class="bar-button"
          aria-label={t.ansLabel}
          title={t.ansLabel}
          disabled={tape.length === 0}
          onPointerDown={(e) => e.preventDefault()}
          onMouseDown={(e) => e.preventDefault()}
          onClick={() => {
            // Typed at the caret of the field, which keeps the focus.
            const target = inputArea.current?.contains(document.activeElement) ? activeTarget() : null;
            if (target) pressKey(target, { kind: 'type', text: 'ans' });
            else {
              setInput((text) => `${text}ans`);
              queueMicrotask(focusField);
            }
          }}
        >
          {t.ans}
        </button>
        <button type="button" class="bar-button" onClick={copyLatex} disabled={!subject}>
          {t.copyLatex}
        </button>
        <button type="button" class="bar-button" onClick={sendToGraph} disabled={!subject}>
          {t.sendToGraph}
        </button>
        {tape.length > 0 && (
          <button
            type="button"
            class="bar-button"
            onClick={() => {
              setTape([]);
              clearInput();
            }}
          >
            {t.clear}
          </button>
        )}
      </div>
      <div class="calc-tape" role="region" aria-label={t.tape}>
        {tape.length === 0 ? (
          <p class="calc-empty">{t.emptyTape}</p>
        ) : (
          <ol ref={tapeList} class="calc-rows">
            {tape.map((entry) => {
              const row = rowsById.get(entry.id);
              const answer = row?.answer ?? entry;
              const marked = target?.kind === 'edit' && target.id === entry.id;
              return (
                <li key={entry.id} class={marked ? 'calc-row marked' : 'calc-row'} data-id={entry.id}>
                  <button
                    type="button"
                    class="calc-row-main"
                    title={t.reuse(entry.source)}
                    aria-label={t.reuse(entry.source)}
                    onClick={() => edit(entry)}
                  >
                    <span class="calc-source mono">{entry.source}</span>
                    <span class="calc-answer">
                      {row?.error ? (
                        <span class="calc-error">{row.error}</span>
                      ) : (
                        <Answer answer={answer} format={format} engine={engine} />
                      )}
                    </span>
                  </button>
                  <span class="calc-row-actions">
                    <button
                      type="button"
                      class="icon-button"
                      aria-label={t.insertBelow}
                      title={t.insertBelow}
                      onClick={() => addBelow(entry)}
                    >
                      +
                    </button>
                    <button
                      type="button"
                      class="icon-button"
                      aria-label={t.deleteLine}
                      title={t.deleteLine}
                      onClick={() => remove(entry)}
                    >
                      ×
                    </button>
                  </span>
                </li>
              );
            })}
          </ol>
        )}
      </div>
      {target && targetIndex >= 0 && (
        <div class="calc-target" role="status">
          <span>{target.kind === 'edit' ? t.editingLine(targetIndex + 1) : t.addingBelow(targetIndex + 1)}</span>
          <button type="button" class="bar-button" onClick={clearInput}>
            {t.cancel}
          </button>
        </div>
      )}
      <div class="calc-input" ref={inputArea}>
        <MathField
          id={INPUT_ID}
          value={input}
          engine={engine}
          label={t.input}
          placeholder={t.placeholder}
          placeholderTex={`\\text{${t.placeholder}}`}
          invalid={current.status === 'error'}
          describedBy="calc-current"
          fieldRef={(_id, handle) => {
            field.current = handle;
          }}
          onText={(_id, text) => setInput(text)}
          onAction={onAction}
        />
        <output id="calc-current" class="calc-current" aria-live="polite">
          {display}
        </output>
      </div>
      {keypad && active && <Keypad />}
    </section>
  );
}
