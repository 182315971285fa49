// Sign-in in the browser against a provider of the test's own on loopback: the provider's page in
// a pop-up sent back to the app's page, the state and the PKCE verifier checked by the provider as
// a real one does, the code exchanged, the ID token's name shown; and a provider that sends back
// another state ends nothing.

import assert from 'node:assert/strict';
import { createHash, randomBytes } from 'node:crypto';
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import path from 'node:path';
import { test } from 'node:test';
import { booksPostingTo } from './app-page.mjs';
import { appReady, press, shows } from './app-steps.mjs';
import { launchBrowser, missingWebBuild, serve } from './harness.mjs';

const skip = missingWebBuild() ?? false;
const CLIENT = 'arbook-test.apps.example';
const ISSUER = 'https://issuer.example';
const b64url = (bytes) => Buffer.from(bytes).toString('base64url');

// The provider: /authorize sends the browser back with a code (or, `wrongState`, with a state of
// its own); /token takes the code with its verifier and answers an ID token for the nonce.
async function provider({ wrongState = false } = {}) {
  const asked = {};
  const server = createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    if (url.pathname === '/authorize') {
      for (const key of ['client_id', 'redirect_uri', 'state', 'nonce', 'code_challenge',
                         'code_challenge_method', 'response_type', 'scope'])
        asked[key] = url.searchParams.get(key);
      asked.code = b64url(randomBytes(16));
      const back = new URL(asked.redirect_uri);
      back.searchParams.set('code', asked.code);
      back.searchParams.set('state', wrongState ? 'not-the-apps' : asked.state);
      response.writeHead(302, { Location: back.href }).end();
      return;
    }
    if (url.pathname === '/token' && request.method === 'OPTIONS') {
      response.writeHead(204, { 'Access-Control-Allow-Origin': '*',
                                'Access-Control-Allow-Headers': 'Content-Type' }).end();
      return;
    }
    if (url.pathname === '/token') {
      let body = '';
      request.on('data', (chunk) => { body += chunk; });
      request.on('end', () => {
        const form = new URLSearchParams(body);
        asked.verifierMatches = b64url(createHash('sha256').update(form.get('code_verifier') ?? '').digest())
          === asked.code_challenge;
        asked.exchanged = form.get('code') === asked.code && asked.verifierMatches;
        const now = Math.floor(Date.now() / 1000);
        const claims = { iss: ISSUER, aud: CLIENT, iat: now, exp: now + 600, nonce: asked.nonce,
                         sub: '42', name: 'प्रिया शर्मा', email: 'priya@example.com' };
        const token = `${b64url(JSON.stringify({ alg: 'RS256' }))}.${b64url(JSON.stringify(claims))}.c2ln`;
        response.writeHead(asked.exchanged ? 200 : 400, { 'Content-Type': 'application/json',
                                                          'Access-Control-Allow-Origin': '*' });
        response.end(JSON.stringify(asked.exchanged ? { id_token: token, token_type: 'Bearer' }
                                                    : { error: 'invalid_grant' }));
      });
      return;
    }
    response.writeHead(404).end();
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { asked, origin: `http://127.0.0.1:${server.address().port}`, close: () => server.close() };
}

async function signingIn(options, check) {
  const idp = await provider(options);
  const books = booksPostingTo(1);
  const configFile = path.join(books, JSON.parse(readFileSync(path.join(books, 'files.json'))).files['config.json'].url);
  const config = JSON.parse(readFileSync(configFile, 'utf8'));
  Object.assign(config, { 'oauth-authorization-endpoint': `${idp.origin}/authorize`,
                          'oauth-token-endpoint': `${idp.origin}/token`, 'oauth-issuer': ISSUER,
                          'oauth-web-client-id': CLIENT });
  rmSync(configFile);
  writeFileSync(configFile, JSON.stringify(config));
  const server = await serve({ books });
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage();
    await page.goto(`${server.origin}/`);
    await appReady(page);
    await press(page, 'OK, let');
    await press(page, 'Sign in with Google');
    await check(page, idp.asked, server.origin);
  } finally {
    await browser.close();
    await server.stop();
    idp.close();
    rmSync(books, { recursive: true, force: true });
  }
}

test('a sign-in in a pop-up comes back to the app with the user', { skip }, async () => {
  await signingIn({}, async (page, asked, origin) => {
    await shows(page, 'प्रिया शर्मा');
    assert.equal(asked.client_id, CLIENT);
    assert.equal(asked.redirect_uri, `${origin}/`);
    assert.equal(asked.code_challenge_method, 'S256');
    assert.equal(asked.response_type, 'code');
    assert.ok(asked.nonce && asked.state && asked.state !== asked.nonce);
    assert.ok(asked.verifierMatches, 'the code went with the verifier of its challenge');
  });
});

test('an answer under another state signs nobody in', { skip }, async () => {
  await signingIn({ wrongState: true }, async (page, asked) => {
    await new Promise((resolve) => setTimeout(resolve, 3000));
    assert.equal(asked.exchanged, undefined, 'no code was exchanged');
    const text = await page.evaluate(() => document.body.innerText);
    assert.ok(!text.includes('प्रिया शर्मा'), 'nobody is shown signed in');
  });
});
