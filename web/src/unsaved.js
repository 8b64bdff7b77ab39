// The text not saved, and the texts kept. The page asks before it is left while the editor
// runs and keys were typed since the program last wrote a text file; the key that follows a
// save dismisses the "Saved" message and changes nothing. The texts of visits that ended
// without saving (the page closed or reloaded, the browser ended, the tab crashed): the start
// keeps each recovery copy that one left behind under the first free KVOR.SAV name and says
// so on its console, and the page says so above the screen until a key is typed in the
// editor, and in the files panel. The notice has a Restore button for each, which has the
// editor retrieve it as F8 does, typing its name: at once, or once the editor runs.
import {QueueRetrieve} from './events.js';
import {ClearKeptNotice, FilesMessage, ShowKeptNotice} from './messages.js';
import {stage} from './screen.js';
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
  const one = keptCopies.length === 1;
  const notice = one
    ? `The text of a visit that ended without saving is kept in ${names}: ` +
      `Restore retrieves it, as F8 does, typing ${names}; the Files panel downloads it.`
    : `The texts of visits that ended without saving are kept in ${names}: ` +
      'Restore retrieves one, as F8 does, typing its name; the Files panel downloads them.';
  const actions = keptCopies.map((name) => ({
    text: one ? 'Restore' : 'Restore ' + name,
    label: 'Restore ' + name,
    act: () => {
      Restore(name);
      // The button goes with the notice: the keyboard goes to the editor, which the text
      // comes back to.
      stage.focus({preventScroll: true});
    },
  }));
  ShowKeptNotice(notice, actions);
  FilesMessage(notice);
}

// The editor is to retrieve the kept text `name`: the program types it once the editor
// waits for a command. Before the editor runs, the notice says it will.
function Restore(name) {
  QueueRetrieve(name);
  if (run.editorRunning) {
    ClearKeptNotice();
  } else {
    ShowKeptNotice(`${name} is retrieved as soon as the editor runs.`);
  }
}

export const UnsavedState = () => ({unsaved, keptCopies: keptCopies.slice()});
