// The clipboard. A paste is handed to the program as its text, which the program types as
// keys behind the keys queued before it; the program's copy key has it put its text on the
// clipboard.
import {QueuePaste} from './events.js';
import {Notice} from './messages.js';
import {ErrorText, run} from './state.js';

let pasteKey = null; // the Ctrl+V or Ctrl+Shift+V being handled, until its paste event
let copyText = null; // the program's text while the page's own copy event is raised
let copied = false;
let pastes = 0; // pastes handed to the program since the page loaded

function Paste(text) {
  if (run.ended || run.waitingForPage || text === '') return;
  pastes += 1;
  QueuePaste(text);
}

// The browser raises its paste event as the key's default action, at once. A held key
// pastes once, as in the window. Where the key raises no paste event (when `readItself`: the
// program's paste key, or Cmd+V outside a Mac), the page reads the clipboard itself.
export function PasteKey(event, readItself) {
  const key = {repeat: event.repeat, pasted: false};
  pasteKey = key;
  setTimeout(() => {
    if (pasteKey === key) pasteKey = null;
    if (key.repeat || key.pasted || !readItself || run.ended) return;
    ReadClipboard();
  }, 0);
}

// The page's own reading of the clipboard, pasted; the browser may first ask the visitor to
// allow it.
export function ReadClipboard() {
  if (!navigator.clipboard || !navigator.clipboard.readText) return;
  navigator.clipboard.readText().then(Paste, (error) => {
    const why = ErrorText(error);
    Notice(
      `Nothing pasted: the browser did not let the page read the clipboard (${why}); ` +
        'Ctrl+V pastes.',
    );
  });
}

document.addEventListener('paste', (event) => {
  if (event.target instanceof HTMLInputElement) return;
  event.preventDefault();
  const key = pasteKey;
  if (key) key.pasted = true;
  if (key && key.repeat) return;
  Paste(event.clipboardData ? event.clipboardData.getData('text/plain') : '');
});

// The program's text for its copy key: through a copy event of the page's own, which the
// key being handled allows without asking, else through the Clipboard API.
document.addEventListener('copy', (event) => {
  if (copyText === null) return; // the browser's own copy, of what is selected
  event.clipboardData.setData('text/plain', copyText);
  event.preventDefault();
  copied = true;
});

export function PutOnClipboard(text) {
  copyText = text;
  copied = false;
  try {
    document.execCommand('copy');
  } catch {
    // The Clipboard API below.
  }
  copyText = null;
  if (copied) return;
  const refused = (reason) => Notice('The text could not be put on the clipboard: ' + reason);
  if (navigator.clipboard && navigator.clipboard.writeText) {
    navigator.clipboard.writeText(text).catch((error) => refused(ErrorText(error)));
  } else {
    refused('the browser lets no page write it here.');
  }
}

export const ClipboardState = () => ({pastes});
