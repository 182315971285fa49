// The sound panel and the caption band, as the desktop window has them: the speaker button in
// the top right corner opens a panel of music and narration, each on or off, softer or louder,
// and captions on or off; while a narration plays with captions on, its text shows in a band at
// the top. The settings are the app's (the UI report's "sound"): each button only asks for the
// change.

const says = (english, hindi, on, inHindi) =>
  inHindi ? `${hindi} ${on ? 'चालू' : 'बंद'}` : `${english} ${on ? 'on' : 'off'}`;

export function makeSoundPanel(app) {
  const layer = document.createElement('div');
  layer.className = 'sound';
  const caption = document.createElement('div');
  caption.className = 'caption';
  caption.setAttribute('aria-live', 'polite');
  const speaker = document.createElement('button');
  speaker.className = 'speaker';
  speaker.setAttribute('aria-expanded', 'false');
  speaker.innerHTML = '<svg viewBox="0 0 24 24" width="70" height="70" aria-hidden="true">' +
    '<path fill="#fff" d="M3 9v6h4l5 5V4L7 9H3z"/><path fill="none" stroke="#fff" stroke-width="2" ' +
    'stroke-linecap="round" d="M15.5 8.5a5 5 0 0 1 0 7M18.5 5.5a9 9 0 0 1 0 13"/></svg>';
  const panel = document.createElement('div');
  panel.className = 'sound-panel';
  panel.hidden = true;
  speaker.addEventListener('click', () => {
    panel.hidden = !panel.hidden;
    speaker.setAttribute('aria-expanded', String(!panel.hidden));
    speaker.classList.toggle('open', !panel.hidden);
  });
  const button = (className, onPress) => {
    const b = document.createElement('button');
    b.className = className;
    b.addEventListener('click', onPress);
    return b;
  };
  const rows = [0, 1].map((bus) => {
    const row = document.createElement('div');
    row.className = 'sound-row';
    const toggle = button('toggle', () => app.sound(bus, 0));
    const softer = button('sign', () => app.sound(bus, 1));
    softer.textContent = '−';
    const level = document.createElement('span');
    level.className = 'level';
    const louder = button('sign', () => app.sound(bus, 2));
    louder.textContent = '+';
    row.append(toggle, softer, level, louder);
    panel.append(row);
    return { toggle, softer, level, louder };
  });
  const captions = button('toggle captions', () => app.sound(0, 3));
  panel.append(captions);
  layer.append(caption, speaker, panel);

  return {
    layer,
    draw(sound, hindi) {
      layer.hidden = !sound;
      if (!sound) return;
      // What a screen reader says is in the screen's language too.
      const named = (el, english, inHindi) => {
        const label = hindi ? inHindi : english;
        if (el.getAttribute('aria-label') !== label) el.setAttribute('aria-label', label);
      };
      named(speaker, 'Sound', 'आवाज़');
      const words = [['Music', 'संगीत'], ['Narration', 'वाचन']];
      [sound.music, sound.narration].forEach(([volume, muted], bus) => {
        const row = rows[bus];
        row.toggle.textContent = says(...words[bus], !muted, hindi);
        row.toggle.classList.toggle('off', muted);
        row.softer.disabled = volume <= 0;
        row.louder.disabled = volume >= 100;
        named(row.softer, `${words[bus][0]} softer`, `${words[bus][1]} धीमा करो`);
        named(row.louder, `${words[bus][0]} louder`, `${words[bus][1]} तेज़ करो`);
        row.level.textContent = `${volume}%`;
      });
      captions.textContent = says('Captions', 'उपशीर्षक', sound.captions, hindi);
      captions.classList.toggle('off', !sound.captions);
      caption.hidden = !sound.caption;
      if (caption.textContent !== sound.caption) caption.textContent = sound.caption;
    },
  };
}
