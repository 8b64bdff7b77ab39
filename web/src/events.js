// The events queued for the program, which takes them when it waits: keys (real or tapped),
// the focus lost, pastes and copies, in their order; and the program's wait for them.
import {EventKind} from './program.js';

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

export function QueueKey(code, press, repeat, timeStamp) {
  eventsHandedOver += 1;
  Queue({
    kind: EventKind.KEY,
    code,
    press,
    repeat,
    capsLock: locks.capsLock,
    numLock: locks.numLock,
    timeStamp,
  });
}

// Keys held when the keyboard goes elsewhere are released there, unseen by the program.
export function QueueFocusLost() {
  Queue({
    kind: EventKind.FOCUS_LOST,
    code: '',
    press: false,
    repeat: false,
    capsLock: false,
    numLock: false,
    timeStamp: performance.now(),
  });
}

export const QueuePaste = (text) => Queue({kind: EventKind.PASTE, text});
export const QueueCopy = () => Queue({kind: EventKind.COPY});

export const KeyAnswered = (ms) => latencies.push(ms);
export const Latencies = () => latencies.slice();

export const EventsState = () => ({
  waitingForKey: waitingForKey && queue.length === 0,
  queued: queue.length,
  eventsHandedOver,
  latencies: latencies.length,
});
