// The app's web requests through fetch (backends/web/WebHttp.h). A post goes out only once every
// record the app wrote before it is committed, so a post is kept before it is sent.
//
// A post to the page's own origin is read back: its status is the server's. A post to another
// origin goes in 'no-cors' mode, the way a form would send it, since most form endpoints send no
// CORS headers: its answer cannot be read, so it counts as delivered (status 200 for the app) once
// the browser has any answer from the server, and as failed when none came (offline, no server).
// docs/web.md says what a publisher's endpoint should do about it.

export function makeNetwork(module, store) {
  const withText = (text, call) => {
    const size = module.lengthBytesUTF8(text) + 1;
    const pointer = module._malloc(size);
    module.stringToUTF8(text, pointer, size);
    try { call(pointer); } finally { module._free(pointer); }
  };
  const answered = (id, status, failure) =>
    withText(failure, (why) => module._arbook_post_answered(id, status, why));

  async function post(id, url, body) {
    await store.committed();
    const init = {
      method: 'POST', body,
      headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
      credentials: 'omit', redirect: 'manual', cache: 'no-store',
    };
    const sameOrigin = new URL(url, location.href).origin === location.origin;
    try {
      if (sameOrigin) {
        const response = await fetch(url, init);
        answered(id, response.type === 'opaqueredirect' ? 302 : response.status, '');
      } else {
        await fetch(url, { ...init, mode: 'no-cors', redirect: 'follow' });
        answered(id, 200, '');
      }
    } catch (error) {
      answered(id, 0, String(error.message ?? error));
    }
  }

  async function picture(id, url, maxPixels) {
    let status = 0;
    try {
      const response = await fetch(url, { credentials: 'omit', cache: 'no-store' });
      status = response.status;
      if (!response.ok) throw new Error(`HTTP ${status}`);
      const bitmap = await createImageBitmap(await response.blob());
      if (bitmap.width * bitmap.height > maxPixels)
        throw new Error(`${bitmap.width} x ${bitmap.height} pixels is more than a picture may have`);
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      const pixels = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
      const pointer = module._malloc(pixels.length);
      module.HEAPU8.set(pixels, pointer);
      withText('', (none) => module._arbook_picture_arrived(id, status, bitmap.width,
                                                             bitmap.height, pointer, none));
      module._free(pointer);
    } catch (error) {
      withText(String(error.message ?? error), (why) =>
        module._arbook_picture_arrived(id, status, 0, 0, 0, why));
    }
  }

  addEventListener('online', () => module._arbook_online());
  return { post, picture };
}
