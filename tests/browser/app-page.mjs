// More of what the browser tests do on the real browser edition (app-steps.mjs has the reader's
// steps): text composed as an input method does, what the page's analyser hears, and a web bundle
// of the build's whose form endpoints point at a loopback inbox of the test's.

import { execFileSync, spawn } from 'node:child_process';
import {
  copyFileSync,
  linkSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  statSync,
  writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { after, before } from 'node:test';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { settings } from './harness.mjs';

export { appReady, buttons, press } from './app-steps.mjs';

// The enabled button whose words hold `label`, once it is there: for where it lies on screen.
export async function button(tab, label, timeout = 20_000) {
  const handle = await tab.waitForFunction(
    (wanted) =>
      [...document.querySelectorAll('button')].find(
        (b) => !b.disabled && (b.getAttribute('aria-label') || '').replace(/\s/g, ' ').includes(wanted),
      ),
    { timeout },
    label,
  );
  return handle.asElement();
}

export async function fields(tab, count, timeout = 20_000) {
  await tab.waitForFunction((n) => document.querySelectorAll('input').length >= n, { timeout }, count);
  return tab.$$('input');
}

// Text typed as an input method does it: composed, then committed, which is how a phone's Hindi
// keyboard delivers a word.
export async function compose(tab, field, text) {
  await field.click();
  const session = await tab.createCDPSession();
  for (let end = 1; end <= text.length; ++end)
    await session.send('Input.imeSetComposition', {
      text: text.slice(0, end),
      selectionStart: end,
      selectionEnd: end,
    });
  await session.send('Input.insertText', { text });
  await session.detach();
}

// The loudest sample the page's analyser sees over `ms` milliseconds.
export function loudestSample(tab, ms) {
  return tab.evaluate(async (span) => {
    const { analyser } = window.arbookSound;
    const samples = new Float32Array(analyser.fftSize);
    let loudest = 0;
    const until = performance.now() + span;
    while (performance.now() < until) {
      analyser.getFloatTimeDomainData(samples);
      for (const sample of samples) loudest = Math.max(loudest, Math.abs(sample));
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
    return loudest;
  }, ms);
}

// The build's web bundle with its config.json posting to 127.0.0.1:PORT: its files linked (or
// copied where links cannot be), config.json and its entry in files.json written anew. With
// `silentMusic`, the music clips are two seconds of silence.
export function booksPostingTo(port, { silentMusic = false } = {}) {
  const folder = mkdtempSync(path.join(tmpdir(), 'arbook-books-'));
  const index = JSON.parse(readFileSync(path.join(settings.books, 'files.json'), 'utf8'));
  for (const { url } of Object.values(index.files)) {
    const target = path.join(folder, url);
    mkdirSync(path.dirname(target), { recursive: true });
    try {
      linkSync(path.join(settings.books, url), target);
    } catch {
      copyFileSync(path.join(settings.books, url), target);
    }
  }
  if (silentMusic)
    for (const [name, entry] of Object.entries(index.files)) {
      if (!name.startsWith('audio-music/')) continue;
      const target = path.join(folder, entry.url);
      rmSync(target);
      execFileSync('ffmpeg', ['-nostdin', '-loglevel', 'error', '-f', 'lavfi', '-i',
        'anullsrc=r=44100:cl=stereo', '-t', '2', '-codec:a', 'libmp3lame', '-f', 'mp3', target]);
      entry.bytes = statSync(target).size;
    }
  const configUrl = index.files['config.json'].url;
  const config = JSON.parse(readFileSync(path.join(settings.books, configUrl), 'utf8'));
  for (const key of Object.keys(config))
    if (key.endsWith('-endpoint'))
      config[key] = config[key].replace(/^http:\/\/127\.0\.0\.1:\d+/, `http://127.0.0.1:${port}`);
  const text = JSON.stringify(config, null, 1);
  // A new file: writing the linked one would change the build's own.
  rmSync(path.join(folder, configUrl));
  writeFileSync(path.join(folder, configUrl), text);
  index.files['config.json'].bytes = Buffer.byteLength(text);
  writeFileSync(path.join(folder, 'files.json'), JSON.stringify(index));
  return folder;
}

// For a test file: an inbox of its own, started before its tests, and the books posting to it
// with silent music (`inbox` and `books` of what it returns; a test may put a new inbox in its
// place); both gone after the tests. Nothing is started where `skip` says the web build is missing.
export function booksWithInbox(skip) {
  const posted = { inbox: undefined, books: undefined };
  before(async () => {
    if (skip) return;
    posted.inbox = await startInbox();
    posted.books = booksPostingTo(posted.inbox.port, { silentMusic: true });
  });
  after(async () => {
    await posted.inbox?.stop();
    if (posted.books) rmSync(posted.books, { recursive: true, force: true });
  });
  return posted;
}

// `arbook inbox` on a port (0: a free one, which `port` then says): every line it prints in
// `lines`, once it listens.
export async function startInbox(port = 0) {
  const inbox = spawn(settings.arbook, ['inbox', '--port', String(port)], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const lines = [];
  const exited = new Promise((resolve) => inbox.once('exit', resolve));
  const listening = await new Promise((resolve, reject) => {
    createInterface({ input: inbox.stdout }).on('line', (line) => {
      lines.push(line);
      const address = /^inbox: listening on http:\/\/127\.0\.0\.1:(\d+)\//.exec(line);
      if (address) resolve(Number(address[1]));
    });
    exited.then((code) => reject(new Error(`arbook inbox ended (${code}): ${lines.join('\n')}`)));
  });
  return {
    port: listening,
    lines,
    // Resolves with the block of the first post to a path holding `pathPart`.
    async post(pathPart, timeout = 30_000) {
      const until = Date.now() + timeout;
      while (Date.now() < until) {
        const at = lines.findIndex((line) => line.startsWith('POST ') && line.includes(pathPart));
        if (at >= 0) {
          const block = [lines[at]];
          for (let i = at + 1; i < lines.length && lines[i].startsWith('  '); ++i) block.push(lines[i]);
          return block.join('\n');
        }
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
      throw new Error(`no post to ${pathPart} came; the inbox printed:\n${lines.join('\n')}`);
    },
    async stop() {
      if (inbox.exitCode === null) inbox.kill('SIGTERM');
      return exited;
    },
  };
}

