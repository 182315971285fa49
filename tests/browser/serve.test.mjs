// `arbook serve` as the browser meets it: a page with a script module, a WebAssembly module
// compiled while it streams in (which the browser allows only as application/wasm), a manifest
// and a bundle's files.json at /books/, and a video that plays only when ranges are answered.

import assert from 'node:assert/strict';
import { copyFileSync, mkdirSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { settings, withPage } from './harness.mjs';

// (func (export "add") (param i32 i32) (result i32) local.get 0 local.get 1 i32.add)
const addModule = Uint8Array.from([
  0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, 0x01, 0x07, 0x01, 0x60, 0x02, 0x7f, 0x7f, 0x01,
  0x7f, 0x03, 0x02, 0x01, 0x00, 0x07, 0x07, 0x01, 0x03, 0x61, 0x64, 0x64, 0x00, 0x00, 0x0a, 0x09,
  0x01, 0x07, 0x00, 0x20, 0x00, 0x20, 0x01, 0x6a, 0x0b,
]);

const page = `<!doctype html>
<html lang="hi"><head><meta charset="utf-8"><title>arbook</title>
<link rel="manifest" href="manifest.webmanifest">
<script type="module" src="app.mjs"></script></head>
<body><p id="status">loading</p></body></html>`;

const script = `
const { instance } = await WebAssembly.instantiateStreaming(fetch('add.wasm'));
const files = await (await fetch('/books/files.json')).json();
const manifest = await (await fetch('manifest.webmanifest')).json();
document.getElementById('status').textContent =
  'नमस्ते ' + instance.exports.add(40, 2) + ' ' + Object.keys(files.files).join(',') + ' ' + manifest.name;
`;

let folder;
let site;
let books;
before(() => {
  folder = mkdtempSync(path.join(tmpdir(), 'arbook-serve-'));
  site = path.join(folder, 'site');
  books = path.join(folder, 'books');
  mkdirSync(site);
  mkdirSync(path.join(books, 'quiz/videos'), { recursive: true });
  writeFileSync(path.join(site, 'index.html'), page);
  writeFileSync(path.join(site, 'app.mjs'), script);
  writeFileSync(path.join(site, 'add.wasm'), addModule);
  writeFileSync(path.join(site, 'manifest.webmanifest'), JSON.stringify({ name: 'arbook' }));
  writeFileSync(
    path.join(books, 'files.json'),
    JSON.stringify({ version: '1', files: { 'audio/x.wav': { url: 'audio/x.ogg', bytes: 1 } } }),
  );
});
after(() => rmSync(folder, { recursive: true, force: true }));

test('the page, its module script, its WebAssembly and the books load from arbook serve', async () => {
  await withPage({ site, books }, async (tab, origin) => {
    const answer = await tab.goto(`${origin}/`);
    assert.equal(answer.status(), 200);
    await tab.waitForFunction(() => document.getElementById('status').textContent !== 'loading', {
      timeout: 10_000,
    });
    const status = await tab.$eval('#status', (element) => element.textContent);
    assert.equal(status, 'नमस्ते 42 audio/x.wav arbook', tab.consoleLines.join('\n'));
  });
});

test('a video of the bundle plays and seeks, which takes answered ranges', async () => {
  const quiz = path.join(settings.bundle, 'quiz/videos');
  const video = readdirSync(quiz).find((name) => name.endsWith('.mp4'));
  copyFileSync(path.join(quiz, video), path.join(books, 'quiz/videos', video));
  assert.ok(video, 'a quiz video of the build');
  await withPage({ site, books }, async (tab, origin) => {
    await tab.goto(`${origin}/`);
    const played = await tab.evaluate(async (source) => {
      const element = document.createElement('video');
      element.muted = true;
      element.src = source;
      document.body.append(element);
      await element.play();
      await new Promise((resolve) => setTimeout(resolve, 300));
      element.currentTime = Math.max(0, element.duration - 0.5);
      await new Promise((resolve, reject) => {
        element.onseeked = resolve;
        element.onerror = () => reject(new Error(`video error ${element.error?.code}`));
      });
      return { duration: element.duration, at: element.currentTime };
    }, `/books/quiz/videos/${video}`);
    assert.ok(played.duration > 1, JSON.stringify(played));
    assert.ok(played.at > played.duration - 1, JSON.stringify(played));
  });
});
