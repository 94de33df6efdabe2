// The editing target that last had the focus: a worksheet line's math field or the study
// tool's answer field. The on-screen keypad acts on it without taking the focus away.

export interface EditTarget {
  /** Types characters as if they were keyed in (shortcuts apply as when typing). */
  type(text: string): void;
  /** Inserts a LaTeX template whose empty boxes are written `#?`; the caret goes to the first box. */
  insertTemplate(latex: string): void;
  deleteBackward(): void;
  /** Moves the caret one place left (-1) or right (1). */
  move(direction: -1 | 1): void;
  /** Adds a row to the cases block the caret is in (nothing outside one). */
  addCasesRow(): void;
  /** The Enter action of the target (a worksheet line's Enter, or the study field's Enter key). */
  enter(): void;
  /** Backspace on an empty worksheet line deletes the line; other targets delete a character. */
  isEmpty(): boolean;
  /** Gives the focus back to the target without moving its caret. */
  refocus(): void;
}

let active: EditTarget | null = null;

export function setActiveTarget(target: EditTarget | null): void {
  active = target;
}

/** Forgets the target only when it is still the active one (a row that unmounts late). */
export function releaseTarget(target: EditTarget): void {
  if (active === target) setActiveTarget(null);
}

export function activeTarget(): EditTarget | null {
  return active;
}
