// The native host's bridge. The host defines `globalThis.HostBridge` before any page script runs;
// its presence is how the interface knows that it runs inside the host.

export interface HostBridge {
  /** Runs a host command; a failed command rejects with an Error whose message is the host's text. */
  invoke(command: string, args: Record<string, unknown>): Promise<unknown>;
}

declare global {
  // eslint-disable-next-line no-var
  var HostBridge: HostBridge | undefined;
}

export function hostBridge(): HostBridge | undefined {
  const bridge = (globalThis as { HostBridge?: unknown }).HostBridge;
  if (bridge && typeof (bridge as HostBridge).invoke === 'function') return bridge as HostBridge;
  return undefined;
}

export function hasHost(): boolean {
  return hostBridge() !== undefined;
}

/** Standard base64 (A–Z, a–z, 0–9, + and /, padded with =), the form `save_file` takes. */
export function bytesToBase64(bytes: Uint8Array): string {
  let binary = '';
  const chunk = 0x8000;
  for (let i = 0; i < bytes.length; i += chunk) {
    binary += String.fromCharCode(...bytes.subarray(i, i + chunk));
  }
  return btoa(binary);
}

/**
 * Asks the host to save a file through its native dialog: true when written, false when the
 * user cancelled. Rejects when there is no host or the host reports a failure.
 */
export async function saveFileWithHost(name: string, bytes: Uint8Array): Promise<boolean> {
  const bridge = hostBridge();
  if (!bridge) throw new Error('no host');
  const result = await bridge.invoke('save_file', { name, data: bytesToBase64(bytes) });
  if (typeof result !== 'boolean') throw new Error(`unexpected answer from the host: ${String(result)}`);
  return result;
}
