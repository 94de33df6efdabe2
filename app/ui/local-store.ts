// Guarded access to the window's key-value store: a missing key, an unavailable store or a
// parse failure reads as nothing, and a failed write is ignored.

/** Every key of the local store, by what it holds; each area reads and writes only its own. */
export const storeKeys = {
  state: 'calculator.v1',
  graph: 'calculator.graph.v1',
  docName: 'calculator.docname.v1',
  tool: 'calculator.tool.v1',
  format: 'calculator.format.v1',
  colors: 'calculator.colors.v1',
  keypadTab: 'calculator.keypad-tab.v1',
  worksheet: 'calculator.worksheet.v1',
  geometry: 'calculator.geometry.v1',
  formulas: 'calculator.formulas.v1',
  tape: 'calculator.tape.v1',
  docs: 'calculator.docs.v1',
  pictures: 'vellumo.graph.pictures',
  project: 'vellumo.project.current',
  projectsMigrated: 'vellumo.projects.migrated',
  studyView: 'vellumo.study.view',
  practice: 'vellumo.practice.v1',
  tutorialDone: 'vellumo.tutorial.done',
  symbolicUsed: 'vellumo.symbolic.used',
} as const;

export type StoreKey = (typeof storeKeys)[keyof typeof storeKeys];

function store(): Storage | undefined {
  try {
    return globalThis.localStorage ?? undefined;
  } catch {
    return undefined;
  }
}

export function readText(key: string): string | undefined {
  try {
    const value: unknown = store()?.getItem(key);
    return typeof value === 'string' ? value : undefined;
  } catch {
    return undefined;
  }
}

export function readJson(key: string): unknown {
  const text = readText(key);
  if (text === undefined) return undefined;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return undefined;
  }
}

export function writeText(key: string, value: string): void {
  try {
    store()?.setItem(key, value);
  } catch {
    // A full or refused store must not disturb the application.
  }
}

/** Writes a value as JSON; a value that cannot be written (a cycle, a bigint) is ignored like a refused write. */
export function writeJson(key: string, value: unknown): void {
  let text: string | undefined;
  try {
    text = JSON.stringify(value);
  } catch {
    return;
  }
  if (typeof text === 'string') writeText(key, text);
}

export function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}
