// @vitest-environment happy-dom
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { applyTheme, darkNow, nextTheme, storedTheme } from './theme';

const bootScript = readFileSync(resolve(import.meta.dirname, '../assets/public/theme-boot.js'), 'utf8');

// What the stored record may look like, and the theme that must result.
const storedCases: Array<[string, string | null, 'light' | 'dark' | 'system']> = [
  ['nothing stored', null, 'system'],
  ['dark', JSON.stringify({ theme: 'dark', lines: [] }), 'dark'],
  ['light', JSON.stringify({ theme: 'light' }), 'light'],
  ['system', JSON.stringify({ theme: 'system' }), 'system'],
  ['unknown name', JSON.stringify({ theme: 'sepia' }), 'system'],
  ['wrong case', JSON.stringify({ theme: 'Dark' }), 'system'],
  ['not JSON', '{theme: dark', 'system'],
  ['JSON null', 'null', 'system'],
  ['a bare string', JSON.stringify('dark'), 'system'],
  ['an array', JSON.stringify(['dark']), 'system'],
];

afterEach(() => {
  localStorage.clear();
  document.documentElement.removeAttribute('data-theme');
  vi.restoreAllMocks();
});

describe('stored theme', () => {
  it.each(storedCases)('%s', (_name, raw, expected) => {
    if (raw !== null) localStorage.setItem('calculator.v1', raw);
    expect(storedTheme()).toBe(expected);
  });

  it('reads as system when the store throws', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    expect(storedTheme()).toBe('system');
  });
});

describe('theme-boot start script', () => {
  const run = () => window.eval(bootScript);

  it.each(storedCases)('%s', (_name, raw, expected) => {
    if (raw !== null) localStorage.setItem('calculator.v1', raw);
    run();
    const attribute = document.documentElement.getAttribute('data-theme');
    expect(attribute).toBe(expected === 'system' ? null : expected);
  });

  it('agrees with the application on every case', () => {
    for (const [, raw] of storedCases) {
      localStorage.clear();
      document.documentElement.removeAttribute('data-theme');
      if (raw !== null) localStorage.setItem('calculator.v1', raw);
      run();
      expect(document.documentElement.getAttribute('data-theme') ?? 'system').toBe(storedTheme());
    }
  });

  it('survives a store that throws', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    expect(run).not.toThrow();
    expect(document.documentElement.hasAttribute('data-theme')).toBe(false);
  });
});

describe('applyTheme', () => {
  it('sets light and dark on the root, removes it for system, and announces each change', () => {
    const seen: Array<string | null> = [];
    const listener = () => seen.push(document.documentElement.getAttribute('data-theme'));
    window.addEventListener('themechange', listener);
    applyTheme('dark');
    applyTheme('light');
    applyTheme('system');
    window.removeEventListener('themechange', listener);
    expect(seen).toEqual(['dark', 'light', null]);
  });

  it('cycles system, light, dark', () => {
    expect([nextTheme('system'), nextTheme('light'), nextTheme('dark')]).toEqual(['light', 'dark', 'system']);
  });

  it.each<[string, 'light' | 'dark' | 'system', boolean, boolean]>([
    ['dark chosen on a light system', 'dark', false, true],
    ['light chosen on a dark system', 'light', true, false],
    ['system following a dark system', 'system', true, true],
    ['system following a light system', 'system', false, false],
  ])('the theme in force: %s', (_, theme, systemDark, expected) => {
    const match = vi.spyOn(window, 'matchMedia').mockReturnValue({ matches: systemDark } as MediaQueryList);
    applyTheme(theme);
    expect(darkNow()).toBe(expected);
    match.mockRestore();
    applyTheme('system');
  });
});
