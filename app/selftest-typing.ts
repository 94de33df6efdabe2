// Typing self-test: types lines into the first line's math field key by key, through the same
// keyboard events a keyboard sends (keydown, keypress, the text input, keyup), and checks the
// calculator text the field settles on. Run when the address carries `selftest=typing`, so the
// desktop host's web view proves the same typing rules as the browser tests. Browser tests read
// the result from the window; the desktop host gets it through its bridge.
import { hostBridge } from './ui/host-bridge';
import { messages, type Lang } from './ui/messages';
import { describeError, publishSelfTest } from './self-test';
import { sleep, typeText as typeKeys, waitFor } from './selftest-driver';
import { mainTexts } from './ui/tables/main';

/** Lines whose typed form once changed their mathematics, and the calculator text each must give. */
export const TYPING_TRAPS: readonly (readonly [typed: string, text: string])[] = [
  ['1/3 + 1/6', '1/3 + 1/6'],
  ['x/2 + 1', 'x/2 + 1'],
  ['limit(1/x, x, 0)', 'limit(1/x, x, 0)'],
  ['2^100', '2^100'],
  ['y = x^10', 'y = x^10'],
  ['y = 2^x + 1', 'y = 2^x + 1'],
  ['sin^2(x) + cos^2(x)', 'sin^2(x) + cos^2(x)'],
  ['integrate(e^(-x^2), x)', 'integrate(e^(-x^2), x)'],
  ['e^-x^2 + 1', 'e^(-x^2) + 1'],
  ['d/dx x^3', 'diff(x^3, x)'],
  ['d/dx(x^2) + 1', 'diff(x^2, x) + 1'],
  ['d^2/dx^2 x^3', 'diff(x^3, x, 2)'],
  ['x^2<=4', 'x^2 <= 4'],
  ['sqrt(x + 1) + 2', 'sqrt(x + 1) + 2'],
  ['2^(x + 1)^2', '2^((x + 1)^2)'],
  ['isprime(7)', 'isprime(7)'],
];

export interface TypingSelfTestCheck {
  ok: boolean;
  detail: string;
}

export interface TypingSelfTestResult {
  ok: boolean;
  host: boolean;
  checks: Record<string, TypingSelfTestCheck>;
}

interface FieldLike extends HTMLElement {
  executeCommand(command: string): boolean;
}

/** The text of the field once it stops changing (a word shortcut may still apply after its pause). */
async function settledText(field: HTMLElement, waitForWord: boolean): Promise<string> {
  if (waitForWord) await sleep(1000);
  let last: string | undefined;
  for (let i = 0; i < 40; i++) {
    await sleep(40);
    const now = field.dataset.text ?? '';
    if (now === last) return now;
    last = now;
  }
  return last ?? '';
}

/** Types every trap into line 1; never rejects (a failure is a check with `ok` false). */
export async function runTypingSelfTest(traps = TYPING_TRAPS): Promise<TypingSelfTestResult> {
  const checks: Record<string, TypingSelfTestCheck> = {};
  const result: TypingSelfTestResult = { ok: false, host: hostBridge() !== undefined, checks };
  const errors: string[] = [];
  const onError = (event: ErrorEvent) => errors.push(event.message);
  window.addEventListener('error', onError);
  try {
    const lang: Lang = document.documentElement.lang === 'ko' ? 'ko' : 'en';
    const label = messages(mainTexts, lang).lineLabel(1);
    let field: FieldLike;
    try {
      // The typeset field, not the plain box that stands in while it loads.
      field = await waitFor('the math field of line 1', () =>
        document.querySelector<FieldLike>(`math-field[aria-label="${label}"]`),
      );
      await waitFor('the splash to go', () => !document.getElementById('splash'), 15_000);
    } catch (error) {
      checks.start = { ok: false, detail: describeError(error) };
      return result;
    }
    for (const [typed, expected] of traps) {
      try {
        field.focus();
        await sleep(30);
        field.executeCommand('selectAll');
        field.executeCommand('deleteBackward');
        await sleep(30);
        await typeKeys(typed);
        const got = await settledText(field, /\p{L}$/u.test(typed));
        checks[typed] = {
          ok: got === expected,
          detail: got === expected ? `gave ${got}` : `gave ${got}, expected ${expected}`,
        };
      } catch (error) {
        checks[typed] = { ok: false, detail: describeError(error) };
      }
    }
    checks.errors = { ok: errors.length === 0, detail: errors.length === 0 ? 'no page errors' : errors.join('; ') };
  } finally {
    window.removeEventListener('error', onError);
  }
  result.ok = Object.values(checks).every((check) => check.ok);
  return result;
}

declare global {
  interface Window {
    __vellumoTypingSelfTest?: TypingSelfTestResult;
  }
}

/** Runs the typing checks and reports them to the window and, inside the host, through the bridge. */
export async function reportTypingSelfTest(win: Window = window): Promise<TypingSelfTestResult> {
  const result = await runTypingSelfTest();
  return publishSelfTest(win, '__vellumoTypingSelfTest', result, 'vellumo:selftest-typing');
}
