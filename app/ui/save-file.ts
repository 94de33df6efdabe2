// The one way files leave the interface: the host's save dialog when the app runs
// inside the host, a browser download otherwise.
import { hostBridge, saveFileWithHost } from './host-bridge';
import { errorText } from './error-text';

export type SaveOutcome =
  { outcome: 'saved' } | { outcome: 'cancelled' } | { outcome: 'downloaded' } | { outcome: 'failed'; error: string };

/** How long the download's object address stays valid after the click. */
export const RELEASE_AFTER_MS = 1000;

function download(name: string, mime: string, bytes: Uint8Array): void {
  // A copy, so the blob never aliases memory the caller may reuse.
  const url = URL.createObjectURL(new Blob([bytes.slice()], { type: mime }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.rel = 'noopener';
  link.style.display = 'none';
  document.body.append(link);
  try {
    link.click();
  } finally {
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), RELEASE_AFTER_MS);
  }
}

/** Saves `bytes` as `name`; never rejects: a host failure comes back as `failed` with the host's text. */
export async function saveFile(name: string, mime: string, bytes: Uint8Array): Promise<SaveOutcome> {
  if (hostBridge()) {
    try {
      return (await saveFileWithHost(name, bytes)) ? { outcome: 'saved' } : { outcome: 'cancelled' };
    } catch (error) {
      return { outcome: 'failed', error: errorText(error) };
    }
  }
  try {
    download(name, mime, bytes);
    return { outcome: 'downloaded' };
  } catch (error) {
    return { outcome: 'failed', error: errorText(error) };
  }
}
