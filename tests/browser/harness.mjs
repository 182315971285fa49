// The browser tests' harness: Debian's Chromium, headless, driven through puppeteer-core, on
// pages that `arbook serve` serves from this machine. Each test file is one CTest test.
//
// Settings (CTest sets the first; the rest have defaults from the source tree):
//   ARBOOK_BIN        the arbook program (default: build/arbook)
//   ARBOOK_SITE       the browser edition's static files (default: build-web/site)
//   ARBOOK_WEB_BOOKS  the web bundle (default: build/web-books)
//   ARBOOK_BUNDLE     the build's bundle, before tools/web-bundle (default: build/content/books)
//   ARBOOK_CHROMIUM   the browser (default: chromium on PATH)
//   ARBOOK_WEB_REQUIRED=1  a missing web build fails instead of skipping (scripts/test, CI)

import { spawn } from 'node:child_process';
import { accessSync, constants, existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

const puppeteer = await import('puppeteer-core').then(
  (module) => module.default,
  () => {
    throw new Error('puppeteer-core is missing: run npm ci in tests/browser (scripts/test does)');
  },
);

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceRoot = path.resolve(here, '../..');

export const settings = {
  arbook: process.env.ARBOOK_BIN || path.join(sourceRoot, 'build/arbook'),
  site: process.env.ARBOOK_SITE || path.join(sourceRoot, 'build-web/site'),
  books: process.env.ARBOOK_WEB_BOOKS || path.join(sourceRoot, 'build/web-books'),
  bundle: process.env.ARBOOK_BUNDLE || path.join(sourceRoot, 'build/content/books'),
};

// The reason to skip a test that needs the browser edition's build, or null when it is there.
// Where scripts/test built it (ARBOOK_WEB_REQUIRED), a missing build is a failure, not a skip.
export function missingWebBuild() {
  const wanted = [path.join(settings.site, 'index.html'), path.join(settings.books, 'files.json')];
  const missing = wanted.filter((file) => !existsSync(file));
  if (missing.length === 0) return null;
  const reason = `the web build is missing (${missing.join(', ')}): scripts/build-web builds it`;
  if (process.env.ARBOOK_WEB_REQUIRED === '1') throw new Error(reason);
  console.log(`skipped: ${reason}`);
  return reason;
}

function executable(file) {
  try {
    accessSync(file, constants.X_OK);
    return true;
  } catch {
    return false;
  }
}

export function chromiumPath() {
  if (process.env.ARBOOK_CHROMIUM) return process.env.ARBOOK_CHROMIUM;
  for (const folder of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(folder || '.', 'chromium');
    if (executable(candidate)) return candidate;
  }
  throw new Error('chromium is not on PATH (scripts/install installs it; or set ARBOOK_CHROMIUM)');
}

// A headless Chromium with a profile of its own, removed when it closes. The flags keep it from
// reaching out on its own (updates, sync, QUIC probes), so that what the network sees is the
// page's. Its sandbox needs user namespaces that root is refused, so only root goes without.
export async function launchBrowser({ extraArgs = [] } = {}) {
  const profile = mkdtempSync(path.join(tmpdir(), 'arbook-chromium-'));
  const args = [
    '--headless',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    `--user-data-dir=${profile}`,
    ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
    ...extraArgs,
  ];
  let browser;
  try {
    browser = await puppeteer.launch({
      executablePath: chromiumPath(),
      ignoreDefaultArgs: true,
      args,
      pipe: true,
    });
  } catch (error) {
    rmSync(profile, { recursive: true, force: true });
    throw error;
  }
  const close = browser.close.bind(browser);
  browser.close = async () => {
    try {
      await close();
    } finally {
      rmSync(profile, { recursive: true, force: true });
    }
  };
  return browser;
}

// `arbook serve` on a free port of 127.0.0.1: { origin, stop(), output }. It has printed its
// address once it listens.
export async function serve({ site = settings.site, books = settings.books } = {}) {
  const server = spawn(settings.arbook, ['serve', '--port', '0', '--site', site, '--content', books], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const output = [];
  const exited = new Promise((resolve) => server.once('exit', resolve));
  const origin = await new Promise((resolve, reject) => {
    const lines = createInterface({ input: server.stdout });
    lines.on('line', (line) => {
      output.push(line);
      const address = /^serve: (http:\/\/127\.0\.0\.1:\d+)\//.exec(line);
      if (address) resolve(address[1]);
    });
    server.once('error', reject);
    exited.then((code) => reject(new Error(`arbook serve ended (${code}): ${output.join('\n')}`)));
  });
  return {
    origin,
    output,
    async stop() {
      if (server.exitCode === null) server.kill('SIGTERM');
      return exited;
    },
  };
}

// Runs `body(page, origin)` on a new browser and server, closing both however it ends. Messages
// the page writes to its console are kept in page.consoleLines, to show when a test fails.
export async function withPage(options, body) {
  const server = await serve(options);
  const browser = await launchBrowser(options);
  try {
    const page = await browser.newPage();
    page.consoleLines = [];
    page.on('console', (message) => page.consoleLines.push(`${message.type()}: ${message.text()}`));
    page.on('pageerror', (error) => page.consoleLines.push(`pageerror: ${error.message}`));
    return await body(page, server.origin, browser);
  } finally {
    await browser.close();
    await server.stop();
  }
}
