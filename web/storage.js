// The data folder in IndexedDB: one record a file (its path, its bytes) or folder. The app's
// changes come in order (backends/web/WebFiles.h) and are applied in that order, each in one
// transaction of its own: a rename puts the new record and deletes the old one in the same
// transaction, so a tab killed mid-save leaves the old settings or the new ones, never a part.

const DATABASE = 'arbook';
const FILES = 'files';

function request(r) {
  return new Promise((resolve, reject) => {
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
}

function finished(transaction) {
  return new Promise((resolve, reject) => {
    transaction.oncomplete = () => resolve();
    transaction.onerror = transaction.onabort = () => reject(transaction.error);
  });
}

export async function openStore(name = DATABASE) {
  const opening = indexedDB.open(name, 1);
  opening.onupgradeneeded = () => opening.result.createObjectStore(FILES);
  const db = await request(opening);
  // Each change is its transaction, created as the change comes: IndexedDB runs read-write
  // transactions on one store in the order they were created, and a transaction made at once
  // survives a reload that a change still waiting in the page would not. A change that fails is
  // reported and the next goes on (the app has its own copy, and writes the file again at its
  // next save).
  let last = Promise.resolve();
  const apply = (change) => {
    const transaction = db.transaction(FILES, 'readwrite', { durability: 'strict' });
    change(transaction.objectStore(FILES));
    transaction.commit?.();
    const done = finished(transaction).catch((error) => console.error('arbook: storage:', error));
    last = Promise.all([last, done]);
    return done;
  };
  return {
    // Every record, for the app's start.
    async all() {
      const transaction = db.transaction(FILES, 'readonly');
      const store = transaction.objectStore(FILES);
      const [keys, values] = await Promise.all([request(store.getAllKeys()),
                                                request(store.getAll())]);
      return keys.map((key, i) => ({ path: key, ...values[i] }));
    },
    put: (path, bytes) => apply((store) => store.put({ bytes }, path)),
    folder: (path) => apply((store) => store.put({ folder: true }, path)),
    rename: (from, to, bytes) => apply((store) => {
      store.put({ bytes }, to);
      store.delete(from);
    }),
    remove: (path) => apply((store) => store.delete(path)),
    // Resolves once every change handed over so far is committed.
    committed: () => last,
  };
}
