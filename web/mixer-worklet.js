// Plays the engine's mix: the page renders the mixer (engine/audio) on its own thread, ahead of
// time, and posts the blocks here; this processor plays them in order and plays silence when
// none is there. No SharedArrayBuffer, so the site needs no cross-origin isolation.
class MixerPlayer extends AudioWorkletProcessor {
  constructor() {
    super();
    this.blocks = [];
    this.offset = 0;
    this.played = 0;
    this.port.onmessage = (event) => {
      if (event.data === 'clear') { this.blocks = []; this.offset = 0; return; }
      this.blocks.push(event.data);
    };
  }

  process(inputs, outputs) {
    const [left, right] = outputs[0];
    let i = 0;
    while (i < left.length && this.blocks.length > 0) {
      const block = this.blocks[0];
      const frames = Math.min(left.length - i, block.length / 2 - this.offset);
      for (let f = 0; f < frames; ++f, ++i) {
        left[i] = block[2 * (this.offset + f)];
        right[i] = block[2 * (this.offset + f) + 1];
      }
      this.offset += frames;
      if (this.offset * 2 >= block.length) { this.blocks.shift(); this.offset = 0; }
    }
    for (; i < left.length; ++i) { left[i] = 0; right[i] = 0; }
    this.played += left.length;
    // How far the page is ahead, so that it renders just enough.
    if ((this.played & 4095) < left.length) this.port.postMessage(this.played);
    return true;
  }
}
registerProcessor('arbook-mixer', MixerPlayer);
