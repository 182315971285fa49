// Placeholder replaced below.
export function makeModelView() {
  return { draw: (element, key) => element(key, 'canvas', (e) => { e.className = 'model'; }) };
}
