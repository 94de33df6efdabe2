// The web build's offline cache worker and the "new version" notice. Not used inside the host,
// nor when the page does not come from a web server.
import { hasHost } from './ui/host-bridge';

export const WORKER_URL = '/sw.js';
export const UPDATE_CHECK_MS = 60 * 60 * 1000;
export const SKIP_WAITING = 'vellumo:skip-waiting';

export function offlineCacheWanted(location: { protocol: string }, nav: Navigator = navigator): boolean {
  return !hasHost() && (location.protocol === 'http:' || location.protocol === 'https:') && 'serviceWorker' in nav;
}

/**
 * Registers the cache worker. `onUpdateReady` is called when a newer version waits; the function
 * it receives lets that version take over, after which the window reloads once.
 */
export async function registerOfflineCache(
  onUpdateReady: (activate: () => void) => void,
): Promise<ServiceWorkerRegistration | undefined> {
  if (!offlineCacheWanted(window.location)) return undefined;
  const container = navigator.serviceWorker;
  let reloading = false;
  let updateRequested = false;
  container.addEventListener('controllerchange', () => {
    // The first install also takes control; only a requested update reloads.
    if (updateRequested && !reloading) {
      reloading = true;
      window.location.reload();
    }
  });
  const offer = (worker: ServiceWorker) => {
    onUpdateReady(() => {
      updateRequested = true;
      worker.postMessage(SKIP_WAITING);
    });
  };

  // Filling the cache downloads every file: let the page's own loading go first.
  if (document.readyState !== 'complete') {
    await new Promise((resolve) => window.addEventListener('load', resolve, { once: true }));
  }
  const registration = await container.register(WORKER_URL, { scope: '/', updateViaCache: 'none' });
  if (registration.waiting && container.controller) offer(registration.waiting);
  registration.addEventListener('updatefound', () => {
    const worker = registration.installing;
    if (!worker) return;
    worker.addEventListener('statechange', () => {
      if (worker.state === 'installed' && container.controller) offer(worker);
    });
  });
  setInterval(() => {
    registration.update().catch(() => {});
  }, UPDATE_CHECK_MS);
  return registration;
}
