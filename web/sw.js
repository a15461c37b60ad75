// The service worker: keeps this version's files in a cache of its own, so that the game
// starts with no network after the first visit. web/package-site.mjs fills in the version
// and the file list. Files with a hash in their name never change, so they come from the
// cache first; the page itself is asked of the network first, so that a new version shows
// at the next visit, and comes from the cache when the network is not there.
"use strict";

const VERSION = "{{version}}";
const FILES = ["{{files}}"];
const CACHE = `crowd-arena-${VERSION}`;

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

// Older versions' caches go once this one is in charge.
self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(
        keys.filter((k) => k.startsWith("crowd-arena-") && k !== CACHE)
          .map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

function isPage(request, url) {
  return request.mode === "navigate" || url.pathname.endsWith("/") ||
    url.pathname.endsWith("/index.html");
}

async function pageFirstFromNetwork(request) {
  const cache = await caches.open(CACHE);
  try {
    const response = await fetch(request);
    return response;
  } catch (e) {
    // The address may carry ?scene=...: the page is the same file.
    const cached = await cache.match("index.html") || await cache.match(request, {
      ignoreSearch: true,
    });
    if (cached) return cached;
    throw e;
  }
}

async function fromCacheFirst(request) {
  const cached = await caches.match(request, { cacheName: CACHE });
  return cached || fetch(request);
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== self.location.origin) return;
  event.respondWith(isPage(request, url) ? pageFirstFromNetwork(request) : fromCacheFirst(request));
});
