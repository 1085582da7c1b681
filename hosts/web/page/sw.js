// The page's service worker: every file of this build is cached on the first visit, so the game starts and
// plays with the network off. The build's files come from its own cache first; anything else (the
// promotion request) goes to the network as if there were no worker, and simply fails offline. A new build has a new version and its own cache:
// it is filled while the old build keeps running, and the old cache goes once no page of the old build is
// left open, so a page never mixes the files of two builds. scripts/web.sh fills in the version and the list.
"use strict";

const VERSION = "@FEZZY_WEB_VERSION@";
const FILES = [@FEZZY_WEB_FILES@];
const CACHE = "fezzy-" + VERSION;

self.addEventListener("install", (event) => {
  // "no-cache": the server confirms each file (a 304 for one the browser already has), so a stale copy
  // of the HTTP cache never lands in a new build's cache.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((f) => new Request(f, { cache: "no-cache" })))));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys().then((keys) =>
    Promise.all(keys.filter((k) => k.startsWith("fezzy-") && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== location.origin) return;
  // The page itself under any query string (?seed=3, ?test) is the cached index.html.
  const scope = new URL("./", location.href);
  const page = request.mode === "navigate" &&
    (url.pathname === scope.pathname || url.pathname === scope.pathname + "index.html");
  // Anything but the build's own files (the promotion request) is the network's business alone.
  const name = url.pathname.slice(scope.pathname.length);
  if (!page && !FILES.includes(name)) return;
  const key = page ? scope.href + "index.html" : request;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(key, { ignoreSearch: page }).then((hit) => hit || fetch(request))));
});
