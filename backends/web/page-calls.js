// The browser's side of backends/web/PageCalls.h: each call hands its work to the page's own
// modules (web/storage.js, web/network.js), which the page gives the module as Module.arbookPage.
mergeInto(LibraryManager.library, {
  arbook_page_store_put: function (path, bytes, length) {
    Module.arbookPage.store.put(UTF8ToString(path), HEAPU8.slice(bytes, bytes + length));
  },
  arbook_page_store_rename: function (from, to, bytes, length) {
    Module.arbookPage.store.rename(UTF8ToString(from), UTF8ToString(to),
                                   HEAPU8.slice(bytes, bytes + length));
  },
  arbook_page_store_remove: function (path) {
    Module.arbookPage.store.remove(UTF8ToString(path));
  },
  arbook_page_store_folder: function (path) {
    Module.arbookPage.store.folder(UTF8ToString(path));
  },
  arbook_page_post: function (id, url, body, length) {
    Module.arbookPage.network.post(id, UTF8ToString(url), HEAPU8.slice(body, body + length));
  },
  arbook_page_sign_in_challenge: function (verifier) {
    Module.arbookPage.signIn.challenge(UTF8ToString(verifier));
  },
  arbook_page_sign_in_open: function (address) {
    return Module.arbookPage.signIn.open(UTF8ToString(address)) ? 1 : 0;
  },
  arbook_page_sign_in_token: function (endpoint, body, length) {
    Module.arbookPage.signIn.exchange(UTF8ToString(endpoint), HEAPU8.slice(body, body + length));
  },
  arbook_page_open: function (url) {
    return Module.arbookPage.open(UTF8ToString(url)) ? 1 : 0;
  },
  arbook_page_get_picture: function (id, url, maxPixels) {
    Module.arbookPage.network.picture(id, UTF8ToString(url), maxPixels);
  },
});
