// The keyboard and whose it is. Keys are the program's while the focus is on the screen or on
// nothing, kept from the browser but for the browser's own. The program alone decides which
// are its host keys (fullscreen, the clipboard's): each key goes to it, and it says what a
// host key means while the key's handler runs. Ctrl+Shift+L, which hands the keyboard to the
// page's controls, and Ctrl+P, which opens the print view, never reach the program. On the
// page's controls Tab and Shift+Tab go from one to the next, Shift+Tab from the first back
// into the editor, and Esc closes the panel it is in or goes back into the editor.
import {PasteKey, ReadClipboard} from './clipboard.js';
import {QueueFocusLost, QueueKey, SetLocks} from './events.js';
import {Announce, Notice} from './messages.js';
import {HostKey} from './program.js';
import {ToggleFullscreen, stage} from './screen.js';
import {StartAudio} from './sound.js';
import {$, run} from './state.js';

// The browser's own keys, which the program has no use for: Back and Forward (Alt with the
// arrow keys of their own, not those of the keypad, whose digits Alt types by their codes),
// zoom (Ctrl with = + - 0), find (Ctrl+F, Ctrl+G) and the developer tools (F12). The Mac's
// Command key itself, which the PC has not: the keys pressed with it are the browser's, but
// for the program's host keys. F5 and Ctrl+R are the program's: a slip does not reload the
// page.
function BrowserKey(event) {
  if (event.code === 'F12' || event.code === 'MetaLeft' || event.code === 'MetaRight') return true;
  if (
    event.altKey &&
    !event.ctrlKey &&
    !event.shiftKey &&
    (event.code === 'ArrowLeft' || event.code === 'ArrowRight')
  ) {
    return true;
  }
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

// Plain Ctrl (or Command) with V, C or Insert: the browser's own paste and copy.
const BrowserClipboardKey = (event) =>
  (event.ctrlKey || event.metaKey) &&
  !event.shiftKey &&
  !event.altKey &&
  ['KeyV', 'KeyC', 'Insert'].includes(event.code);

// Keys are the program's while the focus is on the screen or on nothing; a control of the
// page that has the focus (after Ctrl+Shift+L or Tab, or a form field) takes them itself.
function KeysAreProgram() {
  const focus = document.activeElement;
  return !focus || focus === document.body || focus === stage;
}

// The key being handed to the program, which says what it means while it takes the key
// (HostKeyTold), or null.
let handing = null;

// Hands the key of `event` to the program; gives the HostKey that the program said it is,
// or null: for an ordinary key, and when the program does not wait and takes it later.
function HandToProgram(event, press, command) {
  const handed = {host: null};
  handing = handed;
  try {
    QueueKey(event.code, press, event.repeat, event.timeStamp, command);
  } finally {
    handing = null;
  }
  return handed.host;
}

// The program has taken a host key: a key handed just now, which its handler acts on, or
// one taken later (queued before the program started), acted on here.
export function HostKeyTold(host) {
  if (handing) {
    handing.host = host;
  } else if (host === HostKey.FULLSCREEN) {
    ToggleFullscreen();
  } else if (host === HostKey.PASTE) {
    ReadClipboard();
  }
}

// The panels below the screen that Esc closes, with the buttons that show them.
const kPanelButtons = {help: 'show-help', files: 'show-files', printout: 'show-printout'};
// Whether the print view was last opened by Ctrl+P in the editor, where Esc goes back to.
let printViewFromEditor = false;
$('show-printout').addEventListener('click', () => {
  printViewFromEditor = false;
});

// The controls that Tab goes to, in their order: those shown and enabled.
function Tabbable() {
  const candidates = document.querySelectorAll('button, input, select, a[href], [tabindex]');
  return Array.from(candidates).filter(
    (element) => element.tabIndex >= 0 && !element.disabled && element.getClientRects().length > 0,
  );
}

// Esc on the page's control `focus`: the panel it is in closes, and the focus goes back to
// where the panel was opened from; elsewhere the editor takes the keyboard again, while it
// runs.
function Escape(focus) {
  for (const [panel, id] of Object.entries(kPanelButtons)) {
    if (!$(panel).contains(focus)) continue;
    const back = panel === 'printout' && printViewFromEditor && !run.ended ? stage : $(id);
    $(id).click(); // as pressed from the keyboard: it keeps the focus where it is
    back.focus();
    return true;
  }
  if (run.ended || run.waitingForPage) return false;
  stage.focus();
  return true;
}

// The page's controls keep their own keys; Esc and Shift+Tab on the first are the page's.
function OnControlKey(event) {
  if (event.type !== 'keydown') return;
  const focus = document.activeElement;
  const typing = focus instanceof HTMLInputElement && focus.type !== 'checkbox';
  if (event.code === 'Escape' && !typing) {
    if (Escape(focus)) event.preventDefault();
  } else if (
    event.code === 'Tab' &&
    event.shiftKey &&
    !event.ctrlKey &&
    !event.altKey &&
    !run.ended &&
    !run.waitingForPage &&
    focus === Tabbable()[0]
  ) {
    event.preventDefault();
    stage.focus();
  }
}

// Ctrl+P in the editor: the print view, with the focus on Print… (or, while its sheets are
// still drawn, on the printer stream's download), from where Esc comes back.
function OpenPrintView() {
  const button = $('show-printout');
  if (button.hidden) {
    Notice(
      'Nothing is printed yet: F6 prints the text and F9 the keyboard chart; their sheets ' +
        'then show below the screen, where Ctrl+P finds them.',
    );
    return;
  }
  if ($('printout').hidden) button.click();
  printViewFromEditor = true;
  const print = $('printout-print');
  (print.disabled ? $('printout-stream') : print).focus();
}

function OnKey(event) {
  if (event.type === 'keydown') StartAudio();
  if (!KeysAreProgram()) {
    OnControlKey(event);
    return;
  }
  if (run.ended || run.waitingForPage) return;
  const press = event.type === 'keydown';
  if (event.code === 'KeyL' && event.ctrlKey && event.shiftKey && !event.altKey) {
    event.preventDefault();
    if (press && !event.repeat) HandKeyboardToPage();
    return;
  }
  // Ctrl+P (Cmd+P) is the page's, as Ctrl+Shift+L is.
  if (
    event.code === 'KeyP' &&
    (event.ctrlKey || event.metaKey) &&
    !event.altKey &&
    !event.shiftKey
  ) {
    event.preventDefault();
    if (press && !event.repeat) OpenPrintView();
    return;
  }
  if (BrowserKey(event)) return;
  // Ctrl+V and Cmd+V are left to the browser, whose paste event brings the text.
  if (BrowserClipboardKey(event)) {
    if (press && event.code === 'KeyV') PasteKey(event, event.metaKey);
    return;
  }
  SetLocks({
    capsLock: event.getModifierState('CapsLock'),
    numLock: event.getModifierState('NumLock'),
  });
  // On a Mac Command takes Ctrl's place in the host keys; its other keys are the browser's.
  const command = press && event.metaKey;
  const host = HandToProgram(event, press, command);
  // The program's paste key is left to the browser too, whose paste event brings the text.
  if (host === HostKey.PASTE) {
    PasteKey(event, true);
    return;
  }
  if (event.metaKey && host === null) return;
  // Everything else is the program's: F1 to F10, Backspace, Tab, Esc, Alt, the arrows
  // and Space would otherwise scroll, go back, move the focus or open a menu.
  event.preventDefault();
  if (host === HostKey.FULLSCREEN) ToggleFullscreen();
}
window.addEventListener('keydown', OnKey, true);
window.addEventListener('keyup', OnKey, true);

// Keys held when the keyboard goes elsewhere are released there, unseen by the program.
window.addEventListener('blur', QueueFocusLost);
document.addEventListener('focusin', () => {
  if (!KeysAreProgram()) QueueFocusLost();
});

// Ctrl+Shift+L: the page's controls take Tab, Enter and Space from here on, until the
// screen has the focus again (Esc, Shift+Tab from the first control, a click on it).
function HandKeyboardToPage() {
  QueueFocusLost();
  const first = Tabbable()[0];
  if (first) first.focus();
  Announce(
    "The keyboard is the page's: Tab moves between its controls. Esc, or Shift+Tab " +
      'from the first, types in the editor again.',
  );
}
