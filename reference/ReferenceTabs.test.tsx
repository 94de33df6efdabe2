// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { describe, expect, it, vi } from 'vitest';
import type { Core } from '../engine/core';
import { mountPoint } from '../tests/support/mount';
import { TutorialTab, type ReferenceProps } from './ReferenceTabs';

const dom = mountPoint();

const reference: ReferenceProps = {
  core: {} as Core,
  lang: 'en',
  settings: {} as ReferenceProps['settings'],
  format: 'exact',
  taken: () => new Set(),
  onInsertLines: () => {},
};

describe('a reference tab', () => {
  it('is busy until its panel has loaded, and shows the panel at once when opened again', async () => {
    act(() => render(<TutorialTab reference={reference} />, dom.el));
    expect(dom.el.querySelector('.reference-loading')?.getAttribute('aria-busy')).toBe('true');
    await vi.waitFor(() => expect(dom.el.querySelector('.tutorial-progress')).not.toBeNull());

    // Choosing another tab unmounts it; coming back must not show an empty panel first.
    act(() => render(null, dom.el));
    act(() => render(<TutorialTab reference={reference} />, dom.el));
    expect(dom.el.querySelector('.reference-loading')).toBeNull();
    expect(dom.el.querySelector('.tutorial-progress')).not.toBeNull();
  });
});
