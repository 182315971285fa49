// A tab the reader leaves: while another tab is in front the page's sound is stopped (its audio
// context suspended, no mix rendered for it) and the app's music is heard again when the tab
// comes back. The tab is hidden as a reader hides it, by bringing another tab to the front.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { loudestSample } from './app-page.mjs';
import { appReady, firstLaunch } from './app-steps.mjs';
import { missingWebBuild, withPage } from './harness.mjs';

const skip = missingWebBuild() ?? false;
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A hidden tab runs no animation frames, so these wait by timers, not by frames.
const until = (page, predicate, ...args) =>
  page.waitForFunction(predicate, { timeout: 20_000, polling: 100 }, ...args);

// How far the audio context's clock is, and how many times the page has rendered the mix.
const soundState = (page) => page.evaluate(() => ({
  state: window.arbookSound.context.state,
  time: window.arbookSound.context.currentTime,
  pumps: window.arbookPumps,
}));

test('the sound stops while the tab is hidden and comes back when it shows', { skip }, async () => {
  await withPage({}, async (page, origin, browser) => {
    await page.goto(`${origin}/`);
    await appReady(page);
    // The consent's tap unlocks the sound; the home screen plays the app's music.
    await firstLaunch(page);
    await page.evaluate(() => {
      const sound = window.arbookSound;
      const pump = sound.pump.bind(sound);
      window.arbookPumps = 0;
      sound.pump = (seconds) => { window.arbookPumps += 1; pump(seconds); };
    });
    await until(page, () => window.arbookSound.context.state === 'running');
    let loudest = 0;
    for (let tries = 0; loudest < 0.02 && tries < 10; ++tries) loudest = await loudestSample(page, 300);
    assert.ok(loudest >= 0.02, `the music is heard before (loudest sample ${loudest})`);

    const other = await browser.newPage();
    await other.bringToFront();
    await until(page, () => document.visibilityState === 'hidden');
    await until(page, () => window.arbookSound.context.state === 'suspended');
    const hidden = await soundState(page);
    await pause(1000);
    const later = await soundState(page);
    assert.equal(later.state, 'suspended');
    assert.equal(later.time, hidden.time, 'the audio clock stands still while hidden');
    assert.equal(later.pumps, hidden.pumps, 'no mix is rendered while hidden');

    await page.bringToFront();
    await until(page, () => document.visibilityState === 'visible');
    await until(page, () => window.arbookSound.context.state === 'running');
    await until(page, (time) => window.arbookSound.context.currentTime > time + 0.2, later.time);
    assert.ok((await soundState(page)).pumps > later.pumps, 'the mix is rendered again');
    loudest = 0;
    for (let tries = 0; loudest < 0.02 && tries < 10; ++tries) loudest = await loudestSample(page, 300);
    assert.ok(loudest >= 0.02, `the music is heard again (loudest sample ${loudest})`);
    await other.close();
  });
});
