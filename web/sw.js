// The page's service worker: keeps the game's files so a second visit starts at once and plays
// with no network. Every file the page loads carries its content hash ("merge-game.wasm?v=HASH"),
// so a kept file is never stale: it is served from the cache for good, and a new build, whose page
// names new hashes, fetches exactly the files that changed. The page itself is asked of the
// network first (it names the newest build) and comes from the cache when the network fails or is
// slow. Written out by web/make-site.mjs with the build's list of files.
const BUILD = "/*MERGE_BUILD*/";
const PRECACHE = /*MERGE_PRECACHE*/[];
const CACHE = "merge-game-files";
const PAGE = new URL("./", self.location).href;
const PAGE_WAIT_MS = 3000;

const isVersioned = (url) => url.origin === self.location.origin && url.searchParams.has("v");

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    for (const path of PRECACHE) {
      const url = new URL(path, self.location);
      if (isVersioned(url) && (await cache.match(url.href))) continue;
      // A versioned file the page just loaded comes from the browser's own cache.
      const response = await fetch(url.href, { cache: isVersioned(url) ? "default" : "no-cache" });
      if (!response.ok) throw new Error(`${url.pathname}: ${response.status}`);
      await cache.put(isVersioned(url) ? url.href : PAGE, response);
    }
    await self.skipWaiting();
  })());
});

// The files of earlier builds go once this build is in charge.
self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    const keep = new Set(PRECACHE.map((p) => new URL(p, self.location).href));
    const cache = await caches.open(CACHE);
    for (const request of await cache.keys()) {
      const url = new URL(request.url);
      if (isVersioned(url) && !keep.has(url.href)) await cache.delete(request);
    }
    for (const name of await caches.keys()) if (name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

async function page(request) {
  const cache = await caches.open(CACHE);
  const network = fetch(request, { cache: "no-cache" }).then(async (response) => {
    if (response.ok) await cache.put(PAGE, response.clone());
    return response;
  });
  const kept = await cache.match(PAGE);
  if (!kept) return network;
  // The network's answer wins when it comes in time; otherwise the kept page plays.
  const late = new Promise((done) => setTimeout(() => done(null), PAGE_WAIT_MS));
  try {
    const answer = await Promise.race([network, late]);
    if (answer && answer.ok) return answer;
  } catch (e) {
    // offline: the kept page
  }
  network.catch(() => {});
  return kept;
}

async function file(request) {
  const cache = await caches.open(CACHE);
  const kept = await cache.match(request.url);
  if (kept) return kept;
  const response = await fetch(request);
  if (response.ok) await cache.put(request.url, response.clone());
  return response;
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  if (request.mode === "navigate") event.respondWith(page(request));
  else if (isVersioned(url)) event.respondWith(file(request));
});

self.addEventListener("message", (event) => {
  if (event.data === "build") event.source.postMessage({ build: BUILD });
});
