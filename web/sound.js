// The engine's mixer heard through Web Audio. The page renders the mix a little ahead of what
// plays (AHEAD seconds) on each animation frame and hands the blocks to an AudioWorklet
// (mixer-worklet.js). Browsers start sound only after a tap: the first tap on the page (the
// consent panel's) unlocks it. The sound pauses while the tab is hidden, and what was rendered
// ahead is dropped, so that it does not play late.

export const RATE = 48000;
const AHEAD = 0.12;
const BLOCK = 1024;

export function makeSound() {
  const context = new AudioContext({ sampleRate: RATE, latencyHint: 'interactive' });
  let node = null;
  let rendered = 0;   // frames handed to the worklet
  let played = 0;     // frames it said it played
  let module = null;
  const analyser = context.createAnalyser();
  analyser.fftSize = 2048;

  async function connect() {
    await context.audioWorklet.addModule('mixer-worklet.js');
    node = new AudioWorkletNode(context, 'arbook-mixer', { outputChannelCount: [2] });
    node.port.onmessage = (event) => { played = event.data; };
    node.connect(analyser);
    analyser.connect(context.destination);
  }
  const ready = connect().catch((error) => console.error('arbook: sound:', error));

  const unlock = () => {
    if (context.state !== 'running' && document.visibilityState === 'visible') context.resume();
  };
  addEventListener('pointerdown', unlock, { capture: true });
  addEventListener('keydown', unlock, { capture: true });
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') {
      context.suspend();
      node?.port.postMessage('clear');
      rendered = played;
    } else if (navigator.userActivation?.hasBeenActive) {
      context.resume();
    }
  });

  return {
    context, analyser, ready,
    attach(m) { module = m; },
    // Keeps AHEAD seconds of the mix queued. Until sound is unlocked the mix is rendered and
    // dropped at the pace of the frames (`seconds`), so the mixer keeps time with the app.
    pump(seconds) {
      if (!module) return;
      const pointer = module._malloc(BLOCK * 2 * 4);
      if (!node || context.state !== 'running') {
        for (let left = Math.round(seconds * RATE); left > 0; left -= BLOCK)
          module._arbook_render_audio(pointer, Math.min(left, BLOCK));
        module._free(pointer);
        return;
      }
      // The worklet played silence while no frame ran (a scene's sounds being decoded, a long
      // frame): that time is gone, and the mix goes on from now rather than late.
      rendered = Math.max(rendered, played);
      while (rendered - played < AHEAD * RATE) {
        module._arbook_render_audio(pointer, BLOCK);
        const block = module.HEAPF32.slice(pointer / 4, pointer / 4 + BLOCK * 2);
        node.port.postMessage(block, [block.buffer]);
        rendered += BLOCK;
      }
      module._free(pointer);
    },
    // Decodes a sound file's bytes at the mixer's rate: interleaved frames.
    async decode(bytes) {
      const buffer = await context.decodeAudioData(bytes);
      const channels = buffer.numberOfChannels;
      const frames = buffer.length;
      const samples = new Float32Array(frames * channels);
      for (let c = 0; c < channels; ++c) {
        const data = buffer.getChannelData(c);
        for (let f = 0; f < frames; ++f) samples[f * channels + c] = data[f];
      }
      return { samples, frames, channels, rate: buffer.sampleRate };
    },
  };
}
