// The text not saved, and the texts kept. The page asks before it is left while the text in
// the editor is changed, in the program's one sense of it (it differs from what was last
// opened, retrieved or saved), as the window's title marks it and the recovery copy is kept:
// keys that change nothing (the cursor moved, a printout, the key that dismisses a message)
// ask nothing. The texts of visits that ended without saving (the page closed or reloaded,
// the browser ended, the tab crashed): the start keeps each recovery copy that one left
// behind under the first free KVOR.SAV name and says so on its console, and the page says so
// above the screen until a key is typed in the editor, and in the files panel. The notice
// has a Restore button for each, which has the editor retrieve it as F8 does, typing its
// name: at once, or once the editor runs.
import {TextChanged} from './calls.js';
import {QueueRetrieve} from './events.js';
import {ClearKeptNotice, FilesMessage, ShowKeptNotice} from './messages.js';
import {stage} from './screen.js';
import {run} from './state.js';

const keptCopies = []; // the names they are kept under, in this visit
let keptTold = 0;

// A key went into the program's keyboard buffer.
export function KeyDelivered() {
  if (run.editorRunning) ClearKeptNotice();
}

// Whether leaving the page would lose the text: the editor's text is changed, and the
// program has not ended.
const Unsaved = () => !run.ended && TextChanged();

window.addEventListener('beforeunload', (event) => {
  if (!Unsaved()) return;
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

export const UnsavedState = () => ({unsaved: Unsaved(), keptCopies: keptCopies.slice()});
