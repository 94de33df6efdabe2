// What the keys in a worksheet row's field and the window's undo keys ask for: shared by the
// math field, the worksheet and every view with a field of its own.

export type Caret = 'start' | 'end';

export type RowAction = 'enter' | 'backspace' | 'moveUp' | 'moveDown' | 'focusUp' | 'focusDown';

export interface KeyInfo {
  key: string;
  altKey: boolean;
  shiftKey: boolean;
  ctrlKey: boolean;
  metaKey: boolean;
  /** The key's place on the keyboard (`KeyZ`), whatever the layout types there. */
  code?: string;
}

export interface FieldInfo {
  value: string;
  /** Caret position and whether a range is selected. */
  selectionStart: number | null;
  selectionEnd: number | null;
}

/** What a key in a line's field asks for; null leaves the key to the field. */
export function rowKeyAction(key: KeyInfo, field: FieldInfo): RowAction | null {
  const plain = !key.ctrlKey && !key.metaKey;
  if (key.key === 'Enter' && plain && !key.shiftKey && !key.altKey) return 'enter';
  if (key.key === 'Backspace' && plain && !key.altKey && field.value === '') return 'backspace';
  if (key.altKey && plain && !key.shiftKey) {
    if (key.key === 'ArrowUp') return 'moveUp';
    if (key.key === 'ArrowDown') return 'moveDown';
    return null;
  }
  if (!plain || key.shiftKey || key.altKey) return null;
  // A one-row field: the up arrow leaves it from anywhere, except while a range is selected.
  const collapsed = field.selectionStart === field.selectionEnd;
  if (key.key === 'ArrowUp' && collapsed) return 'focusUp';
  if (key.key === 'ArrowDown' && collapsed) return 'focusDown';
  return null;
}

export type ShortcutAction = 'undo' | 'redo';

/** The letter of a shortcut key; under a non-Latin layout (Korean) the key's place on the keyboard says it. */
function shortcutLetter(key: KeyInfo): string {
  if (/^[a-z]$/i.test(key.key)) return key.key.toLowerCase();
  const place = /^Key([A-Z])$/.exec(key.code ?? '');
  return place ? place[1]!.toLowerCase() : '';
}

/** The window's undo and redo keys: Ctrl or Cmd+Z, Ctrl or Cmd+Shift+Z, and Ctrl+Y (never Cmd+Y). */
export function shortcutAction(key: KeyInfo): ShortcutAction | null {
  if (key.altKey) return null;
  const k = shortcutLetter(key);
  if (k === 'z' && (key.ctrlKey || key.metaKey)) return key.shiftKey ? 'redo' : 'undo';
  if (k === 'y' && key.ctrlKey && !key.metaKey && !key.shiftKey) return 'redo';
  return null;
}

/** Input types in which Ctrl+Z belongs to the text being typed. */
const TEXT_INPUTS = new Set(['', 'text', 'search', 'url', 'tel', 'email', 'password', 'number']);

/**
 * Whether the window's undo keys act while `target` has the focus: not in a plain
 * text box or text area, except a line's own field, where they undo the worksheet.
 * Buttons, checkboxes and sliders have no typing of their own to undo.
 */
export function undoKeysApply(
  target: {
    tagName?: string;
    type?: string;
    dataset?: Record<string, string | undefined>;
    isContentEditable?: boolean;
  } | null,
): boolean {
  if (!target) return true;
  if (target.dataset?.lineField !== undefined) return true;
  // A guide's text field is a math field too, but it keeps its own undo.
  if (target.dataset?.guideField !== undefined) return false;
  const tag = (target.tagName ?? '').toUpperCase();
  if (tag === 'TEXTAREA' || target.isContentEditable) return false;
  if (tag === 'INPUT') return !TEXT_INPUTS.has((target.type ?? '').toLowerCase());
  return true;
}
