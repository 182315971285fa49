// What a reader does in the browser edition, as the tests do it: through the page's own elements
// (the UI report drawn as buttons and fields), with the browser's own input path.

// Waits for the app's first frames.
export async function appReady(page) {
  await page.waitForFunction('window.arbookReady === true', { timeout: 60_000 });
}

// The labels of the buttons on screen (their words, blanks made plain spaces).
export async function buttons(page) {
  return page.evaluate(() =>
    [...document.querySelectorAll('button')].map((b) =>
      (b.getAttribute('aria-label') || b.textContent || '').replace(/\s/g, ' ')));
}

// Presses the button whose words hold `text`, once it is on screen (again, should the screen
// change under the pointer).
export async function press(page, text) {
  for (let tries = 0; ; ++tries) {
    const handle = await page.waitForFunction(
      (wanted) => [...document.querySelectorAll('button')].find((b) => b.checkVisibility() &&
        (b.getAttribute('aria-label') || b.textContent || '').replace(/\s/g, ' ').includes(wanted)),
      { timeout: 20_000 }, text);
    try {
      await handle.asElement().click();
      return;
    } catch (error) {
      if (tries >= 3 || !/detached/i.test(error.message)) throw error;
    }
  }
}

// Waits for words on screen.
export async function shows(page, text) {
  await page.waitForFunction((wanted) => document.body.innerText.replace(/\s/g, ' ').includes(wanted),
                             { timeout: 20_000 }, text);
}

// Types into the `index`th field on screen, key by key, as a keyboard would.
export async function typeInto(page, index, text) {
  await page.waitForFunction((i) => document.querySelectorAll('input').length > i,
                             { timeout: 20_000 }, index);
  const fields = await page.$$('input');
  await fields[index].focus();
  await page.keyboard.type(text);
}

// The first launch: the consent panel, then the login filled in with a Hindi name.
export async function firstLaunch(page) {
  await press(page, 'OK, let');
  await typeInto(page, 0, 'प्रिया शर्मा');
  await typeInto(page, 1, '9876543210');
  await typeInto(page, 2, 'पुणे');
  await press(page, 'Go on');
  await shows(page, "Dino's Bones");
}

// The data folder's records as the page keeps them in IndexedDB: path -> text.
export async function storedRecords(page) {
  return page.evaluate(async () => {
    const db = await new Promise((resolve, reject) => {
      const r = indexedDB.open('arbook');
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
    const store = db.transaction('files').objectStore('files');
    const read = (r) => new Promise((resolve) => { r.onsuccess = () => resolve(r.result); });
    const [keys, values] = await Promise.all([read(store.getAllKeys()), read(store.getAll())]);
    db.close();
    return Object.fromEntries(keys.map((key, i) =>
      [key, values[i].folder ? null : new TextDecoder().decode(values[i].bytes)]));
  });
}

// The buttons on screen smaller than `least` reference pixels a side: their words and size.
export async function smallTargets(page, least = 100) {
  return page.evaluate((side) => {
    const scale = document.getElementById('canvas').getBoundingClientRect().width / 1080;
    return [...document.querySelectorAll('button')].filter((b) => b.checkVisibility())
      .map((b) => ({ b, r: b.getBoundingClientRect() }))
      .filter(({ r }) => r.width / scale < side - 0.5 || r.height / scale < side - 0.5)
      .map(({ b, r }) => `${b.getAttribute('aria-label') || b.textContent}: ` +
        `${Math.round(r.width / scale)} x ${Math.round(r.height / scale)}`);
  }, least);
}

// The words on screen in a size under `least` reference pixels: their size and text.
export async function smallTexts(page, least = 40) {
  return page.evaluate((side) => {
    const out = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const text = node.textContent.trim();
      if (!text || !node.parentElement.checkVisibility()) continue;
      // The canvas's own sizes are reference pixels: its scale to the viewport comes after.
      const size = parseFloat(getComputedStyle(node.parentElement).fontSize);
      if (size < side) out.push(`${size}: ${text}`);
    }
    return out;
  }, least);
}

// What on screen is in English (a word of Latin letters), shown or said to a screen reader.
export async function englishOnScreen(page) {
  return page.evaluate(() => {
    const english = /[A-Za-z]{2,}/;
    const out = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode())
      if (node.parentElement.checkVisibility() && english.test(node.textContent)) out.push(node.textContent.trim());
    for (const el of document.querySelectorAll('[aria-label]'))
      if (el.checkVisibility() && english.test(el.getAttribute('aria-label'))) out.push(el.getAttribute('aria-label'));
    return out;
  });
}
