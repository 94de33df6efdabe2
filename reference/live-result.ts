// What an open formula shows as its result, read from the results of its lines in a
// private worksheet: the first failing input, else the result line's answer.
import { engineMessage } from '../app/ui/error-text';
import type { Lang } from '../app/ui/messages';
import { messages } from '../app/ui/messages';
import { mainTexts } from '../app/ui/tables/main';
import { exactOf } from '../app/ui/present';
import type { CoreText, LineResultJson, NumberFormat } from '../engine/results';
import type { Formula } from './formula-library';
import { inputName } from './formula-logic';

export type LiveResult =
  | { kind: 'working' }
  | { kind: 'error'; text: string }
  /** `exact` is typeset when present; `text` is the decimal value. */
  | { kind: 'value'; text: string; exact: string | null; unit: string | null }
  /** A sentence instead of an answer (no solution, every number). */
  | { kind: 'plain'; text: string }
  /** A symbolic or solved answer, typeset. */
  | { kind: 'math'; text: string }
  /** A function, an equation or a curve: it shows once inserted. */
  | { kind: 'graph' };

const MINUS = /-/g;

/** A value text as shown: minus signs as U+2212. */
export function shownNumber(text: string): string {
  return text.replace(MINUS, '\u2212');
}

/**
 * `results` holds the result of each line of the formula in order: the inputs, then the
 * result line (null where the worksheet has none yet).
 */
export function liveResult(
  formula: Formula,
  results: readonly (LineResultJson | null | undefined)[],
  format: NumberFormat,
  core: CoreText,
  lang: Lang,
): LiveResult {
  for (let i = 0; i < formula.inputs.length; i++) {
    const r = results[i];
    if (r?.status === 'error') {
      return { kind: 'error', text: `${inputName(formula.inputs[i]!.name)}: ${engineMessage(r.message ?? '', lang)}` };
    }
  }
  const r = results[formula.inputs.length];
  if (!r || r.status === 'pending' || r.status === 'empty') return { kind: 'working' };
  switch (r.status) {
    case 'error':
      return { kind: 'error', text: engineMessage(r.message ?? '', lang) };
    case 'value': {
      const text = r.text ?? '';
      let exact: string | null = null;
      if (format === 'exact' && !r.numeric) {
        const form = r.exact ?? exactOf(text, core);
        if (form && form !== text) exact = form;
      }
      return { kind: 'value', text, exact, unit: formula.unit ?? null };
    }
    case 'solved':
      if (r.special === 'none') return { kind: 'plain', text: messages(mainTexts, lang).noSolution };
      if (r.special === 'all') return { kind: 'plain', text: messages(mainTexts, lang).allNumbers };
      return { kind: 'math', text: r.text ?? '' };
    case 'symbolic':
      return { kind: 'math', text: r.text ?? '' };
    default:
      return { kind: 'graph' };
  }
}
