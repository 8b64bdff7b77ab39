// Touch: the keyboard strip under the text is the on-screen keyboard. A tap on one of its
// keys presses and releases that key through the PC keyboard, as a real key does; the strip
// enlarged above the on-screen keys does the same, and the buttons below it give the keys
// that the strip has not. The strip's first row shows the digit row shifted: a tap there
// types what it shows. The other rows show capitals on the screen, as a phone's keys do, and
// type small letters unless Shift is on. Shift on the buttons holds for the next key; tapped
// again at once, it stays on until tapped again.
import {StripKeysOfProgram} from './calls.js';
import {QueueKey} from './events.js';
import {BackToEditorAfterClick, TogglePanel, frame, screen, stage} from './screen.js';
import {StartAudio} from './sound.js';
import {$, run} from './state.js';

let strip = null; // the strip's keys where the program draws them, once the editor runs
let shift = 'off'; // 'off', 'next' (for one key) or 'on'
let taps = 0; // keys tapped on the screen or the buttons since the page loaded

export function StripKeys() {
  if (strip === null && run.editorRunning) strip = StripKeysOfProgram();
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
  LabelStrip();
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

// The strip key under the point (clientX, clientY) of the screen, if any.
function StripKeyAt(clientX, clientY) {
  const keys = StripKeys();
  if (!keys || frame.width === 0) return null;
  const box = screen.getBoundingClientRect();
  const x = ((clientX - box.left) * frame.width) / box.width;
  const y = ((clientY - box.top) * frame.height) / box.height;
  const Under = (key) =>
    x >= key.x && x < key.x + key.width && y >= key.y && y < key.y + key.height;
  return keys.keys.find(Under) || null;
}

// The strip enlarged above the on-screen keys, where a finger can hit its keys: a button for
// each strip key, showing and named by the glyph that a tap types now (small letters, or
// capitals under Shift; the first row what it shows). The rows as the screen sets them off
// where the whole strip fits at a finger's size; else half of each row at a time, the left
// halves at the left, the right ones at the right, with a key for the other half in the
// bottom corner towards it (the style sheet chooses by the panel's width).
const stripGroup = $('strip-keys');
const stripButtons = []; // {button, key} for each strip key, once the editor runs

// The glyph that a tap on strip key `key` types now.
function TypedGlyph(key) {
  const shifted = (key.row === 0 && key.shownShifted) || shift !== 'off';
  return shifted ? key.shifted : key.plain;
}

function LabelStrip() {
  for (const {button, key} of stripButtons) {
    const glyph = TypedGlyph(key);
    button.textContent = glyph;
    // A glyph without a character of its own is named by its key.
    if (glyph === '') {
      button.setAttribute('aria-label', key.code);
    } else {
      button.removeAttribute('aria-label');
    }
  }
}

function BuildStrip() {
  const strip = StripKeys();
  if (stripButtons.length > 0 || !strip) return;
  const left = Math.min(...strip.keys.map((k) => k.x));
  const right = Math.max(...strip.keys.map((k) => k.x + k.width));
  const rows = [];
  for (const key of strip.keys) (rows[key.row] ??= []).push(key);
  const shownRows = rows.filter((row) => row !== undefined);
  const Half = (row) => Math.ceil(row.length / 2); // the keys of its left half
  const bottom = shownRows[shownRows.length - 1];
  // Wide enough for the longest half, with a free cell in the bottom row for the switch.
  const columns = Math.max(
    ...shownRows.map((row) => Math.max(Half(row), row.length - Half(row))),
    Half(bottom) + 1,
    bottom.length - Half(bottom) + 1,
  );
  stripGroup.style.setProperty('--half-columns', String(columns));
  stripGroup.style.setProperty('--full-columns', String((right - left) / strip.cellWidth));
  shownRows.forEach((row, r) => {
    row.forEach((key, k) => {
      const button = document.createElement('button');
      button.type = 'button';
      button.dataset.strip = key.code; // for tests: the key, and its row
      button.dataset.row = String(key.row);
      const inLeft = k < Half(row);
      button.className = inLeft ? 'left' : 'right';
      const halfColumn = inLeft ? k + 1 : columns - (row.length - k) + 1;
      button.style.setProperty('--row', String(r + 1));
      button.style.setProperty('--half-column', String(halfColumn));
      button.style.setProperty('--full-column', String((key.x - left) / strip.cellWidth + 1));
      button.style.setProperty('--span', String(key.width / strip.cellWidth));
      button.addEventListener('pointerdown', (event) => event.preventDefault());
      button.addEventListener('click', (event) => {
        const glyph = TypedGlyph(key); // before the tap takes off a Shift held for one key
        TapKey(key.code, key.row === 0 && key.shownShifted);
        if (event.detail > 0) ShowTapped(event.clientX, event.clientY, glyph);
      });
      stripGroup.append(button);
      stripButtons.push({button, key});
    });
  });
  // The switches between the halves, in the bottom row's corner towards the other half.
  const row = String(shownRows.length);
  const switches = {};
  for (const [half, other, column, text, name] of [
    ['left', 'right', columns, 'Right ▸', "The strip's right half"],
    ['right', 'left', 1, '◂ Left', "The strip's left half"],
  ]) {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'switch ' + half;
    button.textContent = text;
    button.setAttribute('aria-label', name);
    button.style.setProperty('--row', row);
    button.style.setProperty('--half-column', String(column));
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('click', () => {
      const focused = document.activeElement === button;
      stripGroup.dataset.half = other;
      // The button goes with its half: a keyboard goes on from the other half's switch.
      if (focused) switches[other].focus();
    });
    switches[half] = button;
    stripGroup.append(button);
  }
  LabelStrip();
}

// A tap on the screen's strip: the key under the finger, if any.
screen.addEventListener('pointerdown', (event) => {
  const key = StripKeyAt(event.clientX, event.clientY);
  if (!key) return;
  event.preventDefault(); // no focus change, no text selection, no double-tap zoom
  stage.focus({preventScroll: true});
  const glyph = TypedGlyph(key); // before the tap takes off a Shift held for one key
  TapKey(key.code, key.row === 0 && key.shownShifted);
  ShowTapped(event.clientX, event.clientY, glyph);
});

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

// The Latin letters and digits of the keys, for the questions and file names, which take
// the keys' Latin characters: the same keys as the strip's, named as the questions name
// them, in the order of the alphabet, as they fill rows of any length.
const kLatinKeys = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890.-_:\\/';
const kLatinCodes = {
  '-': ['Minus', false],
  _: ['Minus', true],
  ':': ['Semicolon', true],
  '.': ['Period', false],
  '\\': ['Backslash', false],
  '/': ['Slash', false],
};
for (const ch of kLatinKeys) {
  const [code, shifted] = kLatinCodes[ch] ?? [/[0-9]/.test(ch) ? 'Digit' + ch : 'Key' + ch, false];
  const button = document.createElement('button');
  button.type = 'button';
  button.textContent = ch;
  button.dataset.code = code;
  if (shifted) button.dataset.shifted = 'true';
  $('latin-keys').append(button);
}
let latinWanted = false; // the ABC button keeps them shown
let latinAsked = false; // a question or a prompt asks for them
// They take the enlarged strip's place; before the editor runs there is no strip.
function ShowLetters() {
  if (run.editorRunning) BuildStrip();
  const latin = latinWanted || latinAsked;
  $('latin-keys').hidden = !latin;
  stripGroup.hidden = latin || stripButtons.length === 0;
  $('key-latin').setAttribute('aria-pressed', String(latinWanted));
}
$('key-latin').addEventListener('pointerdown', (event) => event.preventDefault());
$('key-latin').addEventListener('click', () => {
  latinWanted = !latinWanted;
  ShowLetters();
});

// The console's start-up dialogue, a question or a file name asks for the Latin keys, which
// come to the fore where the keys are shown in pages.
export function AskForLatin(asked) {
  if (asked && !latinAsked) ShowPage('letters');
  latinAsked = asked;
  ShowLetters();
}

// Where the keys are shown in pages (a phone held sideways, the style sheet says), the
// letters or the function and cursor keys; the last row is always there.
function ShowPage(page) {
  $('touch-keys').dataset.page = page;
  $('key-page').textContent = page === 'letters' ? 'F keys' : 'Letters';
}
$('key-page').addEventListener('pointerdown', (event) => event.preventDefault());
$('key-page').addEventListener('click', () => {
  ShowPage($('touch-keys').dataset.page === 'letters' ? 'keys' : 'letters');
});
ShowPage('letters');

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
