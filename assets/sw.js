// Offline cache worker of the web build. The build puts `self.VELLUMO_BUILD` (version and the
// list of every application file) in front of this text.
/* global self, caches, fetch, Response, URL */
'use strict';

const BUILD = self.VELLUMO_BUILD;
const CACHE_PREFIX = 'vellumo-';
const CACHE_NAME = CACHE_PREFIX + BUILD.version;
const SKIP_WAITING = 'vellumo:skip-waiting';

self.addEventListener('install', (event) => {
  // Every file is kept so the whole application, the symbolic engine included, opens offline.
  event.waitUntil(caches.open(CACHE_NAME).then((cache) => cache.addAll(BUILD.files)));
});

self.addEventListener('message', (event) => {
  if (event.data === SKIP_WAITING) self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) =>
        Promise.all(
          names
            .filter((name) => name.startsWith(CACHE_PREFIX) && name !== CACHE_NAME)
            .map((name) => caches.delete(name)),
        ),
      )
      .then(() => self.clients.claim()),
  );
});

async function pageFromNetwork(request) {
  const cache = await caches.open(CACHE_NAME);
  try {
    const response = await fetch(request);
    if (response.ok) await cache.put(new URL(request.url).pathname, response.clone());
    return response;
  } catch (error) {
    const cached =
      (await cache.match(request, { ignoreSearch: true })) ||
      (await cache.match('/index.html')) ||
      (await cache.match('/'));
    if (cached) return cached;
    throw error;
  }
}

async function fileFromCache(request) {
  const cache = await caches.open(CACHE_NAME);
  const cached = await cache.match(request, { ignoreSearch: true });
  if (cached) return cached;
  const response = await fetch(request);
  if (response.ok && response.type === 'basic') await cache.put(request, response.clone());
  return response;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  if (request.mode === 'navigate') event.respondWith(pageFromNetwork(request));
  else event.respondWith(fileFromCache(request));
});
