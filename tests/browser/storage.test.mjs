// What the browser edition keeps in IndexedDB, as the desktop keeps it in its data folder: the
// settings across a reload, and a form post across a killed tab, sent once its server is there.

import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { test } from 'node:test';
import { appReady, buttons, firstLaunch, storedRecords } from './app-steps.mjs';
import { launchBrowser, missingWebBuild, serve, settings, withPage } from './harness.mjs';

const skip = missingWebBuild() ?? false;

test('the settings are kept across a reload', { skip }, async () => {
  await withPage({}, async (page, origin) => {
    await page.goto(`${origin}/`);
    await appReady(page);
    await firstLaunch(page);
    // The settings reach IndexedDB a moment after the screen changes.
    let settings = '';
    for (let tries = 0; !/"LoginComplete": 1/.test(settings) && tries < 50; ++tries) {
      await new Promise((resolve) => setTimeout(resolve, 100));
      settings = (await storedRecords(page))['/data/settings.json'] ?? '';
    }
    assert.match(settings, /"ConsentShown": 0/);
    assert.match(settings, /"LoginComplete": 1/);
    await page.reload();
    await appReady(page);
    // Consent and login were done: the next start opens on home.
    await page.waitForFunction(() => document.body.textContent.includes('Dino'), { timeout: 20_000 });
    const shown = await buttons(page);
    assert.ok(!shown.some((b) => b.includes('OK, let')), shown.join(' | '));
  });
});

async function freePort() {
  const server = createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

// `arbook inbox` on `port`: every line it prints, once it listens.
async function inbox(port) {
  const child = spawn(settings.arbook, ['inbox', '--port', String(port)], { stdio: ['ignore', 'pipe', 'inherit'] });
  const lines = [];
  await new Promise((resolve, reject) => {
    createInterface({ input: child.stdout }).on('line', (line) => {
      lines.push(line);
      if (line.startsWith('inbox: listening')) resolve();
    });
    child.once('exit', (code) => reject(new Error(`arbook inbox ended (${code}): ${lines.join('\n')}`)));
  });
  return { lines, stop: () => child.kill('SIGTERM') };
}

test('a post is kept across a killed tab and sent when its server is there', { skip }, async () => {
  const port = await freePort();
  // The web bundle with its forms posting to the inbox on that port.
  const folder = mkdtempSync(path.join(tmpdir(), 'arbook-outbox-'));
  const books = path.join(folder, 'books');
  cpSync(settings.books, books, { recursive: true });
  const config = JSON.parse(readFileSync(path.join(books, 'config.json'), 'utf8'));
  config['registration-endpoint'] = `http://127.0.0.1:${port}/registration/formResponse`;
  writeFileSync(path.join(books, 'config.json'), JSON.stringify(config));
  const server = await serve({ books });
  const browser = await launchBrowser();
  let receiver;
  try {
    const first = await browser.newPage();
    await first.goto(`${server.origin}/`);
    await appReady(first);
    // No server takes the registration: it waits in the outbox.
    await firstLaunch(first);
    const posts = (records) => Object.keys(records).filter((key) => key.endsWith('.post'));
    let kept = [];
    for (let tries = 0; kept.length === 0 && tries < 50; ++tries) {
      await new Promise((resolve) => setTimeout(resolve, 100));
      kept = posts(await storedRecords(first));
    }
    assert.equal(kept.length, 1, 'the registration is kept');
    // The tab is killed, as a phone kills a tab in the background.
    // Page.crash never answers: the tab's 'error' event says it is gone.
    const session = await first.createCDPSession();
    const crashed = new Promise((resolve) => first.once('error', resolve));
    session.send('Page.crash').catch(() => {});
    await crashed;
    receiver = await inbox(port);
    const second = await browser.newPage();
    await second.goto(`${server.origin}/`);
    await appReady(second);
    const deadline = Date.now() + 30_000;
    while (!receiver.lines.some((line) => line.includes('पुणे')) && Date.now() < deadline)
      await new Promise((resolve) => setTimeout(resolve, 200));
    assert.ok(receiver.lines.some((line) => line.includes('प्रिया शर्मा')), receiver.lines.join('\n'));
    // Delivered: its record goes.
    let left = kept;
    while (left.length > 0 && Date.now() < deadline) {
      await new Promise((resolve) => setTimeout(resolve, 200));
      left = posts(await storedRecords(second));
    }
    assert.deepEqual(left, [], 'the delivered post is removed from the outbox');
  } finally {
    receiver?.stop();
    await browser.close();
    await server.stop();
    rmSync(folder, { recursive: true, force: true });
  }
});
