// One worksheet row: number, the line's field, its result and its delete button.
// The field is the typeset math field (a plain box until it has loaded). A row is drawn
// again only when what it shows changed: typing in one line leaves the others alone.
import { Component, type ComponentChild } from 'preact';
import { useState } from 'preact/hooks';
import { lineParts, sameRowExtras, type RowExtras } from './LineExtras';
import type { Line } from './ui/lines';
import { LINE_DRAG_TYPE } from './line-list';
import type { RowAction } from './ui/row-keys';
import { MathField, type FieldHandle } from './ui/MathField';
import { mathTextEngine } from './ui/MathText';
import type { Piece, Presentation, ResultButton, Run } from './ui/present';
import type { MainTexts } from './ui/tables/main';

export interface RowProps {
  line: Line;
  /** 1-based line number. */
  n: number;
  presentation: Presentation;
  t: MainTexts;
  /** Calculator text → typeset HTML (display style when `block`), or null when it cannot be typeset. */
  typeset: (text: string, block?: boolean) => string | null;
  fieldRef: (id: string, field: FieldHandle | null) => void;
  onText: (id: string, source: string) => void;
  onAction: (id: string, action: RowAction) => void;
  onDelete: (id: string) => void;
  onButton: (id: string, button: ResultButton) => void;
  onFix: (id: string, fixed: string) => void;
  /** The worked steps of the line, drawn under the result while the steps control is open. */
  renderSteps?: (id: string) => ComponentChild;
  /** The line's steps call as a text: a changed call draws the row again. */
  stepsKey?: string;
  /**
   * The row's swatch, slider and folder count with their handlers: the swatch goes before
   * the editor, a table, note or folder editor replaces the math field, a slider goes below.
   */
  extras?: RowExtras;
  /** This line asked for the focus (table, note and folder editors take it themselves). */
  focus: boolean;
  /** Called once the requested focus was given. */
  onFocused: () => void;
  /** The drop mark shown on this row while a line is dragged over it. */
  dropMark: 'above' | 'below' | null;
  onDragOverRow: (id: string, mark: 'above' | 'below' | null) => void;
  /** A line number dropped on this row: the dragged line's index, and whether it goes below. */
  onDropRow: (from: number, onto: number, below: boolean) => void;
}

const carriesLine = (event: DragEvent) => event.dataTransfer?.types.includes(LINE_DRAG_TYPE) ?? false;
const lowerHalf = (event: DragEvent) => {
  const box = (event.currentTarget as HTMLElement).getBoundingClientRect();
  return event.clientY > box.top + box.height / 2;
};

function Runs({ runs }: { runs: Run[] }) {
  return <>{runs.map((r, i) => (r.sup ? <sup key={i}>{r.text}</sup> : <span key={i}>{r.text}</span>))}</>;
}

function PieceView({ piece, typeset }: { piece: Piece; typeset: RowProps['typeset'] }) {
  switch (piece.kind) {
    case 'plain':
      return (
        <span class="result-plain">
          <Runs runs={piece.runs} />
        </span>
      );
    case 'math': {
      // Results are set in display style: a fraction keeps the size of the root beside it.
      const html = typeset(piece.text, true);
      return html === null ? (
        <span class="result-math mono" data-text={piece.text}>
          {piece.text}
        </span>
      ) : (
        <span class="result-math" data-text={piece.text} dangerouslySetInnerHTML={{ __html: html }} />
      );
    }
    case 'matrix':
      return (
        <span class="result-matrix" role="img" aria-label={piece.label}>
          <span aria-hidden="true" class="matrix-grid">
            {piece.rows.map((row, i) => (
              <span class="matrix-row" key={i}>
                {row.map((cell, j) => (
                  <span class="matrix-cell" key={j}>
                    <PieceView piece={cell} typeset={typeset} />
                  </span>
                ))}
              </span>
            ))}
          </span>
        </span>
      );
    case 'placeholder':
      return <span class="result-placeholder" aria-hidden="true" />;
  }
}

function sameRow(a: RowProps, b: RowProps): boolean {
  for (const key in a) {
    if (key === 'extras') continue;
    if (!Object.is(a[key as keyof RowProps], b[key as keyof RowProps])) return false;
  }
  for (const key in b) if (!(key in a)) return false;
  return sameRowExtras(a.extras, b.extras);
}

export class LineRow extends Component<RowProps> {
  shouldComponentUpdate(next: RowProps): boolean {
    return !sameRow(this.props, next);
  }
  render(props: RowProps) {
    return <Row {...props} />;
  }
}

function Row(props: RowProps) {
  const { line, n, presentation: p, t } = props;
  const id = line.id;
  const parts = lineParts(line, props.extras, {
    n,
    t,
    focus: props.focus,
    onFocused: props.onFocused,
    onAction: props.onAction,
  });
  const [stepsOpen, setStepsOpen] = useState(false);
  const showsResult = !p.hidden && p.main !== null;
  const resultId = `line-result-${id}`;
  return (
    <li
      class={props.dropMark ? `line-row drop-${props.dropMark}` : 'line-row'}
      data-line-id={id}
      data-status={p.error !== null ? 'error' : undefined}
      onDragOver={(event) => {
        if (!carriesLine(event)) return;
        event.preventDefault();
        props.onDragOverRow(id, lowerHalf(event) ? 'below' : 'above');
      }}
      onDragLeave={() => props.onDragOverRow(id, null)}
      onDrop={(event) => {
        if (!carriesLine(event)) return;
        event.preventDefault();
        props.onDragOverRow(id, null);
        const from = Number(event.dataTransfer?.getData(LINE_DRAG_TYPE));
        if (Number.isInteger(from)) props.onDropRow(from, n - 1, lowerHalf(event));
      }}
    >
      <span
        class="line-number"
        title={t.dragLine}
        aria-hidden="true"
        draggable
        onDragStart={(event) => {
          event.dataTransfer?.setData(LINE_DRAG_TYPE, String(n - 1));
          if (event.dataTransfer) event.dataTransfer.effectAllowed = 'move';
        }}
      >
        {n}
      </span>
      {parts.swatch}
      <div class="line-body">
        {parts.editor ?? (
          <MathField
            id={id}
            value={line.source}
            engine={mathTextEngine()}
            label={t.lineLabel(n)}
            placeholder={n === 1 ? t.placeholder : undefined}
            placeholderTex={n === 1 ? t.placeholderTex : undefined}
            invalid={p.error !== null}
            describedBy={showsResult ? resultId : undefined}
            fieldRef={props.fieldRef}
            onText={props.onText}
            onAction={props.onAction}
          />
        )}
        {parts.below}
        {showsResult && p.main && (
          <div
            id={resultId}
            class={p.error !== null ? 'line-result error' : 'line-result'}
            data-testid="line-result"
            aria-live="polite"
          >
            <div class="result-main">
              <PieceView piece={p.main} typeset={props.typeset} />
            </div>
            {p.notes.map((note, i) => (
              <div class="result-note muted" key={i}>
                <Runs runs={note} />
              </div>
            ))}
            {p.buttons.length > 0 && (
              <div class="result-buttons">
                {p.buttons.map((b) => (
                  <button type="button" class="link-button" key={b.label} onClick={() => props.onButton(id, b)}>
                    {b.label}
                  </button>
                ))}
              </div>
            )}
          </div>
        )}
        {p.steps && p.stepsLabels && props.renderSteps && (
          <div class="line-steps">
            <button
              type="button"
              class="link-button"
              aria-expanded={stepsOpen ? 'true' : 'false'}
              onClick={() => setStepsOpen((open) => !open)}
            >
              {stepsOpen ? p.stepsLabels.hide : p.stepsLabels.show}
            </button>
            {stepsOpen && props.renderSteps(id)}
          </div>
        )}
        {p.hint && (
          <div class="line-hint muted">
            {p.hint.fixed !== undefined ? (
              <button type="button" class="link-button" onClick={() => props.onFix(id, p.hint!.fixed!)}>
                {p.hint.text}
              </button>
            ) : (
              p.hint.text
            )}
          </div>
        )}
      </div>
      <button
        type="button"
        class="icon-button line-delete"
        aria-label={t.deleteLine(n)}
        title={t.deleteLine(n)}
        onClick={() => props.onDelete(id)}
      >
        <span aria-hidden="true">×</span>
      </button>
    </li>
  );
}
