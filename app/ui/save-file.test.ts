// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { RELEASE_AFTER_MS, saveFile } from './save-file';

const bytes = new TextEncoder().encode('hello');

afterEach(() => {
  delete (globalThis as { HostBridge?: unknown }).HostBridge;
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('saving through the host', () => {
  it.each([
    ['saved', async () => true, { outcome: 'saved' }],
    ['cancelled', async () => false, { outcome: 'cancelled' }],
    [
      'failed with the host text',
      async () => {
        throw new Error('The disk is full');
      },
      { outcome: 'failed', error: 'The disk is full' },
    ],
    [
      'failed on a strange answer',
      async () => 'yes',
      { outcome: 'failed', error: 'unexpected answer from the host: yes' },
    ],
  ])('%s', async (_name, answer, outcome) => {
    const invoke = vi.fn(answer);
    (globalThis as { HostBridge?: unknown }).HostBridge = { invoke };
    expect(await saveFile('graph.svg', 'image/svg+xml', bytes)).toEqual(outcome);
    expect(invoke).toHaveBeenCalledWith('save_file', { name: 'graph.svg', data: 'aGVsbG8=' });
  });
});

describe('saving as a download', () => {
  it('clicks a temporary link and releases its address later', async () => {
    vi.useFakeTimers();
    const created = vi.spyOn(URL, 'createObjectURL').mockReturnValue('blob:test/1');
    const revoked = vi.spyOn(URL, 'revokeObjectURL').mockImplementation(() => {});
    const clicks: { name: string; href: string; attached: boolean }[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicks.push({ name: this.download, href: this.href, attached: this.isConnected });
    });
    expect(await saveFile('figure.png', 'image/png', bytes)).toEqual({ outcome: 'downloaded' });
    expect(clicks).toEqual([{ name: 'figure.png', href: 'blob:test/1', attached: true }]);
    const blob = created.mock.calls[0]?.[0] as Blob;
    expect(blob.type).toBe('image/png');
    expect(new Uint8Array(await blob.arrayBuffer())).toEqual(bytes);
    expect(document.querySelectorAll('a').length).toBe(0);
    vi.advanceTimersByTime(RELEASE_AFTER_MS - 1);
    expect(revoked).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(revoked).toHaveBeenCalledWith('blob:test/1');
  });
});
