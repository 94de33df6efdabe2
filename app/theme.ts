// Theme choice: `system` follows the system's colour-scheme preference; `light` and `dark` are
// set on the document root, where the style sheets read them.
import { useEffect, useState } from 'preact/hooks';
import { isRecord, readJson } from './ui/local-store';

export type Theme = 'system' | 'light' | 'dark';
export const THEMES: readonly Theme[] = ['system', 'light', 'dark'];
export const STATE_KEY = 'calculator.v1';

export function isTheme(value: unknown): value is Theme {
  return value === 'system' || value === 'light' || value === 'dark';
}

/** system → light → dark → system. */
export function nextTheme(theme: Theme): Theme {
  return THEMES[(THEMES.indexOf(theme) + 1) % THEMES.length] ?? 'system';
}

/** The stored theme, or `system` when none is stored or the record is unreadable. */
export function storedTheme(): Theme {
  const state = readJson(STATE_KEY);
  return isRecord(state) && isTheme(state.theme) ? state.theme : 'system';
}

export function isDark(theme: Theme, systemPrefersDark: boolean): boolean {
  return theme === 'dark' || (theme === 'system' && systemPrefersDark);
}

/** Sets the theme on the document root (removed for `system`) and tells listeners to recolour. */
export function applyTheme(theme: Theme, doc: Document = document): void {
  const root = doc.documentElement;
  if (theme === 'system') root.removeAttribute('data-theme');
  else root.setAttribute('data-theme', theme);
  doc.defaultView?.dispatchEvent(new Event('themechange'));
}

/** Announces a change of the system's colour scheme, which recolours whatever follows `system`. */
export function followSystemTheme(win: Window = window): () => void {
  const query = win.matchMedia('(prefers-color-scheme: dark)');
  const announce = () => win.dispatchEvent(new Event('themechange'));
  query.addEventListener('change', announce);
  return () => query.removeEventListener('change', announce);
}

/** Whether the dark theme is in force on the page: chosen on the root, or followed from the system. */
export function darkNow(doc: Document | undefined = globalThis.document): boolean {
  if (!doc) return false;
  const chosen = doc.documentElement.getAttribute('data-theme');
  const theme: Theme = isTheme(chosen) ? chosen : 'system';
  return isDark(theme, doc.defaultView?.matchMedia?.('(prefers-color-scheme: dark)').matches ?? false);
}

/** Follows the theme in force, live: every change, the system's included, is announced as `themechange`. */
export function useDarkTheme(): boolean {
  const [dark, setDark] = useState(() => darkNow());
  useEffect(() => {
    const update = () => setDark(darkNow());
    window.addEventListener('themechange', update);
    return () => window.removeEventListener('themechange', update);
  }, []);
  return dark;
}
