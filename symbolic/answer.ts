// The answer record of a symbolic request, and reading one that came from the
// worker: everything that crosses the worker boundary is checked field by field.

/** One node of SymPy's integration rule tree, as the adapter writes it. */
export interface IntegralStep {
  rule: string;
  integrand: string;
  result?: string;
  parts?: IntegralStep[];
  /** The rule's own fields (`constant`, `u_func`, `dv` ...), printed. */
  [field: string]: string | IntegralStep[] | undefined;
}

export interface SymbolicAnswer {
  ok: boolean;
  /** The user-facing failure message; only when `ok` is false. */
  error?: string;
  expr?: string;
  approx?: string;
  constant?: boolean;
  numeric?: boolean;
  display?: string;
  special?: 'all' | 'none';
  periodic?: boolean;
  steps?: IntegralStep;
  var?: string;
  bounds?: [string, string];
}

export function failedAnswer(error: string): SymbolicAnswer {
  return { ok: false, error };
}

const UNREADABLE = "Symbolic engine error: the answer couldn't be read";
// Bounds for the rule tree: the adapter stops at 200 nodes, anything far
// beyond that did not come from it.
const MAX_STEP_DEPTH = 64;
const MAX_STEP_NODES = 2000;

function isObject(v: unknown): v is Record<string, unknown> {
  return typeof v === 'object' && v !== null && !Array.isArray(v);
}

function readStep(raw: unknown, depth: number, budget: { left: number }): IntegralStep | undefined {
  if (!isObject(raw) || depth > MAX_STEP_DEPTH || --budget.left < 0) return undefined;
  if (typeof raw.rule !== 'string' || typeof raw.integrand !== 'string') return undefined;
  const step: IntegralStep = { rule: raw.rule, integrand: raw.integrand };
  for (const [key, value] of Object.entries(raw)) {
    if (key === 'rule' || key === 'integrand' || key === '__proto__') continue;
    if (typeof value === 'string') {
      step[key] = value;
    } else if (key === 'parts' && Array.isArray(value)) {
      const parts: IntegralStep[] = [];
      for (const item of value) {
        const child = readStep(item, depth + 1, budget);
        if (!child) return undefined;
        parts.push(child);
      }
      step.parts = parts;
    }
  }
  return step;
}

/** A SymbolicAnswer from untrusted data: wrong-typed fields are dropped, a record without a boolean `ok` is a failure. */
export function readAnswer(raw: unknown): SymbolicAnswer {
  if (!isObject(raw) || typeof raw.ok !== 'boolean') return failedAnswer(UNREADABLE);
  if (!raw.ok) {
    return failedAnswer(typeof raw.error === 'string' ? raw.error : 'Symbolic engine error: the answer gave no reason');
  }
  const answer: SymbolicAnswer = { ok: true };
  for (const key of ['expr', 'approx', 'display', 'var'] as const) {
    const v = raw[key];
    if (typeof v === 'string') answer[key] = v;
  }
  for (const key of ['constant', 'numeric', 'periodic'] as const) {
    const v = raw[key];
    if (typeof v === 'boolean') answer[key] = v;
  }
  if (raw.special === 'all' || raw.special === 'none') answer.special = raw.special;
  const b = raw.bounds;
  if (Array.isArray(b) && b.length === 2 && typeof b[0] === 'string' && typeof b[1] === 'string') {
    answer.bounds = [b[0], b[1]];
  }
  if (raw.steps !== undefined) {
    const steps = readStep(raw.steps, 0, { left: MAX_STEP_NODES });
    if (steps) answer.steps = steps;
  }
  return answer;
}
