// The browser edition measured in the same headless Chromium the browser tests use, on
// `arbook serve` with the build's books (a new profile each time, so every run is a first visit):
//   bytes to the first frame: what the page fetched before its first frame, as sent (arbook serve
//     compresses nothing) and as a host compressing with gzip -9 or Brotli would send it;
//   navigation to the first frame: from the navigation's start to the first animation frame after
//     the app reported ready (median of the runs);
//   the page's steady frame: each animation frame's work (the app's frame, its UI report drawn as
//     elements, the mix pumped) on the consent screen, the mean of 120 frames;
//   a steady frame of the login panel: the same in the page (as above) against the native window's
//     frame of the same panel drawn at the reference size (bench/window_bench, in this run), and
//     their ratio;
//   a book's download size: files.json's bytes of each book's list, and of the shared one.
// Usage: node bench/browser/web-bench.mjs [RUNS]   (after a build and scripts/build-web)
// The timings are of one run each in the same browser and on the same machine: compare them with
// each other, not with another machine's.

import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { press } from '../../tests/browser/app-steps.mjs';
import { launchBrowser, serve, settings, sourceRoot } from '../../tests/browser/harness.mjs';

const runs = Number(process.argv[2] || 3);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The file a served URL came from, to compress it as a host would.
function localFile(origin, url) {
  const { pathname } = new URL(url);
  if (!url.startsWith(origin)) return null;
  const relative = decodeURIComponent(pathname);
  if (relative.startsWith('/books/')) return path.join(settings.books, relative.slice('/books/'.length));
  return path.join(settings.site, relative === '/' ? 'index.html' : relative.slice(1));
}

async function firstFrame() {
  const server = await serve();
  const browser = await launchBrowser();
  try {
    const tab = await browser.newPage();
    await tab.setViewport({ width: 390, height: 844 });
    const fetched = new Set();
    tab.on('response', (response) => {
      if (response.status() === 200) fetched.add(response.url());
    });
    // Each animation frame's work timed: the app's frame, its UI report drawn, the mix pumped.
    await tab.evaluateOnNewDocument(() => {
      const request = window.requestAnimationFrame.bind(window);
      window.frameCosts = [];
      window.requestAnimationFrame = (callback) =>
        request((time) => {
          const start = performance.now();
          callback(time);
          window.frameCosts.push(performance.now() - start);
        });
    });
    await tab.goto(`${server.origin}/`);
    await tab.waitForFunction(() => window.arbookReady === true, { timeout: 120_000 });
    const at = await tab.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve(performance.now()))));
    const steadyFrame = async () => {
      await new Promise((resolve) => setTimeout(resolve, 3000));
      return tab.evaluate(() => {
        const steady = window.frameCosts.slice(-120);
        return steady.reduce((sum, cost) => sum + cost, 0) / steady.length;
      });
    };
    const pageFrame = await steadyFrame();
    await press(tab, "OK, let's go!");
    const loginFrame = await steadyFrame();
    const urls = [...fetched];
    let sent = 0;
    let gzip = 0;
    let brotli = 0;
    for (const url of urls) {
      const file = localFile(server.origin, url);
      if (!file) continue;
      const bytes = readFileSync(file);
      sent += bytes.length;
      gzip += Math.min(bytes.length, gzipSync(bytes, { level: 9 }).length);
      brotli += Math.min(
        bytes.length,
        brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length,
      );
    }
    return { at, files: urls.length, sent, gzip, brotli, pageFrame, loginFrame };
  } finally {
    await browser.close();
    await server.stop();
  }
}

// The native window's frame of the same screen, in this run: window_bench's login panel, drawn
// into an offscreen picture at the reference size, and the same frame without drawing.
function nativeLoginFrames() {
  const bench = path.join(path.dirname(settings.arbook), 'bench/window_bench');
  const display = path.join(sourceRoot, 'tests/desktop/model/on-virtual-display.sh');
  const output = execFileSync(display, [bench, '--benchmark_filter=LoginPanelFrame', '--benchmark_format=json'], {
    env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' },
    stdio: ['ignore', 'pipe', 'ignore'],
  }).toString();
  const report = JSON.parse(output.slice(output.indexOf('{')));
  const microseconds = (name) => report.benchmarks.find((b) => b.name === name).real_time;
  return { drawn: microseconds('BM_LoginPanelFrameDrawn'), headless: microseconds('BM_LoginPanelFrameHeadless') };
}

const first = [];
for (let run = 0; run < runs; ++run) first.push(await firstFrame());
const best = first.at(-1);
console.log(`first frame: ${median(first.map((r) => r.at)).toFixed(0)} ms after navigation (median of ${runs}: ${first.map((r) => r.at.toFixed(0)).join(', ')})`);
console.log(`the page's steady frame (consent screen: the app's frame, its report drawn, the mix): ${(median(first.map((r) => r.pageFrame)) * 1000).toFixed(0)} µs`);
console.log(`bytes before it: ${best.files} files, ${(best.sent / 1e6).toFixed(2)} MB as sent, ${(best.gzip / 1e6).toFixed(2)} MB gzip -9, ${(best.brotli / 1e6).toFixed(2)} MB Brotli 11`);

const native = nativeLoginFrames();
const page = median(first.map((r) => r.loginFrame)) * 1000;
console.log(`a steady frame of the login panel: ${page.toFixed(0)} µs in the page (WebAssembly: the app's frame, its report drawn as elements, the mix), ${native.drawn.toFixed(0)} µs in the native window (drawn at 1080x1920), ${native.headless.toFixed(2)} µs native without drawing: ${(page / native.drawn).toFixed(2)}× the native drawn frame`);

const index = JSON.parse(readFileSync(path.join(settings.books, 'files.json'), 'utf8'));
const size = (paths) => paths.reduce((sum, p) => sum + (index.files[p]?.bytes ?? 0), 0);
console.log(`download: shared ${(size(index.shared) / 1e6).toFixed(1)} MB; ` +
  Object.entries(index.books).map(([book, paths]) => `${book} ${(size(paths) / 1e6).toFixed(1)} MB`).join(', '));
