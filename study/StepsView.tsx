// Worked steps of a derivative, an integral or an equation, as a numbered list of
// typeset lines with one explanation each. Used under worksheet lines and practice problems.
import type { Core } from '../engine/core';
import type { Lang } from '../app/messages';
import type { CalcSettings } from '../app/state';

/** A symbolic call as calculator text: `diff(f, x[, n])`, `integrate(f, x[, a, b])` or `solve(eq, x)`. */
export interface StepsCall {
  op: string;
  args: readonly string[];
  /** For a derivative written with primes at a point (f'(2)): the point. */
  at?: string | null;
}

export interface StepsViewProps {
  core: Core;
  call: StepsCall;
  lang: Lang;
  settings: CalcSettings;
}

export function StepsView(_props: StepsViewProps) {
  return <section class="steps-view" aria-label="Working" />;
}
