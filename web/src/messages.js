// The page's words to its visitor: the notice over the screen, the files panel's message with
// its list of problems, and the live region that a screen reader reads out.
import {$, run} from './state.js';

// The kept copies' notice while it is shown (unsaved.js), else ''.
let keptNotice = '';

export function Notice(text) {
  $('notice').textContent = text;
  PlaceNotice();
}

// Above the screen, but for the kept copies' notice on the console, which goes below its
// rows, so as not to hide the console's own lines about them.
export function PlaceNotice() {
  $('notice').classList.toggle(
    'below',
    keptNotice !== '' && !run.editorRunning && $('notice').textContent === keptNotice,
  );
}

// The notice of the texts kept from visits that ended without saving, shown until a key is
// typed in the editor.
export function ShowKeptNotice(text) {
  keptNotice = text;
  Notice(text);
}

export function ClearKeptNotice() {
  if (keptNotice !== '' && $('notice').textContent === keptNotice) Notice('');
  keptNotice = '';
}

export function FilesMessage(text, problems = []) {
  $('files-message').textContent = text;
  const list = $('files-problems');
  list.replaceChildren(
    ...problems.map((problem) => {
      const item = document.createElement('li');
      item.textContent = problem;
      return item;
    }),
  );
  list.hidden = problems.length === 0;
}

export function Announce(text) {
  // The same words again are read out only if the region changes: clear it first.
  const region = $('announcer');
  region.textContent = '';
  setTimeout(() => {
    region.textContent = text;
  }, 20);
}
