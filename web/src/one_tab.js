// One page at a time. IDBFS writes the folder back whole, making IndexedDB hold what this
// page's copy of it holds: a second page running at the same time would erase the texts that
// the first saved, and take the first one's recovery copy for one left behind. So the page
// that runs the program holds the browser's lock on the folder while it is open, which the
// browser lets go of when the page goes, however it goes (closed, reloaded, crashed). Another
// page of the site waits for the lock, saying why, and starts once it has it. Where the
// browser has no Web Locks (an address that is not https), the page asks the others on a
// BroadcastChannel instead: when none answers within a moment that it runs, it starts; only
// two pages that start in the same moment can miss each other so.
import {$, run} from './state.js';

const FOLDER_LOCK = 'kvor-folder';
const ANSWER_WAIT_MS = 250;
const ASK_AGAIN_MS = 1000;

function WaitForOtherPage() {
  if (run.waitingForPage) return;
  run.waitingForPage = true;
  $('status').textContent = 'Waiting for the other page';
  $('loading-text').textContent =
    'KVOR is open in another tab or window of this browser. ' +
    'It runs in one at a time, as they share its files: ' +
    'close the other one, and it starts here.';
  $('progress').hidden = true;
}

function TakeFolderWithChannel(start) {
  if (typeof BroadcastChannel !== 'function') {
    start();
    return;
  }
  const channel = new BroadcastChannel(FOLDER_LOCK);
  let running = false;
  let answered = false;
  channel.onmessage = (event) => {
    if (event.data === 'running?' && running) channel.postMessage('running');
    if (event.data === 'running') answered = true;
  };
  const Ask = () => {
    answered = false;
    channel.postMessage('running?');
    setTimeout(() => {
      if (answered) {
        WaitForOtherPage();
        setTimeout(Ask, ASK_AGAIN_MS);
        return;
      }
      // Told at once, to a page that asked meanwhile and waits for answers.
      running = true;
      channel.postMessage('running');
      start();
    }, ANSWER_WAIT_MS);
  };
  Ask();
}

// Calls `start` once this page has the folder to itself.
export function TakeFolder(start) {
  let taken = false;
  const Start = () => {
    if (taken) return;
    taken = true;
    start();
  };
  if (!navigator.locks || !navigator.locks.request) {
    TakeFolderWithChannel(Start);
    return;
  }
  // Held until the page goes.
  const Hold = () => {
    Start();
    return new Promise(() => {});
  };
  navigator.locks
    .request(FOLDER_LOCK, {ifAvailable: true}, (lock) => {
      if (lock) return Hold();
      WaitForOtherPage();
      return navigator.locks.request(FOLDER_LOCK, Hold);
    })
    .catch(() => {
      if (!taken) TakeFolderWithChannel(Start);
    });
}
