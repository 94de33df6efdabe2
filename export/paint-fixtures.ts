// Shared by the painter's tests: coordinate arrays, labels with defaults, the screen theme
// without a page, and a stand-in for the page's font set (the painter listens to it).
import { afterAll, beforeAll, vi } from 'vitest';
import { screenTheme } from './paint';
import type { SceneLabel } from './scene-types';

export const f = (...v: number[]) => Float64Array.from(v);

export const label = (over: Partial<SceneLabel>): SceneLabel => ({
  x: 100,
  y: 50,
  text: 't',
  kind: 'tick',
  anchor: 'middle',
  baseline: 'top',
  ...over,
});

export const screen = screenTheme({ getPropertyValue: () => '' });

/** Puts a font set on `document` for the tests of the calling file; dispatch `loadingdone` on it. */
export function stubDocumentFonts(): EventTarget {
  const fonts = new EventTarget();
  beforeAll(() => {
    vi.stubGlobal('document', { fonts });
  });
  afterAll(() => {
    vi.unstubAllGlobals();
  });
  return fonts;
}
