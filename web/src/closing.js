// The recovery copy when the page goes: hidden (another tab, the phone's home screen) or
// closed (the tab, a reload, the browser). The program writes its copy at most a second
// behind the keys, and a file is in IndexedDB only once a write back has finished, which a
// page that closes may not live to see. So when the page is hidden, the program hands it
// what the copy is to hold as the text stands (an event of the page's queue, which wakes it
// before the handler ends), and the page keeps that in localStorage, which takes it before
// the page goes (a copy is at most 15 KB). The next load puts it into the folder,
// for the start to keep, when it is newer than the folder's last write back that finished.
import {IsRecoveryCopy, Module, RecoveryCopyName, RecoveryLockName} from './calls.js';
import {ToBase64} from './state.js';

const COPY_KEY = 'kvor-closing-copy'; // {number, bytes (base64), time}
const STORED_KEY = 'kvor-folder-stored'; // the time its last finished write back began

let keptHere = false; // the copy in localStorage is this visit's
let lastStamp = 0;

// A time later than every one before it in this visit, and than the copy taken back.
function Stamp() {
  lastStamp = Math.max(Date.now(), lastStamp + 1);
  return lastStamp;
}

// localStorage may be refused (a private window, a full quota): then it keeps nothing.
function Read(key) {
  try {
    return JSON.parse(localStorage.getItem(key));
  } catch {
    return null;
  }
}
function Write(key, value) {
  try {
    localStorage.setItem(key, JSON.stringify(value));
    return true;
  } catch {
    return false;
  }
}
function Remove(key) {
  try {
    localStorage.removeItem(key);
  } catch {
    // Nothing kept, nothing to take away.
  }
}

const FromBase64 = (text) => Uint8Array.from(atob(text), (ch) => ch.charCodeAt(0));

function ReadFile(path) {
  try {
    return Module.FS.readFile(path);
  } catch {
    return null;
  }
}

// The page is being hidden or closed: what the copy of the program's run `number` is to
// hold, `bytes`, or null while the text needs none; `number` 0 when the run keeps no copy.
// A copy that an earlier visit left here stays until the folder holds what it held
// (FolderStored).
export function KeepCopyAtClosing(number, bytes) {
  if (number === 0) return;
  if (bytes) {
    keptHere = Write(COPY_KEY, {number, bytes: ToBase64(bytes), time: Stamp()});
  } else if (keptHere) {
    Remove(COPY_KEY);
    keptHere = false;
  }
}

// A write back of the folder begins: the time that FolderStored is given once it finishes.
export const WriteBackBegins = Stamp;

// The write back that began at `began` has finished: a copy kept before then is in the
// folder's storage, or was taken away from it, and is not needed here.
export function FolderStored(began) {
  Write(STORED_KEY, began);
  const copy = Read(COPY_KEY);
  if (copy && !(copy.time > began)) {
    Remove(COPY_KEY);
    keptHere = false;
  }
}

// Before the program starts, its folder read in: the copy kept at closing, when it is newer
// than what the folder last wrote back, takes the place of the run's copy there, beside a
// lock that tells the start that the run is over.
export function TakeBackClosingCopy(folder) {
  const copy = Read(COPY_KEY);
  if (!copy) return;
  const name = RecoveryCopyName(copy.number);
  if (!name || !IsRecoveryCopy(name) || typeof copy.bytes !== 'string') {
    Remove(COPY_KEY);
    return;
  }
  if (!(copy.time > (Number(Read(STORED_KEY)) || 0))) {
    Remove(COPY_KEY);
    return;
  }
  lastStamp = Math.max(lastStamp, copy.time);
  try {
    Module.FS.writeFile(folder + '/' + name, FromBase64(copy.bytes));
    const lock = folder + '/' + RecoveryLockName(copy.number);
    if (!ReadFile(lock)) Module.FS.writeFile(lock, new Uint8Array(0));
  } catch {
    // The folder takes no file: the copy stays here for the next load.
  }
}

export const ClosingState = () => ({closingCopy: Read(COPY_KEY) !== null});
