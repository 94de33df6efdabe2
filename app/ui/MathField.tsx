// The editor of one worksheet line: a typeset math field (MathLive) whose content is kept
// as calculator text. MathLive loads after the first paint; until then a plain text box
// with the same name stands in. Both act as the keypad's editing target while focused.
import type { MathfieldElement } from 'mathlive';
import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import type { EngineText } from '../../engine/text';
import { releaseTarget, setActiveTarget, type EditTarget } from './active-field';
import { rowKeyAction, type Caret, type RowAction } from './row-keys';
import { buildShortcuts, WORD_DELAY_MS, WordState, type ShortcutTables, type WordStep } from './math-shortcuts';
import {
  watchPresses,
  forgetTypedKeys,
  caretInSubscript,
  caretInCases,
  selectionForClick,
  beforeCharacter,
} from './mathlive-caret';

/** What the worksheet needs of a line's editor to hand it the focus. */
export interface FieldHandle {
  focus(caret: Caret): void;
}

export interface MathFieldProps {
  id: string;
  /** The line's calculator text. */
  value: string;
  engine: EngineText | null;
  /** The accessible name ("Line {n}"). */
  label: string;
  /** Plain and LaTeX forms of the placeholder (first line only). */
  placeholder?: string;
  placeholderTex?: string;
  invalid: boolean;
  /** The id of the element that describes the line (its result). */
  describedBy?: string;
  fieldRef: (id: string, handle: FieldHandle | null) => void;
  onText: (id: string, text: string) => void;
  onAction: (id: string, action: RowAction) => void;
}

// ------------------------------------------------------------------ loading MathLive

type MathLive = typeof import('mathlive');
let loaded: MathLive | null = null;
let loading: Promise<MathLive> | null = null;

function loadMathLive(): Promise<MathLive> {
  loading ??= import('mathlive').then((mathlive) => {
    const element = mathlive.MathfieldElement;
    // The page's KaTeX stylesheet already declares these very fonts from the app's own files,
    // so the field never fetches fonts of its own; it plays no sounds.
    element.fontsDirectory = null;
    element.soundsDirectory = null;
    element.keypressSound = null;
    element.plonkSound = null;
    loaded = mathlive;
    return mathlive;
  });
  return loading;
}

/** MathLive, configured for the app's own files; null until it has loaded (or when it cannot). */
export function useMathLive(): MathLive | null {
  const [mathlive, setMathLive] = useState(loaded);
  useEffect(() => {
    if (mathlive) return;
    let live = true;
    loadMathLive().then(
      (m) => live && setMathLive(m),
      // Without the field the plain box stays: typing still works.
      () => {},
    );
    return () => {
      live = false;
    };
  }, []);
  return mathlive;
}

let tables: { engine: EngineText; tables: ShortcutTables } | null = null;
function shortcutsFor(engine: EngineText): ShortcutTables {
  if (tables?.engine !== engine)
    tables = { engine, tables: buildShortcuts(engine.vocabulary(), engine.builtinFunctionNames()) };
  return tables.tables;
}

// ------------------------------------------------------------------ the system keyboard

let systemKeyboardOff = false;
const keyboardSinks = new Set<(off: boolean) => void>();

/**
 * While the app's keypad is shown on a touch device, line fields ask the system not to
 * raise its own keyboard; the shell calls this whenever either changes.
 */
export function suppressSystemKeyboard(off: boolean): void {
  systemKeyboardOff = off;
  for (const apply of keyboardSinks) apply(off);
}

function useSystemKeyboard(apply: (off: boolean) => void): void {
  const latest = useRef(apply);
  latest.current = apply;
  useEffect(() => {
    const call = (off: boolean) => latest.current(off);
    call(systemKeyboardOff);
    keyboardSinks.add(call);
    return () => {
      keyboardSinks.delete(call);
    };
  }, []);
}

// Every field draws a caret, and only the focused one shows it; yet each hidden caret blinks,
// which restyles the page on every display frame (a hundred lines: a hundred animations). Only
// the focused field's caret is animated.
const CARET = ['.ML__caret::after', '.ML__text-caret::after', '.ML__latex-caret::after'];
const STILL_CARETS = `${CARET.join(', ')} { animation: none; }
${CARET.map((c) => `.ML__focused ${c}`).join(', ')} { animation: ML__caret-blink 1.05s step-end forwards infinite; }`;
let stillCarets: CSSStyleSheet | null | undefined;

function stopHiddenCarets(root: ShadowRoot | null): void {
  if (!root) return;
  if (stillCarets === undefined) {
    try {
      stillCarets = new CSSStyleSheet();
      stillCarets.replaceSync(STILL_CARETS);
    } catch {
      // Without constructed sheets the carets simply keep blinking.
      stillCarets = null;
    }
  }
  if (stillCarets && !root.adoptedStyleSheets.includes(stillCarets))
    root.adoptedStyleSheets = [...root.adoptedStyleSheets, stillCarets];
}

/** A key that types its own character (no control, command or option key held). */
function typesCharacter(event: Pick<KeyboardEvent, 'key' | 'ctrlKey' | 'metaKey' | 'altKey'>): boolean {
  return [...event.key].length === 1 && !event.ctrlKey && !event.metaKey && !event.altKey;
}

/** The field's own step for typed text (what its keyboard sink calls), when this version has it. */
function fieldInput(mf: MathfieldElement): { onInput(text: string): void } | null {
  const inner = (mf as unknown as { _mathfield?: { onInput?: unknown } })._mathfield;
  return inner && typeof inner.onInput === 'function' ? (inner as { onInput(text: string): void }) : null;
}

/** The field's own scroll to the caret (what each key asks for), when this version has it. */
function fieldScroll(mf: MathfieldElement): { scrollIntoView(): void } | null {
  const inner = (mf as unknown as { _mathfield?: { scrollIntoView?: unknown } })._mathfield;
  return inner && typeof inner.scrollIntoView === 'function' ? (inner as { scrollIntoView(): void }) : null;
}

/**
 * The field's own watch on its size, kept only while it has the focus. The field draws itself
 * again when its size changes, for its menu toggle (not shown here) and its caret's and
 * selection's highlights, which show only while it has the focus. The browser checks every
 * watched size after each layout: two per field, half a millisecond a frame with a hundred lines.
 * The field takes up its watch again after each drawing, so its observer is wrapped.
 */
function focusedSizeWatch(mf: MathfieldElement): { focus(): void; blur(): void } | null {
  type Inner = { resizeObserver?: ResizeObserver; field?: Element; container?: Element };
  const inner = (mf as unknown as { _mathfield?: Inner })._mathfield;
  const observer = inner?.resizeObserver;
  if (!inner || !observer || typeof observer.observe !== 'function') return null;
  const wanted = new Set<Element>([inner.field, inner.container].filter((el): el is Element => !!el));
  let focused = false;
  observer.disconnect();
  inner.resizeObserver = {
    observe: (el: Element) => {
      wanted.add(el);
      if (focused) observer.observe(el);
    },
    unobserve: (el: Element) => {
      wanted.delete(el);
      observer.unobserve(el);
    },
    disconnect: () => {
      wanted.clear();
      observer.disconnect();
    },
  };
  return {
    focus: () => {
      if (focused) return;
      focused = true;
      for (const el of wanted) observer.observe(el);
    },
    blur: () => {
      focused = false;
      observer.disconnect();
    },
  };
}

/** Sets an attribute (null removes it) unless it already has that value. */
function setAttr(el: Element, name: string, value: string | null): void {
  if (el.getAttribute(name) === value) return;
  if (value === null) el.removeAttribute(name);
  else el.setAttribute(name, value);
}

// The line whose plain box had the focus when the math field took its place.
let handover: string | null = null;

// ------------------------------------------------------------------ repeated presses

const DIGIT_OR_LETTER = /^[A-Za-z0-9]$/;
const KEEP_SUBSCRIPT = new Set(['Shift', 'Backspace', 'Alt', 'Meta', 'Control', 'CapsLock', 'AltGraph']);

// ------------------------------------------------------------------ the component

export function MathField(props: MathFieldProps) {
  const mathlive = useMathLive();
  if (!mathlive || !props.engine) return <PlainField {...props} />;
  return <LiveField {...props} engine={props.engine} mathlive={mathlive} />;
}

/** The stand-in until the math field has loaded: a plain box over the calculator text. */
function PlainField(props: MathFieldProps) {
  const input = useRef<HTMLInputElement>(null);
  const live = useRef(props);
  live.current = props;

  const target = useRef<EditTarget | null>(null);
  if (!target.current) {
    const edit = (change: (value: string, start: number, end: number) => [string, number]) => {
      const el = input.current;
      if (!el) return;
      const start = el.selectionStart ?? el.value.length;
      const end = el.selectionEnd ?? start;
      const [value, caret] = change(el.value, start, end);
      el.value = value;
      el.setSelectionRange(caret, caret);
      live.current.onText(live.current.id, value);
    };
    const insert = (text: string, caretAt = text.length) =>
      edit((value, start, end) => [value.slice(0, start) + text + value.slice(end), start + caretAt]);
    target.current = {
      type: (text) => insert(text),
      insertTemplate: (latex) => {
        const text = live.current.engine?.latexToText(latex.replaceAll('#?', '\\placeholder{}')) ?? '';
        const box = text.indexOf('()');
        insert(text, box >= 0 ? box + 1 : text.length);
      },
      deleteBackward: () => {
        if (input.current?.value === '') {
          live.current.onAction(live.current.id, 'backspace');
          return;
        }
        edit((value, start, end) => {
          if (start !== end) return [value.slice(0, start) + value.slice(end), start];
          const from = Math.max(0, start - 1);
          return [value.slice(0, from) + value.slice(start), from];
        });
      },
      move: (direction) => {
        const el = input.current;
        if (!el) return;
        const at = Math.min(el.value.length, Math.max(0, (el.selectionStart ?? 0) + direction));
        el.setSelectionRange(at, at);
      },
      addCasesRow: () => {},
      enter: () => live.current.onAction(live.current.id, 'enter'),
      isEmpty: () => (input.current?.value ?? '') === '',
      refocus: () => input.current?.focus(),
    };
  }

  useLayoutEffect(() => {
    const handle: FieldHandle = {
      focus: (caret) => {
        const el = input.current;
        if (!el) return;
        el.focus();
        const at = caret === 'start' ? 0 : el.value.length;
        el.setSelectionRange(at, at);
      },
    };
    props.fieldRef(props.id, handle);
    return () => {
      if (input.current && document.activeElement === input.current) handover = props.id;
      props.fieldRef(props.id, null);
    };
  }, [props.id]);
  useEffect(() => () => releaseTarget(target.current!), []);
  useSystemKeyboard((off) => {
    if (input.current) input.current.inputMode = off ? 'none' : 'text';
  });

  return (
    <input
      ref={input}
      class="line-field mono"
      data-line-field=""
      data-text={props.value}
      type="text"
      value={props.value}
      aria-label={props.label}
      aria-invalid={props.invalid ? 'true' : undefined}
      aria-describedby={props.describedBy}
      placeholder={props.placeholder}
      spellcheck={false}
      autocomplete="off"
      autocapitalize="off"
      onFocus={() => setActiveTarget(target.current)}
      onInput={(event) => props.onText(props.id, (event.currentTarget as HTMLInputElement).value)}
      onKeyDown={(event) => {
        const action = rowKeyAction(event, event.currentTarget as HTMLInputElement);
        if (!action) return;
        event.preventDefault();
        props.onAction(props.id, action);
      }}
    />
  );
}

interface LiveProps extends MathFieldProps {
  engine: EngineText;
  mathlive: MathLive;
}

/** The typeset field. Its content is LaTeX; the line keeps the calculator text. */
function LiveField(props: LiveProps) {
  const host = useRef<HTMLDivElement>(null);
  const field = useRef<MathfieldElement | null>(null);
  const live = useRef(props);
  live.current = props;
  // The calculator text this field produced or was given last: the same text coming
  // back from the line list must not reset the field (the caret would jump).
  const produced = useRef(props.value);
  // The LaTeX that `produced` was last read from; forgotten when a text is set from outside.
  const readLatex = useRef<string | null>(null);

  const target = useRef<EditTarget | null>(null);

  useLayoutEffect(() => {
    const { mathlive, engine } = live.current;
    const shortcuts = shortcutsFor(engine);
    watchPresses();
    const mf = new mathlive.MathfieldElement();
    field.current = mf;
    mf.className = 'line-field line-math';
    mf.dataset.lineField = '';
    mf.setAttribute('aria-label', live.current.label);
    host.current!.appendChild(mf);
    // The keyboard and menu toggles are never shown here, yet the field measures itself on every
    // drawing to lay them out, which forces a layout of the page each time its text changes.
    mf.shadowRoot?.querySelector('.ML__toggles')?.remove();
    stopHiddenCarets(mf.shadowRoot);

    mf.smartFence = true;
    // The field's own rule leaves an exponent after its first digit (2^100 became 2^1·00); the
    // typing rules decide when the caret leaves instead.
    mf.smartSuperscript = false;
    mf.smartMode = false;
    mf.mathModeSpace = '\\:';
    mf.letterShapeStyle = 'tex';
    mf.popoverPolicy = 'off';
    mf.environmentPopoverPolicy = 'off';
    mf.menuItems = [];
    mf.mathVirtualKeyboardPolicy = 'manual';
    mf.inlineShortcuts = shortcuts.inline;
    mf.inlineShortcutTimeout = 0;
    const sizeWatch = focusedSizeWatch(mf);
    // The field scrolls its line into view on every key (see below), and then draws itself and
    // measures its caret: the line is scrolled once that is done, so that both take one layout.
    let scrollDue = false;
    const scrollNow = () => {
      scrollDue = false;
      if (mf.isConnected) mf.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    };
    mf.onScrollIntoView = () => {
      if (scrollDue) return;
      scrollDue = true;
      queueMicrotask(scrollNow);
    };
    // It does so at once, in the key's own task, before the line's new result is drawn: two
    // layouts. Held back until the result is in place, the caret's scroll takes the one layout
    // in the key's task, and the frame that follows only paints. A key that changes no text
    // (an arrow) has its scroll done in the next frame.
    const inner = fieldScroll(mf);
    let caretDue = false;
    let caretFrame = 0;
    let scrollToCaret = () => {};
    const caretNow = () => {
      if (!caretDue) return;
      caretDue = false;
      cancelAnimationFrame(caretFrame);
      caretFrame = 0;
      if (mf.isConnected) scrollToCaret();
    };
    if (inner) {
      scrollToCaret = inner.scrollIntoView.bind(inner);
      inner.scrollIntoView = () => {
        if (caretDue) return;
        caretDue = true;
        caretFrame = requestAnimationFrame(caretNow);
      };
    }
    mf.value = engine.textToLatex(live.current.value, false);
    produced.current = live.current.value;

    const sync = () => {
      const now = mf.getValue('latex');
      // The same LaTeX read again (the field's own late notice) needs no new conversion.
      if (now === readLatex.current) return;
      readLatex.current = now;
      const text = engine.latexToText(now);
      mf.dataset.text = text;
      if (text === produced.current) return;
      produced.current = text;
      live.current.onText(live.current.id, text);
      // Queued after the redraw the new text asked for.
      queueMicrotask(caretNow);
    };
    // The field tells of a change only in a timer of its own, after the next frame has been drawn;
    // reading it before that frame lets the line's result appear together with the key typed
    // (for keys the sink does not see itself).
    let frame = 0;
    const syncBeforeFrame = () => {
      if (frame) return;
      frame = requestAnimationFrame(() => {
        frame = 0;
        sync();
      });
    };
    const act = (action: RowAction) => live.current.onAction(live.current.id, action);

    // ---- word shortcuts
    const words = new WordState(shortcuts);
    let wordStart = -1;
    let timer = 0;
    const stopTimer = () => {
      clearTimeout(timer);
      timer = 0;
    };
    const applyWord = (step: Extract<WordStep, { kind: 'apply' }>) => {
      const end = mf.position;
      if (wordStart < 0 || wordStart > end) return;
      // The letters must still be there, even where the field already turned some into a name.
      const typed = engine.latexToText(mf.getValue(wordStart, end, 'latex')).replace(/\s+/g, '');
      if (typed !== step.word) return;
      mf.selection = { ranges: [[wordStart, end]], direction: 'forward' };
      mf.insert(step.latex, { format: 'latex', insertionMode: 'replaceSelection', selectionMode: 'placeholder' });
      forgetTypedKeys(mf);
      sync();
    };

    let afterUnderscore = false;

    const onKeyDown = (event: KeyboardEvent) => {
      if (event.isComposing) return;
      syncBeforeFrame();
      // Raw LaTeX entry: every key belongs to the field.
      if (mf.mode === 'latex') {
        words.reset();
        stopTimer();
        afterUnderscore = false;
        return;
      }
      const swallow = () => {
        event.preventDefault();
        event.stopPropagation();
      };

      if (mf.mode === 'math') {
        const before = mf.selection.ranges[0];
        const step = words.key(event);
        if (step.kind === 'letter') {
          if (step.first) wordStart = before ? Math.min(before[0], before[1]) : mf.position;
          stopTimer();
          if (step.pending) {
            timer = window.setTimeout(() => {
              timer = 0;
              const ended = words.timeout();
              if (ended.kind === 'apply' && mf.hasFocus()) applyWord(ended);
            }, WORD_DELAY_MS);
          }
        } else {
          stopTimer();
          if (step.kind === 'apply') {
            applyWord(step);
            if (step.consume) {
              swallow();
              return;
            }
          }
        }
      } else {
        words.reset();
        stopTimer();
      }

      // After "_", the first key that is not a letter or digit ends the subscript.
      if (afterUnderscore && !KEEP_SUBSCRIPT.has(event.key) && !DIGIT_OR_LETTER.test(event.key)) {
        afterUnderscore = false;
        if (event.key.length === 1 && caretInSubscript(mf)) mf.executeCommand('moveAfterParent');
      }
      if (event.key === '_' && mf.mode === 'math') afterUnderscore = true;

      if (typesCharacter(event) && beforeCharacter(mf, engine, event.key)) {
        swallow();
        sync();
        return;
      }

      const plain = !event.ctrlKey && !event.metaKey;
      if (event.key === 'Enter' && plain && !event.shiftKey && !event.altKey) {
        swallow();
        if (caretInCases(mf)) {
          mf.executeCommand('addRowAfter');
          sync();
        } else {
          act('enter');
        }
        return;
      }
      if (event.key === 'Tab' && plain && !event.altKey && caretInCases(mf)) {
        swallow();
        mf.executeCommand(event.shiftKey ? 'moveToPreviousGroup' : 'moveToNextGroup');
        return;
      }
      if (
        event.key === 'Backspace' &&
        plain &&
        !event.altKey &&
        produced.current === '' &&
        !mf.getValue('latex').trim()
      ) {
        swallow();
        act('backspace');
        return;
      }
      if (event.altKey && plain && !event.shiftKey && (event.key === 'ArrowUp' || event.key === 'ArrowDown')) {
        swallow();
        act(event.key === 'ArrowUp' ? 'moveUp' : 'moveDown');
        return;
      }
      if (event.key === "'" && plain && !event.altKey && mf.mode === 'math') {
        // Always a prime, never the field's switch to text.
        swallow();
        mf.insert("'", { format: 'latex' });
        sync();
      }
    };
    const onMoveOut = (event: CustomEvent<{ direction: string }>) => {
      if (event.detail.direction === 'upward') act('focusUp');
      else if (event.detail.direction === 'downward') act('focusDown');
    };
    const sink = () => mf.shadowRoot?.querySelector<HTMLElement>('[part="keyboard-sink"]') ?? null;
    // A character key that the field's own key handling left alone (no binding, no shortcut) is
    // given to the field's input step at once, the very step the browser's text input would
    // reach: typed into the hidden sink first, it would lay the page out twice more (for the
    // sink's text and its selection) before the field reads and clears it.
    const onSinkKey = (event: KeyboardEvent) => {
      const own = fieldInput(mf);
      if (own && !event.defaultPrevented && !event.isComposing && typesCharacter(event)) {
        event.preventDefault();
        own.onInput(event.key);
      }
      sync();
    };
    // Listening on the keyboard sink after the field's own handlers reads a typed key in the very
    // task that typed it, so the result is ready before the frame is drawn.
    let heard: HTMLElement | null = null;
    const listenToSink = () => {
      const el = sink();
      if (!el || el === heard) return;
      heard?.removeEventListener('input', sync);
      heard?.removeEventListener('keydown', onSinkKey);
      heard = el;
      el.addEventListener('input', sync);
      el.addEventListener('keydown', onSinkKey);
    };
    const onFocus = () => {
      sizeWatch?.focus();
      listenToSink();
      setActiveTarget(target.current);
      // Keys must reach the field at once, not only after its own delayed focus.
      const el = sink();
      if (el && mf.shadowRoot?.activeElement !== el) el.focus();
    };
    const onPointer = (event: PointerEvent) => {
      // The field's own handler has already placed the caret or selection.
      selectionForClick(mf, event);
      words.reset();
      stopTimer();
      afterUnderscore = false;
      // The field takes the focus only after a delay of its own; keys typed at once must not be lost.
      listenToSink();
      const el = sink();
      if (el && mf.shadowRoot?.activeElement !== el) el.focus();
    };

    mf.addEventListener('keydown', onKeyDown, true);
    mf.addEventListener('input', sync);
    mf.addEventListener('move-out', onMoveOut as EventListener);
    mf.addEventListener('focus', onFocus);
    const onBlur = () => sizeWatch?.blur();
    mf.addEventListener('blur', onBlur);
    mf.addEventListener('pointerdown', onPointer);

    target.current = {
      type: (text) => {
        // Key by key, so that the keypad's keys follow the same rules as the keyboard's.
        for (const ch of text) {
          if (!beforeCharacter(mf, engine, ch))
            mf.executeCommand(['typedText', ch, { focus: true, feedback: false, simulateKeystroke: true }]);
        }
        sync();
      },
      insertTemplate: (latex) => {
        mf.insert(latex, { format: 'latex', selectionMode: 'placeholder', focus: true });
        sync();
      },
      deleteBackward: () => {
        if (produced.current === '' && !mf.getValue('latex').trim()) {
          act('backspace');
          return;
        }
        mf.executeCommand('deleteBackward');
        sync();
      },
      move: (direction) => {
        mf.executeCommand(direction < 0 ? 'moveToPreviousChar' : 'moveToNextChar');
      },
      addCasesRow: () => {
        if (!caretInCases(mf)) return;
        mf.executeCommand('addRowAfter');
        sync();
      },
      enter: () => act('enter'),
      isEmpty: () => produced.current === '' && !mf.getValue('latex').trim(),
      refocus: () => mf.focus(),
    };
    const handle: FieldHandle = {
      focus: (caret) => {
        // The field gives its keyboard sink the focus only after a delay; keys typed right
        // after Enter must already land in the new line.
        listenToSink();
        sink()?.focus();
        mf.focus();
        mf.executeCommand(caret === 'start' ? 'moveToMathfieldStart' : 'moveToMathfieldEnd');
      },
    };
    live.current.fieldRef(live.current.id, handle);
    if (handover === live.current.id) {
      handover = null;
      handle.focus('end');
    }

    return () => {
      stopTimer();
      cancelAnimationFrame(frame);
      cancelAnimationFrame(caretFrame);
      heard?.removeEventListener('input', sync);
      heard?.removeEventListener('keydown', onSinkKey);
      mf.removeEventListener('keydown', onKeyDown, true);
      mf.removeEventListener('input', sync);
      mf.removeEventListener('move-out', onMoveOut as EventListener);
      mf.removeEventListener('focus', onFocus);
      mf.removeEventListener('blur', onBlur);
      mf.removeEventListener('pointerdown', onPointer);
      live.current.fieldRef(live.current.id, null);
      if (target.current) releaseTarget(target.current);
      mf.remove();
      field.current = null;
    };
  }, []);

  // A text changed from outside (undo, a slider, the graph) is set without an input of its own.
  useLayoutEffect(() => {
    const mf = field.current;
    if (!mf) return;
    // Only what differs is written: the row is drawn again with every new result, and each write
    // is a change the page reacts to (attribute observers, accessibility, style invalidation).
    setAttr(mf, 'aria-label', props.label);
    setAttr(mf, 'aria-invalid', props.invalid ? 'true' : null);
    setAttr(mf, 'aria-describedby', props.describedBy ?? null);
    const tex = props.placeholderTex ?? '';
    if (mf.placeholder !== tex) mf.placeholder = tex;
    setAttr(mf, 'data-placeholder', props.placeholder || null);
    setAttr(mf, 'data-text', props.value);
    if (props.value === produced.current) return;
    produced.current = props.value;
    readLatex.current = null;
    mf.setValue(props.engine.textToLatex(props.value, false), { silenceNotifications: true });
  });

  useSystemKeyboard((off) => {
    const sink = field.current?.shadowRoot?.querySelector('[part="keyboard-sink"]');
    sink?.setAttribute('inputmode', off ? 'none' : 'text');
  });

  return <div class="line-editor" ref={host} />;
}
