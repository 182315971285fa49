// The screen kept awake while an AR page is open: a child holds the tablet over the printed page
// without touching it, and a dimming screen would end the page.
//
//   import { keepScreenAwake } from './wake-lock.js';
//   keepScreenAwake(true);   // an AR page opened
//   keepScreenAwake(false);  // it closed
//
// The browser drops the lock whenever the tab is hidden; it is asked for again when the tab shows
// while an AR page is still open. Where the browser has no Wake Lock, or refuses it (a page not
// from https or this machine, a low battery), the screen dims as it would: nothing else changes.

let wanted = false;
let lock = null;

async function acquire() {
  if (!wanted || lock || !navigator.wakeLock || document.visibilityState !== 'visible') return;
  try {
    lock = await navigator.wakeLock.request('screen');
    lock.addEventListener('release', () => {
      lock = null;
    });
    // Released while the request was on its way.
    if (!wanted) await release();
  } catch (refused) {
    console.info(`arbook: the screen may dim: ${refused.message}`);
  }
}

async function release() {
  const held = lock;
  lock = null;
  if (held) await held.release();
}

document.addEventListener('visibilitychange', () => {
  if (document.visibilityState === 'visible') acquire();
});

// Resolves once the lock is held (or refused) or released.
export function keepScreenAwake(on) {
  wanted = Boolean(on);
  return wanted ? acquire() : release();
}

// Whether the screen is being kept awake now: for the tests and a status line.
export function screenKeptAwake() {
  return lock !== null && !lock.released;
}
