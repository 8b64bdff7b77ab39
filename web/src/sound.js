// The speaker: one square-wave oscillator whose gain and pitch follow the changes that the
// program schedules on the audio clock. Browsers start sound only from a user's gesture, so
// the audio clock begins with the first key. And the visual bell, for a signal not heard.
import {Notice} from './messages.js';
import {MUTE_OPTION, SPEAKER_LEVEL, SPEAKER_RAMP_MS} from './program.js';
import {BackToEditorAfterClick, screen, stage} from './screen.js';
import {$, args} from './state.js';

// The window's square wave: its level, and the ramp that starts and stops it, so that
// neither edge clicks.
const SPEAKER_RAMP_S = SPEAKER_RAMP_MS / 1000;

let audio = null;

export function StartAudio() {
  if (audio) {
    if (audio.context.state === 'suspended') audio.context.resume().catch(() => {});
    return;
  }
  const AudioContext = window.AudioContext || window.webkitAudioContext;
  if (!AudioContext) return;
  try {
    const context = new AudioContext();
    const oscillator = context.createOscillator();
    oscillator.type = 'square';
    const gain = context.createGain();
    gain.gain.value = 0;
    const volume = context.createGain();
    volume.gain.value = $('sound').checked ? 1 : 0;
    oscillator.connect(gain).connect(volume).connect(context.destination);
    oscillator.start();
    audio = {context, oscillator, gain, volume, hz: 0};
  } catch (error) {
    Notice('No sound: ' + error.message);
  }
}

$('sound').checked = !args.includes(MUTE_OPTION);
$('sound').addEventListener('change', (event) => {
  if (audio) audio.volume.gain.value = event.currentTarget.checked ? 1 : 0;
});
$('sound').addEventListener('click', BackToEditorAfterClick);

export function AudioNowMs() {
  return audio ? audio.context.currentTime * 1000 : -1;
}

export function ScheduleTone(atMs, hz) {
  if (!audio) return;
  const at = Math.max(atMs / 1000, audio.context.currentTime);
  const level = audio.gain.gain;
  if (hz > 0) {
    audio.oscillator.frequency.setValueAtTime(hz, at);
    // A change of pitch keeps the wave going; only a start from silence ramps up.
    if (audio.hz === 0) {
      level.setValueAtTime(0, at);
      level.linearRampToValueAtTime(SPEAKER_LEVEL, at + SPEAKER_RAMP_S);
    }
  } else if (audio.hz !== 0) {
    level.setValueAtTime(SPEAKER_LEVEL, at);
    level.linearRampToValueAtTime(0, at + SPEAKER_RAMP_S);
  }
  audio.hz = hz;
}

// ---- The visual bell: a tone signal shown outside the screen, in the stage's margin, or in
// the page's title where the screen leaves no margin; with ?visual-bell, and whenever no
// sound is heard (before the first key, with the Sound box off, without audio).
const pageTitle = document.title;
let bellShown = false;

export function ShowBell(on, wanted) {
  const show = on && (wanted || !audio || !$('sound').checked);
  if (show === bellShown) return;
  bellShown = show;
  const spare = Math.max(
    stage.clientWidth - screen.clientWidth,
    stage.clientHeight - screen.clientHeight,
  );
  const margin = spare / 2 >= 8;
  stage.style.backgroundColor = show && margin ? '#aaaaaa' : '';
  document.title = show && !margin ? '\u266A ' + pageTitle + ' \u266A' : pageTitle;
}
