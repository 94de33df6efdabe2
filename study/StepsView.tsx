// Worked steps of a derivative, an integral or an equation, as a numbered list of
// typeset lines with one explanation each. Used under worksheet lines and practice problems.
import katex from 'katex';
import { useEffect, useMemo, useState } from 'preact/hooks';
import type { Core } from '../engine/core';
import { engineText, type EngineText } from '../engine/text';
import { engineMessage, errorText } from '../app/ui/error-text';
import { useLang, useTexts } from '../app/ui/texts';
import type { CalcSettings } from '../app/ui/tool';
import { symbolicSession } from '../app/ui/symbolic-session';
import { learningTexts } from '../app/ui/tables/learning';
import { explainNote, explainRow, mathRuns, readStepsDisplay, type StepsDisplayJson } from './steps-text';
import './steps.css';

/** A symbolic call as calculator text: `diff(f, x[, n])`, `integrate(f, x[, a, b])` or `solve(eq, x)`. */
export interface StepsCall {
  op: string;
  args: readonly string[];
  /** For a derivative written with primes at a point (f'(2)): the point. */
  at?: string | null;
  /** The core failed to give the line's call: the steps show this message. */
  error?: string;
}

export interface StepsViewProps {
  core: Core;
  call: StepsCall;
  settings: CalcSettings;
}

/** The worksheet handle type as far as the steps bindings need it. */
interface AskerWorksheet {
  updateSettings(angle: string, complex: boolean): string;
  refresh(): string;
}

interface StepsModule {
  Worksheet: new (angle: string, complex: boolean) => AskerWorksheet;
  lineStepsCall(worksheet: unknown, id: string): string;
  stepsOfCall(worksheet: AskerWorksheet, callJson: string): string;
}

function stepsModule(module: unknown): StepsModule | null {
  const m = module as Partial<StepsModule> | null | undefined;
  return m &&
    typeof m.stepsOfCall === 'function' &&
    typeof m.lineStepsCall === 'function' &&
    typeof m.Worksheet === 'function'
    ? (m as StepsModule)
    : null;
}

/**
 * The symbolic call of worksheet line `id` as text, or null when it makes none; a call
 * carrying the core's error when the core failed, so the line's steps say so.
 */
export function lineStepsCall(module: unknown, worksheet: unknown, id: string): StepsCall | null {
  const m = stepsModule(module);
  if (!m) return null;
  try {
    const raw: unknown = JSON.parse(m.lineStepsCall(worksheet, id));
    if (typeof raw !== 'object' || raw === null) return null;
    const r = raw as { op?: unknown; args?: unknown; at?: unknown; error?: unknown };
    if (typeof r.error === 'string') return { op: '', args: [], error: r.error };
    if (typeof r.op !== 'string' || !Array.isArray(r.args)) return null;
    return {
      op: r.op,
      args: r.args.filter((a): a is string => typeof a === 'string'),
      at: typeof r.at === 'string' ? r.at : null,
    };
  } catch (error) {
    return { op: '', args: [], error: errorText(error) };
  }
}

// Integration steps are asked of the shared symbolic cache through a worksheet of our own,
// kept for the session like the cache it is attached to.
const askers = new WeakMap<object, { worksheet: AskerWorksheet; settings: string }>();

function askerFor(module: StepsModule, settings: CalcSettings): AskerWorksheet | null {
  const session = symbolicSession(module);
  let asker = askers.get(module);
  if (!asker) {
    const worksheet = new module.Worksheet(settings.angle, settings.complex);
    if (session) session.engine.attach(worksheet, () => {});
    asker = { worksheet, settings: '' };
    askers.set(module, asker);
  }
  const key = `${settings.angle} ${settings.complex}`;
  if (asker.settings !== key) {
    asker.worksheet.updateSettings(settings.angle, settings.complex);
    asker.settings = key;
  }
  return asker.worksheet;
}

/** The steps of `call` now; integration steps may still be loading; a failure is the error state. */
export function stepsOf(core: Core, call: StepsCall, settings: CalcSettings): StepsDisplayJson {
  const m = stepsModule(core.module);
  if (!m) return readStepsDisplay('');
  if (call.error !== undefined) return { state: 'error', error: call.error, kind: '', rows: [], notes: [] };
  try {
    const asker = askerFor(m, settings);
    if (!asker) return readStepsDisplay('');
    const out = readStepsDisplay(
      m.stepsOfCall(asker, JSON.stringify({ op: call.op, args: call.args, at: call.at ?? undefined })),
    );
    // A new question goes to the symbolic worker at once.
    if (out.state === 'loading') symbolicSession(m)?.engine.pump();
    return out;
  } catch (error) {
    return { state: 'error', error: errorText(error), kind: '', rows: [], notes: [] };
  }
}

function katexHtml(latex: string): string | null {
  try {
    return katex.renderToString(latex, { throwOnError: true, output: 'htmlAndMathml', displayMode: false });
  } catch {
    return null;
  }
}

function Tex({ latex, label }: { latex: string; label?: string }) {
  const html = katexHtml(latex);
  if (html === null) return <span class="steps-tex mono">{latex}</span>;
  return <span class="steps-tex" role="math" aria-label={label ?? latex} dangerouslySetInnerHTML={{ __html: html }} />;
}

/** A sentence with inline math between $ signs, the math typeset. */
export function Explained({ text, engine }: { text: string; engine: EngineText | null }) {
  return (
    <span class="steps-explain">
      {mathRuns(text).map((run, k) => {
        if (!run.math || !engine) return <span key={k}>{run.text}</span>;
        let latex: string;
        try {
          latex = engine.textToLatex(run.text, true);
        } catch {
          return <span key={k}>{run.text}</span>;
        }
        return <Tex key={k} latex={latex} label={run.text} />;
      })}
    </span>
  );
}

export function StepsView({ core, call, settings }: StepsViewProps) {
  const t = useTexts(learningTexts);
  const lang = useLang();
  const [answers, setAnswers] = useState(0);
  const engine = useMemo(() => {
    try {
      return engineText(core.module);
    } catch {
      return null;
    }
  }, [core]);
  const callKey = JSON.stringify([call.op, call.args, call.at ?? null, call.error, settings.angle, settings.complex]);
  const display = useMemo(() => stepsOf(core, call, settings), [core, callKey, answers]);
  // An integral's steps arrive later: every answer may be the one being waited for.
  useEffect(() => {
    if (display.state !== 'loading') return;
    const session = symbolicSession(core.module);
    return session?.engine.onAnswer(() => setAnswers((n) => n + 1));
  }, [core, display.state]);

  return (
    <section class="steps-view" aria-label={t.working}>
      {display.state === 'loading' && (
        <p class="steps-note" aria-live="polite">
          {t.loadingSteps}
        </p>
      )}
      {display.state === 'none' && <p class="steps-note">{t.noSteps}</p>}
      {display.state === 'error' && (
        <p class="steps-note steps-error" role="alert">
          {engineMessage(display.error ?? '', lang)}
        </p>
      )}
      {display.state === 'rows' && (
        <ol class="steps-list">
          {display.rows.map((row, k) => {
            const explanation = explainRow(row, t);
            const bounds = row.key === 'integral.bounds';
            const math = row.tex ? (
              <div class="steps-math">
                <Tex
                  latex={row.tex}
                  label={bounds ? t.boundsDifference(row.args.upper ?? '', row.args.lower ?? '') : undefined}
                />
              </div>
            ) : null;
            const eqs = row.eqs.length ? (
              <div class="steps-math">
                {row.eqs.map((eq, j) => (
                  <span key={j}>
                    {j > 0 && <span class="steps-or"> {t.or} </span>}
                    <Tex latex={eq} />
                  </span>
                ))}
              </div>
            ) : null;
            const text = explanation ? (
              <div class="steps-text">
                <Explained text={explanation} engine={engine} />
              </div>
            ) : null;
            return (
              <li key={k} class="steps-row" style={{ marginInlineStart: `${Math.min(row.depth, 8) * 1.25}rem` }}>
                {display.kind === 'equation' ? (
                  <>
                    {text}
                    {math}
                    {eqs}
                  </>
                ) : (
                  <>
                    {math}
                    {eqs}
                    {text}
                  </>
                )}
              </li>
            );
          })}
        </ol>
      )}
      {display.notes.map((note, k) => (
        <p key={k} class="steps-note">
          <Explained text={explainNote(note, t)} engine={engine} />
        </p>
      ))}
    </section>
  );
}
