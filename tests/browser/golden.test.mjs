// The golden transcripts (tests/scripts/*) played in the browser build: each case's scripts in
// order on one data folder seeded from its data/, as tests/scripts/run-golden.sh plays them with
// the native program, to the same transcripts. A case that brings a bundle of its own (content/)
// plays on the native program only: the browser build plays the web bundle.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { appReady } from './app-steps.mjs';
import { launchBrowser, missingWebBuild, serve, sourceRoot } from './harness.mjs';

const skip = missingWebBuild() ?? false;
const cases = path.join(sourceRoot, 'tests/scripts');

// Every file under `folder`: path in it -> text.
function filesUnder(folder, prefix = '') {
  const files = {};
  if (!existsSync(folder)) return files;
  for (const name of readdirSync(folder)) {
    const file = path.join(folder, name);
    if (statSync(file).isDirectory()) Object.assign(files, filesUnder(file, `${prefix}${name}/`));
    else files[`${prefix}${name}`] = readFileSync(file, 'utf8');
  }
  return files;
}

// As run-golden.sh writes them: the data folder as DATA, a set-aside file's time as TIME, one
// newline at the end.
function normalized(transcript) {
  return `${transcript.replaceAll('/data', 'DATA')
    .replace(/broken-[0-9]{8}-[0-9]{6}(-[0-9]*)?/g, 'broken-TIME')
    .replace(/\n+$/, '')}\n`;
}

// A runner page on `arbook serve` of `books`: { page, stop() }.
async function runnerOn(books) {
  const server = await serve(books ? { books } : {});
  try {
    const page = await browser.newPage();
    await page.goto(`${server.origin}/?runner=1`);
    await appReady(page);
    return { page, stop: async () => { await page.close(); await server.stop(); } };
  } catch (error) {
    await server.stop();
    throw error;
  }
}

// A case's own bundle as the web bundle tool makes it, in a folder that `stop` removes.
async function runnerOnOwnBundle(content) {
  const folder = mkdtempSync(path.join(tmpdir(), 'arbook-golden-'));
  try {
    const books = path.join(folder, 'books');
    execFileSync(path.join(sourceRoot, 'tools/web-bundle'), [content, books], { stdio: 'ignore' });
    const runner = await runnerOn(books);
    return { page: runner.page, stop: async () => { await runner.stop(); rmSync(folder, { recursive: true, force: true }); } };
  } catch (error) {
    rmSync(folder, { recursive: true, force: true });
    throw error;
  }
}

let browser;
let shared;
before(async () => {
  if (skip) return;
  browser = await launchBrowser();
  shared = await runnerOn(null);
});
after(async () => {
  await shared?.stop();
  await browser?.close();
});

for (const name of readdirSync(cases).sort()) {
  const folder = path.join(cases, name);
  if (!statSync(folder).isDirectory()) continue;
  const content = path.join(folder, 'content');
  test(name, { skip }, async () => {
    const steps = readdirSync(folder).filter((f) => /^[0-9]+\.script$/.test(f))
      .sort((a, b) => parseInt(a, 10) - parseInt(b, 10)).map((f) => f.replace(/\.script$/, ''));
    const scripts = steps.map((step) => readFileSync(path.join(folder, `${step}.script`), 'utf8'));
    const data = filesUnder(path.join(folder, 'data'));
    const own = existsSync(content) ? await runnerOnOwnBundle(content) : null;
    let results;
    try {
      results = await (own ?? shared).page.evaluate((input) => window.arbookRunScripts(input),
                                                    { data, scripts, seed: 1 });
    } finally {
      await own?.stop();
    }
    steps.forEach((step, i) => {
      const expected = readFileSync(path.join(folder, `${step}.transcript`), 'utf8');
      assert.equal(normalized(results[i].transcript), expected, `${name}/${step}.script`);
      const exit = existsSync(path.join(folder, `${step}.exit`))
        ? Number(readFileSync(path.join(folder, `${step}.exit`), 'utf8')) : 0;
      assert.equal(results[i].refused === 0 ? 0 : 1, exit, `${name}/${step}.script's exit`);
    });
  });
}
