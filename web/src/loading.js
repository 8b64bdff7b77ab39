// Loading: the program's code fetched with its bytes counted, a failure in plain words with a
// way to try again; emscripten's Module given the page's part (the command line, the folder
// mounted before the start, the code fetched here, the program's output); and the end.
import {Module} from './calls.js';
import {FolderChanged, MountStorage, SyncStorage} from './files.js';
import {Notice} from './messages.js';
import {TellEnded} from './mirror.js';
import {$, Joined, args, run} from './state.js';

// The program's files, beside the page, as index.html names them (with their hash) where it
// fetches them while the script loads; and the code's length, which a compressed transfer
// does not say.
const PROGRAM_SCRIPT = $('program-script').getAttribute('href');
const PROGRAM_CODE = $('program-code').getAttribute('href');
const PROGRAM_BYTES = Number($('program-code').dataset.bytes) || 0;

let bytesLoaded = 0;
let loadFailed = false;
const errors = []; // what the program wrote to its standard error

export function LoadFailed(why) {
  if (loadFailed || run.firstFrameMs !== null) return;
  loadFailed = true;
  $('status').textContent = '';
  $('loading-text').textContent =
    `The program could not be loaded: ${why}. Check the connection, then try again.`;
  $('progress').hidden = true;
  $('retry').hidden = false;
  $('retry').focus();
}
$('retry').addEventListener('click', () => location.reload());

// The bar and its words: the bytes received of the whole, and the share, where the whole is
// known.
function ShowProgress(received, total) {
  const kb = (bytes) => Math.round(bytes / 1000) + ' KB';
  const bar = $('progress');
  if (total > 0) {
    const share = Math.min(received, total);
    bar.max = total;
    bar.value = share;
    $('loading-text').textContent =
      `Loading the program: ${kb(share)} of ${kb(total)} (${Math.floor((100 * share) / total)} %)…`;
  } else {
    $('loading-text').textContent = `Loading the program: ${kb(received)}…`;
  }
}

async function FetchProgram() {
  let response;
  try {
    response = await fetch(PROGRAM_CODE, {credentials: 'same-origin'});
  } catch {
    throw new Error('the server cannot be reached');
  }
  if (!response.ok) {
    const text = response.statusText ? ` (${response.statusText})` : '';
    throw new Error(`the server answered ${response.status}${text}`);
  }
  // A compressed transfer's length is not the length of the bytes read.
  const encoded = (response.headers.get('Content-Encoding') || 'identity') !== 'identity';
  const total = PROGRAM_BYTES || (encoded ? 0 : Number(response.headers.get('Content-Length')));
  ShowProgress(0, total);
  if (!response.body) return new Uint8Array(await response.arrayBuffer());
  const reader = response.body.getReader();
  const chunks = [];
  for (;;) {
    let part;
    try {
      part = await reader.read();
    } catch {
      throw new Error(`the connection broke off after ${bytesLoaded} bytes`);
    }
    if (part.done) break;
    chunks.push(part.value);
    bytesLoaded += part.value.length;
    ShowProgress(bytesLoaded, total);
  }
  return Joined(chunks);
}

function InstantiateProgram(imports, receive) {
  FetchProgram()
    .then((bytes) =>
      WebAssembly.instantiate(bytes, imports).catch(() => {
        throw new Error('what came is not the program (the page may be only half updated)');
      }),
    )
    .then(
      (result) => {
        $('loading').hidden = true;
        receive(result.instance, result.module);
      },
      (error) => LoadFailed(error.message),
    );
  return {};
}

Object.assign(Module, {
  arguments: args,
  preRun: [MountStorage],
  instantiateWasm: InstantiateProgram,
  print: (text) => console.log(text),
  printErr: (text) => {
    console.warn(text);
    errors.push(text);
    Notice(text);
  },
  onAbort: (what) => {
    if (run.firstFrameMs === null) {
      LoadFailed(`it stopped as it started (${what})`);
    } else {
      Notice('The program stopped: ' + what);
    }
  },
});

// Once this page may run the program (one_tab.js): its script, which loads its code.
export function LoadProgram() {
  run.waitingForPage = false;
  $('status').textContent = 'Loading…';
  $('loading-text').textContent = 'Loading the program…';
  $('progress').hidden = false;
  const script = document.createElement('script');
  script.src = PROGRAM_SCRIPT;
  script.onerror = () => LoadFailed(PROGRAM_SCRIPT + ' did not come');
  document.body.appendChild(script);
}

// The program has ended with `status`: its files are written back, and the page offers to
// start it again; the last screen stays in the canvas.
export function ProgramEnded(status) {
  run.ended = true;
  run.exitStatus = status;
  run.editorRunning = false;
  FolderChanged();
  SyncStorage();
  const ended =
    status === 0 ? 'The program has ended.' : `The program has ended (exit status ${status}).`;
  $('ended-text').textContent = ended;
  $('ended').hidden = false;
  TellEnded(ended);
  // The editor's keyboard goes to Start again.
  const focus = document.activeElement;
  if (!focus || focus === document.body || focus === $('stage')) $('restart').focus();
}
$('restart').addEventListener('click', () => location.reload());

export const LoadingState = () => ({bytesLoaded, errors: errors.slice()});
