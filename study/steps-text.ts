// The rows of a worked solution as the core lays them out, and their explanations in the
// user's language. Explanations may hold inline math between $ signs (calculator text).
import type { LearningTexts } from '../app/ui/tables/learning';

export interface StepsRowJson {
  depth: number;
  /** "derivative.product", "integral.URule", "equation.divide", "integral.bounds" … */
  key: string;
  args: Record<string, string>;
  /** Derivative rows: the inside of a chain rule. */
  chain?: string;
  /** The typeset line, as LaTeX. */
  tex?: string;
  /** Equation rows: equations as LaTeX. */
  eqs: string[];
}

export interface StepsNoteJson {
  key: 'firstDerivativeOnly' | 'putIn' | string;
  args: Record<string, string>;
}

export interface StepsDisplayJson {
  /** rows; loading while integration steps are worked out; none when no method fits; error when the core failed. */
  state: 'rows' | 'loading' | 'none' | 'error';
  /** The core's message, for the error state. */
  error?: string;
  kind: 'derivative' | 'integral' | 'equation' | '';
  rows: StepsRowJson[];
  notes: StepsNoteJson[];
}

/** The core's answer read defensively: {error} is the error state, anything else unexpected the no-steps state. */
export function readStepsDisplay(text: string): StepsDisplayJson {
  const none: StepsDisplayJson = { state: 'none', kind: '', rows: [], notes: [] };
  let raw: unknown;
  try {
    raw = JSON.parse(text);
  } catch {
    return none;
  }
  if (typeof raw !== 'object' || raw === null) return none;
  const r = raw as Partial<StepsDisplayJson>;
  if (typeof r.error === 'string') return { ...none, state: 'error', error: r.error };
  if (r.state !== 'rows' && r.state !== 'loading') return none;
  return {
    state: r.state,
    kind: r.kind === 'derivative' || r.kind === 'integral' || r.kind === 'equation' ? r.kind : '',
    rows: Array.isArray(r.rows) ? r.rows : [],
    notes: Array.isArray(r.notes) ? r.notes : [],
  };
}

const STANDARD = 'standard';

/** The explanation of one row ("" for the closing row of a definite integral). */
export function explainRow(row: StepsRowJson, t: LearningTexts): string {
  const a = (name: string) => row.args[name] ?? '';
  const [group, rule] = splitKey(row.key);
  if (group === 'derivative') {
    const d = t.derivative;
    let text: string;
    switch (rule) {
      case 'constantMultiple':
        text = d.constantMultiple(a('factor'));
        break;
      case 'power':
        text = d.power(a('factor'));
        break;
      case 'product':
        text = d.product(a('u'), a('v'));
        break;
      case 'quotient':
        text = d.quotient(a('u'), a('v'));
        break;
      case 'exponentialBase':
        text = d.exponentialBase(a('a'));
        break;
      case 'function':
        text = d.function(a('fn'), a('derivative'));
        break;
      case 'constant':
      case 'variable':
      case 'sum':
      case 'negation':
      case 'exponential':
      case 'generalPower':
        text = d[rule];
        break;
      default:
        text = '';
    }
    return row.chain ? `${text} ${d.chain(row.chain)}` : text;
  }
  if (group === 'integral') {
    const i = t.integral;
    switch (rule) {
      case 'ConstantTimesRule':
        return i.ConstantTimesRule(a('constant'));
      case 'URule':
        return i.URule(a('u_func'));
      case 'PartsRule':
        return i.PartsRule(a('u'), a('dv'));
      case 'RewriteRule':
        return i.RewriteRule(a('rewritten'));
      case 'method':
        return i.method(a('name'));
      case 'AddRule':
      case 'ConstantRule':
      case 'PowerRule':
      case 'ExpRule':
      case 'ReciprocalRule':
      case 'CyclicPartsRule':
      case 'ArctanRule':
      case STANDARD:
      case 'special':
        return i[rule];
      default:
        return '';
    }
  }
  if (group === 'equation') {
    const e = t.equation;
    switch (rule) {
      case 'divide':
      case 'factorOut':
      case 'nthRoot':
      case 'discriminant':
      case 'rationalRoot':
        return e[rule](a('value'));
      case 'given':
      case 'collect':
      case 'isolate':
      case 'identity':
      case 'contradiction':
      case 'factor':
      case 'zeroProduct':
      case 'squareRoot':
      case 'formula':
      case 'formulaValues':
      case 'noReal':
      case 'complexRoots':
      case 'solutions':
      case 'unsolved':
        return e[rule];
      default:
        return '';
    }
  }
  return '';
}

/** The text of a note under the list. */
export function explainNote(note: StepsNoteJson, t: LearningTexts): string {
  if (note.key === 'firstDerivativeOnly') return t.firstDerivativeOnly;
  if (note.key === 'putIn') return t.putIn(note.args.point ?? '');
  return '';
}

function splitKey(key: string): [string, string] {
  const dot = key.indexOf('.');
  return dot < 0 ? [key, ''] : [key.slice(0, dot), key.slice(dot + 1)];
}

/** A text cut at its $ signs: odd pieces are inline math. An unpaired $ stays text. */
export function mathRuns(text: string): { math: boolean; text: string }[] {
  const parts = text.split('$');
  if (parts.length % 2 === 0) return [{ math: false, text }];
  return parts.map((piece, k) => ({ math: k % 2 === 1, text: piece })).filter((run) => run.text !== '');
}
