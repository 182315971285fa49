// Draws the UI report of each frame (web/bridge/UiReport.h) as elements of the page: texts as
// text, buttons as buttons, fields as inputs, so that the browser shapes every script, opens its
// keyboard and input method, and screen readers and find-in-page see the words. Each object is a
// box placed in its parent's in reference pixels; the whole canvas (1080 x 1920) is scaled to fit
// the viewport. Elements are kept from frame to frame by their place in the tree, so that a field
// keeps its focus and its input method's state while the app updates it. What the reader does
// goes back to the app by the widget's id; the page decides nothing.

const WIDTH = 1080, HEIGHT = 1920;
// Every target at least this many reference pixels a side.
const SMALLEST_TARGET = 100;

const css = ([r, g, b, a]) =>
  `rgba(${Math.round(r * 255)}, ${Math.round(g * 255)}, ${Math.round(b * 255)}, ${a})`;

function textsOf(node, out = []) {
  for (const widget of node.w ?? []) {
    if (widget.t === 'label' && widget.text) out.push(widget.text);
    if (widget.t === 'field' && widget.text) out.push(widget.text);
  }
  for (const child of node.c ?? []) textsOf(child, out);
  return out;
}

// An image's colour multiplies its picture, as on the desktop (the quiz's hearts are green, a
// lost life's red): an SVG filter for each colour met, scaling each channel in sRGB as the
// desktop's pixels are. A white image needs none. Returns the CSS filter for a colour.
function makeTints(root) {
  const svgNs = 'http://www.w3.org/2000/svg';
  const svg = document.createElementNS(svgNs, 'svg');
  svg.setAttribute('aria-hidden', 'true');
  svg.style.position = 'absolute';
  svg.style.width = svg.style.height = '0';
  root.append(svg);
  const made = new Set();
  return ([r, g, b]) => {
    if (r >= 1 && g >= 1 && b >= 1) return '';
    const id = `tint-${[r, g, b].map((c) => Math.round(c * 255)).join('-')}`;
    if (!made.has(id)) {
      made.add(id);
      const filter = document.createElementNS(svgNs, 'filter');
      filter.id = id;
      filter.setAttribute('color-interpolation-filters', 'sRGB');
      const matrix = document.createElementNS(svgNs, 'feColorMatrix');
      matrix.setAttribute('type', 'matrix');
      matrix.setAttribute('values', `${r} 0 0 0 0  0 ${g} 0 0 0  0 0 ${b} 0 0  0 0 0 1 0`);
      filter.append(matrix);
      svg.append(filter);
    }
    return `url(#${id})`;
  };
}

export function makeStage(root, bundle, app, pages, soundPanel) {
  const canvas = document.createElement('div');
  canvas.id = 'canvas';
  root.replaceChildren(canvas);
  const tint = makeTints(root);
  const kept = new Map();  // key -> element
  let used = new Set();
  const fieldTexts = new Map();  // field id -> the text the app has

  const fit = () => {
    const scale = Math.min(root.clientWidth / WIDTH, root.clientHeight / HEIGHT);
    const left = (root.clientWidth - WIDTH * scale) / 2;
    const top = (root.clientHeight - HEIGHT * scale) / 2;
    canvas.style.transform = `translate(${left}px, ${top}px) scale(${scale})`;
  };
  addEventListener('resize', fit);
  fit();

  function element(key, tag, make) {
    used.add(key);
    let found = kept.get(key);
    if (!found || found.tagName !== tag.toUpperCase()) {
      found?.remove();
      found = document.createElement(tag);
      make?.(found);
      kept.set(key, found);
    }
    return found;
  }

  function place(el, [x, y, w, h]) {
    el.style.left = `${x}px`; el.style.top = `${y}px`;
    el.style.width = `${w}px`; el.style.height = `${h}px`;
  }

  function order(parent, children) {
    // Leaves the elements in their places when nothing moved, so no focus is lost.
    let at = parent.firstChild;
    for (const child of children) {
      if (child === at) { at = at.nextSibling; continue; }
      parent.insertBefore(child, at);
    }
    while (at) { const next = at.nextSibling; at.remove(); at = next; }
  }

  function field(key, widget, overImage) {
    const input = element(key, 'input', (el) => {
      el.className = 'field';
      el.addEventListener('input', (event) => {
        if (event.isComposing) return;
        send(el);
      });
      el.addEventListener('compositionend', () => send(el));
      el.addEventListener('keydown', (event) => { if (event.key === 'Enter') el.blur(); });
    });
    input.dataset.id = widget.id;
    input.classList.toggle('over-image', overImage);
    input.inputMode = widget.kind === 'number' ? 'numeric' : 'text';
    input.autocomplete = 'off';
    input.spellcheck = false;
    fieldTexts.set(widget.id, widget.text);
    const composing = input.dataset.composing === '1';
    if (input.value !== widget.text && !composing) input.value = widget.text;
    return input;
  }

  // What changed in a field since the app's text, as the input driver takes it: the units after
  // the first difference taken back, and the new ones typed at the end.
  function send(el) {
    const id = Number(el.dataset.id);
    const before = fieldTexts.get(id) ?? '';
    const now = el.value;
    let same = 0;
    while (same < before.length && same < now.length && before[same] === now[same]) ++same;
    if (before.length > same) app.backspace(id, before.length - same);
    if (now.length > same) app.type(id, now.slice(same));
    fieldTexts.set(id, now);
    // The field shows the app's text at the next frame, even when the app's filter left it as
    // it was (and the report with it).
    lastJson = '';
  }

  function node(key, data, inControl, pageLayer) {
    const box = element(key, 'div', (el) => { el.className = 'o'; });
    place(box, data.r);
    const children = [];
    const widgets = data.w ?? [];
    const control = inControl || widgets.some((w) => w.t === 'button' || w.t === 'field');
    const hasImage = widgets.some((w) => w.t === 'image');
    box.classList.remove('list');
    widgets.forEach((widget, i) => {
      const k = `${key}/${widget.t}${i}`;
      switch (widget.t) {
        case 'image': {
          const url = widget.pic ? bundle.url(widget.pic) : null;
          const el = element(k, url ? 'img' : 'div', (e) => { e.className = 'image'; e.alt = ''; });
          if (url) {
            if (el.getAttribute('src') !== url) el.src = url;
            el.style.opacity = widget.color[3];
            el.style.filter = tint(widget.color);
          } else {
            el.style.background = css(widget.color);
          }
          // A picture over the UI takes the taps that would reach what lies under it.
          el.style.pointerEvents = control ? 'none' : 'auto';
          children.push(el);
          break;
        }
        case 'label': {
          const el = element(k, 'div', (e) => { e.className = 'label'; });
          if (el.textContent !== widget.text) el.textContent = widget.text;
          el.style.color = css(widget.color);
          el.style.fontSize = `${widget.size}px`;
          el.classList.toggle('top', widget.top);
          children.push(el);
          break;
        }
        case 'button': {
          const el = element(k, 'button', (e) => {
            e.className = 'button';
            e.addEventListener('click', () => app.click(Number(e.dataset.id)));
          });
          el.dataset.id = widget.id;
          el.disabled = !widget.on;
          // Its words; a button of a picture alone by its object's name ("ReadAloudButton":
          // "Read aloud").
          const named = widget.name.replace(/Button$/, '').replace(/([a-z])([A-Z])/g, '$1 $2');
          el.setAttribute('aria-label', textsOf(data).join(' ') ||
                          named.charAt(0) + named.slice(1).toLowerCase() || 'button');
          const [, , w, h] = data.r;
          el.style.minWidth = el.style.minHeight = '';
          if (w < SMALLEST_TARGET || h < SMALLEST_TARGET) {
            // A small button's target reaches beyond its picture, centred on it.
            el.style.inset = `${-Math.max(0, (SMALLEST_TARGET - h) / 2)}px ${-Math.max(0, (SMALLEST_TARGET - w) / 2)}px`;
            el.style.width = el.style.height = 'auto';
          }
          children.push(el);
          break;
        }
        case 'field':
          children.push(field(k, widget, hasImage));
          break;
        case 'list':
          box.classList.add('list');
          break;
        case 'video': {
          const el = element(k, 'video', (e) => {
            e.className = 'video'; e.playsInline = true; e.setAttribute('playsinline', '');
          });
          const url = bundle.url(widget.clip);
          if (widget.playing) {
            if (el.getAttribute('src') !== url) { el.src = url; el.play().catch(() => {}); }
            el.loop = widget.loop;
          } else if (el.getAttribute('src')) {
            el.pause(); el.removeAttribute('src'); el.load();
          }
          children.push(el);
          break;
        }
        case 'page':
          pageLayer.pages.push({ key: k, page: widget, prints: [], models: [] });
          break;
        case 'print':
          pageLayer.pages.at(-1)?.prints.push(widget);
          break;
        case 'model':
          pageLayer.pages.at(-1)?.models.push(widget);
          break;
        default:
          break;
      }
    });
    (data.c ?? []).forEach((child, i) =>
      children.push(node(`${key}/${i}`, child, control, pageLayer)));
    order(box, children);
    return box;
  }

  let lastJson = '';
  let scene = '';
  let showsPage = false;
  return {
    // Whether the last report had an AR page (a virtual page) on screen.
    showsPage: () => showsPage,
    // The active scene's file in the bundle, as the last report said.
    scene: () => scene,
    draw(json) {
      if (json === lastJson) return;
      lastJson = json;
      const report = JSON.parse(json);
      scene = report.scene ?? '';
      used = new Set();
      document.documentElement.lang = report.hi ? 'hi' : 'en';
      const pageLayer = { pages: [] };
      const roots = (report.c ?? []).map((child, i) => node(`${i}`, child, false, pageLayer));
      showsPage = pageLayer.pages.length > 0;
      // The virtual pages lie under the UI, where a camera's picture would be.
      roots.unshift(pages.draw(pageLayer.pages, element));
      // The sound panel and the captions lie over everything.
      soundPanel.draw(report.sound, report.hi);
      roots.push(soundPanel.layer);
      order(canvas, roots);
      for (const [key, el] of kept) if (!used.has(key)) { el.remove(); kept.delete(key); }
    },
  };
}
