// The calculator's tape rules live in the core (engine/calculator.cpp), shared with
// `vellumo calc`; this wraps its bindings. The tape itself lives here and is passed in
// whole on every call, so the core keeps nothing but its worksheet.
import { symbolicSession } from '../ui/symbolic-session';
import type { CalcSettings } from '../ui/tool';

export interface CalcAnswer {
  text: string;
  exact?: string;
  math?: boolean;
  note?: boolean;
  constant?: boolean;
}

export interface TapeEntry extends CalcAnswer {
  id: string;
  source: string;
  def?: string;
}

export type CalcTarget = { kind: 'edit' | 'below'; id: string } | null;

export type CurrentStatus = 'blank' | 'pending' | 'error' | 'answer' | 'none';

export interface CalcCurrent {
  status: CurrentStatus;
  message?: string;
  answer?: CalcAnswer;
  /** The name the input defines, if any. */
  defines?: string;
}

export interface CalcRow {
  id: string;
  answer: CalcAnswer;
  error?: string;
}

/** Texts that answers are made of (functionOf with a "{params}" hole). */
export interface CalcAnswerTexts {
  functionOf: string;
  function: string;
  yes: string;
  no: string;
}

interface RawWorksheet {
  updateSettings(angle: string, complex: boolean): string;
  refresh(): string;
  delete(): void;
}

interface CalculatorModule {
  Worksheet: new (angle: string, complex: boolean) => RawWorksheet;
  calculatorView(rows: RawWorksheet, current: RawWorksheet, stateJson: string): string;
  calculatorRows(rows: RawWorksheet, stateJson: string): string;
  calculatorCommit(rows: RawWorksheet, current: RawWorksheet, stateJson: string, newId: string): string;
  calculatorReadTape(json: string): string;
}

export function calculatorModule(module: unknown): CalculatorModule | null {
  const m = module as Partial<CalculatorModule> | null | undefined;
  return m &&
    typeof m.calculatorView === 'function' &&
    typeof m.calculatorRows === 'function' &&
    typeof m.calculatorCommit === 'function' &&
    typeof m.Worksheet === 'function'
    ? (m as CalculatorModule)
    : null;
}

function parse(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
}

function errorOf(raw: unknown): string | null {
  if (typeof raw !== 'object' || raw === null || Array.isArray(raw)) return null;
  const error = (raw as { error?: unknown }).error;
  return typeof error === 'string' ? error : null;
}

/**
 * One calculator: two worksheets in the core, attached to the shared symbolic cache. The rows
 * of the tape live in one and the input in the other, so a keystroke recomputes only the input.
 */
export class CalculatorSession {
  private readonly rowsSheet: RawWorksheet;
  private readonly inputSheet: RawWorksheet;
  private readonly detach: (() => void)[] = [];
  private angle: string;
  private complex: boolean;

  constructor(
    private readonly module: CalculatorModule,
    settings: CalcSettings,
    onAnswer: () => void,
  ) {
    this.angle = settings.angle;
    this.complex = settings.complex;
    this.rowsSheet = new module.Worksheet(settings.angle, settings.complex);
    this.inputSheet = new module.Worksheet(settings.angle, settings.complex);
    const engine = symbolicSession(module)?.engine;
    if (engine) this.detach.push(engine.attach(this.rowsSheet, onAnswer), engine.attach(this.inputSheet, onAnswer));
  }

  updateSettings(settings: CalcSettings): void {
    if (settings.angle === this.angle && settings.complex === this.complex) return;
    this.angle = settings.angle;
    this.complex = settings.complex;
    this.rowsSheet.updateSettings(settings.angle, settings.complex);
    this.inputSheet.updateSettings(settings.angle, settings.complex);
    this.pump();
  }

  private state(tape: readonly TapeEntry[], input: string, target: CalcTarget, texts: CalcAnswerTexts): string {
    return JSON.stringify({ tape, input, target, texts });
  }

  private pump(): void {
    symbolicSession(this.module)?.engine.pump();
  }

  /** Brings the worksheets in step and gives what the input shows. */
  view(tape: readonly TapeEntry[], input: string, target: CalcTarget, texts: CalcAnswerTexts): CalcCurrent {
    const raw = parse(
      this.module.calculatorView(this.rowsSheet, this.inputSheet, this.state(tape, input, target, texts)),
    );
    this.pump();
    const error = errorOf(raw);
    if (error !== null) return { status: 'error', message: error };
    if (typeof raw !== 'object' || raw === null) return { status: 'blank' };
    return raw as CalcCurrent;
  }

  /** What each entry shows, as the last `view` left the rows. */
  rows(tape: readonly TapeEntry[], texts: CalcAnswerTexts): CalcRow[] {
    const raw = parse(this.module.calculatorRows(this.rowsSheet, this.state(tape, '', null, texts)));
    return Array.isArray(raw) ? (raw as CalcRow[]) : [];
  }

  /** The tape after Enter, or null when the input cannot go on it. */
  commit(
    tape: readonly TapeEntry[],
    input: string,
    target: CalcTarget,
    texts: CalcAnswerTexts,
    newId: string,
  ): TapeEntry[] | null {
    const raw = parse(
      this.module.calculatorCommit(this.rowsSheet, this.inputSheet, this.state(tape, input, target, texts), newId),
    );
    this.pump();
    if (typeof raw !== 'object' || raw === null) return null;
    const next = (raw as { tape?: unknown }).tape;
    return Array.isArray(next) ? (next as TapeEntry[]) : null;
  }

  dispose(): void {
    for (const detach of this.detach) detach();
    this.rowsSheet.delete();
    this.inputSheet.delete();
  }
}

/** A stored tape (anything at all) as the list it holds: bad entries dropped, the last 200 kept. */
export function readStoredTape(module: CalculatorModule, stored: string | undefined): TapeEntry[] {
  if (stored === undefined) return [];
  const raw = parse(module.calculatorReadTape(stored));
  return Array.isArray(raw) ? (raw as TapeEntry[]) : [];
}

/** The answer as shown in the chosen format. */
export function shownText(answer: CalcAnswer, format: 'exact' | 'decimal'): string {
  return format === 'exact' && answer.exact ? answer.exact : answer.text;
}
