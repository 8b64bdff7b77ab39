// The keyboard and whose it is. Keys are the program's while the focus is on the screen or on
// nothing, kept from the browser but for the browser's own; the host's keys (fullscreen, the
// clipboard's) and Ctrl+Shift+L, which hands the keyboard to the page's controls, never reach
// the program.
import {PasteKey} from './clipboard.js';
import {QueueCopy, QueueFocusLost, QueueKey, SetLocks} from './events.js';
import {Announce} from './messages.js';
import {HostKey} from './program.js';
import {ToggleFullscreen, stage} from './screen.js';
import {StartAudio} from './sound.js';
import {run} from './state.js';

// The browser's own keys, which the program has no use for: zoom (Ctrl with = + - 0) and
// find (Ctrl+F, Ctrl+G), and everything with the Mac's Command key, which the PC has not.
function BrowserKey(event) {
  if (event.metaKey || event.code === 'MetaLeft' || event.code === 'MetaRight') return true;
  if (!event.ctrlKey || event.altKey) return false;
  return [
    'Equal',
    'Minus',
    'Digit0',
    'NumpadAdd',
    'NumpadSubtract',
    'Numpad0',
    'KeyF',
    'KeyG',
  ].includes(event.code);
}

// Keys are the program's while the focus is on the screen or on nothing; a control of the
// page that has the focus (after Ctrl+Shift+L or Tab, or a form field) takes them itself.
function KeysAreProgram() {
  const focus = document.activeElement;
  return !focus || focus === document.body || focus === stage;
}

function OnKey(event) {
  if (event.type === 'keydown') StartAudio();
  if (run.ended || run.waitingForPage) return;
  if (!KeysAreProgram()) {
    // Esc on the page's controls goes back into the editor.
    if (
      event.type === 'keydown' &&
      event.code === 'Escape' &&
      !(event.target instanceof HTMLInputElement && event.target.type !== 'checkbox')
    ) {
      event.preventDefault();
      stage.focus();
    }
    return;
  }
  const press = event.type === 'keydown';
  // On a Mac Command takes Ctrl's place for the host's keys.
  const command = (event.ctrlKey || event.metaKey) && !event.altKey;
  const host = HostKey(event.code, {
    ctrl: event.ctrlKey || event.metaKey,
    shift: event.shiftKey,
    alt: event.altKey,
  });
  if (host === 'fullscreen') {
    event.preventDefault();
    if (press && !event.repeat) ToggleFullscreen();
    return;
  }
  if (event.code === 'KeyL' && event.ctrlKey && event.shiftKey && !event.altKey) {
    event.preventDefault();
    if (press && !event.repeat) HandKeyboardToPage();
    return;
  }
  // The clipboard's keys never reach the program: Ctrl+Shift+C copies its text; Ctrl+V and
  // Ctrl+Shift+V are left to the browser, whose paste event brings the text.
  if (host === 'copy') {
    event.preventDefault();
    if (press && !event.repeat) QueueCopy();
    return;
  }
  if (host === 'paste' || (command && event.code === 'KeyV')) {
    if (press) PasteKey(event, event.shiftKey);
    return;
  }
  // The browser keeps its developer tools and its own copy and paste with Insert.
  if (event.code === 'F12' || BrowserKey(event)) return;
  if (event.ctrlKey && (event.code === 'KeyC' || event.code === 'Insert')) return;
  // Everything else is the program's: F1 to F10, Backspace, Tab, Esc, Alt, the arrows
  // and Space would otherwise scroll, go back, move the focus or open a menu.
  event.preventDefault();
  SetLocks({
    capsLock: event.getModifierState('CapsLock'),
    numLock: event.getModifierState('NumLock'),
  });
  QueueKey(event.code, press, event.repeat, event.timeStamp);
}
window.addEventListener('keydown', OnKey, true);
window.addEventListener('keyup', OnKey, true);

// Keys held when the keyboard goes elsewhere are released there, unseen by the program.
window.addEventListener('blur', QueueFocusLost);
document.addEventListener('focusin', () => {
  if (!KeysAreProgram()) QueueFocusLost();
});

// Ctrl+Shift+L: the page's controls take Tab, Enter and Space from here on, until the
// screen has the focus again (Tab to it, a click on it, or Esc).
function HandKeyboardToPage() {
  QueueFocusLost();
  const first = document.querySelector('header button, header input');
  if (first) first.focus();
  Announce(
    "The keyboard is the page's: Tab moves between its controls. Esc, or Tab to " +
      'the screen, types in the editor again.',
  );
}
