// The page's side of the browser's sign-in (backends/web/WebSignIn.h): the PKCE challenge from the
// page's crypto, the provider's page in a pop-up, the pop-up's answer, and the code's exchange.
// The pop-up comes back to this same page, whose start (returnedFromSignIn) hands the query to
// the tab that opened it, on this origin only, and closes.

export function returnedFromSignIn() {
  const query = location.search.slice(1);
  if (!window.opener || !/(^|&)state=/.test(query)) return false;
  window.opener.postMessage({ arbookSignIn: query }, location.origin);
  window.close();
  return true;
}

export function makeSignIn(module, withText) {
  let popup = null;
  let watching = 0;
  const redirectUri = `${location.origin}${location.pathname}`;

  const redirected = (query, closed) =>
    withText(module, query, (q) => module._arbook_sign_in_redirected(q, closed ? 1 : 0));

  addEventListener('message', (event) => {
    // Only this page's own pop-up, on this origin.
    if (event.origin !== location.origin || event.source !== popup || !popup) return;
    if (typeof event.data?.arbookSignIn !== 'string') return;
    clearInterval(watching);
    popup = null;
    redirected(event.data.arbookSignIn, false);
  });

  return {
    async challenge(verifier) {
      const digest = await crypto.subtle.digest('SHA-256', new TextEncoder().encode(verifier));
      const challenge = btoa(String.fromCharCode(...new Uint8Array(digest)))
        .replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
      withText(module, challenge, (c) => withText(module, redirectUri,
        (r) => module._arbook_sign_in_challenged(c, r)));
    },
    open(address) {
      if (!/^https?:/i.test(address)) return false;
      popup = window.open(address, 'arbook-sign-in', 'popup,width=500,height=650');
      if (!popup) return false;
      clearInterval(watching);
      // A pop-up closed by the reader before it came back cancels the sign-in.
      watching = setInterval(() => {
        if (popup && popup.closed) {
          clearInterval(watching);
          popup = null;
          redirected('', true);
        }
      }, 500);
      return true;
    },
    async exchange(endpoint, body) {
      let status = 0, text = '';
      try {
        const response = await fetch(endpoint, {
          method: 'POST', body, credentials: 'omit', cache: 'no-store',
          headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
        });
        status = response.status;
        text = await response.text();
      } catch (error) {
        text = '';
      }
      withText(module, text, (t) => module._arbook_sign_in_token_answered(status, t));
    },
  };
}
