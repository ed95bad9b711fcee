// Keeps the page, its script and module and its icons, so that a page opened once over
// http starts again with the network off. The build names the cache after what it holds,
// so a new build replaces the old files as a whole.
"use strict";
const Cache = "magicitems-@VERSION@";
const Files = ["magicitems.html", "magicitems.js", "magicitems.wasm", "magicitems.webmanifest",
               "magicitems-icon.svg", "magicitems-icon-192.png", "magicitems-icon-512.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(Cache).then((cache) => cache.addAll(Files))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith("magicitems-") && n !== Cache)
                                      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The kept copy first: the page's files change only with a new build, which comes with
// a new worker. The seed in the address is the page's business, not the file's.
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  // The folder's own address is the page.
  const url = new URL(event.request.url);
  const folder = new URL(self.registration.scope);
  const wanted = url.origin === folder.origin && url.pathname === folder.pathname
    ? new URL("magicitems.html", folder).href : event.request;
  event.respondWith(caches.open(Cache)
    .then((cache) => cache.match(wanted, { ignoreSearch: true }))
    .then((kept) => kept || fetch(event.request)));
});
