// The page's service worker: it keeps one build of the game (the page, its files, the manifest and
// icons) in a cache named after that build, and answers from it first, so the game starts and
// plays without a network. A new build brings a new worker (its cache name differs): it fetches the
// whole new build while the old one keeps running, takes over at once, and drops the old cache, so
// the next start is the new build and never a mix of two. The player's progress lives in the
// page's IndexedDB, which this worker never touches.
const CACHE = 'zorvek-dev';
const FILES = [/*files*/];

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE)
      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' }))))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('zorvek-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  // The page itself under any address of its folder (with options in the query): the cached page.
  const page = request.mode === 'navigate';
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(page ? './' : request, { ignoreSearch: page }).then((hit) => hit || fetch(request))));
});
