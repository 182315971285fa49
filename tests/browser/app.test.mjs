// The browser edition as a family meets it, in headless Chromium on `arbook serve` with the
// build's books: the first run (consent, login with a Hindi name typed through the input method,
// home), a book's virtual page whose printed button plays its narration (the music made silent,
// so that what the page's analyser hears is the narration), the login kept across a
// reload, and the forms: a feedback post reaching the loopback inbox, and one made while the inbox
// is down kept across a killed tab and sent by the next visit.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  appReady,
  booksWithInbox,
  button,
  buttons,
  compose,
  fields,
  loudestSample,
  press,
  startInbox,
} from './app-page.mjs';
import { launchBrowser, missingWebBuild, serve } from './harness.mjs';

const skip = missingWebBuild() ?? false;
// The inbox of this file's tests, on a port of its own, which the books' forms post to.
const posted = booksWithInbox(skip);

// Consent, then the login panel filled in and sent: the name and the city through the input
// method, the number through the keys.
async function firstRun(tab) {
  await press(tab, "OK, let's go!");
  const [name, mobile, city] = await fields(tab, 3);
  await compose(tab, name, 'कमल');
  await mobile.click();
  await tab.keyboard.type('9876543210');
  await compose(tab, city, 'अलवर');
  assert.deepEqual(
    await tab.$$eval('input', (inputs) => inputs.map((input) => input.value)),
    ['कमल', '9876543210', 'अलवर'],
  );
  await press(tab, 'Go on');
  await button(tab, 'The Human Body');
}

async function session(body) {
  const server = await serve({ books: posted.books });
  const browser = await launchBrowser();
  const lines = [];
  try {
    const tab = await browser.newPage();
    await tab.setViewport({ width: 390, height: 844 });
    tab.on('pageerror', (error) => lines.push(error.message));
    await body({ tab, browser, origin: server.origin });
  } catch (error) {
    error.message += `\nthe page said:\n${lines.join('\n')}`;
    throw error;
  } finally {
    await browser.close();
    await server.stop();
  }
}

test('first run, a book, a printed button heard, and the login kept across a reload', { skip }, () =>
  session(async ({ tab, origin }) => {
    await tab.goto(`${origin}/`);
    await appReady(tab);
    await firstRun(tab);
    const registration = await posted.inbox.post('registration');
    assert.match(registration, /= कमल$/m);
    assert.match(registration, /= अलवर$/m);

    await press(tab, 'The Human Body');
    await press(tab, 'Magic pages');
    await press(tab, 'Got it');
    const printed = await button(tab, 'printed button');
    // The page's own words, read as it opens, end first.
    let quiet = 1;
    for (let tries = 0; quiet >= 0.01 && tries < 40; ++tries) quiet = await loudestSample(tab, 500);
    const box = await printed.boundingBox();
    await tab.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await tab.mouse.down();
    const loudest = await loudestSample(tab, 3000);
    await tab.mouse.up();
    assert.ok(quiet < 0.01, `silent before the press: ${quiet}`);
    assert.ok(loudest > 0.05, `the narration is heard: loudest sample ${loudest}`);

    await tab.reload();
    await appReady(tab);
    await button(tab, 'The Human Body');
    const labels = await buttons(tab);
    assert.ok(!labels.some((label) => label.includes("OK, let's go!")), labels.join(' | '));
  }));

test('a feedback post reaches the inbox, and one made offline outlives a killed tab', { skip }, () =>
  session(async ({ tab, browser, origin }) => {
    await tab.goto(`${origin}/`);
    await appReady(tab);
    await firstRun(tab);
    await posted.inbox.post('registration');
    await press(tab, 'The Human Body');
    const [box] = await fields(tab, 1);
    await compose(tab, box, 'दिल धड़कता है');
    await press(tab, 'Send');
    assert.match(await posted.inbox.post('feedback'), /= दिल धड़कता है$/m);

    // The inbox goes; the next post waits in the outbox, and the tab is killed.
    await posted.inbox.stop();
    await press(tab, 'Home');
    await press(tab, 'The Human Body');
    const [again] = await fields(tab, 1);
    await compose(tab, again, 'फेफड़े साँस लेते हैं');
    await press(tab, 'Send');
    await new Promise((resolve) => setTimeout(resolve, 1500));
    // The renderer dies mid-run, as a tab the system kills; the crash never answers the call.
    const crashed = new Promise((resolve) => tab.once('error', resolve));
    const cdp = await tab.createCDPSession();
    cdp.send('Page.crash').catch(() => {});
    await crashed;
    await tab.close();

    posted.inbox = await startInbox(posted.inbox.port);
    const next = await browser.newPage();
    await next.goto(`${origin}/`);
    await appReady(next);
    assert.match(await posted.inbox.post('feedback'), /= फेफड़े साँस लेते हैं$/m);
  }));
