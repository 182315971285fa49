// The browser edition's start: the web bundle's list, the data folder's records from IndexedDB,
// the app's module with the bundle's files, then a frame of the app on every animation frame,
// its UI report drawn and its mix played. With ?script=URL the page plays that runner script
// instead, headless, and shows its transcript (window.arbookTranscript too).

import createArbook from './arbook.js';
import { openBundle } from './bundle.js';
import { openStore } from './storage.js';
import { makeNetwork } from './network.js';
import { makeSound, RATE } from './sound.js';
import { makeStage } from './ui.js';
import { makePages } from './pages.js';
import { makeSoundPanel } from './sound-panel.js';
import { startOffline, keepBook, bookOf } from './offline.js';
import { keepScreenAwake } from './wake-lock.js';
import { makeSignIn, returnedFromSignIn } from './signin.js';

const params = new URLSearchParams(location.search);
// The books are always those beside the app: a page parameter that named another bundle would
// let a link give the app another site's scenes and form endpoints.
const booksBase = new URL('books/', location.href);

function withText(module, text, call) {
  const size = module.lengthBytesUTF8(text) + 1;
  const pointer = module._malloc(size);
  module.stringToUTF8(text, pointer, size);
  try { return call(pointer); } finally { module._free(pointer); }
}

// Every string a data file holds: a JSON file's string values, at any depth; any other file's
// words between tabs and line ends (narrations.tsv).
function stringsOf(text) {
  const strings = [];
  const walk = (value) => {
    if (typeof value === 'string') strings.push(value);
    else if (value && typeof value === 'object') Object.values(value).forEach(walk);
  };
  try {
    walk(JSON.parse(text));
  } catch {
    strings.push(...text.split(/[\t\r\n]+/));
  }
  return strings;
}

function folderOf(path) {
  return path.slice(0, path.lastIndexOf('/'));
}

// Every file of the bundle in /bundle: the data files' bytes, the media's empty stand-ins.
async function loadFiles(module, bundle) {
  const { FS } = module;
  const data = [];
  for (const path of Object.keys(bundle.map.files)) {
    const file = `/bundle/${path}`;
    FS.mkdirTree(folderOf(file));
    if (bundle.isSound(path) || bundle.isMedia(path)) FS.writeFile(file, new Uint8Array());
    else data.push(path);
  }
  await Promise.all(data.map(async (path) => {
    const response = await fetch(bundle.url(path));
    if (!response.ok) throw new Error(`${path}: ${response.status}`);
    module.FS.writeFile(`/bundle/${path}`, new Uint8Array(await response.arrayBuffer()));
  }));
}

// The sounds of `paths`, decoded by the browser and handed to the app, a few at a time, each
// once (`given` remembers them); only their lengths where `lengthsOnly`.
async function loadSounds(module, bundle, sound, paths, given, lengthsOnly = false) {
  const queue = [...new Set(paths)].filter((path) => bundle.isSound(path) && !given.has(path));
  for (const path of queue) given.add(path);
  const worker = async () => {
    for (let path = queue.shift(); path !== undefined; path = queue.shift()) {
      try {
        const response = await fetch(bundle.url(path));
        if (!response.ok) throw new Error(`HTTP ${response.status}`);
        const decoded = await sound.decode(await response.arrayBuffer());
        if (lengthsOnly) {
          withText(module, path, (p) => module._arbook_give_sound_length(p, decoded.frames / decoded.rate));
          continue;
        }
        const pointer = module._malloc(decoded.samples.length * 4);
        module.HEAPF32.set(decoded.samples, pointer / 4);
        withText(module, path, (p) => module._arbook_give_sound(p, pointer, decoded.frames,
                                                              decoded.channels, decoded.rate));
        module._free(pointer);
      } catch (error) {
        withText(module, path, (p) => withText(module, String(error.message ?? error),
                                               (why) => module._arbook_refuse_sound(p, why)));
      }
    }
  };
  await Promise.all(Array.from({ length: 4 }, worker));
}

async function loadRecords(module, store) {
  const records = await store.all();
  // Folders first, in the order of their paths, so that a folder's parent is there before it.
  records.sort((a, b) => (b.folder ? 1 : 0) - (a.folder ? 1 : 0) || a.path.localeCompare(b.path));
  for (const record of records) {
    const bytes = record.bytes ?? new Uint8Array();
    const pointer = module._malloc(bytes.length + 1);
    module.HEAPU8.set(bytes, pointer);
    withText(module, record.path,
             (p) => module._arbook_preload(p, pointer, bytes.length, record.folder ? 1 : 0));
    module._free(pointer);
  }
}

function seed() {
  const words = new Uint32Array(2);
  crypto.getRandomValues(words);
  return words;
}

// The runner's mode (?script=URL, more than once for a case's scripts in order): the scripts
// played headless on a data folder of their own, their transcripts shown and kept in
// window.arbookTranscripts. window.arbookRunScripts({data, scripts}) does the same for a test, on a
// new data folder seeded with `data` (path in the folder -> text).
async function runnerMode(module, bundle, sound) {
  await loadSounds(module, bundle, sound, Object.keys(bundle.map.files), new Set(), true);
  const seedOf = Number(params.get('seed') ?? 1);
  const run = ({ data = {}, scripts = [], seed = seedOf }) => {
    module._arbook_script_reset();
    for (const [path, text] of Object.entries(data)) {
      const bytes = new TextEncoder().encode(text);
      const pointer = module._malloc(bytes.length + 1);
      module.HEAPU8.set(bytes, pointer);
      withText(module, path, (p) => module._arbook_script_preload(p, pointer, bytes.length));
      module._free(pointer);
    }
    return scripts.map((script) => {
      const transcript = module.UTF8ToString(
        withText(module, script, (p) => module._arbook_run_script(p, seed)));
      return { transcript, refused: module._arbook_script_refused() };
    });
  };
  window.arbookRunScripts = run;
  const urls = params.getAll('script');
  const scripts = await Promise.all(urls.map(async (url) => (await fetch(new URL(url, location.href))).text()));
  const results = run({ scripts });
  const out = document.createElement('pre');
  out.id = 'transcript';
  out.textContent = results.map((r) => r.transcript).join('');
  document.getElementById('stage').replaceWith(out);
  window.arbookTranscripts = results;
  window.arbookReady = true;
}

async function main() {
  // The sign-in's pop-up, back from the provider: it hands its answer over and closes.
  if (returnedFromSignIn()) return;
  const bundle = await openBundle(booksBase);
  // The app and every start's files kept for offline play; the app need not wait for it.
  startOffline(bundle.map, booksBase.href).catch((error) => console.warn('arbook: offline:', error));
  const sound = makeSound();
  const store = await openStore();
  const page = {};
  const module = await createArbook({ arbookPage: page });
  page.store = store;
  page.network = makeNetwork(module, store);
  page.signIn = makeSignIn(module, withText);
  // A link of the app in a new tab that cannot reach back to this page; web addresses only.
  page.open = (url) => {
    if (!/^https?:/i.test(url)) return false;
    // With noopener the browser hands back no tab, so a blocked pop-up cannot be told apart.
    window.open(url, '_blank', 'noopener,noreferrer');
    return true;
  };
  await loadFiles(module, bundle);
  if (params.has('script') || params.has('runner')) {
    await runnerMode(module, bundle, sound);
    return;
  }
  await loadRecords(module, store);
  const given = new Set();
  await loadSounds(module, bundle, sound, bundle.map.shared ?? [], given);
  const [high, low] = seed();
  if (!module._arbook_start(high, low, RATE)) throw new Error('the app could not start (see the console)');
  sound.attach(module);
  window.arbookSound = sound;

  let frameJson = '';
  const app = {
    click: (id) => module._arbook_click(id),
    type: (id, text) => withText(module, text, (p) => module._arbook_type(id, p, 0)),
    backspace: (id, count) => module._arbook_backspace(id, count),
    cover: (id, on) => module._arbook_cover(id, on ? 1 : 0),
    pageControl: (id) => module._arbook_page_control(id),
    sound: (bus, control) => module._arbook_sound(bus, control),
    redraw: () => stage.draw(frameJson + ' '),
  };
  const stage = makeStage(document.getElementById('stage'), bundle, app, makePages(bundle, app),
                          makeSoundPanel(app));
  addEventListener('keydown', (event) => {
    if (event.target instanceof HTMLInputElement) return;
    if (event.key === 'Escape') module._arbook_key(1);
  });
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') module._arbook_hidden();
  });

  // The sounds a scene names, as it becomes the active one: in its file, and on through the data
  // files it names (a quiz's tables name their sounds and read-aloud clips). Other scenes' files
  // are theirs, for their own turn.
  let scene = '';
  const soundsOf = (file) => {
    const scenes = file.slice(0, file.lastIndexOf('/') + 1);
    const seen = new Set([file]);
    const sounds = [];
    for (const queue = [file]; queue.length > 0;) {
      let text = '';
      try {
        text = new TextDecoder().decode(module.FS.readFile(`/bundle/${queue.shift()}`));
      } catch {
        continue;
      }
      for (const path of stringsOf(text)) {
        if (!bundle.map.files[path] || seen.has(path)) continue;
        seen.add(path);
        if (bundle.isSound(path)) sounds.push(path);
        else if (!bundle.isMedia(path) && !path.startsWith(scenes)) queue.push(path);
      }
    }
    return sounds;
  };
  // A new scene's first frame waits for the sounds it names, so that what it plays as it
  // starts is there: the frames after its load run once they are decoded.
  let waiting = null;
  let pageShown = false;
  let last = performance.now();
  const frame = (now) => {
    requestAnimationFrame(frame);
    const seconds = Math.min(0.1, Math.max(0, (now - last) / 1000));
    last = now;
    if (waiting) return;
    const began = performance.now();
    frameJson = module.UTF8ToString(module._arbook_frame(seconds));
    stage.draw(frameJson);
    // For the tests and the benchmarks: the last UI report, and when the first frame was drawn.
    window.arbookReport = frameJson;
    window.arbookFirstFrame ??= performance.now();
    sound.pump(seconds);
    // For the benchmarks: the page's own work in each of the last frames.
    (window.arbookFrameTimes ??= []).push(performance.now() - began);
    if (window.arbookFrameTimes.length > 600) window.arbookFrameTimes.shift();
    if (stage.showsPage() !== pageShown) keepScreenAwake((pageShown = stage.showsPage()));
    if (stage.scene() !== scene) {
      scene = stage.scene();
      const book = bookOf(bundle.map, scene);
      if (book) keepBook(book).catch((error) => console.warn('arbook: offline:', error));
      waiting = loadSounds(module, bundle, sound, soundsOf(scene), given)
        .finally(() => { waiting = null; last = performance.now(); });
    }
    if (module._arbook_quit_requested()) {
      module._arbook_shutdown();
      // A page cannot close its own tab: it says the app has closed, and runs no more frames.
      document.getElementById('stage').innerHTML = '<p id="loading">arbook · ऐप बंद है</p>';
      waiting = new Promise(() => {});
    }
  };
  requestAnimationFrame(frame);
  window.arbookReady = true;
}

main().catch((error) => {
  console.error('arbook:', error);
  const stage = document.getElementById('stage');
  stage.textContent = `arbook cannot start: ${error.message ?? error}`;
  stage.classList.add('failed');
});
