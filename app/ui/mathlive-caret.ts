// Reading and steering MathLive's caret through its internal model: the click
// series a press belongs to, which box the caret is in, and how typed brackets close a box.
import type { MathfieldElement } from 'mathlive';
import type { EngineText } from '../../engine/text';
import {
  bracketsClosed,
  DERIVATIVE_KEYS,
  leavesBox,
  typedDerivative,
  type BoxContext,
  type BoxKind,
} from './typing-rules';
import { PressTracker } from './press-repeat';

// Each press's place in a series of clicks (2 in a double click, 3 in a triple click). Watched on
// the whole document, before any field sees the press, so that a key or a press elsewhere in
// between breaks the series.
const pressCounts = new WeakMap<Event, number>();
let pressesWatched = false;

export function watchPresses(): void {
  if (pressesWatched) return;
  pressesWatched = true;
  const presses = new PressTracker();
  document.addEventListener(
    'pointerdown',
    (event) => {
      pressCounts.set(event, presses.press(event.target, event.clientX, event.clientY, event.timeStamp));
    },
    true,
  );
  document.addEventListener('keydown', () => presses.interrupt(), true);
}

interface AtomView {
  type: string;
  leftDelim?: string;
  command?: string;
  parent?: AtomView;
  parentBranch?: unknown;
  siblings: AtomView[];
  leftSibling?: AtomView;
  branch(name: string): AtomView[] | undefined;
}

interface ModelView {
  position: number;
  anchor: number;
  at(offset: number): AtomView | undefined;
  offsetOf(atom: AtomView): number;
  parentEnvironment?: { environmentName?: string };
}

/** The field's document model; only read, to know where the caret is. */
function modelOf(mf: MathfieldElement): ModelView | null {
  const inner = (mf as unknown as { _mathfield?: { model?: ModelView } | null })._mathfield;
  return inner?.model ?? null;
}

/** Forgets the keys the field keeps for its own shortcuts, so letters already replaced cannot combine again. */
export function forgetTypedKeys(mf: MathfieldElement): void {
  const inner = (mf as unknown as { _mathfield?: { flushInlineShortcutBuffer?: () => void } | null })._mathfield;
  inner?.flushInlineShortcutBuffer?.();
}

export function caretInSubscript(mf: MathfieldElement): boolean {
  const model = modelOf(mf);
  return model?.at(model.position)?.parentBranch === 'subscript';
}

export function caretInCases(mf: MathfieldElement): boolean {
  try {
    return /cases$/.test(modelOf(mf)?.parentEnvironment?.environmentName ?? '');
  } catch {
    return false;
  }
}

/**
 * The field counts clicks by place and time alone: two single clicks at one place within half a
 * second, even with typing in between, made a double click that selected the number under the
 * pointer, and the next key replaced it. The selection follows the app's own count instead: a
 * caret where a single click landed (a placeholder keeps its selection), the word or number under
 * a double click, everything under a triple click.
 */
export function selectionForClick(mf: MathfieldElement, event: PointerEvent): void {
  const count = pressCounts.get(event) ?? 1;
  if (event.shiftKey || count > 3) return;
  const range = mf.selection.ranges[0];
  if (!range) return;
  if (count === 1) {
    if (range[0] === range[1]) return;
    const [start, end] = range[0] < range[1] ? range : [range[1], range[0]];
    const type = end - start === 1 ? modelOf(mf)?.at(end)?.type : undefined;
    if (type === 'placeholder' || type === 'prompt') return;
  }
  const at = mf.getOffsetFromPoint(event.clientX, event.clientY, { bias: 0 });
  if (at < 0) return;
  mf.position = at;
  if (count === 2) mf.executeCommand('selectGroup');
  else if (count === 3) mf.executeCommand('selectAll');
}

// ------------------------------------------------------------------ boxes the caret leaves

const FRACTIONS = new Set(['\\frac', '\\dfrac', '\\tfrac', '\\cfrac']);

/** The calculator text of a run of sibling atoms (a box's content, without the box's own start). */
function branchText(mf: MathfieldElement, model: ModelView, atoms: AtomView[] | undefined, engine: EngineText): string {
  if (!atoms || atoms.length < 2) return '';
  const latex = mf.getValue(model.offsetOf(atoms[0]!), model.offsetOf(atoms[atoms.length - 1]!), 'latex');
  return engine.latexToText(latex);
}

function boxKind(atom: AtomView, owner: AtomView): BoxKind | null {
  // The bounds of integrals and sums are boxes of their own: only the arrow keys leave them.
  if (atom.parentBranch === 'superscript' && owner.type !== 'extensible-symbol') return 'superscript';
  if (atom.parentBranch === 'below' && owner.type === 'genfrac' && FRACTIONS.has(owner.command ?? ''))
    return 'denominator';
  if (atom.parentBranch === 'body' && owner.type === 'surd') return 'root';
  return null;
}

interface CaretBox extends BoxContext {
  owner: AtomView;
}

/** The exponent, denominator or radicand that holds the collapsed caret, with its text so far. */
function boxAtCaret(mf: MathfieldElement, engine: EngineText): CaretBox | null {
  const model = modelOf(mf);
  if (!model || model.anchor !== model.position) return null;
  const atom = model.at(model.position);
  const owner = atom?.parent;
  if (!atom || !owner) return null;
  const kind = boxKind(atom, owner);
  if (!kind) return null;
  const siblings = atom.siblings;
  return {
    kind,
    content: branchText(mf, model, siblings, engine),
    atEnd: siblings[siblings.length - 1] === atom,
    owner,
  };
}

const derivativeTemplate = (v: string, order: number) =>
  order === 1
    ? `\\frac{\\mathrm{d}}{\\mathrm{d}${v}}\\left(#?\\right)`
    : `\\frac{\\mathrm{d}^{${order}}}{\\mathrm{d}${v}^{${order}}}\\left(#?\\right)`;

/** The denominator that ends with the caret, directly or after the exponent of its last atom ("dx^2"). */
function denominatorAtCaret(mf: MathfieldElement, engine: EngineText, box: CaretBox | null): CaretBox | null {
  if (!box?.atEnd) return null;
  if (box.kind === 'denominator') return box;
  const model = modelOf(mf);
  const owner = box.owner;
  const fraction = owner.parent;
  if (box.kind !== 'superscript' || !model || !fraction || boxKind(owner, fraction) !== 'denominator') return null;
  const siblings = owner.siblings;
  if (siblings[siblings.length - 1] !== owner) return null;
  return { kind: 'denominator', content: branchText(mf, model, siblings, engine), atEnd: true, owner: fraction };
}

/**
 * A bracket typed into an empty box is the box's own bracket: its ")" ends the box too, and the
 * bracket itself goes, so "e^(-x^2)" is e^{-x^2} and "1/(x + 1)(x - 1)" is (x - 1)/(x + 1).
 * True when the ")" has been used up.
 */
interface ClosedBox {
  owner: AtomView;
  kind: BoxKind;
  /** The bracket's content, now the box's. */
  latex: string;
}
const BRANCH_OF: Readonly<Record<BoxKind, string>> = { superscript: 'superscript', denominator: 'below', root: 'body' };
/** The box each field's last ")" closed, until the next character. */
const closedBoxes = new WeakMap<MathfieldElement, ClosedBox>();

/**
 * "2^(x + 1)^2": a power right after a box's own bracket raises the bracket, which goes back into
 * the box with the caret after it.
 */
function reopenClosedBox(mf: MathfieldElement, closed: ClosedBox): void {
  const model = modelOf(mf);
  if (!model || model.anchor !== model.position || model.at(model.position) !== closed.owner) return;
  const branch = closed.owner.branch(BRANCH_OF[closed.kind]);
  if (!branch || branch.length < 2) return;
  mf.selection = {
    ranges: [[model.offsetOf(branch[0]!), model.offsetOf(branch[branch.length - 1]!)]],
    direction: 'forward',
  };
  mf.insert(`\\left(${closed.latex}\\right)`, {
    format: 'latex',
    insertionMode: 'replaceSelection',
    selectionMode: 'after',
  });
}

function closeBoxBracket(mf: MathfieldElement, engine: EngineText): boolean {
  const model = modelOf(mf);
  if (!model || model.anchor !== model.position) return false;
  const atom = model.at(model.position);
  const fence = atom?.parent;
  if (!atom || !fence || fence.type !== 'leftright' || fence.leftDelim !== '(' || atom.parentBranch !== 'body')
    return false;
  const body = atom.siblings;
  const box = fence.parent;
  const kind = box ? boxKind(fence, box) : null;
  if (body[body.length - 1] !== atom || !box || !kind || fence.siblings.length !== 2) return false;
  if (!bracketsClosed(branchText(mf, model, body, engine))) return false;
  const inside = body.length < 2 ? '' : mf.getValue(model.offsetOf(body[0]!), model.offsetOf(atom), 'latex');
  mf.selection = { ranges: [[model.offsetOf(fence.siblings[0]!), model.offsetOf(fence)]], direction: 'forward' };
  mf.insert(inside, { format: 'latex', insertionMode: 'replaceSelection', selectionMode: 'after' });
  mf.executeCommand('moveAfterParent');
  closedBoxes.set(mf, { owner: box, kind, latex: inside });
  return true;
}

/**
 * Applies the typing rules before a character is inserted: leaves the boxes the character belongs
 * after, turns a finished "d/dx" into the derivative template and closes a box's own bracket.
 * True when the character has been used up and must not be inserted.
 */
export function beforeCharacter(mf: MathfieldElement, engine: EngineText, ch: string): boolean {
  const closed = closedBoxes.get(mf);
  closedBoxes.delete(mf);
  if (mf.mode !== 'math') return false;
  // A root is a call: "sqrt(x)^3" raises the root.
  if (closed && ch === '^' && closed.kind !== 'root') reopenClosedBox(mf, closed);
  let box = boxAtCaret(mf, engine);
  const denominator = DERIVATIVE_KEYS.has(ch) ? denominatorAtCaret(mf, engine, box) : null;
  if (denominator) {
    const model = modelOf(mf)!;
    const derivative = typedDerivative(
      branchText(mf, model, denominator.owner.branch('above'), engine),
      denominator.content,
    );
    if (derivative !== null) {
      const fraction = denominator.owner;
      if (denominator !== box) mf.executeCommand('moveAfterParent');
      mf.executeCommand('moveAfterParent');
      const end = model.offsetOf(fraction);
      const start = fraction.leftSibling ? model.offsetOf(fraction.leftSibling) : end - 1;
      mf.selection = { ranges: [[start, end]], direction: 'forward' };
      mf.insert(derivativeTemplate(engine.textToLatex(derivative.variable, false), derivative.order), {
        format: 'latex',
        insertionMode: 'replaceSelection',
        selectionMode: 'placeholder',
      });
      return true;
    }
  }
  // Leaving one box can end at the end of the box around it ("e^-x^2 + 1" leaves both exponents).
  for (let depth = 0; box && depth < 16 && leavesBox(box, ch); depth++) {
    // A space typed before the key ended the box in the writer's mind; it stays out of the box.
    if (modelOf(mf)?.at(mf.position)?.type === 'spacing') mf.executeCommand('deleteBackward');
    mf.executeCommand('moveAfterParent');
    box = boxAtCaret(mf, engine);
  }
  return ch === ')' && closeBoxBracket(mf, engine);
}
