// Touch: the keyboard strip under the text is the on-screen keyboard. A tap on one of its
// keys presses and releases that key through the PC keyboard, as a real key does; the row of
// buttons below the screen gives the keys that the strip has not. The strip's first row shows
// the digit row shifted: a tap there types what it shows. The other rows show capitals, as a
// phone's keys do, and type small letters unless Shift is on. Shift on the buttons holds for
// the next key; tapped again at once, it stays on until tapped again.
import {StripKeysOfProgram} from './calls.js';
import {QueueKey} from './events.js';
import {AddFrameView, BackToEditorAfterClick, TogglePanel, frame, screen, stage} from './screen.js';
import {StartAudio} from './sound.js';
import {$, run} from './state.js';

let strip = null; // the strip's keys where the program draws them, once the editor runs
let shift = 'off'; // 'off', 'next' (for one key) or 'on'
let taps = 0; // keys tapped on the screen or the buttons since the page loaded

export function StripKeys() {
  if (strip === null && run.editorRunning) {
    strip = StripKeysOfProgram();
    if (strip) stripArea = AreaOfKeys(strip.keys);
  }
  return strip;
}

function SetShift(state) {
  if ((state === 'off') !== (shift === 'off')) {
    QueueKey('ShiftLeft', state !== 'off', false, performance.now());
  }
  shift = state;
  const button = $('key-shift');
  button.setAttribute('aria-pressed', String(state !== 'off'));
  button.textContent = state === 'on' ? 'SHIFT' : 'Shift';
}

// Presses and releases the key at `code`, with Shift for this key alone when `shifted`.
function TapKey(code, shifted) {
  StartAudio();
  if (run.ended || run.waitingForPage) return;
  taps += 1;
  const now = performance.now();
  const held = shifted && shift === 'off';
  if (held) QueueKey('ShiftLeft', true, false, now);
  QueueKey(code, true, false, now);
  QueueKey(code, false, false, now);
  if (held) QueueKey('ShiftLeft', false, false, now);
  if (shift === 'next') SetShift('off');
}

// The strip key under the point (clientX, clientY) of `canvas`, which shows `area` of the
// frame, if any.
function StripKeyAt(canvas, area, clientX, clientY) {
  const keys = StripKeys();
  if (!keys || frame.width === 0) return null;
  const box = canvas.getBoundingClientRect();
  const x = area.x + ((clientX - box.left) * area.width) / box.width;
  const y = area.y + ((clientY - box.top) * area.height) / box.height;
  const Under = (key) =>
    x >= key.x && x < key.x + key.width && y >= key.y && y < key.y + key.height;
  return keys.keys.find(Under) || null;
}

// The strip enlarged above the on-screen keys, where a finger can hit its keys: the part of
// the frame that the strip's keys cover, stretched to three times as tall as wide (the PC's
// pixels are taller than wide; the rest makes the keys as tall as they are wide).
const stripView = $('strip-view');
let stripArea = null; // the box of the strip's keys in the frame, found with them
// Whether the enlarged strip's canvas is sized to its width on the page: it is measured
// again after a change of the layout, not on every frame.
let stripViewSized = false;

function AreaOfKeys(keys) {
  const left = Math.min(...keys.map((k) => k.x));
  const top = Math.min(...keys.map((k) => k.y));
  return {
    x: left,
    y: top,
    width: Math.max(...keys.map((k) => k.x + k.width)) - left,
    height: Math.max(...keys.map((k) => k.y + k.height)) - top,
  };
}

function StripArea() {
  StripKeys();
  return stripArea;
}

function DrawStripView() {
  const shown = !$('touch-keys').hidden && $('latin-keys').hidden && run.editorRunning;
  const area = shown ? StripArea() : null;
  if (stripView.hidden !== (area === null)) {
    stripView.hidden = area === null;
    stripViewSized = false;
  }
  if (area === null) return;
  if (!stripViewSized) {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.round(stripView.clientWidth * ratio);
    const height = Math.round((width * area.height * 3) / area.width);
    if (stripView.width !== width || stripView.height !== height) {
      stripView.width = width;
      stripView.height = height;
    }
    stripViewSized = true;
  }
  const context = stripView.getContext('2d');
  context.imageSmoothingEnabled = false;
  context.drawImage(
    frame,
    area.x,
    area.y,
    area.width,
    area.height,
    0,
    0,
    stripView.width,
    stripView.height,
  );
}
AddFrameView({
  layoutChanged: () => {
    stripViewSized = false;
  },
  draw: DrawStripView,
});

function OnStripTap(event, canvas, area) {
  const key = area && StripKeyAt(canvas, area, event.clientX, event.clientY);
  if (!key) return;
  event.preventDefault(); // no focus change, no text selection, no double-tap zoom
  stage.focus({preventScroll: true});
  const shifted = key.row === 0 && key.shownShifted;
  // Before the tap, which takes off a Shift that held for one key.
  const glyph = shifted || shift !== 'off' ? key.shifted : key.plain;
  TapKey(key.code, shifted);
  ShowTapped(event.clientX, event.clientY, glyph);
}
screen.addEventListener('pointerdown', (event) => {
  OnStripTap(event, screen, {x: 0, y: 0, width: frame.width, height: frame.height});
});
stripView.addEventListener('pointerdown', (event) => OnStripTap(event, stripView, StripArea()));

// The glyph a tap typed, for a moment above the finger, which hides the key.
let tappedTimer = 0;
function ShowTapped(clientX, clientY, glyph) {
  const bubble = $('tapped');
  bubble.textContent = glyph;
  bubble.style.left = clientX + 'px';
  bubble.style.top = clientY + 'px';
  bubble.hidden = glyph === '';
  clearTimeout(tappedTimer);
  tappedTimer = setTimeout(() => {
    bubble.hidden = true;
  }, 400);
}

// The Latin letters of the keys, for the questions and file names, which take the keys'
// Latin characters: the same keys as the strip's, named as the questions name them.
// The digits are the strip's own, in every layout; the start-up questions take none.
const kLatinRows = ['QWERTYUIOP', 'ASDFGHJKL:', 'ZXCVBNM.\\/', '-_'];
const kLatinCodes = {
  '-': ['Minus', false],
  _: ['Minus', true],
  ':': ['Semicolon', true],
  '.': ['Period', false],
  '\\': ['Backslash', false],
  '/': ['Slash', false],
};
for (const row of kLatinRows) {
  for (const ch of row) {
    const [code, shifted] = kLatinCodes[ch] ?? [
      /[0-9]/.test(ch) ? 'Digit' + ch : 'Key' + ch,
      false,
    ];
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = ch;
    button.dataset.code = code;
    if (shifted) button.dataset.shifted = 'true';
    $('latin-keys').append(button);
  }
}
let latinWanted = false; // the ABC button keeps them shown
let latinAsked = false; // a question or a prompt asks for them
// They take the enlarged strip's place, whose last row a prompt covers anyway.
function ShowLatin() {
  const shown = latinWanted || latinAsked;
  if (shown === $('latin-keys').hidden) {
    $('latin-keys').hidden = !shown;
    DrawStripView();
  }
  $('key-latin').setAttribute('aria-pressed', String(latinWanted));
}
$('key-latin').addEventListener('pointerdown', (event) => event.preventDefault());
$('key-latin').addEventListener('click', () => {
  latinWanted = !latinWanted;
  ShowLatin();
});

// The console's start-up dialogue, a question or a file name asks for the Latin keys.
export function AskForLatin(asked) {
  latinAsked = asked;
  ShowLatin();
}

for (const button of document.querySelectorAll('#touch-keys button[data-code]')) {
  // A tap must not take the focus from the screen, where a real keyboard's keys go.
  button.addEventListener('pointerdown', (event) => event.preventDefault());
  button.addEventListener('click', () => TapKey(button.dataset.code, !!button.dataset.shifted));
}
$('key-shift').addEventListener('pointerdown', (event) => event.preventDefault());
$('key-shift').addEventListener('click', () => {
  SetShift(shift === 'off' ? 'next' : shift === 'next' ? 'on' : 'off');
});
// On a touch screen the keys are there from the start; the Keys button shows and hides them.
if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) {
  $('touch-keys').hidden = false;
  $('show-keys').setAttribute('aria-expanded', 'true');
}
$('show-keys').addEventListener('click', (event) => {
  BackToEditorAfterClick(event);
  TogglePanel('touch-keys', event.currentTarget);
});

export const TouchState = () => ({taps});
