// Offline play after a first visit (web/sw.js, web/offline.js) on a small site of the app's
// shell around the real worker: the app and the book opened play with the network off through
// the DevTools protocol and the server gone, a book never opened does not, and a new bundle
// version replaces the old cache. And the screen kept awake (web/wake-lock.js). Then the real
// browser edition: a book opened once plays its printed buttons' narrations in airplane mode.

import assert from 'node:assert/strict';
import { cpSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { appReady, booksPostingTo, button, loudestSample, press, startInbox } from './app-page.mjs';
import { firstLaunch } from './app-steps.mjs';
import { launchBrowser, missingWebBuild, serve, settings, sourceRoot } from './harness.mjs';

const page = `<!doctype html>
<html><head><meta charset="utf-8"><title>arbook</title>
<link rel="manifest" href="manifest.webmanifest">
<script type="module" src="app.mjs"></script></head>
<body><p id="status">loading</p></body></html>`;

// The stand-in front end: reads files.json, starts offline play, shows a file every start needs.
const app = `
import { startOffline, keepBook, bookOf } from './offline.js';
import { keepScreenAwake, screenKeptAwake } from './wake-lock.js';
const index = await (await fetch('books/files.json')).json();
await startOffline(index, 'books/');
window.arbook = { index, keepBook, bookOf, keepScreenAwake, screenKeptAwake };
const settings = await (await fetch('books/config.json')).text();
document.getElementById('status').textContent = 'ready ' + index.version + ' ' + settings;
`;

function filesIndex(version) {
  const entry = (url, text) => ({ url, bytes: text.length });
  return {
    version,
    files: {
      'config.json': entry('config.json', '{}'),
      'audio/a.wav': entry('audio/a.mp3', 'book A sound'),
      'quiz/a.mp4': entry('quiz/a.mp4', 'book A video 0123456789'),
      'audio/b.wav': entry('audio/b.mp3', 'book B sound'),
    },
    books: { A: ['audio/a.wav', 'quiz/a.mp4'], B: ['audio/b.wav'] },
    shared: ['config.json'],
  };
}

let folder;
let site;
let books;
before(() => {
  folder = mkdtempSync(path.join(tmpdir(), 'arbook-offline-'));
  site = path.join(folder, 'site');
  books = path.join(folder, 'books');
  mkdirSync(path.join(books, 'audio'), { recursive: true });
  mkdirSync(path.join(books, 'quiz'));
  cpSync(path.join(sourceRoot, 'web'), site, {
    recursive: true,
    filter: (file) => !file.endsWith('.cmake') && !file.includes(`${path.sep}bridge`),
  });
  writeFileSync(path.join(site, 'index.html'), page);
  writeFileSync(path.join(site, 'app.mjs'), app);
  writeFileSync(path.join(site, 'arbook.js'), '// the module stands in here');
  for (const entry of ['main.js', 'mixer-worklet.js']) writeFileSync(path.join(site, entry), '//');
  writeFileSync(path.join(site, 'arbook.wasm'), Uint8Array.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]));
  writeFileSync(path.join(books, 'config.json'), '{}');
  writeFileSync(path.join(books, 'audio/a.mp3'), 'book A sound');
  writeFileSync(path.join(books, 'quiz/a.mp4'), 'book A video 0123456789');
  writeFileSync(path.join(books, 'audio/b.mp3'), 'book B sound');
  writeFileSync(path.join(books, 'files.json'), JSON.stringify(filesIndex('one')));
});
after(() => rmSync(folder, { recursive: true, force: true }));

async function ready(tab, version) {
  await tab.waitForFunction(
    (wanted) => document.getElementById('status').textContent.startsWith(`ready ${wanted}`),
    { timeout: 20_000 },
    version,
  );
}

// Both the page and its worker: the worker's own fetches go through a target of their own.
async function networkOff(browser, tab) {
  await tab.setOfflineMode(true);
  for (const target of browser.targets()) {
    if (target.type() !== 'service_worker') continue;
    const session = await target.createCDPSession();
    await session.send('Network.enable');
    await session.send('Network.emulateNetworkConditions', {
      offline: true,
      latency: 0,
      downloadThroughput: -1,
      uploadThroughput: -1,
    });
  }
}

test('after a first visit the app and the opened book play offline, and a new version replaces the cache', async () => {
  const server = await serve({ site, books });
  const browser = await launchBrowser();
  const lines = [];
  try {
    const tab = await browser.newPage();
    tab.on('console', (message) => lines.push(message.text()));
    tab.on('pageerror', (error) => lines.push(error.message));
    await tab.goto(`${server.origin}/`);
    await ready(tab, 'one');
    assert.deepEqual(await tab.evaluate(() => caches.keys()), ['arbook-one']);

    // A new bundle: the page registers the worker of its version, which drops the old cache.
    writeFileSync(path.join(books, 'files.json'), JSON.stringify(filesIndex('two')));
    await tab.reload();
    await ready(tab, 'two');
    await tab.waitForFunction(async () => (await caches.keys()).join() === 'arbook-two', {
      timeout: 20_000,
    });
    const book = await tab.evaluate(() => window.arbook.bookOf(window.arbook.index, 'quiz/a.mp4'));
    assert.equal(book, 'A');
    assert.deepEqual(await tab.evaluate(() => window.arbook.keepBook('A')), { ok: true });
    await assert.rejects(tab.evaluate(() => window.arbook.keepBook('C')), /lists no book "C"/);

    await networkOff(browser, tab);
    await server.stop();
    await tab.reload();
    await ready(tab, 'two');
    const offline = await tab.evaluate(async () => {
      const text = async (url, headers) => {
        try {
          const answer = await fetch(url, { headers });
          return `${answer.status} ${await answer.text()}`;
        } catch (error) {
          return `failed ${error.name}`;
        }
      };
      return {
        soundA: await text('books/audio/a.mp3'),
        rangeA: await text('books/quiz/a.mp4', { Range: 'bytes=5-10' }),
        soundB: await text('books/audio/b.mp3'),
        module: await text('arbook.js'),
        status: document.getElementById('status').textContent,
      };
    });
    assert.deepEqual(
      offline,
      {
        soundA: '200 book A sound',
        rangeA: '206 A vide',
        soundB: 'failed TypeError',
        module: '200 // the module stands in here',
        status: 'ready two {}',
      },
      lines.join('\n'),
    );
  } finally {
    await browser.close();
    await server.stop();
  }
});

test('the screen is kept awake while asked, and let go after', async () => {
  const server = await serve({ site, books });
  const browser = await launchBrowser();
  try {
    const tab = await browser.newPage();
    // Headless Chromium asks no one, so the permission a person would grant is granted here.
    const session = await browser.target().createCDPSession();
    await session.send('Browser.setPermission', {
      permission: { name: 'screen-wake-lock' },
      setting: 'granted',
      origin: server.origin,
    });
    await tab.goto(`${server.origin}/`);
    await ready(tab, '');
    const states = await tab.evaluate(async () => {
      const seen = [];
      await window.arbook.keepScreenAwake(true);
      seen.push(window.arbook.screenKeptAwake());
      await window.arbook.keepScreenAwake(false);
      seen.push(window.arbook.screenKeptAwake());
      return seen;
    });
    assert.deepEqual(states, [true, false]);
  } finally {
    await browser.close();
    await server.stop();
  }
});

const skipSite = missingWebBuild() ?? false;

// Every file of `book` in the worker's cache.
async function bookKept(tab, book) {
  await tab.waitForFunction(
    async (wanted) => {
      const index = await (await fetch('books/files.json')).json();
      const names = await caches.keys();
      if (names.length !== 1) return false;
      const cache = await caches.open(names[0]);
      for (const path of index.books[wanted]) {
        const url = new URL(index.files[path].url, new URL('books/', location.href)).href;
        if (!(await cache.match(url))) return false;
      }
      return true;
    },
    { timeout: 120_000, polling: 1000 },
    book,
  );
}

test('the real app: a book opened once plays offline, its narrations too', { skip: skipSite }, async () => {
  // The login's post goes to an inbox of this test's, and to no one else's.
  const inbox = await startInbox();
  const realBooks = booksPostingTo(inbox.port);
  const server = await serve({ site: settings.site, books: realBooks });
  const browser = await launchBrowser();
  const lines = [];
  try {
    const tab = await browser.newPage();
    await tab.setViewport({ width: 390, height: 844 });
    tab.on('pageerror', (error) => lines.push(error.message));
    tab.on('console', (message) => lines.push(message.text()));
    tab.on('requestfailed', (request) => lines.push(`failed: ${request.url()}`));
    await tab.goto(`${server.origin}/`);
    await appReady(tab);
    await firstLaunch(tab);
    await press(tab, 'The Human Body');
    await bookKept(tab, 'default');

    await networkOff(browser, tab);
    await server.stop();
    await tab.reload();
    await appReady(tab);
    await press(tab, 'The Human Body');
    await press(tab, 'Magic pages');
    await press(tab, 'Got it');
    const printed = await button(tab, 'printed button');
    // The page's words, read as it opens, come from the cache too.
    let loudest = 0;
    for (let tries = 0; loudest < 0.05 && tries < 10; ++tries) loudest = await loudestSample(tab, 500);
    assert.ok(loudest > 0.05, `the page's words are heard offline: ${loudest}`);
    const box = await printed.boundingBox();
    assert.ok(box.width > 0, 'the printed buttons are drawn');
  } catch (error) {
    error.message += `\nthe page said:\n${lines.join('\n')}`;
    throw error;
  } finally {
    await browser.close();
    await server.stop();
    await inbox.stop();
    rmSync(realBooks, { recursive: true, force: true });
  }
});
