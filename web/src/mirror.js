// The text mirror beside the canvas, for screen readers: the current line, the prompt row and
// the position in the editor, the rows of the console before it. It always holds what the
// screen shows; a live region tells what changed once the keys pause.
import {Announce} from './messages.js';
import {$} from './state.js';
import {AskForLatin} from './touch.js';

// How long the text mirror waits after the last change before a screen reader is told: keys
// typed in a burst are read out once, when the typing pauses.
const ANNOUNCE_AFTER_MS = 400;

let shownText = {}; // what the program told last
let toldText = null; // what the live region was given last
let announceTimer = 0;

function PositionText(text) {
  const insert = text.insertMode ? ', insert mode' : '';
  return `Line ${text.lineNumber} of ${text.lineCount}, column ${text.column}${insert}`;
}

// The rows of the console that are not blank, as a list.
function ConsoleRows(text) {
  return text
    .split('\n')
    .map((row) => row.trim())
    .filter((row) => row !== '');
}

// The program's account of its screen: {console} on the console, else the editor's {line,
// prompt, lineNumber, lineCount, column, insertMode}.
export function ShowText(text) {
  shownText = text;
  AskForLatin(text.console !== undefined || text.prompt !== '');
  if (text.console !== undefined) {
    $('mirror-console').textContent = ConsoleRows(text.console).join('\n');
    $('mirror-position').textContent = '';
    $('mirror-line').textContent = '';
    $('mirror-prompt').textContent = '';
  } else {
    $('mirror-console').textContent = '';
    $('mirror-position').textContent = PositionText(text);
    $('mirror-line').textContent = text.line === '' ? '(empty line)' : text.line;
    $('mirror-prompt').textContent = text.prompt;
  }
  clearTimeout(announceTimer);
  announceTimer = setTimeout(AnnounceChange, ANNOUNCE_AFTER_MS);
}

// What changed since the live region was told last, in the fewest words: the console's
// new rows; a prompt; the line moved to; a line changed; the character under the cursor.
function AnnounceChange() {
  const now = shownText;
  const told = toldText || {};
  toldText = now;
  if (now.console !== undefined) {
    const before = told.console !== undefined ? ConsoleRows(told.console) : [];
    const rows = ConsoleRows(now.console);
    let same = 0;
    while (same < before.length && same < rows.length && before[same] === rows[same]) ++same;
    if (same < rows.length) Announce(rows.slice(same).join('\n'));
    return;
  }
  const line = now.line === '' ? 'empty line' : now.line;
  if (now.prompt !== '' && now.prompt !== told.prompt) {
    Announce(now.prompt);
  } else if (
    now.lineNumber !== told.lineNumber ||
    told.console !== undefined ||
    (now.prompt === '' && told.prompt !== '')
  ) {
    Announce('Line ' + now.lineNumber + ': ' + line);
  } else if (now.line !== told.line) {
    Announce(line);
  } else if (now.column !== told.column) {
    const character = Array.from(now.line)[now.column - 1];
    Announce(character === undefined ? 'end of line' : character === ' ' ? 'blank' : character);
  } else if (now.insertMode !== told.insertMode) {
    Announce(now.insertMode ? 'Insert mode' : 'Overwrite mode');
  }
}
