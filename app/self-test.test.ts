// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Core } from '../engine/core';
import { publishSelfTest, reportSelfTest, runSelfTest, SAVE_NAME, SAVE_TEXT, selfTestMode } from './self-test';

const fast = { violationWaitMs: 20 };
const fakeCore = (version: string, evaluateLine?: (text: string) => string): Core => ({
  version: () => version,
  evaluateLine,
});

afterEach(() => {
  delete (globalThis as { HostBridge?: unknown }).HostBridge;
  vi.restoreAllMocks();
});

describe('selfTestMode', () => {
  it.each([
    ['?selftest=1', 'basic'],
    ['?selftest=save', 'save'],
    ['?x=2&selftest=1', 'basic'],
    ['?selftest=0', undefined],
    ['?selftest=', undefined],
    ['', undefined],
  ])('%j gives %s', (search, mode) => {
    expect(selfTestMode(search)).toBe(mode);
  });
});

describe('runSelfTest without the policy', () => {
  // Nothing here enforces a content-security policy, so every policy check must fail: the
  // self-test may never pass by accident.
  it('reports eval, new Function and the network as not refused', async () => {
    vi.spyOn(globalThis, 'fetch').mockResolvedValue(new Response('open', { status: 200 }));
    const result = await runSelfTest('basic', fakeCore('0.1.0'), '0.1.0', fast);
    expect(result.ok).toBe(false);
    expect(result.checks.eval).toMatchObject({ ok: false, detail: 'eval ran and gave 2' });
    expect(result.checks.newFunction).toMatchObject({ ok: false, detail: 'new Function ran and gave 2' });
    expect(result.checks.network?.ok).toBe(false);
    expect(result.checks.core).toEqual({ ok: true, detail: 'version 0.1.0' });
  });

  it('does not count a failed fetch as refused unless the policy reports it', async () => {
    vi.spyOn(globalThis, 'fetch').mockRejectedValue(new TypeError('connection refused'));
    const result = await runSelfTest('basic', fakeCore('0.1.0'), '0.1.0', fast);
    expect(result.checks.network).toEqual({
      ok: false,
      detail: 'fetch refused (TypeError: connection refused); no policy violation was reported',
    });
  });
});

describe('runSelfTest core and save checks', () => {
  const quietFetch = () => vi.spyOn(globalThis, 'fetch').mockRejectedValue(new TypeError('refused'));

  it.each([
    ['a matching version', fakeCore('0.1.0'), { core: true }],
    ['another version', fakeCore('0.0.9'), { core: false }],
    ['a load failure', new Error('wasm missing'), { core: false }],
    ['a correct evaluation', fakeCore('0.1.0', () => '2'), { core: true, evaluation: true }],
    ['a wrong evaluation', fakeCore('0.1.0', () => '3'), { core: true, evaluation: false }],
  ])('with %s', async (_name, core, expected) => {
    quietFetch();
    const result = await runSelfTest('basic', core, '0.1.0', fast);
    const outcome = Object.fromEntries(Object.keys(expected).map((key) => [key, result.checks[key]?.ok]));
    expect(outcome).toEqual(expected);
  });

  it('saves the known payload through the host and reports its answer', async () => {
    quietFetch();
    const invoke = vi.fn(async () => true);
    globalThis.HostBridge = { invoke };
    const result = await runSelfTest('save', fakeCore('0.1.0'), '0.1.0', fast);
    expect(invoke).toHaveBeenCalledWith('save_file', {
      name: SAVE_NAME,
      data: Buffer.from(SAVE_TEXT).toString('base64'),
    });
    expect(result.checks.save).toEqual({ ok: true, detail: 'save_file answered true' });
    expect(result.host).toBe(true);
  });

  it.each([
    ['a cancelled dialog', async () => false, 'save_file answered false'],
    [
      'a host error',
      async () => Promise.reject(new Error('Read-only file system')),
      'save_file failed: Read-only file system',
    ],
  ])('fails the save check on %s', async (_name, answer, detail) => {
    quietFetch();
    globalThis.HostBridge = { invoke: answer };
    const result = await runSelfTest('save', fakeCore('0.1.0'), '0.1.0', fast);
    expect(result.checks.save).toEqual({ ok: false, detail });
  });
});

describe('publishing a self-test', () => {
  it('without a host keeps the result on the window and fires its event', async () => {
    globalThis.HostBridge = undefined;
    const seen: unknown[] = [];
    const listen = (e: Event) => seen.push((e as CustomEvent).detail);
    window.addEventListener('vellumo:selftest-x', listen);
    const result = { ok: false };
    expect(await publishSelfTest(window, '__vellumoXSelfTest', result, 'vellumo:selftest-x')).toBe(result);
    window.removeEventListener('vellumo:selftest-x', listen);
    expect((window as unknown as Record<string, unknown>).__vellumoXSelfTest).toBe(result);
    expect(seen).toEqual([result]);
  });

  it('waits for the host to take the result', async () => {
    let taken = false;
    globalThis.HostBridge = {
      invoke: async () => {
        await Promise.resolve();
        taken = true;
        return null;
      },
    };
    await publishSelfTest(window, '__vellumoYSelfTest', { ok: true });
    expect(taken).toBe(true);
  });
});

describe('reportSelfTest', () => {
  it('keeps the result on the window and hands it to the host', async () => {
    const invoke = vi.fn(async () => null);
    globalThis.HostBridge = { invoke };
    const result = { ok: true, mode: 'basic' as const, host: true, checks: {} };
    await reportSelfTest(result);
    expect(window.__vellumoSelfTest).toBe(result);
    expect(invoke).toHaveBeenCalledWith('self_test_report', { result });
  });
});
