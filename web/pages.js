// The virtual pages: the AR pages without a camera, as the desktop window shows them. A page the
// app shows lies under the UI between the scene's title and its buttons, its printed buttons on
// it (held down with a finger or the mouse: covered; let go: uncovered), its model standing on
// it, in 3D (model.js draws the page and the pieces the app says are shown), and under it the controls that take the
// page away, bring it back and turn to the scene's next page. Which page is there, and what a
// covered button does, is the app's.

import { makeModelView } from './model.js';

const WIDTH = 1080;
const PAGE_WIDTH = 780, PAGE_TOP = 350, PAGE_BOTTOM = 1420;  // reference pixels, y down
// A printed button is pressed over at least this much, whatever its printed size.
const PRESS_AREA = 120;

export function makePages(bundle, app) {
  const aspects = new Map();  // picture url -> height / width, once it has loaded
  const pictures = new Map();  // picture url -> its image, loading or loaded
  const view = makeModelView(bundle);

  function rectOf(url) {
    const aspect = aspects.get(url) ?? 1.414;
    const width = Math.min(PAGE_WIDTH, (PAGE_BOTTOM - PAGE_TOP) / aspect);
    return { left: (WIDTH - width) / 2, top: PAGE_TOP, width, height: width * aspect };
  }

  function control(element, key, [left, top, width, height], text, press) {
    const el = element(key, 'button', (e) => {
      e.className = 'page-control';
      e.addEventListener('click', () => e.press());
    });
    el.press = press;
    Object.assign(el.style, { left: `${left}px`, top: `${top}px`, width: `${width}px`,
                              height: `${height}px` });
    if (el.textContent !== text) el.textContent = text;
    return el;
  }

  return {
    // The layer of this frame's pages (those the UI report listed), built with the stage's
    // element keeper so that elements last from frame to frame.
    draw(pages, element) {
      const layer = element('pages', 'div', (e) => { e.className = 'pages'; });
      const children = [];
      let shown = -1;
      pages.forEach((entry, index) => {
        const { page, prints } = entry;
        if (!page.found) return;
        shown = index;
        const url = bundle.url(page.page);
        const box = element(`${entry.key}/box`, 'div', (e) => { e.className = 'page'; });
        let picture = pictures.get(url);
        if (!picture) {
          picture = new Image();
          picture.addEventListener('load', () => {
            aspects.set(url, picture.naturalHeight / picture.naturalWidth);
            app.redraw();
          });
          picture.src = url;
          pictures.set(url, picture);
        }
        const rect = rectOf(url);
        Object.assign(box.style, { left: `${rect.left}px`, top: `${rect.top}px`,
                                   width: `${rect.width}px`, height: `${rect.height}px` });
        const onCanvas = view.draw({ picture, models: entry.models, width: rect.width,
                                     height: rect.height }, app.redraw);
        const parts = [view.canvas];
        // A screen reader names the printed buttons in the screen's language.
        const hindi = document.documentElement.lang === 'hi';
        prints.forEach((print, i) => {
          const [x, y, w, h] = print.area;
          const button = element(`${entry.key}/print${i}`, 'button', (e) => {
            e.className = 'print';
            const cover = (on) => (event) => {
              event.preventDefault();
              if (on) e.setPointerCapture?.(event.pointerId);
              if ((e.dataset.down === '1') !== on) app.cover(Number(e.dataset.id), on);
              e.dataset.down = on ? '1' : '0';
            };
            e.addEventListener('pointerdown', cover(true));
            e.addEventListener('pointerup', cover(false));
            e.addEventListener('pointercancel', cover(false));
            e.addEventListener('keydown', (event) => {
              if (event.key === ' ' || event.key === 'Enter') cover(true)(event);
            });
            e.addEventListener('keyup', (event) => {
              if (event.key === ' ' || event.key === 'Enter') cover(false)(event);
            });
          });
          button.dataset.id = print.id;
          const label = hindi ? `छपा बटन ${i + 1}` : `printed button ${i + 1}`;
          if (button.getAttribute('aria-label') !== label) button.setAttribute('aria-label', label);
          button.classList.toggle('pressed', print.pressed);
          // Where it is printed on the page as the reader sees it, pressed over a square of at
          // least PRESS_AREA reference pixels.
          const centre = [x + w / 2, y + h / 2];
          const [cx, cy] = onCanvas ? onCanvas(centre) : centre.map((v) => v * rect.width);
          const [ex] = onCanvas ? onCanvas([x + w, y + h / 2]) : [(x + w) * rect.width];
          const side = Math.max(PRESS_AREA, 2 * Math.abs(ex - cx));
          Object.assign(button.style, { left: `${cx - side / 2}px`, top: `${cy - side / 2}px`,
                                        width: `${side}px`, height: `${side}px` });
          parts.push(button);
        });
        box.replaceChildren(...parts);
        children.push(box);
      });
      if (pages.length > 0) {
        const hindi = document.documentElement.lang === 'hi';
        const here = shown >= 0;
        const away = hindi ? 'पन्ना हटाओ' : 'Take page away\nपन्ना हटाओ';
        const back = hindi ? 'पन्ना वापस रखो' : 'Put page back\nपन्ना वापस रखो';
        const left = (WIDTH - PAGE_WIDTH) / 2;
        const target = pages[here ? shown : 0].page.id;
        children.push(control(element, 'pages/away', [left, PAGE_BOTTOM + 20, PAGE_WIDTH / 2 - 20, 120],
                              here ? away : back, () => app.pageControl(target)));
        if (pages.length > 1) {
          const next = pages[(shown + 1) % pages.length].page.id;
          children.push(control(element, 'pages/next',
                                [left + PAGE_WIDTH / 2 + 20, PAGE_BOTTOM + 20, PAGE_WIDTH / 2 - 20, 120],
                                hindi ? 'अगला पन्ना' : 'Next page\nअगला पन्ना',
                                () => app.pageControl(next)));
        }
      }
      layer.replaceChildren(...children);
      return layer;
    },
  };
}
