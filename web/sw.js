// The browser edition's service worker: it keeps the app and every book opened once in a cache
// of its own, so that the books play with no network (a tablet in airplane mode) after a first
// visit. The page registers it as sw.js?version=V&books=URL, V being the web bundle's version
// (files.json's) and URL where the web bundle is: a new bundle is a new script, so it installs
// anew, fills a new cache, and drops the old one once it takes over.
//
// What it answers with:
//   the web bundle's files: from the cache, else from the network (and kept); a bundle's file
//     never changes within a version;
//   files.json and the app's own files: from the network, kept as they come, and from the cache
//     when the network fails, so that a new build of the app is seen at once when online;
//   anything else (another site, a form's post): left to the browser.

const parameters = new URL(self.location.href).searchParams;
const version = parameters.get('version') || 'none';
// The web bundle is the app's own: a script address naming another site's keeps nothing of it.
const ownBooks = new URL('books/', self.registration.scope);
const namedBooks = new URL(parameters.get('books') || ownBooks.href, self.registration.scope);
const booksBase = (namedBooks.origin === ownBooks.origin ? namedBooks : ownBooks).href;
const cachePrefix = 'arbook-';
const cacheName = `${cachePrefix}${version}`;
const filesIndex = new URL('files.json', booksBase).href;

// What every start needs before anything of a book: the page, the module and the front end's
// entry points (the page names main.js and style.css; the mixer's worklet is loaded by no
// element, and the page's list of what it loaded, 'keep' below, leaves it out). The rest of the
// front end is kept from that list, which covers files this one cannot know the names of.
const shell = ['./', 'main.js', 'style.css', 'mixer-worklet.js', 'arbook.js', 'arbook.wasm',
  'manifest.webmanifest', 'icons/icon-192.png', 'icons/icon-512.png'].map(
  (path) => new URL(path, self.registration.scope).href,
);

async function readIndex(cache) {
  const kept = await cache.match(filesIndex);
  const answer = kept || (await fetch(filesIndex, { cache: 'no-cache' }));
  if (!answer.ok) throw new Error(`files.json: HTTP ${answer.status}`);
  if (!kept) await cache.put(filesIndex, answer.clone());
  return answer.json();
}

function urlsOf(index, paths) {
  return paths
    .filter((path) => index.files[path])
    .map((path) => new URL(index.files[path].url, booksBase).href);
}

// Each file once: what the cache holds already is not fetched again. All or nothing, for what
// the worker must have to install.
async function keep(cache, urls) {
  const missing = [];
  for (const url of urls) if (!(await cache.match(url))) missing.push(url);
  await cache.addAll(missing);
}

// Each file on its own, so that one the server no longer has (a page's stray request) costs
// only itself; rejects naming those that could not be kept, once the others are.
async function keepEach(cache, urls) {
  const failed = [];
  await Promise.all(
    urls.map(async (url) => {
      if (await cache.match(url)) return;
      try {
        await cache.add(url);
      } catch {
        failed.push(url);
      }
    }),
  );
  if (failed.length) throw new Error(`not kept: ${failed.join(', ')}`);
}

self.addEventListener('install', (event) => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(cacheName);
      await keep(cache, shell);
      const index = await readIndex(cache);
      await keep(cache, urlsOf(index, index.shared || []));
      await self.skipWaiting();
    })(),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys())
        if (name.startsWith(cachePrefix) && name !== cacheName) await caches.delete(name);
      await self.clients.claim();
    })(),
  );
});

// The page's requests: {type: 'book', book} keeps that book's files; {type: 'keep', urls} the
// app's files the page loaded before this worker controlled it. Each is answered on the port
// sent with it: {ok: true} once all is in the cache, or {ok: false, error}.
self.addEventListener('message', (event) => {
  const { data } = event;
  const port = event.ports[0];
  const work = (async () => {
    const cache = await caches.open(cacheName);
    if (data?.type === 'book') {
      const index = await readIndex(cache);
      const paths = index.books?.[data.book];
      if (!paths) throw new Error(`files.json lists no book "${data.book}"`);
      await keepEach(cache, urlsOf(index, paths));
    } else if (data?.type === 'keep') {
      const scope = new URL(self.registration.scope);
      await keepEach(cache, (data.urls || []).filter((url) => new URL(url).origin === scope.origin));
    } else {
      throw new Error(`no such request: ${JSON.stringify(data?.type)}`);
    }
  })();
  event.waitUntil(
    work.then(
      () => port?.postMessage({ ok: true }),
      (error) => port?.postMessage({ ok: false, error: String(error?.message || error) }),
    ),
  );
});

// A media element asks for ranges; the cache holds whole files.
async function ranged(request, answer) {
  const range = /^bytes=(\d*)-(\d*)$/.exec(request.headers.get('Range') || '');
  if (!range || answer.status !== 200) return answer;
  const body = await answer.blob();
  const size = body.size;
  let first = range[1] === '' ? size - Number(range[2]) : Number(range[1]);
  let last = range[1] === '' || range[2] === '' ? size - 1 : Number(range[2]);
  first = Math.max(0, first);
  last = Math.min(last, size - 1);
  if (first > last) {
    return new Response(null, { status: 416, headers: { 'Content-Range': `bytes */${size}` } });
  }
  const headers = new Headers(answer.headers);
  headers.set('Content-Range', `bytes ${first}-${last}/${size}`);
  headers.set('Content-Length', String(last - first + 1));
  return new Response(body.slice(first, last + 1), { status: 206, headers });
}

async function fromBundle(request) {
  const cache = await caches.open(cacheName);
  const kept = await cache.match(request.url);
  if (kept) return ranged(request, kept);
  const answer = await fetch(request);
  if (answer.status === 200) await cache.put(request.url, answer.clone());
  return answer;
}

async function fromNetworkFirst(request) {
  const cache = await caches.open(cacheName);
  try {
    const answer = await fetch(request);
    if (answer.status === 200 && !request.headers.has('Range'))
      await cache.put(request.url, answer.clone());
    return answer;
  } catch (offline) {
    const kept =
      (await cache.match(request.url, { ignoreSearch: request.mode === 'navigate' })) ||
      (request.mode === 'navigate' ? await cache.match(shell[0]) : undefined);
    if (kept) return ranged(request, kept);
    throw offline;
  }
}

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET') return;
  const url = request.url;
  if (url === filesIndex) {
    event.respondWith(fromNetworkFirst(request));
  } else if (url.startsWith(booksBase)) {
    event.respondWith(fromBundle(request));
  } else if (new URL(url).origin === self.location.origin) {
    event.respondWith(fromNetworkFirst(request));
  }
});
