// The exam figure's length guides as buttons over the canvas: select one to edit,
// hide or reset it, double-click (or Enter) to type a new text in place.
import { useEffect, useRef, useState } from 'preact/hooks';
import type { FigureSettings } from '../app/figure-settings';
import { messages, type Lang } from '../app/messages';
import { figureTexts } from '../app/tables/figure';
import { mainTexts } from '../app/tables/main';
import type { SceneLabel } from '../export/scene-types';
import { guideBoxes, guideEditText, hideGuide, resetGuide, storeGuide, type GuideBox } from './guides';

interface Props {
  /** The labels of the scene on the canvas; those with a `ref` are guides. */
  labels: readonly SceneLabel[];
  figure: FigureSettings;
  onFigure: (figure: FigureSettings) => void;
  /** Selected guide key (the view keeps it so its canvas keys can act on it). */
  selected: string | null;
  onSelect: (key: string | null) => void;
  /** Guide key being edited. */
  editing: string | null;
  onEditing: (key: string | null) => void;
  /** Called when a guide is selected, so the selected line lets go. */
  onClearLine?: () => void;
  lang: Lang;
}

export function GuideLayer(props: Props) {
  const { labels, figure, onFigure, selected, onSelect, editing, onEditing, onClearLine, lang } = props;
  const t = messages(mainTexts, lang);
  const f = messages(figureTexts, lang);
  if (figure.style !== 'exam') return null;
  const boxes = guideBoxes(labels);
  const chosen = boxes.find((b) => b.key === selected) ?? null;
  const edited = boxes.find((b) => b.key === editing) ?? null;

  const onKeyDown = (box: GuideBox, event: KeyboardEvent) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      onEditing(box.key);
    } else if (event.key === 'Delete' || event.key === 'Backspace') {
      event.preventDefault();
      onFigure(hideGuide(figure, box.key));
      onSelect(null);
    } else if (event.key === 'Escape') {
      event.preventDefault();
      onSelect(null);
    }
  };

  return (
    <div class="guide-layer">
      {boxes.map((box) =>
        box.key === editing ? null : (
          <button
            key={box.key}
            type="button"
            class={box.key === selected ? 'guide-box selected' : 'guide-box'}
            style={{ left: `${box.left}px`, top: `${box.top}px`, width: `${box.width}px`, height: `${box.height}px` }}
            aria-label={t.guideLabel(box.text)}
            aria-pressed={box.key === selected}
            data-guide={box.key}
            onClick={() => {
              onSelect(box.key);
              onClearLine?.();
            }}
            onDblClick={() => onEditing(box.key)}
            onKeyDown={(event) => onKeyDown(box, event)}
          />
        ),
      )}
      {chosen && !edited && (
        <div
          class="guide-menu"
          role="toolbar"
          aria-label={f.guideMenu}
          style={{ left: `${chosen.left}px`, top: `${chosen.top + chosen.height + 4}px` }}
        >
          <button type="button" onClick={() => onEditing(chosen.key)}>
            {t.guideEdit}
          </button>
          <button
            type="button"
            onClick={() => {
              onFigure(hideGuide(figure, chosen.key));
              onSelect(null);
            }}
          >
            {t.guideDelete}
          </button>
          {typeof figure.guides?.[chosen.key] === 'string' && (
            <button type="button" onClick={() => onFigure(resetGuide(figure, chosen.key))}>
              {t.guideReset}
            </button>
          )}
        </div>
      )}
      {edited && (
        <GuideField
          key={edited.key}
          box={edited}
          initial={guideEditText(figure, edited.key, edited.text)}
          label={f.guideField}
          onDone={(text) => {
            onEditing(null);
            if (text !== null) onFigure(storeGuide(figure, edited.key, text));
          }}
        />
      )}
    </div>
  );
}

interface FieldProps {
  box: GuideBox;
  initial: string;
  label: string;
  /** The text to store, or null when the edit was cancelled. */
  onDone: (text: string | null) => void;
}

function GuideField({ box, initial, label, onDone }: FieldProps) {
  const input = useRef<HTMLInputElement>(null);
  const [text, setText] = useState(initial);
  // Enter and Escape end the edit; the blur that follows must not end it a second time.
  const finished = useRef(false);
  const finish = (value: string | null) => {
    if (finished.current) return;
    finished.current = true;
    onDone(value);
  };
  useEffect(() => {
    input.current?.focus();
    input.current?.select();
  }, []);
  const width = Math.max(box.width + 24, 96);
  return (
    <input
      ref={input}
      class="guide-field mono"
      style={{ left: `${box.left + box.width / 2 - width / 2}px`, top: `${box.top + box.height / 2 - 14}px`, width: `${width}px` }}
      value={text}
      aria-label={label}
      spellcheck={false}
      autocomplete="off"
      onInput={(event) => setText((event.currentTarget as HTMLInputElement).value)}
      onKeyDown={(event) => {
        if (event.key === 'Enter') {
          event.preventDefault();
          finish((event.currentTarget as HTMLInputElement).value);
        } else if (event.key === 'Escape') {
          event.preventDefault();
          event.stopPropagation();
          finish(null);
        }
      }}
      onBlur={(event) => finish((event.currentTarget as HTMLInputElement).value)}
    />
  );
}
