// @vitest-environment happy-dom
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Notice, type NoticeData } from './Notice';
import { mountPoint } from '../../tests/support/mount';

const dom = mountPoint();

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

function show(notice: NoticeData) {
  const onClose = vi.fn();
  act(() => render(<Notice notice={notice} dismissLabel="Dismiss" onClose={onClose} />, dom.el));
  return onClose;
}

const advance = (ms: number) => act(() => void vi.advanceTimersByTime(ms));

describe('Notice', () => {
  it.each([
    ['a plain notice', { text: 'Saved' }, 6000],
    [
      'a notice with an action',
      { text: 'A new version is ready.', action: { label: 'Reload to update', run: () => {} } },
      12000,
    ],
  ])('closes %s after its time', (_name, notice, ms) => {
    const onClose = show(notice);
    advance(ms - 1);
    expect(onClose).not.toHaveBeenCalled();
    advance(1);
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('holds while the pointer is over it and starts again when it leaves', () => {
    const onClose = show({ text: 'Saved' });
    const box = dom.el.querySelector('.notice')!;
    advance(3000);
    act(() => void box.dispatchEvent(new PointerEvent('pointerenter')));
    advance(20000);
    expect(onClose).not.toHaveBeenCalled();
    act(() => void box.dispatchEvent(new PointerEvent('pointerleave')));
    advance(6000);
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('runs the action and closes; the close button closes', () => {
    const run = vi.fn();
    const onClose = show({ text: 'A new version is ready.', action: { label: 'Reload to update', run } });
    const buttons = [...dom.el.querySelectorAll('button')];
    expect(buttons.map((b) => b.textContent || b.getAttribute('aria-label'))).toEqual(['Reload to update', 'Dismiss']);
    act(() => buttons[0]!.click());
    expect(run).toHaveBeenCalledTimes(1);
    expect(onClose).toHaveBeenCalledTimes(1);
    act(() => buttons[1]!.click());
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it('keeps a link until dismissed and selects the whole link on focus', () => {
    const link = 'https://example.test/#w=abc';
    const onClose = show({ text: 'Copy this link:', link });
    advance(60000);
    expect(onClose).not.toHaveBeenCalled();
    const field = dom.el.querySelector<HTMLInputElement>('input.notice-link')!;
    expect(field.readOnly).toBe(true);
    expect(field.value).toBe(link);
    act(() => field.focus());
    expect([field.selectionStart, field.selectionEnd]).toEqual([0, link.length]);
  });
});
