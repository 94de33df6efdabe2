import { afterEach, describe, expect, it, vi } from 'vitest';
import { bytesToBase64, hasHost, saveFileWithHost } from './host-bridge';

afterEach(() => {
  delete (globalThis as { HostBridge?: unknown }).HostBridge;
});

describe('bytesToBase64', () => {
  it.each([0, 1, 2, 3, 4, 255, 0x8000 - 1, 0x8000, 0x8000 * 2 + 7])('agrees with Node for %i bytes', (length) => {
    const bytes = Uint8Array.from({ length }, (_, i) => (i * 131 + 7) & 0xff);
    expect(bytesToBase64(bytes)).toBe(Buffer.from(bytes).toString('base64'));
  });
});

describe('host detection and save_file', () => {
  it('sees a host only when HostBridge has an invoke function', () => {
    expect(hasHost()).toBe(false);
    globalThis.HostBridge = {} as never;
    expect(hasHost()).toBe(false);
    globalThis.HostBridge = { invoke: async () => true };
    expect(hasHost()).toBe(true);
  });

  it('sends the name and standard base64 data, and passes the answer on', async () => {
    const invoke = vi.fn(async () => false);
    globalThis.HostBridge = { invoke };
    await expect(saveFileWithHost('plot.png', new Uint8Array([0xfb, 0xff, 0x00]))).resolves.toBe(false);
    expect(invoke).toHaveBeenCalledWith('save_file', { name: 'plot.png', data: '+/8A' });
  });

  it.each([
    ['the host reports a failure', () => Promise.reject(new Error('Permission denied')), 'Permission denied'],
    ['the host answers something else', () => Promise.resolve('yes'), 'unexpected answer'],
  ])('rejects when %s', async (_name, answer, message) => {
    globalThis.HostBridge = { invoke: answer };
    await expect(saveFileWithHost('a.txt', new Uint8Array())).rejects.toThrow(message);
  });

  it('rejects without a host', async () => {
    await expect(saveFileWithHost('a.txt', new Uint8Array())).rejects.toThrow('no host');
  });
});
