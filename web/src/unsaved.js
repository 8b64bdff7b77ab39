// The text not saved, and the texts kept. The page asks before it is left while the editor
// runs and keys were typed since the program last wrote a text file; the key that follows a
// save dismisses the "Saved" message and changes nothing. The texts of visits that ended
// without saving (the page closed or reloaded, the browser ended, the tab crashed): the start
// keeps each recovery copy that one left behind under the first free KVOR.SAV name and says
// so on its console, and the page says so above the screen until a key is typed in the
// editor, and in the files panel.
import {ClearKeptNotice, FilesMessage, ShowKeptNotice} from './messages.js';
import {run} from './state.js';

let unsaved = false;
let saveAcknowledgement = false;

const keptCopies = []; // the names they are kept under, in this visit
let keptTold = 0;

// A key went into the program's keyboard buffer.
export function KeyDelivered() {
  if (!run.editorRunning) return;
  ClearKeptNotice();
  if (saveAcknowledgement) {
    saveAcknowledgement = false;
  } else {
    unsaved = true;
  }
}

// A paste changes the text; a "Saved" message it dismisses changes nothing.
export function PastedIntoEditor() {
  if (!run.editorRunning) return;
  unsaved = true;
  saveAcknowledgement = false;
}

// The program wrote a text file.
export function TextSaved() {
  if (!run.editorRunning) return;
  unsaved = false;
  saveAcknowledgement = true;
}

// The program has ended: nothing is asked any more.
export function ForgetUnsaved() {
  unsaved = false;
}

window.addEventListener('beforeunload', (event) => {
  if (!unsaved || run.ended) return;
  event.preventDefault();
  event.returnValue = '';
});

// The start kept a recovery copy that a visit left behind under `name`.
export function CopyKept(name) {
  keptCopies.push(name);
}

export const IsKeptCopy = (name) => keptCopies.includes(name);

// Says which copies the start kept, once for each.
export function TellKeptCopies() {
  if (keptCopies.length === keptTold) return;
  keptTold = keptCopies.length;
  const names =
    keptCopies.length === 1
      ? keptCopies[0]
      : keptCopies.slice(0, -1).join(', ') + ' and ' + keptCopies[keptCopies.length - 1];
  const notice =
    keptCopies.length === 1
      ? `The text of a visit that ended without saving is kept in ${names}: ` +
        `retrieve it with F8, typing ${names}, or download it from the Files panel.`
      : `The texts of visits that ended without saving are kept in ${names}: ` +
        'retrieve each with F8, typing its name, or download them from the Files panel.';
  ShowKeptNotice(notice);
  FilesMessage(notice);
}

export const UnsavedState = () => ({unsaved, keptCopies: keptCopies.slice()});
