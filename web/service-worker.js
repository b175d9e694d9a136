// Keeps the game's files, so that a game once loaded starts again without a network. Each file
// is fetched from the network first (a rebuilt game is picked up by a plain reload) and the copy
// kept is used only when the network fails.
'use strict';
const CACHE = 'velmora';
const FILES = ['./', 'index.html', 'velmora.js', 'velmora.wasm', 'velmora.data', 'velmora-stage.js',
               'velmora-stage.data', 'velmora-files.json',
               'manifest.webmanifest', 'favicon.png', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then((response) => {
    if (response.ok && response.type === 'basic') {
      const copy = response.clone();
      caches.open(CACHE).then((cache) => cache.put(request.mode === 'navigate' ? './' : request, copy));
    }
    return response;
  }, () => caches.open(CACHE).then((cache) =>
    // The page under any URL parameters is the one page.
    cache.match(request.mode === 'navigate' ? './' : request, { ignoreSearch: true }).then((kept) => {
      if (kept) return kept;
      return new Response('offline', { status: 503, statusText: 'offline' });
    }))));
});
