// The page as the reader meets it: a Hindi name typed through an input method (a composition,
// then its text committed) reaches the app's name filter; on the virtual page, a printed
// button held down leaves only its piece of the model drawn and plays that piece's narration,
// which an analyser in the page hears, with its caption; and the Hindi AR page, for a child of
// six, says nothing in English, in words big enough, with targets big enough.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  appReady, englishOnScreen, firstLaunch, press, shows, smallTargets, smallTexts, typeInto,
} from './app-steps.mjs';
import { missingWebBuild, withPage } from './harness.mjs';

const skip = missingWebBuild() ?? false;

// The pieces that the last UI report says are drawn: those of the model on the page that lies
// under the camera (each page's models follow it in the report).
function drawnPieces(json) {
  const found = [];
  let onShownPage = false;
  const walk = (node) => {
    for (const widget of node.w ?? []) {
      if (widget.t === 'page') onShownPage = widget.found;
      if (widget.t === 'model' && onShownPage)
        found.push(...widget.pieces.filter(([, on]) => on).map(([name]) => name));
    }
    (node.c ?? []).forEach(walk);
  };
  walk(JSON.parse(json));
  return found;
}

// The loudest sample the page's analyser holds now.
const loudness = (page) => page.evaluate(() => {
  const { analyser } = window.arbookSound;
  const samples = new Float32Array(analyser.fftSize);
  analyser.getFloatTimeDomainData(samples);
  return Math.max(...samples.map(Math.abs));
});

test('a Hindi name composed through an input method reaches the name filter', { skip }, async () => {
  await withPage({}, async (page, origin) => {
    await page.goto(`${origin}/`);
    await appReady(page);
    await press(page, 'OK, let');
    await typeInto(page, 0, '');
    const session = await page.createCDPSession();
    // As a phone's Hindi keyboard does: a syllable composed, then the word committed.
    await session.send('Input.imeSetComposition', { text: 'प्रि', selectionStart: 4, selectionEnd: 4 });
    await session.send('Input.imeSetComposition', { text: 'प्रिया', selectionStart: 6, selectionEnd: 6 });
    await session.send('Input.insertText', { text: 'प्रिया' });
    await shows(page, 'Valid name');
    // A digit is no letter of a name: the app's filter keeps it out, and the field shows so.
    await page.keyboard.type('7');
    await page.waitForFunction(() => document.querySelector('input').value === 'प्रिया', { timeout: 10_000 });
  });
});

test('a printed button held down leaves its piece alone and plays its narration', { skip }, async () => {
  await withPage({ extraArgs: ['--enable-unsafe-swiftshader'] }, async (page, origin) => {
    await page.goto(`${origin}/`);
    await appReady(page);
    await firstLaunch(page);
    // Every target a finger can find: 100 reference pixels a side at least, on every screen here.
    assert.deepEqual(await smallTargets(page), [], 'home');
    await press(page, 'The Human Body');
    await shows(page, 'Magic pages');
    assert.deepEqual(await smallTargets(page), [], 'the book');
    await press(page, 'Magic pages');
    await press(page, 'Got it');
    await page.waitForFunction(() => document.querySelectorAll('.print').length === 7, { timeout: 20_000 });
    await press(page, 'Sound');
    assert.deepEqual(await smallTargets(page), [], 'the AR page with the sound panel open');
    await press(page, 'Sound');
    assert.ok(drawnPieces(await page.evaluate('window.arbookReport')).length > 1, 'the whole skull first');
    // The skull's own narration plays as the page opens: wait for it to end.
    await page.waitForFunction(() => document.querySelector('.caption')?.hidden, { timeout: 60_000 });
    const [x, y] = await page.evaluate(() => {
      const r = document.querySelector('[aria-label="printed button 5"]').getBoundingClientRect();
      return [r.x + r.width / 2, r.y + r.height / 2];
    });
    await page.mouse.move(x, y);
    await page.mouse.down();
    try {
      await shows(page, 'lower jaw');
      assert.deepEqual(drawnPieces(await page.evaluate('window.arbookReport')), ['Mandible']);
      let loudest = 0;
      for (let i = 0; i < 20 && loudest < 0.01; ++i) {
        await new Promise((resolve) => setTimeout(resolve, 100));
        loudest = await loudness(page);
      }
      assert.ok(loudest >= 0.01, `the narration is heard (loudest sample ${loudest})`);
    } finally {
      await page.mouse.up();
    }
    // Every sound these scenes played was decoded before they needed it.
    assert.deepEqual(page.consoleLines.filter((line) => /not loaded by the page/.test(line)), []);
  });
});

test('the Hindi AR page says nothing in English, in words and targets a child can use', { skip }, async () => {
  await withPage({ extraArgs: ['--enable-unsafe-swiftshader'] }, async (page, origin) => {
    await page.setViewport({ width: 390, height: 844 });
    await page.goto(`${origin}/`);
    await appReady(page);
    await firstLaunch(page);
    await press(page, 'The Human Body');
    await press(page, 'जादुई पन्ने');
    await press(page, 'समझ गए');
    await page.waitForFunction(() => document.querySelectorAll('.print').length === 7, { timeout: 20_000 });
    for (const panel of ['closed', 'open']) {
      assert.deepEqual(await englishOnScreen(page), [], `English with the sound panel ${panel}`);
      assert.deepEqual(await smallTexts(page), [], `small words with the sound panel ${panel}`);
      assert.deepEqual(await smallTargets(page), [], `small targets with the sound panel ${panel}`);
      await press(page, 'आवाज़');
    }
  });
});
