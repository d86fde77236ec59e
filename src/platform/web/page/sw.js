// The page's service worker: keeps every file of the game in one cache named after the build, so
// the page opens and plays without a network once it has been opened with one.
const kCache = 'keldron-@VERSION@';
const kFiles = [@FILES@];

self.addEventListener('install', event => {
  event.waitUntil(caches.open(kCache).then(cache => cache.addAll(['./', ...kFiles])).then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(names => Promise.all(names.filter(n => n.startsWith('keldron-') && n !== kCache).map(n => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The cache first (the files of one build never change), the network for anything else.
self.addEventListener('fetch', event => {
  if (event.request.method !== 'GET') return;
  const url = new URL(event.request.url);
  if (url.origin !== self.location.origin) return;
  event.respondWith(caches.open(kCache).then(cache =>
    cache.match(event.request, { ignoreSearch: true }).then(hit => hit || fetch(event.request))));
});
