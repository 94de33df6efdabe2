// @vitest-environment happy-dom
// The print preview measures its blocks in the fonts they will print in: a face that finishes
// loading after the first measure (math, Korean) lays the pages out again.
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { PrintPreview } from './PrintPreview';
import type { LayoutInput, PrintableSheet, SheetLayout, StudyCore } from './study-core';

const METRICS = { width: 210, height: 297, contentWidth: 180, columnWidth: 180, columnHeight: 260 };
const sheet: PrintableSheet = {
  title: 'Quiz',
  subtitle: '',
  instructions: '',
  paper: 'A4',
  columns: 1,
  nameLine: false,
  answerKey: false,
  problems: [],
};

let host: HTMLElement;
let fonts: EventTarget & { ready: Promise<unknown> };
let layouts: LayoutInput[];

beforeEach(() => {
  fonts = Object.assign(new EventTarget(), { ready: Promise.resolve() });
  Object.defineProperty(document, 'fonts', { value: fonts, configurable: true });
  layouts = [];
  host = document.createElement('div');
  document.body.append(host);
});
afterEach(() => {
  render(null, host);
  host.remove();
  delete (document as { fonts?: unknown }).fonts;
});

const study = {
  pageMetrics: () => METRICS,
  layout: (input: LayoutInput): SheetLayout => {
    layouts.push(input);
    return { metrics: METRICS, pages: [{ kind: 'problems', first: true, columns: [[]] }] };
  },
} as unknown as StudyCore;

describe('PrintPreview', () => {
  it('lays the pages out again each time a font finishes loading, and not after it is gone', async () => {
    await act(async () => {
      render(
        <PrintPreview
          sheet={sheet}
          study={study}
          painter={null}
          settings={{ angle: 'rad', complex: false }}
          figureVersion={0}
        />,
        host,
      );
      await fonts.ready;
    });
    const settled = layouts.length;
    expect(settled).toBeGreaterThan(0);
    expect(host.querySelectorAll('.sheet-page')).toHaveLength(1);

    for (const more of [1, 2]) {
      act(() => {
        fonts.dispatchEvent(new Event('loadingdone'));
      });
      expect(layouts.length).toBe(settled + more);
    }

    render(null, host);
    const after = layouts.length;
    fonts.dispatchEvent(new Event('loadingdone'));
    expect(layouts.length).toBe(after);
  });
});
