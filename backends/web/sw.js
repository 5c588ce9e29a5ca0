// The service worker: keeps the app's files so that it starts without the network.
//
// Each build has its own cache, filled when its worker installs. A new build's worker waits until
// no page of the old one is open, so an open page never gets files of two builds, or until a page
// tells it to take over (its person chose to load the new build); when it takes over, the old
// caches go.
'use strict';

// Filled in by the build (site.mjs): a hash of the files, and the files, relative to this script.
const VERSION = 'unbuilt';
const FILES = [];

const PREFIX = 'vorlane-';
const CACHE = PREFIX + VERSION;

self.addEventListener('install', (event) => {
  // Asked of the server anew (a 304 costs nothing), never taken unchecked from the HTTP cache.
  const requests = FILES.map((file) => new Request(file, { cache: 'no-cache' }));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(requests)));
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(names
    .filter((name) => name.startsWith(PREFIX) && name !== CACHE)
    .map((name) => caches.delete(name)))));
});

// The name in FILES that a request asks for, or null when it is not one of ours.
function fileOf(request) {
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  const name = url.pathname.slice(scope.pathname.length) || 'index.html';
  return FILES.includes(name) ? name : null;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const file = request.method === 'GET' ? fileOf(request) : null;
  if (file === null) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(file))
    .then((cached) => cached ?? fetch(request)));
});
