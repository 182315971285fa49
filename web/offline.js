// The page's side of offline play (sw.js keeps the files): start it once the web bundle's
// files.json is read, and say which book is opened, so that its files are kept before the
// network goes.
//
//   import { startOffline, keepBook, bookOf } from './offline.js';
//   const index = await (await fetch('books/files.json')).json();
//   await startOffline(index, 'books/');
//   ... when a scene loads: const book = bookOf(index, sceneFile); if (book) keepBook(book);
//
// Where the browser has no service worker (a page not from https or this machine), each call
// does nothing and says so once on the console: the app still runs, online only.

let ready = null;

// Posts one request to the worker and waits for its answer; rejects with the worker's reason.
async function ask(request, registration = null) {
  const active = (registration || (await ready))?.active;
  if (!active) return { ok: false, error: 'no service worker' };
  return new Promise((resolve, reject) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = ({ data }) => (data.ok ? resolve(data) : reject(new Error(data.error)));
    active.postMessage(request, [channel.port2]);
  });
}

// Resolves once the worker of `scriptUrl` is the active one: at once when it is already, else when
// the new one has installed (an older one may still be active meanwhile). Rejects when it fails
// to install (a file it must keep could not be fetched).
function activated(registration, scriptUrl) {
  return new Promise((resolve, reject) => {
    const follow = (candidate) => {
      if (!candidate || candidate.scriptURL !== scriptUrl) return;
      candidate.addEventListener('statechange', () => {
        if (candidate.state === 'activated') resolve();
        if (candidate.state === 'redundant' && registration.active?.scriptURL !== scriptUrl)
          reject(new Error('the service worker could not keep the app\'s files'));
      });
    };
    if (registration.active?.scriptURL === scriptUrl) return resolve();
    follow(registration.installing);
    follow(registration.waiting);
    registration.addEventListener('updatefound', () => follow(registration.installing));
  });
}

// Registers the worker for this bundle's version (a new version installs a new worker, which
// drops the old cache) and hands it the files the page loaded before the worker was in charge.
// Resolves once the worker is active, with the app and every start's files kept.
export function startOffline(index, booksBase = 'books/') {
  if (!('serviceWorker' in navigator)) {
    console.warn('arbook: this browser keeps nothing for offline play (no service worker here)');
    return Promise.resolve(null);
  }
  const books = new URL(booksBase, document.baseURI).href;
  const script = `sw.js?version=${encodeURIComponent(index.version)}&books=${encodeURIComponent(books)}`;
  ready = navigator.serviceWorker.register(script, { scope: './' }).then(async (registration) => {
    await activated(registration, new URL(script, document.baseURI).href);
    const loaded = performance.getEntriesByType('resource').map((entry) => entry.name);
    await ask({ type: 'keep', urls: [location.href.split('#')[0], ...loaded] }, registration).catch((error) =>
      console.warn(`arbook: the app's files are not all kept for offline play: ${error.message}`),
    );
    return registration;
  });
  return ready;
}

// Keeps every file of `book` (a key of files.json's "books") for offline play; resolves once all
// are in the cache. Each file is fetched once: a book opened again costs nothing.
export function keepBook(book) {
  return ask({ type: 'book', book });
}

// The book whose list holds `path` (a bundle path such as scenes/AnaARSceneEnglish.json), or
// null for one that every start needs or that no book lists.
export function bookOf(index, path) {
  for (const [book, paths] of Object.entries(index.books || {}))
    if (paths.includes(path)) return book;
  return null;
}
