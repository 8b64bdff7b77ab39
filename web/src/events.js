// The events queued for the program, which takes them when it waits: keys (real or tapped),
// the focus lost and pastes, in their order; and the program's wait for them. An event queued
// while the program waits wakes it at once: it takes the event before the call that queued
// it returns.
import {EventKind, KeyFlag} from './program.js';

const queue = [];
let waiter = null; // the program's wake-up while it waits, else null
let waiterTimer = 0;
let waitingForKey = false;
let eventsHandedOver = 0; // key events queued for the program since the page loaded
let pastedText = ''; // the text of the paste the program took last
const latencies = []; // of the keys answered, in milliseconds from the key event
// The locks as the last key event reported them, for the keys tapped on the screen.
let locks = {capsLock: false, numLock: false};

function Wake() {
  if (!waiter) return;
  clearTimeout(waiterTimer);
  const wakeUp = waiter;
  waiter = null;
  waitingForKey = false;
  wakeUp();
}

function Queue(event) {
  queue.push(event);
  Wake();
}

export const EventsQueued = () => queue.length > 0;

// The program waits until an event is queued or `timeoutMs` has passed; `forKey`: for a key,
// not for time to pass in a signal.
export function WaitForEvent(timeoutMs, wakeUp, forKey) {
  if (queue.length > 0) {
    wakeUp();
    return;
  }
  waiter = wakeUp;
  waitingForKey = forKey;
  waiterTimer = setTimeout(Wake, Math.max(0, timeoutMs));
}

export function TakeEvent() {
  const event = queue.shift() || null;
  if (event && event.kind === EventKind.PASTE) pastedText = event.text;
  return event;
}

export const PastedText = () => pastedText;

export function SetLocks(reported) {
  locks = reported;
}

// A key pressed or released at `code`, with the Mac's Command held when `command`, which the
// program takes for Ctrl in its host keys alone.
export function QueueKey(code, press, repeat, timeStamp, command = false) {
  eventsHandedOver += 1;
  const flags =
    (press ? KeyFlag.PRESSED : 0) |
    (repeat ? KeyFlag.REPEATED : 0) |
    (locks.capsLock ? KeyFlag.CAPS_LOCK : 0) |
    (locks.numLock ? KeyFlag.NUM_LOCK : 0) |
    (command ? KeyFlag.COMMAND : 0);
  Queue({kind: EventKind.KEY, code, flags, timeStamp});
}

// Keys held when the keyboard goes elsewhere are released there, unseen by the program.
export const QueueFocusLost = () => Queue({kind: EventKind.FOCUS_LOST});

export const QueuePaste = (text) => Queue({kind: EventKind.PASTE, text});

// The page is being hidden or closed.
export const QueueHidden = () => Queue({kind: EventKind.HIDDEN});

// The file `name` to be retrieved as F8 does, once the editor takes a command; its name
// goes as a key's code does.
export const QueueRetrieve = (name) =>
  Queue({kind: EventKind.RETRIEVE, code: name, flags: 0, timeStamp: performance.now()});

export const KeyAnswered = (ms) => latencies.push(ms);
export const Latencies = () => latencies.slice();

export const EventsState = () => ({
  waitingForKey: waitingForKey && queue.length === 0,
  queued: queue.length,
  eventsHandedOver,
  latencies: latencies.length,
});
