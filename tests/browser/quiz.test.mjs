// A quiz game in the browser edition, answered right from start to end: its picture questions
// show their picture, its sound question is heard through the page's analyser (the music made
// silent) and its video question's video plays.

import assert from 'node:assert/strict';
import { readFileSync, rmSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { appReady, booksPostingTo, loudestSample, press, startInbox } from './app-page.mjs';
import { firstLaunch } from './app-steps.mjs';
import { launchBrowser, missingWebBuild, serve } from './harness.mjs';

const skip = missingWebBuild() ?? false;
// The login's post goes to an inbox of this test's.
let inbox;
let books;
before(async () => {
  if (skip) return;
  inbox = await startInbox();
  books = booksPostingTo(inbox.port, { silentMusic: true });
});
after(async () => {
  await inbox?.stop();
  if (books) rmSync(books, { recursive: true, force: true });
});

// The question on screen that is not answered yet: its text shown, its options as buttons and,
// for a picture question, its picture; its number in `questions`.
function shownQuestion(tab, questions, answered, pictures) {
  return tab
    .waitForFunction(
      (all, done, urls) => {
        const words = (text) => (text || '').replace(/\s/g, ' ').trim();
        const labels = [...document.querySelectorAll('button')].map((b) => words(b.getAttribute('aria-label')));
        const text = words(document.body.innerText);
        const images = [...document.images].map((image) => image.src);
        for (let i = 0; i < all.length; ++i) {
          const question = all[i];
          if (done.includes(i) || !text.includes(words(question.questionInfo))) continue;
          if (!question.options.every((option) => labels.includes(option))) continue;
          if (question.questionType === 'IMAGE' && !images.some((src) => src.endsWith(urls[i]))) continue;
          return i + 1;
        }
        return 0;
      },
      { timeout: 30_000, polling: 100 },
      questions,
      answered,
      pictures,
    )
    .then(async (handle) => (await handle.jsonValue()) - 1);
}

async function pressExactly(tab, label) {
  const handle = await tab.waitForFunction(
    (wanted) =>
      [...document.querySelectorAll('button')].find(
        (b) => !b.disabled && (b.getAttribute('aria-label') || '').replace(/\s/g, ' ').trim() === wanted,
      ),
    { timeout: 20_000 },
    label,
  );
  await handle.asElement().click();
}

test('a quiz game with picture, sound and video questions, answered right', { skip }, async () => {
  const index = JSON.parse(readFileSync(path.join(books, 'files.json'), 'utf8'));
  const category = 'quiz/en/body-parts.json';
  const { questions } = JSON.parse(readFileSync(path.join(books, index.files[category].url), 'utf8'));
  const pictures = questions.map((q) => (q.questionImage ? `/books/${index.files[q.questionImage].url}` : ''));
  const server = await serve({ books });
  const browser = await launchBrowser();
  const lines = [];
  try {
    const tab = await browser.newPage();
    await tab.setViewport({ width: 390, height: 844 });
    tab.on('pageerror', (error) => lines.push(error.message));
    await tab.goto(`${server.origin}/`);
    await appReady(tab);
    await firstLaunch(tab);
    await press(tab, 'The Human Body');
    await press(tab, 'Quiz');
    await press(tab, 'Body Parts');

    const answered = [];
    const kinds = new Set();
    while (answered.length < questions.length) {
      const at = await shownQuestion(tab, questions, answered, pictures);
      const question = questions[at];
      kinds.add(question.questionType);
      if (question.questionType === 'AUDIO') {
        let loudest = 0;
        for (let tries = 0; loudest < 0.05 && tries < 10; ++tries) loudest = await loudestSample(tab, 400);
        assert.ok(loudest > 0.05, `${question.audioClip} is heard: ${loudest}`);
      }
      if (question.questionType === 'VIDEO') {
        const clip = `/books/${index.files[question.videoClip].url}`;
        await tab.waitForFunction(
          (src) => [...document.querySelectorAll('video')].some((v) => v.src.endsWith(src) && v.currentTime > 0.2),
          { timeout: 20_000 },
          clip,
        );
      }
      await pressExactly(tab, question.correctAns);
      answered.push(at);
    }
    assert.deepEqual([...kinds].sort(), ['AUDIO', 'IMAGE', 'TEXT', 'VIDEO']);
    await tab.waitForFunction(
      (count) => document.body.innerText.replace(/\s/g, ' ').includes(`All ${count} right!`),
      { timeout: 30_000 },
      questions.length,
    );
  } catch (error) {
    error.message += `\nthe page said:\n${lines.join('\n')}`;
    throw error;
  } finally {
    await browser.close();
    await server.stop();
  }
});
