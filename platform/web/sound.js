// The speaker through the Web Audio API. The beep is the program's two tones, 2000 Hz
// then 1000 Hz, 10 ms each. A browser lets a page sound only after the user has pressed
// something, so the audio is woken by the first key.
(function (page) {
  "use strict";
  const Tones = [[2000, 0.010], [1000, 0.010]];
  let audio = null;

  page.sound = {
    wake() {
      if (!audio && window.AudioContext) audio = new AudioContext();
      if (audio && audio.state === "suspended") audio.resume();
    },
    beep(count) {
      page.sound.beeps = (page.sound.beeps || 0) + count;
      if (!audio || audio.state !== "running") return;
      let at = audio.currentTime;
      const gain = audio.createGain();
      gain.gain.value = 0.1;
      gain.connect(audio.destination);
      for (let i = 0; i < count; ++i) {
        for (const [hertz, seconds] of Tones) {
          const tone = audio.createOscillator();
          tone.type = "square";
          tone.frequency.value = hertz;
          tone.connect(gain);
          tone.start(at);
          tone.stop(at + seconds);
          at += seconds;
        }
      }
    },
  };
})(window.MagicItemsPage = window.MagicItemsPage || {});
