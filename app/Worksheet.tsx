// The side panel's list of lines: the bar (new line, undo and redo, number
// format), one row per line, and the input hint. The state lives in GraphTool;
// this component draws it and hands the focus to the line that asked for it.
import type { ComponentChild, ComponentChildren } from 'preact';
import { useCallback, useLayoutEffect, useRef, useState } from 'preact/hooks';
import type { Line } from './ui/lines';
import type { FocusRequest } from './line-list';
import type { RowAction } from './ui/row-keys';
import { LineRow } from './LineRow';
import { AddMenu } from './AddMenu';
import { rowExtras, type LineExtras } from './LineExtras';
import { folderOf } from './ui/lines';
import type { FieldHandle } from './ui/MathField';
import { Segmented } from './ui/Segmented';
import type { Presentation, ResultButton } from './ui/present';
import type { NumberFormat } from '../engine/results';
import type { CalcSettings } from './ui/tool';
import type { MainTexts } from './ui/tables/main';
import { AngleUnitChoice, NumberSystemChoice } from './CalcSettingChoices';

export interface WorksheetProps {
  lines: readonly Line[];
  presentations: ReadonlyMap<string, Presentation>;
  t: MainTexts;
  format: NumberFormat;
  typeset: (text: string, block?: boolean) => string | null;
  focus: FocusRequest | null;
  /** Called once the requested focus was given. */
  onFocused: () => void;
  canUndo: boolean;
  canRedo: boolean;
  onUndo: () => void;
  onRedo: () => void;
  onFormat: (format: NumberFormat) => void;
  settings: CalcSettings;
  onSettings: (settings: CalcSettings) => void;
  /** Offer the examples (the worksheet is one blank line). */
  examples: boolean;
  /** The rows of the pictures under the graph, shown right below the lines. */
  pictureRows?: ComponentChildren;
  /** The words field and drawing or photo input, below the lines. */
  inputAids?: ComponentChildren;
  onInsert: (source: string) => void;
  onNewLine: () => void;
  onText: (id: string, source: string) => void;
  onAction: (id: string, action: RowAction) => void;
  onDelete: (id: string) => void;
  onButton: (id: string, button: ResultButton) => void;
  onFix: (id: string, fixed: string) => void;
  onDropLine: (from: number, onto: number, below: boolean) => void;
  /** Swatches, sliders, the table, note and folder editors, and the Add menu. */
  extras?: LineExtras;
  /** The worked steps of a line, shown while its steps control is open. */
  renderSteps?: (id: string) => ComponentChild;
  /** Each line's steps call as a text, so that a row whose call changed is drawn again. */
  stepsKeys?: ReadonlyMap<string, string>;
}

/** What an empty worksheet offers to try, as calculator texts. */
export const EXAMPLES = [
  'let f(x) = x^3 - 6x^2 + 11x - 6',
  "f'(x)",
  'factor(f(x))',
  'x^2 - 5x + 6 = 0',
  'integrate(x^2, x, 0, 1)',
  'det([[1, 2], [3, 4]])',
] as const;

const EMPTY: Presentation = { hidden: true, main: null, notes: [], buttons: [], error: null, steps: false, hint: null };

export function Worksheet(props: WorksheetProps) {
  const { t, lines } = props;
  const fields = useRef(new Map<string, FieldHandle>());
  const [drop, setDrop] = useState<{ id: string; mark: 'above' | 'below' } | null>(null);
  const onDragOverRow = useCallback(
    (id: string, mark: 'above' | 'below' | null) =>
      setDrop((old) =>
        mark ? (old?.id === id && old.mark === mark ? old : { id, mark }) : old?.id === id ? null : old,
      ),
    [],
  );
  const fieldRef = useCallback((id: string, field: FieldHandle | null) => {
    if (field) fields.current.set(id, field);
    else fields.current.delete(id);
  }, []);

  useLayoutEffect(() => {
    const request = props.focus;
    if (!request) return;
    const field = fields.current.get(request.id);
    if (!field) return;
    field.focus(request.caret);
    props.onFocused();
  });

  // Lines of a folded folder are not shown at all.
  const folders = folderOf(lines);
  const folded = new Set([...folders].filter(([, folder]) => folder.folder?.collapsed).map(([id]) => id));

  return (
    <div class="worksheet">
      <div class="worksheet-bar">
        <button type="button" class="bar-button" onClick={props.onNewLine}>
          {t.newLine}
        </button>
        {props.extras && (
          <AddMenu
            t={t}
            onAddTable={props.extras.actions.onAddTable}
            onAddNote={props.extras.actions.onAddNote}
            onAddFolder={props.extras.actions.onAddFolder}
            onAddImage={props.extras.actions.onAddImage}
          />
        )}
        <div class="button-group" role="group" aria-label={t.editHistory}>
          <button
            type="button"
            class="icon-button"
            aria-label={t.undo}
            title={t.undoHint}
            disabled={!props.canUndo}
            onClick={props.onUndo}
          >
            <span aria-hidden="true">↶</span>
          </button>
          <button
            type="button"
            class="icon-button"
            aria-label={t.redo}
            title={t.redoHint}
            disabled={!props.canRedo}
            onClick={props.onRedo}
          >
            <span aria-hidden="true">↷</span>
          </button>
        </div>
        <div class="settings-group" role="group" aria-label={t.settings}>
          <AngleUnitChoice settings={props.settings} onSettings={props.onSettings} />
          <NumberSystemChoice settings={props.settings} onSettings={props.onSettings} />
          <Segmented
            label={t.numberForm}
            value={props.format}
            options={[
              ['exact', t.formExact],
              ['decimal', t.formDecimal],
            ]}
            onChange={props.onFormat}
          />
        </div>
      </div>
      <div class="worksheet-scroll">
        <ol class="line-list">
          {lines.map((line, i) =>
            folded.has(line.id) ? null : (
              <LineRow
                key={line.id}
                extras={props.extras && rowExtras(line.id, props.extras)}
                focus={props.focus?.id === line.id}
                onFocused={props.onFocused}
                line={line}
                n={i + 1}
                presentation={props.presentations.get(line.id) ?? EMPTY}
                t={t}
                typeset={props.typeset}
                fieldRef={fieldRef}
                onText={props.onText}
                onAction={props.onAction}
                onDelete={props.onDelete}
                onButton={props.onButton}
                onFix={props.onFix}
                dropMark={drop?.id === line.id ? drop.mark : null}
                onDragOverRow={onDragOverRow}
                onDropRow={props.onDropLine}
                renderSteps={props.renderSteps}
                stepsKey={props.stepsKeys?.get(line.id)}
              />
            ),
          )}
        </ol>
        {props.pictureRows}
        {props.inputAids}
        <p class="math-hint muted">{t.mathHint}</p>
        {props.examples && (
          <section class="examples" aria-labelledby="examples-title">
            <h2 id="examples-title">{t.tryTitle}</h2>
            <ul>
              {EXAMPLES.map((example) => (
                <li key={example}>
                  <button type="button" class="example mono" onClick={() => props.onInsert(example)}>
                    {example}
                  </button>
                </li>
              ))}
            </ul>
          </section>
        )}
      </div>
    </div>
  );
}
