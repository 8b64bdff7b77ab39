// The page's words to its visitor: the notice above the screen, the files panel's message with
// its list of problems, and the live region that a screen reader reads out.
import {$} from './state.js';

// Whether the notice shows the kept copies' notice (unsaved.js).
let keptShown = false;

// The notice above the screen, which its Close button takes away; '' for none.
export function Notice(text) {
  $('notice').textContent = text;
  keptShown = false;
}
$('notice-close').addEventListener('click', () => {
  const closing = document.activeElement === $('notice-close');
  Notice('');
  // The button goes with the notice: the keyboard goes to the editor.
  if (closing) $('stage').focus({preventScroll: true});
});

// The notice of the texts kept from visits that ended without saving, shown until a key is
// typed in the editor, with a button for each of `actions` ({text, label, act}) after it.
export function ShowKeptNotice(text, actions = []) {
  Notice(text);
  for (const {text: shown, label, act} of actions) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = shown;
    if (label !== shown) button.setAttribute('aria-label', label);
    button.addEventListener('click', act);
    $('notice').append(' ', button);
  }
  keptShown = true;
}

export function ClearKeptNotice() {
  if (keptShown) Notice('');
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
