// Start-up self-test, run when the address carries `selftest=1` (or `selftest=save`). It proves that
// the content-security policy is in force and that the math engine runs, and reports to the host
// (which prints the result and sets its exit status) or, without a host, on the window for tests.
import type { Core } from '../engine/core';
import { hostBridge } from './ui/host-bridge';

export type SelfTestMode = 'basic' | 'save';

export interface SelfTestCheck {
  ok: boolean;
  detail: string;
}

export interface SelfTestResult {
  ok: boolean;
  mode: SelfTestMode;
  host: boolean;
  checks: Record<string, SelfTestCheck>;
}

/** The self-test mode asked for by the address, if any. */
export function selfTestMode(search: string): SelfTestMode | undefined {
  const value = new URLSearchParams(search).get('selftest');
  if (value === '1') return 'basic';
  if (value === 'save') return 'save';
  return undefined;
}

// Port 9 (discard) on the loopback: never part of the app's origin, so the policy must refuse it.
export const FORBIDDEN_URL = 'http://127.0.0.1:9/vellumo-self-test';
export const SAVE_NAME = 'vellumo-self-test.txt';
export const SAVE_TEXT = 'Vellumo self-test\n';

/** A thrown value as the self-tests report it: the error's kind and its message. */
export const describeError = (error: unknown) =>
  error instanceof Error ? `${error.name}: ${error.message}` : String(error);

function checkEval(): SelfTestCheck {
  try {
    // Indirect eval: the policy allows no string evaluation at all.
    const result: unknown = (0, globalThis.eval)('1+1');
    return { ok: false, detail: `eval ran and gave ${String(result)}` };
  } catch (error) {
    return { ok: error instanceof EvalError, detail: describeError(error) };
  }
}

function checkFunctionConstructor(): SelfTestCheck {
  try {
    const make = Function as unknown as new (body: string) => () => unknown;
    const result = new make('return 2')();
    return { ok: false, detail: `new Function ran and gave ${String(result)}` };
  } catch (error) {
    return { ok: error instanceof EvalError, detail: describeError(error) };
  }
}

/** A fetch to another origin must fail, and the failure must be the policy's (a violation is reported). */
async function checkNetworkRefused(doc: Document, waitMs: number): Promise<SelfTestCheck> {
  let violation: SecurityPolicyViolationEvent | undefined;
  let seen: () => void = () => {};
  const seenPromise = new Promise<void>((resolve) => (seen = resolve));
  const listener = (event: SecurityPolicyViolationEvent) => {
    const directive = event.effectiveDirective || event.violatedDirective;
    if (directive.startsWith('connect-src') && event.blockedURI.startsWith('http://127.0.0.1:9')) {
      violation = event;
      seen();
    }
  };
  doc.addEventListener('securitypolicyviolation', listener);
  try {
    let fetchOutcome: string;
    let refused = false;
    try {
      const response = await fetch(FORBIDDEN_URL, { cache: 'no-store' });
      fetchOutcome = `fetch answered with status ${response.status}`;
    } catch (error) {
      refused = true;
      fetchOutcome = `fetch refused (${describeError(error)})`;
    }
    await Promise.race([seenPromise, new Promise((resolve) => setTimeout(resolve, waitMs))]);
    const ok = refused && violation !== undefined;
    const report = violation
      ? `; policy reported ${violation.effectiveDirective || violation.violatedDirective}`
      : '; no policy violation was reported';
    return { ok, detail: fetchOutcome + report };
  } finally {
    doc.removeEventListener('securitypolicyviolation', listener);
  }
}

function checkCore(core: Core | Error, expectedVersion: string): Record<string, SelfTestCheck> {
  if (core instanceof Error) return { core: { ok: false, detail: describeError(core) } };
  const checks: Record<string, SelfTestCheck> = {};
  try {
    const version = core.version();
    checks.core = { ok: version === expectedVersion, detail: `version ${version}` };
  } catch (error) {
    checks.core = { ok: false, detail: describeError(error) };
  }
  if (core.evaluateLine) {
    try {
      const value = core.evaluateLine('1+1');
      checks.evaluation = { ok: value === '2', detail: `1+1 gave ${value}` };
    } catch (error) {
      checks.evaluation = { ok: false, detail: describeError(error) };
    }
  }
  return checks;
}

async function checkSave(): Promise<SelfTestCheck> {
  const bridge = hostBridge();
  if (!bridge) return { ok: false, detail: 'no host to save through' };
  const data = btoa(SAVE_TEXT);
  try {
    const result = await bridge.invoke('save_file', { name: SAVE_NAME, data });
    return { ok: result === true, detail: `save_file answered ${JSON.stringify(result)}` };
  } catch (error) {
    return { ok: false, detail: `save_file failed: ${error instanceof Error ? error.message : String(error)}` };
  }
}

export interface SelfTestOptions {
  doc?: Document;
  /** How long to wait for the policy's violation report after the refused fetch. */
  violationWaitMs?: number;
}

export async function runSelfTest(
  mode: SelfTestMode,
  core: Core | Error,
  expectedVersion: string,
  { doc = document, violationWaitMs = 2000 }: SelfTestOptions = {},
): Promise<SelfTestResult> {
  const checks: Record<string, SelfTestCheck> = {
    eval: checkEval(),
    newFunction: checkFunctionConstructor(),
    network: await checkNetworkRefused(doc, violationWaitMs),
    ...checkCore(core, expectedVersion),
  };
  if (mode === 'save') checks.save = await checkSave();
  const ok = Object.values(checks).every((check) => check.ok);
  return { ok, mode, host: hostBridge() !== undefined, checks };
}

declare global {
  interface Window {
    __vellumoSelfTest?: SelfTestResult;
  }
}

/**
 * Where every self-test's result goes: on the window under `key` (and as the `event`, when
 * given) for browser tests, and to the desktop host, which prints it and sets its exit status.
 */
export async function publishSelfTest<T>(win: Window, key: string, result: T, event?: string): Promise<T> {
  (win as unknown as Record<string, unknown>)[key] = result;
  if (event) win.dispatchEvent(new CustomEvent(event, { detail: result }));
  const bridge = hostBridge();
  if (bridge) await bridge.invoke('self_test_report', { result });
  return result;
}

/** Hands the result to the host, and keeps it on the window for browser tests. */
export async function reportSelfTest(result: SelfTestResult, win: Window = window): Promise<void> {
  await publishSelfTest(win, '__vellumoSelfTest', result, 'vellumo:selftest');
}
