// Drives a page the way a person would, for the in-app self-tests: keys typed
// as key events, pointer gestures, and controls found by their accessible names.

export interface KeyInit {
  key: string;
  code: string;
  shiftKey: boolean;
}

const SHIFTED_DIGITS = ')!@#$%^&*(';
const PUNCTUATION: Record<string, [string, string]> = {
  ' ': ['Space', ''],
  '-': ['Minus', '_'],
  '=': ['Equal', '+'],
  '[': ['BracketLeft', '{'],
  ']': ['BracketRight', '}'],
  '\\': ['Backslash', '|'],
  ';': ['Semicolon', ':'],
  "'": ['Quote', '"'],
  ',': ['Comma', '<'],
  '.': ['Period', '>'],
  '/': ['Slash', '?'],
  '`': ['Backquote', '~'],
};

/** The key a US keyboard sends for one typed character. */
export function keyFor(ch: string): KeyInit {
  if (/^[a-z]$/.test(ch)) return { key: ch, code: `Key${ch.toUpperCase()}`, shiftKey: false };
  if (/^[A-Z]$/.test(ch)) return { key: ch, code: `Key${ch}`, shiftKey: true };
  if (/^[0-9]$/.test(ch)) return { key: ch, code: `Digit${ch}`, shiftKey: false };
  const shiftedDigit = SHIFTED_DIGITS.indexOf(ch);
  if (shiftedDigit >= 0) return { key: ch, code: `Digit${shiftedDigit}`, shiftKey: true };
  for (const [plain, [code, shifted]] of Object.entries(PUNCTUATION)) {
    if (ch === plain) return { key: ch, code, shiftKey: false };
    if (ch === shifted) return { key: ch, code, shiftKey: true };
  }
  throw new Error(`no key types ${JSON.stringify(ch)}`);
}

export const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/**
 * Polls until `probe` gives a value other than null/undefined/false. The checks wait on the state
 * they need; the deadline only ends a wait that will never be met, so it is long enough for a busy
 * machine. A failure says what the page showed at that moment.
 */
const WAIT_DEADLINE_MS = 30_000;
export async function waitFor<T>(
  what: string,
  probe: () => T | null | undefined | false,
  timeoutMs = WAIT_DEADLINE_MS,
): Promise<T> {
  const end = performance.now() + Math.max(timeoutMs, WAIT_DEADLINE_MS);
  for (;;) {
    const value = probe();
    if (value !== null && value !== undefined && value !== false) return value;
    if (performance.now() > end) throw new Error(`timed out waiting for ${what}; the page showed: ${pageState()}`);
    await sleep(40);
  }
}

/** What a person would see of the page, for failure reports. */
function pageState(): string {
  const text = (el: Element | null | undefined) => (el?.textContent ?? '').replace(/\s+/g, ' ').trim().slice(0, 160);
  const focus = document.activeElement;
  const pins = [...document.querySelectorAll('.graph-info .graph-poi-pin')].map(
    (b) => `${text(b)}${b.getAttribute('aria-pressed') === 'true' ? ' [kept]' : ''}`,
  );
  const parts = [
    `graph "${document.querySelector('.graph-canvas-box')?.getAttribute('aria-label') ?? 'none'}"`,
    `focus ${focus ? focus.tagName.toLowerCase() + (focus.className && typeof focus.className === 'string' ? '.' + focus.className.split(' ')[0] : '') : 'none'}`,
    `information panel ${document.querySelector('.graph-info') ? `with ${pins.length} points${pins.length ? ': ' + pins.join('; ') : ''}` : 'closed'}`,
    `tip ${text(document.querySelector('.graph-tip')) || 'none'}`,
    `notices ${[...document.querySelectorAll('[role="status"], [role="alert"]')].map(text).filter(Boolean).join(' | ') || 'none'}`,
  ];
  return parts.join(', ');
}

export class CheckFailure extends Error {}
export function expect(condition: boolean, detail: string): void {
  if (!condition) throw new CheckFailure(detail);
}

export function accessibleName(el: Element): string {
  const label = el.getAttribute('aria-label');
  if (label !== null) return label.trim();
  return (el.textContent ?? '').replace(/\s+/g, ' ').trim();
}

const CLICKABLE = 'button, [role="button"], [role="menuitem"], a[href]';

/** The first visible control whose accessible name is `name` (or starts with it, when `prefix`). */
export function control(name: string, scope: ParentNode = document, prefix = false): HTMLElement | null {
  for (const el of scope.querySelectorAll<HTMLElement>(CLICKABLE)) {
    const own = accessibleName(el);
    if ((prefix ? own.startsWith(name) : own === name) && el.getClientRects().length > 0) return el;
  }
  return null;
}

/** An element with role `role` and accessible name `name`. */
export function byRole(role: string, name: string, scope: ParentNode = document): HTMLElement | null {
  for (const el of scope.querySelectorAll<HTMLElement>(`[role="${role}"]`)) if (accessibleName(el) === name) return el;
  return null;
}

/** A form field named `name` by aria-label or by the text of its wrapping label. */
export function fieldNamed(name: string, scope: ParentNode = document): HTMLInputElement | null {
  for (const el of scope.querySelectorAll<HTMLInputElement>('input, textarea')) {
    if (el.getAttribute('aria-label') === name) return el;
    const label = el.closest('label');
    if (label && label.querySelector('span')?.textContent?.trim() === name) return el;
  }
  return null;
}

export function centreOf(el: Element): { x: number; y: number } {
  const r = el.getBoundingClientRect();
  return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
}

interface PointerState {
  x: number;
  y: number;
  buttons: number;
  shift?: boolean;
}

export function firePointer(target: Element, type: string, { x, y, buttons, shift = false }: PointerState): void {
  const button = type.endsWith('move') ? -1 : 0;
  const init = {
    bubbles: true,
    cancelable: true,
    composed: true,
    clientX: x,
    clientY: y,
    button,
    buttons,
    shiftKey: shift,
    view: window,
    detail: 1,
  };
  target.dispatchEvent(
    new PointerEvent(type, {
      ...init,
      pointerId: 1,
      pointerType: 'mouse',
      isPrimary: true,
      width: 1,
      height: 1,
      pressure: buttons ? 0.5 : 0,
    }),
  );
  const mouse = { pointerdown: 'mousedown', pointermove: 'mousemove', pointerup: 'mouseup' }[type];
  if (mouse) target.dispatchEvent(new MouseEvent(mouse, { ...init, button: Math.max(0, button) }));
}

function hit(x: number, y: number): Element {
  const el = document.elementFromPoint(x, y);
  if (!el) throw new CheckFailure(`nothing on screen at (${Math.round(x)}, ${Math.round(y)})`);
  return el;
}

/** A mouse click at a point of the window: the element under it gets the whole sequence. */
export function clickAt(x: number, y: number): void {
  const target = hit(x, y);
  firePointer(target, 'pointermove', { x, y, buttons: 0 });
  firePointer(target, 'pointerdown', { x, y, buttons: 1 });
  firePointer(target, 'pointerup', { x, y, buttons: 0 });
  target.dispatchEvent(
    new MouseEvent('click', {
      bubbles: true,
      cancelable: true,
      composed: true,
      clientX: x,
      clientY: y,
      button: 0,
      view: window,
      detail: 1,
    }),
  );
}

/** Presses a control as a pointer does, then lets the page update. */
export async function press(el: HTMLElement): Promise<void> {
  el.scrollIntoView({ block: 'nearest' });
  const { x, y } = centreOf(el);
  const target = document.elementFromPoint(x, y);
  // A control under another element still gets the click, as the keyboard would give it.
  if (target && (target === el || el.contains(target))) clickAt(x, y);
  else el.click();
  await sleep(30);
}

export async function pressNamed(name: string, scope: ParentNode = document, prefix = false): Promise<HTMLElement> {
  const el = await waitFor(`the control "${name}"`, () => control(name, scope, prefix));
  await press(el);
  return el;
}

/** A mouse drag: the element under the start keeps the pointer (as a capture does) until release. */
export async function drag(from: { x: number; y: number }, to: { x: number; y: number }, steps = 8): Promise<void> {
  const target = hit(from.x, from.y);
  firePointer(target, 'pointermove', { x: from.x - 3, y: from.y, buttons: 0 });
  firePointer(target, 'pointermove', { ...from, buttons: 0 });
  firePointer(target, 'pointerdown', { ...from, buttons: 1 });
  for (let i = 1; i <= steps; i++) {
    const k = i / steps;
    firePointer(target, 'pointermove', {
      x: from.x + (to.x - from.x) * k,
      y: from.y + (to.y - from.y) * k,
      buttons: 1,
    });
    await sleep(16);
  }
  firePointer(target, 'pointerup', { ...to, buttons: 0 });
  await sleep(30);
}

/** The element keys go to: the focused element, inside shadow roots. */
function keyTarget(): Element {
  let el: Element | null = document.activeElement;
  while (el?.shadowRoot?.activeElement) el = el.shadowRoot.activeElement;
  return el ?? document.body;
}

function fireKey(target: Element, type: string, init: KeyInit): boolean {
  return target.dispatchEvent(
    new KeyboardEvent(type, { ...init, bubbles: true, cancelable: true, composed: true, view: window }),
  );
}

/** Presses a named key (Enter, Escape, …) on the focused element. */
export function pressKey(key: string, code = key): void {
  const target = keyTarget();
  fireKey(target, 'keydown', { key, code, shiftKey: false });
  fireKey(target, 'keyup', { key, code, shiftKey: false });
}

/**
 * Types text on the focused element key by key: keydown, keypress, the text input the key
 * produces (unless a handler took the key), keyup.
 */
export async function typeText(text: string): Promise<void> {
  for (const ch of text) {
    const init = keyFor(ch);
    const target = keyTarget();
    const notTaken = fireKey(target, 'keydown', init);
    if (notTaken && fireKey(target, 'keypress', init)) {
      const input = { data: ch, inputType: 'insertText', bubbles: true, cancelable: true, composed: true };
      if (target.dispatchEvent(new InputEvent('beforeinput', input))) {
        if (target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement) {
          const start = target.selectionStart ?? target.value.length;
          const end = target.selectionEnd ?? start;
          target.setRangeText(ch, start, end, 'end');
        }
        target.dispatchEvent(new InputEvent('input', { ...input, cancelable: false }));
      }
    }
    fireKey(target, 'keyup', init);
    await sleep(8);
  }
}

/** Replaces an input's value as typing over it would, and commits it with `change`. */
export function fill(input: HTMLInputElement, value: string): void {
  input.focus();
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')?.set;
  setter?.call(input, value);
  input.dispatchEvent(new InputEvent('input', { bubbles: true, composed: true, data: value, inputType: 'insertText' }));
  input.dispatchEvent(new Event('change', { bubbles: true }));
}
