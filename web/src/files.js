// The files: the program's folder is IndexedDB's through emscripten's IDBFS, read in before
// the program starts and written back whenever the program next waits for a key after a
// change (and when it ends, and when the page is hidden or closed), so that a saved text is
// there on the next visit. The files panel lists them, to download and delete.
import {IsRecoveryCopy, IsRecoveryFile, IsTextFile, Module, ToUtf8} from './calls.js';
import {FolderStored, TakeBackClosingCopy, WriteBackBegins} from './closing.js';
import {QueueHidden} from './events.js';
import {Save} from './download.js';
import {FilesMessage, Notice} from './messages.js';
import {ShowPrintout} from './printout.js';
import {CONFIG_FILE, NEW_FILE_PREFIX} from './program.js';
import {BackToEditorAfterClick, TogglePanel} from './screen.js';
import {$, ErrorText, printerFile, run} from './state.js';
import {CopyKept, IsKeptCopy} from './unsaved.js';

// The folder that is the program's current directory, kept in IndexedDB between visits.
export const KVOR_FOLDER = '/kvor';

let storageDirty = false;
let syncing = false;
let syncAgain = false;
let storageFailed = false;
const syncWaiters = [];
let persistAsked = false;

// The folder has changed and is to be written back.
export function FolderChanged() {
  storageDirty = true;
}

export function SyncStorage() {
  if (!storageDirty || storageFailed) return;
  if (syncing) {
    syncAgain = true;
    return;
  }
  storageDirty = false;
  syncing = true;
  const began = WriteBackBegins();
  Module.FS.syncfs(false, (error) => {
    syncing = false;
    if (error) {
      storageFailed = true;
      Notice(
        `The browser refused to keep the files (${ErrorText(error)}); ` +
          'download what you want to keep.',
      );
    } else {
      FolderStored(began);
    }
    if (syncAgain) {
      syncAgain = false;
      storageDirty = true;
      SyncStorage();
      return;
    }
    ListFiles();
    while (syncWaiters.length > 0) syncWaiters.shift()();
  });
}

// Resolves once the folder is written back, for tests and benchmarks.
export const WhenStored = () =>
  new Promise((resolve) => {
    if ((!syncing && !storageDirty) || storageFailed) {
      resolve();
    } else {
      syncWaiters.push(resolve);
      SyncStorage();
    }
  });

// Asks the browser once to keep the page's storage when it runs short of space, as it
// keeps a site's the visitor bookmarked; the browser decides, and may ask the visitor.
export function AskToKeepStorage() {
  if (persistAsked || !navigator.storage || !navigator.storage.persist) return;
  persistAsked = true;
  navigator.storage
    .persisted()
    .then((kept) => kept || navigator.storage.persist())
    .catch(() => {});
}

const BaseName = (path) => String(path).split('/').pop();
// A file's name without its extension.
const Stem = (name) => (name.lastIndexOf('.') > 0 ? name.slice(0, name.lastIndexOf('.')) : name);
const IsNewFile = (name) => name.startsWith(NEW_FILE_PREFIX);
// The new files' names (the folder has no folders), until each is renamed or removed.
const newFilesWritten = new Set();

// The program has written the file `name`: a text saved, unless it is one of the program's
// own files, the configuration, the printer's stream or the recovery copy, and the browser
// is asked to keep the storage.
function FileWritten(name) {
  const upper = name.toUpperCase();
  if (upper === printerFile || upper === CONFIG_FILE || IsRecoveryFile(upper)) return;
  AskToKeepStorage();
}

// Before the program starts: the folder mounted and read in from IndexedDB.
export function MountStorage() {
  const FS = Module.FS;
  FS.mkdir(KVOR_FOLDER);
  FS.mount(FS.filesystems.IDBFS, {}, KVOR_FOLDER);
  FS.chdir(KVOR_FOLDER);
  // Every change of the folder marks it for writing back. A file written is told
  // FileWritten; a new file once it has its name, for a save and the recovery copy are
  // written alike. A recovery copy renamed is a copy
  // that a run left behind, which the start keeps under another name.
  const write = FS.write;
  FS.write = function (stream, ...rest) {
    const result = write.call(this, stream, ...rest);
    storageDirty = true;
    const name = BaseName(stream.path || '');
    if (IsNewFile(name)) {
      newFilesWritten.add(name);
    } else {
      FileWritten(name);
    }
    return result;
  };
  const rename = FS.rename;
  FS.rename = function (from, to, ...rest) {
    const result = rename.call(this, from, to, ...rest);
    storageDirty = true;
    const [fromName, toName] = [BaseName(from), BaseName(to)];
    if (newFilesWritten.delete(fromName)) {
      FileWritten(toName);
    } else if (IsRecoveryCopy(fromName.toUpperCase()) && !IsRecoveryCopy(toName.toUpperCase())) {
      CopyKept(toName);
    }
    return result;
  };
  const unlink = FS.unlink;
  FS.unlink = function (path, ...rest) {
    const result = unlink.call(this, path, ...rest);
    storageDirty = true;
    newFilesWritten.delete(BaseName(path));
    return result;
  };
  const truncate = FS.truncate;
  FS.truncate = function (...rest) {
    storageDirty = true;
    return truncate.apply(this, rest);
  };
  Module.addRunDependency('kvor-storage');
  FS.syncfs(true, (error) => {
    if (error) {
      storageFailed = true;
      Notice(
        `The browser keeps no files for this page (${ErrorText(error)}); ` +
          'texts last until the page is closed.',
      );
    }
    TakeBackClosingCopy(KVOR_FOLDER);
    // The program starts now; the list, which asks the program what each file is, after.
    Module.removeRunDependency('kvor-storage');
    ListFiles();
  });
}

// The page is being hidden or closed while the program runs: the program, woken, hands over
// what its recovery copy is to hold (closing.js), and the folder is written back, which may
// not finish before the page goes.
function PageGoes() {
  if (!Module.calledRun || run.ended) return;
  QueueHidden();
  SyncStorage();
}
window.addEventListener('pagehide', PageGoes);
document.addEventListener('visibilitychange', () => {
  if (document.visibilityState === 'hidden') PageGoes();
});

export function FileNames() {
  const FS = Module.FS;
  const names = [];
  for (const name of FS.readdir(KVOR_FOLDER)) {
    if (name === '.' || name === '..') continue;
    const node = FS.stat(KVOR_FOLDER + '/' + name);
    if (FS.isFile(node.mode)) names.push({name, size: node.size});
  }
  return names.sort((a, b) => a.name.localeCompare(b.name));
}

const ReadFile = (name) => Module.FS.readFile(KVOR_FOLDER + '/' + name);

function Download(name) {
  Save(name, ReadFile(name), 'application/octet-stream');
}

// A KVOR text downloaded as UTF-8 text, as kvor-convert --to-utf8 writes it, under its
// name with .utf8.txt for the extension.
function DownloadAsUtf8(name) {
  const converted = ToUtf8(ReadFile(name));
  const target = Stem(name) + '.utf8.txt';
  if (!converted.bytes) {
    FilesMessage(name + ' does not convert to UTF-8 text:', converted.errors);
    return;
  }
  Save(target, converted.bytes, 'text/plain;charset=utf-8');
  FilesMessage(`Downloaded ${name} as UTF-8 text, ${target}.`, converted.notes);
}

function Describe(name) {
  const upper = name.toUpperCase();
  if (upper === CONFIG_FILE) return 'configuration';
  if (upper === printerFile) return 'printer output (the raw stream)';
  if (IsRecoveryCopy(upper)) return 'the recovery copy of the text in the editor';
  if (IsKeptCopy(name)) return 'kept from a visit that ended without saving';
  return '';
}

// A file that the list leaves out: a run's lock, an empty file of the program's own,
// which goes with its run or at the next start.
const Unlisted = (name) =>
  IsRecoveryFile(name.toUpperCase()) && !IsRecoveryCopy(name.toUpperCase());

// The files panel's list, made again after every change while the panel is shown (the
// button that shows it lists them). A button of the list that has the focus has it again
// in the new list while its file is there, so that the next Enter stays in the panel.
export function ListFiles() {
  if (!Module.calledRun || $('files').hidden) return;
  const list = $('file-list');
  const focused = list.contains(document.activeElement) ? document.activeElement : null;
  const action = focused && Object.keys(focused.dataset)[0];
  list.replaceChildren();
  ListFileRows(list);
  if (!action) return;
  const again = Array.from(list.querySelectorAll('button')).find(
    (button) => button.dataset[action] === focused.dataset[action],
  );
  if (again) again.focus({preventScroll: true});
}

function ListFileRows(list) {
  let files = [];
  try {
    files = FileNames().filter((file) => !Unlisted(file.name));
  } catch {
    return;
  }
  if (files.length === 0) {
    const row = list.insertRow();
    row.insertCell().textContent = 'No files yet.';
  }
  for (const file of files) {
    const upper = file.name.toUpperCase();
    const row = list.insertRow();
    row.insertCell().textContent = file.name;
    const size = row.insertCell();
    size.className = 'size';
    size.textContent = file.size + ' bytes';
    row.insertCell().textContent = Describe(file.name);
    const actions = row.insertCell();
    const download = FileButton('Download', `Download ${file.name}`, () => Download(file.name));
    download.dataset.file = file.name;
    const remove = FileButton('Delete', `Delete ${file.name}`, () => {
      if (!confirm(`Delete ${file.name} from this browser?`)) return;
      try {
        Module.FS.unlink(KVOR_FOLDER + '/' + file.name);
      } catch (error) {
        FilesMessage(`Cannot delete ${file.name}: ${ErrorText(error)}`);
      }
      SyncStorage();
      ListFiles();
    });
    remove.dataset.delete = file.name;
    actions.append(download, ' ');
    if (upper === printerFile) {
      const pages = FileButton('Show pages', `Show pages of ${file.name}`, () => {
        ShowPrintout(ReadFile(file.name), 0, Stem(file.name), file.name);
      });
      pages.dataset.pages = file.name;
      actions.append(pages, ' ');
    }
    if (upper !== CONFIG_FILE && upper !== printerFile && IsTextFile(ReadFile(file.name))) {
      download.textContent = 'Download (KVOR)';
      download.setAttribute('aria-label', `Download (KVOR) ${file.name}`);
      const utf8 = FileButton('As UTF-8 text', `Download ${file.name} as UTF-8 text`, () =>
        DownloadAsUtf8(file.name),
      );
      utf8.dataset.utf8 = file.name;
      actions.append(utf8, ' ');
    }
    actions.append(remove);
  }
}

// A button of the file list that does `action`, shown as `text`. A screen reader hears it by
// `label`, which names its file too: the list's buttons are alike but for their files.
function FileButton(text, label, action) {
  const button = document.createElement('button');
  button.type = 'button';
  button.textContent = text;
  button.setAttribute('aria-label', label);
  button.addEventListener('click', (event) => {
    BackToEditorAfterClick(event);
    action();
  });
  return button;
}

$('show-files').addEventListener('click', (event) => {
  BackToEditorAfterClick(event);
  TogglePanel('files', event.currentTarget);
  ListFiles();
});

export const FilesState = () => ({syncing: syncing || storageDirty, persistAsked});
