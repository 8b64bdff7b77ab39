// The page's service worker (the build writes it as sw.js, with the list of the site's
// files): it keeps every file of the page in the browser's cache, checked against the hash
// that the build took, so that the page loads and runs with no network after one visit.
// A new build is a new list and so a new worker, which the browser finds when it next
// checks sw.js: it keeps the new files, takes over at once and drops the old ones. The page
// that runs goes on with the files it has loaded and says that a new version is ready; the
// next load, a reload or a visit, is the new version whole.
//
// The files are answered from the cache, whatever the network says, and only they: any
// other request goes to the network as if there were no worker.

// The build writes the version and the list of the page's files here.
const kVersion = 'unbuilt';
const kFiles = [];

const kCachePrefix = 'kvor-';
const kCache = kCachePrefix + kVersion;
const kNames = new Set(kFiles.map((file) => file.name));

// A file that does not come, or not as the list has it (the site changed again while it was
// fetched), fails the install: the worker that runs stays, and the browser tries again at
// its next check. A file whose name carries its contents' hash (`hashed`) is fetched through
// the browser's HTTP cache, which keeps such files for good; any other is asked again (a 304
// while unchanged).
async function Keep(cache, {name, integrity, hashed}) {
  const response = await fetch(
    new Request(name, {integrity, cache: hashed ? 'default' : 'no-cache'}),
  );
  if (!response.ok) throw new Error(`${name}: ${response.status}`);
  await cache.put(name, response);
}

self.addEventListener('install', (event) => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(kCache);
      await Promise.all(kFiles.map((file) => Keep(cache, file)));
      await self.skipWaiting();
    })(),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    (async () => {
      for (const key of await caches.keys()) {
        if (key.startsWith(kCachePrefix) && key !== kCache) await caches.delete(key);
      }
      await self.clients.claim();
    })(),
  );
});

// The name of the file that `request` asks for, relative to the worker's folder, or null for
// a request that is none of the page's files. A page's address with its options (`?u`) or
// the folder's own is index.html.
function FileAsked(request) {
  if (request.method !== 'GET') return null;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  let name = decodeURIComponent(url.pathname.slice(scope.pathname.length));
  if (name === '' && request.mode === 'navigate') name = 'index.html';
  if (url.search !== '' && request.mode !== 'navigate') return null;
  return kNames.has(name) ? name : null;
}

self.addEventListener('fetch', (event) => {
  let name;
  try {
    name = FileAsked(event.request);
  } catch {
    return; // an address that does not decode is the network's to answer
  }
  if (!name) return;
  event.respondWith(
    (async () => {
      const cache = await caches.open(kCache);
      return (await cache.match(name)) ?? fetch(event.request);
    })(),
  );
});
