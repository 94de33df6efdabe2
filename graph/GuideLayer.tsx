// The exam figure's length guides as buttons over the canvas: select one to edit,
// hide or reset it, double-click (or Enter) to type a new text in place, as typeset math.
import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import type { FigureSettings } from './figure-settings';
import { buildShortcuts } from '../app/ui/math-shortcuts';
import { useMathLive } from '../app/ui/MathField';
import { mathTextEngine } from '../app/ui/MathText';
import { useTexts } from '../app/ui/texts';
import { figureTexts } from '../app/ui/tables/figure';
import { mainTexts } from '../app/ui/tables/main';
import type { EngineText } from '../engine/text';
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
}

export function GuideLayer(props: Props) {
  const { labels, figure, onFigure, selected, onSelect, editing, onEditing, onClearLine } = props;
  const t = useTexts(mainTexts);
  const f = useTexts(figureTexts);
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

type MathLive = NonNullable<ReturnType<typeof useMathLive>>;

/** Where the field sits: centred over the guide's label. */
function fieldPlace(box: GuideBox) {
  const width = Math.max(box.width + 24, 96);
  return { left: box.left + box.width / 2 - width / 2, top: box.top + box.height / 2 - 14, width };
}

/**
 * The guide's text in a typeset math field; until MathLive has loaded (or without the core's
 * text conversion) a plain box over the calculator text stands in, and what was typed there carries over.
 */
function GuideField({ box, initial, label, onDone }: FieldProps) {
  const mathlive = useMathLive();
  const engine = mathTextEngine();
  const text = useRef(initial);
  // Enter and Escape end the edit; the blur that follows must not end it a second time.
  const finished = useRef(false);
  const finish = (value: string | null) => {
    if (finished.current) return;
    finished.current = true;
    onDone(value);
  };
  const typeset = mathlive !== null && engine !== null;
  // The plain box losing the focus because the math field takes its place is no end of the edit.
  const replaced = useRef(false);
  replaced.current = typeset;
  if (typeset) {
    return (
      <LiveGuideField
        box={box}
        initial={text.current}
        label={label}
        mathlive={mathlive}
        engine={engine}
        onDone={finish}
      />
    );
  }
  return (
    <PlainGuideField
      box={box}
      initial={text.current}
      label={label}
      onText={(value) => {
        text.current = value;
      }}
      onDone={(value, blur) => {
        if (!(blur && replaced.current)) finish(value);
      }}
    />
  );
}

interface PlainProps {
  box: GuideBox;
  initial: string;
  label: string;
  onText: (text: string) => void;
  onDone: (text: string | null, blur: boolean) => void;
}

function PlainGuideField({ box, initial, label, onText, onDone }: PlainProps) {
  const input = useRef<HTMLInputElement>(null);
  const [text, setText] = useState(initial);
  useEffect(() => {
    input.current?.focus();
    input.current?.select();
  }, []);
  const place = fieldPlace(box);
  return (
    <input
      ref={input}
      class="guide-field mono"
      data-guide-field=""
      style={{ left: `${place.left}px`, top: `${place.top}px`, width: `${place.width}px` }}
      value={text}
      aria-label={label}
      spellcheck={false}
      autocomplete="off"
      onInput={(event) => {
        const value = (event.currentTarget as HTMLInputElement).value;
        setText(value);
        onText(value);
      }}
      onKeyDown={(event) => {
        if (event.key === 'Enter') {
          event.preventDefault();
          onDone((event.currentTarget as HTMLInputElement).value, false);
        } else if (event.key === 'Escape') {
          event.preventDefault();
          event.stopPropagation();
          onDone(null, false);
        }
      }}
      onBlur={(event) => onDone((event.currentTarget as HTMLInputElement).value, true)}
    />
  );
}

interface LiveProps {
  box: GuideBox;
  initial: string;
  label: string;
  mathlive: MathLive;
  engine: EngineText;
  onDone: (text: string | null) => void;
}

let inlineTables: { engine: EngineText; inline: Readonly<Record<string, string>> } | null = null;
/** The shortcuts a line's field applies as soon as they are typed (sqrt, frac, <=, …). */
function inlineShortcuts(engine: EngineText): Readonly<Record<string, string>> {
  if (inlineTables?.engine !== engine) inlineTables = { engine, inline: buildShortcuts(engine.vocabulary()).inline };
  return inlineTables.inline;
}

function LiveGuideField({ box, initial, label, mathlive, engine, onDone }: LiveProps) {
  const host = useRef<HTMLDivElement>(null);
  const latest = useRef(onDone);
  latest.current = onDone;

  useLayoutEffect(() => {
    const mf = new mathlive.MathfieldElement();
    mf.className = 'guide-field guide-math';
    // The field keeps its own undo: the worksheet's undo keys leave it alone.
    mf.dataset.guideField = '';
    mf.setAttribute('aria-label', label);
    host.current!.appendChild(mf);
    mf.smartFence = true;
    mf.smartSuperscript = true;
    mf.smartMode = false;
    mf.letterShapeStyle = 'tex';
    mf.popoverPolicy = 'off';
    mf.environmentPopoverPolicy = 'off';
    mf.menuItems = [];
    mf.mathVirtualKeyboardPolicy = 'manual';
    mf.inlineShortcuts = inlineShortcuts(engine);
    mf.inlineShortcutTimeout = 0;
    mf.value = engine.textToLatex(initial, false);

    const text = () => engine.latexToText(mf.getValue('latex'));
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.isComposing || mf.mode === 'latex') return;
      const plain = !event.ctrlKey && !event.metaKey && !event.altKey && !event.shiftKey;
      if (!plain || (event.key !== 'Enter' && event.key !== 'Escape')) return;
      event.preventDefault();
      event.stopPropagation();
      latest.current(event.key === 'Enter' ? text() : null);
    };
    const onBlur = () => latest.current(text());
    mf.addEventListener('keydown', onKeyDown, true);
    mf.addEventListener('blur', onBlur);

    // The field hands its keyboard sink the focus only after a delay of its own; keys typed
    // right after the double-click must already land in it.
    mf.shadowRoot?.querySelector<HTMLElement>('[part="keyboard-sink"]')?.focus();
    mf.focus();
    mf.executeCommand('moveToMathfieldEnd');

    return () => {
      mf.removeEventListener('keydown', onKeyDown, true);
      mf.removeEventListener('blur', onBlur);
      mf.remove();
    };
  }, []);

  const place = fieldPlace(box);
  return (
    <div
      ref={host}
      class="guide-editor"
      style={{ left: `${place.left}px`, top: `${place.top}px`, minWidth: `${place.width}px` }}
    />
  );
}
