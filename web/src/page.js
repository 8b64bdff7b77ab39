// The page around the program: the canvas, the keyboard, the speaker, the files in the
// browser's storage, and the page's side of the events that the program gives it
// (src/web/page_bridge.h), as the methods of the global `KvorPage`. Its parts are the modules
// beside this one; the build bundles them into one script.
import {ClipboardState, PutOnClipboard} from './clipboard.js';
import {
  EventsQueued,
  EventsState,
  KeyAnswered,
  Latencies,
  PastedText,
  TakeEvent,
  WaitForEvent,
} from './events.js';
import {ClosingState, KeepCopyAtClosing} from './closing.js';
import {FilesState, SyncStorage, WhenStored} from './files.js';
import {HostKeyTold} from './keys.js';
import {LoadFailed, LoadProgram, LoadingState, ProgramEnded} from './loading.js';
import {ShowText, TellRefused} from './mirror.js';
import {KeepForOffline, OfflineState} from './offline.js';
import {TakeFolder} from './one_tab.js';
import {PrintoutPdf} from './calls.js';
import {PrintJobEnded, PrintoutState} from './printout.js';
import {QUOTED_NUMBERS} from './program.js';
import {FrameRgbBase64, Present, ScreenState} from './screen.js';
import {AudioNowMs, ScheduleTone, ShowBell} from './sound.js';
import {run} from './state.js';
import {StripKeys, TouchState} from './touch.js';
import {KeyDelivered, TellKeptCopies, UnsavedState} from './unsaved.js';
import './upload.js';

// The program's numbers in the page's words (the files panel's, the help's).
for (const place of document.querySelectorAll('[data-program-number]')) {
  place.textContent = String(QUOTED_NUMBERS[place.dataset.programNumber]);
}

// The program waits for an event. While it waits for a key, the page writes its folder back
// and tells of the texts that the start kept.
function WaitForProgramEvent(timeoutMs, wakeUp, forKey) {
  if (forKey && !EventsQueued()) {
    SyncStorage();
    TellKeptCopies();
  }
  WaitForEvent(timeoutMs, wakeUp, forKey);
}

// A frame of the program to show; once the first is shown, the page is kept for offline use.
function PresentFrame(...frame) {
  const first = run.firstFrameMs === null;
  Present(...frame);
  if (first) KeepForOffline();
}

// What tests and benchmarks read: the state of the run.
function State() {
  return {
    started: run.firstFrameMs !== null,
    ...EventsState(),
    ...ClipboardState(),
    ...TouchState(),
    ...FilesState(),
    ...ClosingState(),
    editor: run.editorRunning,
    ended: run.ended,
    exitStatus: run.exitStatus,
    ...UnsavedState(),
    ...ScreenState(),
    firstFrameMs: run.firstFrameMs,
    ...LoadingState(),
    waitingForPage: run.waitingForPage,
    ...PrintoutState(),
    ...OfflineState(),
  };
}

window.KvorPage = {
  // The program's events.
  waitForEvent: WaitForProgramEvent,
  takeEvent: TakeEvent,
  pastedText: PastedText,
  putOnClipboard: PutOnClipboard,
  hostKey: HostKeyTold,
  present: PresentFrame,
  showBell: ShowBell,
  audioNowMs: AudioNowMs,
  scheduleTone: ScheduleTone,
  refused: TellRefused,
  keyDelivered: KeyDelivered,
  keyAnswered: KeyAnswered,
  programEnded: ProgramEnded,
  recoveryCopyKept: KeepCopyAtClosing,
  showText: ShowText,
  printJobEnded: PrintJobEnded,
  // For tests and benchmarks.
  state: State,
  frameRgbBase64: FrameRgbBase64,
  stripKeys: StripKeys,
  latencies: Latencies,
  whenStored: WhenStored,
  printoutPdf: PrintoutPdf,
};

if (typeof WebAssembly !== 'object') {
  LoadFailed('this browser cannot run it (it has no WebAssembly)');
} else {
  TakeFolder(LoadProgram);
}
