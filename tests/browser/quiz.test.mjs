// A quiz game in the browser edition, answered right from start to end: its picture questions
// show their picture, its sound question is heard through the page's analyser (the music made
// silent) and its video question's video plays. On every question the row of lives shows, as
// the desktop draws it: a heart green for a life left, red for one lost.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { appReady, booksWithInbox, loudestSample, press } from './app-page.mjs';
import { firstLaunch } from './app-steps.mjs';
import { launchBrowser, missingWebBuild, serve } from './harness.mjs';

const skip = missingWebBuild() ?? false;
// The login's post goes to an inbox of this test's.
const posted = booksWithInbox(skip);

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

// The colour of each heart of the lives row as drawn on screen, left to right: 'green', 'red',
// or what its middle's pixel is. Read from a screenshot, so a heart not drawn, or drawn
// untinted, shows.
async function heartColours(tab, lifeUrl) {
  const rects = await tab.evaluate((url) => [...document.images]
    .filter((image) => image.src.endsWith(url) && image.checkVisibility())
    .map((image) => image.getBoundingClientRect())
    .map(({ x, y, width, height }) => ({ x, y, width, height })), lifeUrl);
  const shot = await tab.screenshot({ encoding: 'base64' });
  return tab.evaluate(async (png, hearts) => {
    const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
    const picture = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const canvas = new OffscreenCanvas(picture.width, picture.height);
    const context = canvas.getContext('2d');
    context.drawImage(picture, 0, 0);
    const scale = picture.width / innerWidth;
    return hearts.sort((a, b) => a.x - b.x).map(({ x, y, width, height }) => {
      const [r, g, b] = context.getImageData(Math.round((x + width / 2) * scale),
                                             Math.round((y + height / 2) * scale), 1, 1).data;
      if (g > r + 60 && g > b + 40) return 'green';
      if (r > g + 120 && r > b + 120) return 'red';
      return `rgb(${r}, ${g}, ${b})`;
    });
  }, shot, rects);
}

const lives = (lost) => ['green', 'green', 'green'].map((colour, i) => (i >= 3 - lost ? 'red' : colour));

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

// The Body Parts quiz's questions, from the web bundle.
function readQuestions() {
  const index = JSON.parse(readFileSync(path.join(posted.books, 'files.json'), 'utf8'));
  return JSON.parse(readFileSync(path.join(posted.books, index.files['quiz/en/body-parts.json'].url), 'utf8')).questions;
}

// Plays the Body Parts quiz from home, checking each question as it shows (its media, the lives
// row): `answer(question)` says which option to press, or null to stop there; then `atEnd(tab,
// kinds)` with the kinds of question met.
async function playQuiz(answer, atEnd) {
  const index = JSON.parse(readFileSync(path.join(posted.books, 'files.json'), 'utf8'));
  const questions = readQuestions();
  const pictures = questions.map((q) => (q.questionImage ? `/books/${index.files[q.questionImage].url}` : ''));
  const server = await serve({ books: posted.books });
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
    const lifeUrl = `/books/${index.files['ui/life.png'].url}`;
    let lost = 0;
    while (answered.length < questions.length) {
      const at = await shownQuestion(tab, questions, answered, pictures);
      const question = questions[at];
      kinds.add(question.questionType);
      assert.deepEqual(await heartColours(tab, lifeUrl), lives(lost),
                       `the lives on question ${answered.length + 1} (${question.questionType})`);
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
      const pressed = answer(question);
      if (pressed === null) break;
      await pressExactly(tab, pressed);
      if (pressed !== question.correctAns) ++lost;
      answered.push(at);
    }
    await atEnd(tab, kinds);
  } catch (error) {
    error.message += `\nthe page said:\n${lines.join('\n')}`;
    throw error;
  } finally {
    await browser.close();
    await server.stop();
  }
}

test('a quiz game with picture, sound and video questions, answered right', { skip }, async () => {
  await playQuiz((question) => question.correctAns, async (tab, kinds) => {
    assert.deepEqual([...kinds].sort(), ['AUDIO', 'IMAGE', 'TEXT', 'VIDEO']);
    const count = readQuestions().length;
    await tab.waitForFunction(
      (n) => document.body.innerText.replace(/\s/g, ' ').includes(`All ${n} right!`),
      { timeout: 30_000 },
      count,
    );
  });
});

// Two lives lost on the first questions: the later ones, up to the sound question, show them red.
test('lost lives stay drawn red on the questions after, the sound question too', { skip }, async () => {
  let wrong = 0;
  await playQuiz((question) => {
    if (question.questionType === 'AUDIO' && wrong === 2) return null;
    if (wrong === 2) return question.correctAns;
    wrong += 1;
    return question.options.find((option) => option !== question.correctAns);
  }, async (tab, kinds) => assert.ok(kinds.has('AUDIO'), 'the sound question was met'));
});
