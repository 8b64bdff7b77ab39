// The page around the program: the canvas, the keyboard, the speaker, the files in the
// browser's storage, and the page's side of the calls that the program's web frontend makes
// (src/web/web_frontend.cpp), as the methods of KvorPage.
'use strict';

// The folder that is the program's current directory, kept in IndexedDB between visits.
const KVOR_FOLDER = '/kvor';
// An uploaded file larger than this is no KVOR text (300 lines of 49 characters take 15 KB).
const UPLOAD_LIMIT_BYTES = 1 << 20;
// The speaker's loudness: the window's square wave is a quarter of full scale less a little.
const SPEAKER_LEVEL = 0.18;
// A square wave starts and stops with a ramp this long, so that neither edge clicks.
const SPEAKER_RAMP_S = 0.001;

// How long the text mirror waits after the last change before a screen reader is told: keys
// typed in a burst are read out once, when the typing pauses.
const ANNOUNCE_AFTER_MS = 400;

const $ = (id) => document.getElementById(id);

// The program's options from the page's address: `?u&adapter=ega` runs `kvor u
// --adapter=ega`. A word without `=` is a word of the command line, one with `=` an option.
function ArgumentsFromAddress(search) {
  const words = [];
  for (const part of search.replace(/^\?/, '').split('&')) {
    if (part === '') continue;
    const word = decodeURIComponent(part.replace(/\+/g, ' '));
    const equals = word.indexOf('=');
    if (equals > 0) {
      words.push('--' + word);
    } else if (word === 'mute' || word === 'visual-bell') {
      words.push('--' + word);
    } else {
      words.push(word);
    }
  }
  return words;
}

const KvorPage = (() => {
  const args = ArgumentsFromAddress(location.search);
  const printerOption = args.find((a) => a.startsWith('--printer='));
  const printerFileName = printerOption ? printerOption.slice(10) : 'LPT1.PRN';
  const printerFile = printerFileName.toUpperCase();

  // ---- Key events, queued for the program, which takes them when it waits.
  const queue = [];
  let waiter = null;  // the program's wake-up while it waits, else null
  let waiterTimer = 0;
  let waitingForKey = false;
  let eventsHandedOver = 0;  // key events queued for the program since the page loaded
  let ended = false;
  let exitStatus = null;
  // Another page of the site runs the program, and this one waits for it (TakeFolder).
  let waitingForPage = false;

  function Wake() {
    if (!waiter) return;
    clearTimeout(waiterTimer);
    const wakeUp = waiter;
    waiter = null;
    waitingForKey = false;
    wakeUp();
  }

  function WaitForEvent(timeoutMs, wakeUp, forKey) {
    if (queue.length > 0) {
      wakeUp();
      return;
    }
    if (forKey) {
      SyncStorage();
      TellKeptCopies();
    }
    waiter = wakeUp;
    waitingForKey = forKey;
    waiterTimer = setTimeout(Wake, Math.max(0, timeoutMs));
  }

  // The page's own keys, which never reach the program: fullscreen, and Ctrl+Shift+L, which
  // hands the keyboard back to the page's controls.
  function PageKey(event) {
    const press = event.type === 'keydown';
    if (event.code === 'F11' || (event.altKey && (event.code === 'Enter' ||
                                                  event.code === 'NumpadEnter'))) {
      if (press && !event.repeat) ToggleFullscreen();
      return true;
    }
    if (event.code === 'KeyL' && event.ctrlKey && event.shiftKey && !event.altKey) {
      if (press && !event.repeat) HandKeyboardToPage();
      return true;
    }
    return false;
  }

  // The browser's own keys, which the program has no use for: zoom (Ctrl with = + - 0) and
  // find (Ctrl+F, Ctrl+G), and everything with the Mac's Command key, which the PC has not.
  function BrowserKey(event) {
    if (event.metaKey || event.code === 'MetaLeft' || event.code === 'MetaRight') return true;
    if (!event.ctrlKey || event.altKey) return false;
    return ['Equal', 'Minus', 'Digit0', 'NumpadAdd', 'NumpadSubtract', 'Numpad0', 'KeyF',
            'KeyG'].includes(event.code);
  }

  // Keys are the program's while the focus is on the screen or on nothing; a control of the
  // page that has the focus (after Ctrl+Shift+L or Tab, or a form field) takes them itself.
  function KeysAreProgram() {
    const focus = document.activeElement;
    return !focus || focus === document.body || focus === stage;
  }

  // The locks as the last key event reported them, for the keys tapped on the screen.
  let locks = {capsLock: false, numLock: false};

  function QueueKey(code, press, repeat, timeStamp) {
    eventsHandedOver += 1;
    queue.push({kind: 1, code, press, repeat, capsLock: locks.capsLock, numLock: locks.numLock,
                timeStamp});
    Wake();
  }

  function OnKey(event) {
    if (event.type === 'keydown') StartAudio();
    if (ended || waitingForPage) return;
    if (!KeysAreProgram()) {
      // Esc on the page's controls goes back into the editor.
      if (event.type === 'keydown' && event.code === 'Escape' &&
          !(event.target instanceof HTMLInputElement && event.target.type !== 'checkbox')) {
        event.preventDefault();
        stage.focus();
      }
      return;
    }
    if (PageKey(event)) {
      event.preventDefault();
      return;
    }
    // The clipboard's keys never reach the program: Ctrl+Shift+C copies its text; Ctrl+V
    // and Ctrl+Shift+V are left to the browser, whose paste event brings the text. On a Mac
    // Command takes Ctrl's place.
    const command = (event.ctrlKey || event.metaKey) && !event.altKey;
    if (command && event.shiftKey && event.code === 'KeyC') {
      event.preventDefault();
      if (event.type === 'keydown' && !event.repeat) {
        queue.push({kind: 4});
        Wake();
      }
      return;
    }
    if (command && event.code === 'KeyV') {
      if (event.type === 'keydown') PasteKey(event, event.shiftKey);
      return;
    }
    // The browser keeps its developer tools and its own copy and paste with Insert.
    if (event.code === 'F12' || BrowserKey(event)) return;
    if (event.ctrlKey && (event.code === 'KeyC' || event.code === 'Insert')) return;
    // Everything else is the program's: F1 to F10, Backspace, Tab, Esc, Alt, the arrows
    // and Space would otherwise scroll, go back, move the focus or open a menu.
    event.preventDefault();
    locks = {capsLock: event.getModifierState('CapsLock'),
             numLock: event.getModifierState('NumLock')};
    QueueKey(event.code, event.type === 'keydown', event.repeat, event.timeStamp);
  }
  window.addEventListener('keydown', OnKey, true);
  window.addEventListener('keyup', OnKey, true);

  // Keys held when the keyboard goes elsewhere are released there, unseen by the program.
  function ReleaseKeys() {
    queue.push({kind: 2, code: '', press: false, repeat: false, capsLock: false, numLock: false,
                timeStamp: performance.now()});
    Wake();
  }
  window.addEventListener('blur', ReleaseKeys);
  document.addEventListener('focusin', () => {
    if (!KeysAreProgram()) ReleaseKeys();
  });

  // Ctrl+Shift+L: the page's controls take Tab, Enter and Space from here on, until the
  // screen has the focus again (Tab to it, a click on it, or Esc).
  function HandKeyboardToPage() {
    ReleaseKeys();
    const first = document.querySelector('header button, header input');
    if (first) first.focus();
    Announce('The keyboard is the page\'s: Tab moves between its controls. Esc, or Tab to ' +
             'the screen, types in the editor again.');
  }

  // ---- The clipboard. A paste is handed to the program as its text, which the program
  // types as keys behind the keys queued before it; a copy asks the program for its text
  // when it takes the request, and puts that on the clipboard.
  let pastedText = '';  // the text of the paste the program took last
  let pasteKey = null;  // the Ctrl+V or Ctrl+Shift+V being handled, until its paste event
  let copyText = null;  // the program's text while the page's own copy event is raised
  let copied = false;
  let pastes = 0;  // pastes handed to the program since the page loaded

  function QueuePaste(text) {
    if (ended || waitingForPage || text === '') return;
    // The paste changes the text; a "Saved" message it dismisses changes nothing.
    if (editorRunning) {
      unsaved = true;
      saveAcknowledgement = false;
    }
    pastes += 1;
    queue.push({kind: 3, text});
    Wake();
  }

  // The browser raises its paste event as the key's default action, at once. A held key
  // pastes once, as in the window. Where Ctrl+Shift+V or Cmd+V (outside a Mac) raises no
  // paste event, the page reads the clipboard itself, which the browser may first ask the
  // visitor to allow.
  function PasteKey(event, shifted) {
    const key = {repeat: event.repeat, pasted: false};
    const readItself = shifted || event.metaKey;
    pasteKey = key;
    setTimeout(() => {
      if (pasteKey === key) pasteKey = null;
      if (key.repeat || key.pasted || !readItself || ended) return;
      if (!navigator.clipboard || !navigator.clipboard.readText) return;
      navigator.clipboard.readText().then(QueuePaste, (error) => {
        Notice('Nothing pasted: the browser did not let the page read the clipboard (' +
               ErrorText(error) + '); Ctrl+V pastes.');
      });
    }, 0);
  }

  document.addEventListener('paste', (event) => {
    if (event.target instanceof HTMLInputElement) return;
    event.preventDefault();
    const key = pasteKey;
    if (key) key.pasted = true;
    if (key && key.repeat) return;
    QueuePaste(event.clipboardData ? event.clipboardData.getData('text/plain') : '');
  });

  // The program's text for Ctrl+Shift+C: through a copy event of the page's own, which the
  // key being handled allows without asking, else through the Clipboard API.
  document.addEventListener('copy', (event) => {
    if (copyText === null) return;  // the browser's own copy, of what is selected
    event.clipboardData.setData('text/plain', copyText);
    event.preventDefault();
    copied = true;
  });

  function PutOnClipboard(text) {
    copyText = text;
    copied = false;
    try {
      document.execCommand('copy');
    } catch (error) {
      // The Clipboard API below.
    }
    copyText = null;
    if (copied) return;
    const refused = (reason) => Notice('The text could not be put on the clipboard: ' + reason);
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).catch((error) => refused(ErrorText(error)));
    } else {
      refused('the browser lets no page write it here.');
    }
  }

  // ---- The screen: a canvas at one pixel per screen pixel, which the program's frames are
  // put into, shown enlarged by a whole factor on each axis (nearest pixels, sharp) in a
  // canvas that the browser then stretches, smoothly, to the 4:3 rectangle of the stage.
  const frame = document.createElement('canvas');
  const frameContext = frame.getContext('2d');
  const screen = $('screen');
  const screenContext = screen.getContext('2d');
  const stage = $('stage');
  let frameImage = null;
  let firstFrameMs = null;
  let frames = 0;

  function SharpScaleFactor(source, target) {
    return Math.max(1, Math.ceil(target / source - 1e-9));
  }

  function Layout() {
    stripViewSized = false;
    if (frame.width === 0) return;
    const width = stage.clientWidth;
    const height = stage.clientHeight;
    const shownWidth = Math.min(width, height * 4 / 3);
    const shownHeight = shownWidth * 3 / 4;
    const ratio = window.devicePixelRatio || 1;
    const fx = SharpScaleFactor(frame.width, shownWidth * ratio);
    const fy = SharpScaleFactor(frame.height, shownHeight * ratio);
    if (screen.width !== frame.width * fx || screen.height !== frame.height * fy) {
      screen.width = frame.width * fx;
      screen.height = frame.height * fy;
    }
    screen.style.width = shownWidth + 'px';
    screen.style.height = shownHeight + 'px';
    screen.style.left = (width - shownWidth) / 2 + 'px';
    screen.style.top = (height - shownHeight) / 2 + 'px';
    DrawScreen();
  }

  function DrawScreen() {
    screenContext.imageSmoothingEnabled = false;
    screenContext.drawImage(frame, 0, 0, screen.width, screen.height);
    if (editorRunning) DrawStripView();
  }

  let editorRunning = false;

  function Present(rgba, width, height, graphics) {
    if (frame.width !== width || frame.height !== height || !frameImage) {
      frame.width = width;
      frame.height = height;
      frameImage = frameContext.createImageData(width, height);
      frameImage.data.set(rgba);
      frameContext.putImageData(frameImage, 0, 0);
      Layout();
    } else {
      frameImage.data.set(rgba);
      frameContext.putImageData(frameImage, 0, 0);
      DrawScreen();
    }
    if (editorRunning !== graphics) {
      editorRunning = graphics;
      DrawStripView();
      PlaceNotice();
    }
    frames += 1;
    if (firstFrameMs === null) {
      firstFrameMs = performance.now();
      $('status').textContent = '';
      $('loading').hidden = true;
    }
  }

  new ResizeObserver(Layout).observe(stage);
  // The editor has the keyboard from the start, and a screen reader names it.
  stage.focus({preventScroll: true});
  window.addEventListener('resize', Layout);

  function ToggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch((error) => Notice('Fullscreen refused: ' + error.message));
    }
  }
  $('fullscreen').addEventListener('click', (event) => {
    BackToEditorAfterClick(event);
    ToggleFullscreen();
  });

  // ---- The speaker: one square-wave oscillator whose gain and pitch follow the changes
  // that the program schedules on the audio clock. Browsers start sound only from a user's
  // gesture, so the audio clock begins with the first key.
  let audio = null;

  function StartAudio() {
    if (audio) {
      if (audio.context.state === 'suspended') audio.context.resume().catch(() => {});
      return;
    }
    const AudioContext = window.AudioContext || window.webkitAudioContext;
    if (!AudioContext) return;
    try {
      const context = new AudioContext();
      const oscillator = context.createOscillator();
      oscillator.type = 'square';
      const gain = context.createGain();
      gain.gain.value = 0;
      const volume = context.createGain();
      volume.gain.value = $('sound').checked ? 1 : 0;
      oscillator.connect(gain).connect(volume).connect(context.destination);
      oscillator.start();
      audio = {context, oscillator, gain, volume, hz: 0};
    } catch (error) {
      Notice('No sound: ' + error.message);
    }
  }

  $('sound').checked = !args.includes('--mute');
  $('sound').addEventListener('change', (event) => {
    if (audio) audio.volume.gain.value = event.currentTarget.checked ? 1 : 0;
  });
  $('sound').addEventListener('click', BackToEditorAfterClick);

  // ---- The visual bell: a tone signal shown outside the screen, in the stage's margin, or
  // in the page's title where the screen leaves no margin; with ?visual-bell, and whenever
  // no sound is heard (before the first key, with the Sound box off, without audio).
  const pageTitle = document.title;
  let bellShown = false;

  function ShowBell(on, wanted) {
    const show = on && (wanted || !audio || !$('sound').checked);
    if (show === bellShown) return;
    bellShown = show;
    const margin = Math.max(stage.clientWidth - screen.clientWidth,
                            stage.clientHeight - screen.clientHeight) / 2 >= 8;
    stage.style.backgroundColor = show && margin ? '#aaaaaa' : '';
    document.title = show && !margin ? '\u266A ' + pageTitle + ' \u266A' : pageTitle;
  }

  function AudioNowMs() {
    return audio ? audio.context.currentTime * 1000 : -1;
  }

  function ScheduleTone(atMs, hz) {
    if (!audio) return;
    const at = Math.max(atMs / 1000, audio.context.currentTime);
    const level = audio.gain.gain;
    if (hz > 0) {
      audio.oscillator.frequency.setValueAtTime(hz, at);
      // A change of pitch keeps the wave going; only a start from silence ramps up.
      if (audio.hz === 0) {
        level.setValueAtTime(0, at);
        level.linearRampToValueAtTime(SPEAKER_LEVEL, at + SPEAKER_RAMP_S);
      }
    } else if (audio.hz !== 0) {
      level.setValueAtTime(SPEAKER_LEVEL, at);
      level.linearRampToValueAtTime(0, at + SPEAKER_RAMP_S);
    }
    audio.hz = hz;
  }

  // ---- Unsaved text: the page asks before it is left while the editor runs and keys were
  // typed since the program last wrote a text file. The key that follows a save dismisses
  // the "Saved" message and changes nothing.
  let unsaved = false;
  let saveAcknowledgement = false;
  const latencies = [];

  function KeyDelivered() {
    if (!editorRunning) return;
    ClearKeptNotice();
    if (saveAcknowledgement) {
      saveAcknowledgement = false;
    } else {
      unsaved = true;
    }
  }

  // The program has written the file `name`: a text saved, unless it is one of the
  // program's own files, the configuration, the printer's stream or the recovery copy.
  function FileWritten(name) {
    const upper = name.toUpperCase();
    if (upper === printerFile || upper === 'KVOR.CFG' || IsRecoveryFile(upper)) return;
    AskToKeepStorage();
    if (!editorRunning) return;
    unsaved = false;
    saveAcknowledgement = true;
  }

  window.addEventListener('beforeunload', (event) => {
    if (!unsaved || ended) return;
    event.preventDefault();
    event.returnValue = '';
  });

  // ---- The files: the program's folder is IndexedDB's through emscripten's IDBFS, read in
  // before the program starts and written back whenever the program next waits for a key
  // after a change (and when it ends), so that a saved text is there on the next visit.
  let storageDirty = false;
  let syncing = false;
  let syncAgain = false;
  let storageFailed = false;
  const syncWaiters = [];

  function SyncStorage() {
    if (!storageDirty || storageFailed) return;
    if (syncing) {
      syncAgain = true;
      return;
    }
    storageDirty = false;
    syncing = true;
    Module.FS.syncfs(false, (error) => {
      syncing = false;
      if (error) {
        storageFailed = true;
        Notice('The browser refused to keep the files (' + ErrorText(error) +
               '); download what you want to keep.');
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

  function ErrorText(error) {
    if (!error) return 'unknown reason';
    if (error.message) return error.message;
    if (typeof error.errno === 'number') return 'error ' + error.errno;
    return String(error);
  }

  const BaseName = (path) => String(path).split('/').pop();
  // The recovery copy of a run, KVORn.REC, and its lock, KVORn.LCK (in capitals).
  const IsRecoveryCopy = (upper) => /^KVOR[1-9][0-9]{0,2}\.REC$/.test(upper);
  const IsRecoveryFile = (upper) => /^KVOR[1-9][0-9]{0,2}\.(REC|LCK)$/.test(upper);
  // The program writes a text, as the recovery copy, to a new file of this name's start,
  // which then takes the text's name.
  const IsNewFile = (name) => name.startsWith('.kvor-save-');
  // Their names (the folder has no folders), until each is renamed or removed.
  const newFilesWritten = new Set();

  function MountStorage() {
    const FS = Module.FS;
    FS.mkdir(KVOR_FOLDER);
    FS.mount(FS.filesystems.IDBFS, {}, KVOR_FOLDER);
    FS.chdir(KVOR_FOLDER);
    // Every change of the folder marks it for writing back. A file written is told
    // FileWritten, for the question before leaving; a new file once it has its name, for
    // a save and the recovery copy are written alike. A recovery copy renamed is a copy
    // that a run left behind, which the start keeps under another name.
    const write = FS.write;
    FS.write = function(stream, ...rest) {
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
    FS.rename = function(from, to, ...rest) {
      const result = rename.call(this, from, to, ...rest);
      storageDirty = true;
      const [fromName, toName] = [BaseName(from), BaseName(to)];
      if (newFilesWritten.delete(fromName)) {
        FileWritten(toName);
      } else if (IsRecoveryCopy(fromName.toUpperCase()) &&
                 !IsRecoveryCopy(toName.toUpperCase())) {
        keptCopies.push(toName);
      }
      return result;
    };
    const unlink = FS.unlink;
    FS.unlink = function(path, ...rest) {
      const result = unlink.call(this, path, ...rest);
      storageDirty = true;
      newFilesWritten.delete(BaseName(path));
      return result;
    };
    const truncate = FS.truncate;
    FS.truncate = function(...rest) {
      storageDirty = true;
      return truncate.apply(this, rest);
    };
    Module.addRunDependency('kvor-storage');
    FS.syncfs(true, (error) => {
      if (error) {
        storageFailed = true;
        Notice('The browser keeps no files for this page (' + ErrorText(error) +
               '); texts last until the page is closed.');
      }
      // The program starts now; the list, which asks the program what each file is, after.
      Module.removeRunDependency('kvor-storage');
      ListFiles();
    });
  }

  function FileNames() {
    const FS = Module.FS;
    const names = [];
    for (const name of FS.readdir(KVOR_FOLDER)) {
      if (name === '.' || name === '..') continue;
      const node = FS.stat(KVOR_FOLDER + '/' + name);
      if (FS.isFile(node.mode)) names.push({name, size: node.size});
    }
    return names.sort((a, b) => a.name.localeCompare(b.name));
  }

  function Download(name) {
    Save(name, Module.FS.readFile(KVOR_FOLDER + '/' + name), 'application/octet-stream');
  }

  // A KVOR text downloaded as UTF-8 text, as kvor-convert --to-utf8 writes it, under its
  // name with .utf8.txt for the extension.
  function DownloadAsUtf8(name) {
    const converted = ToUtf8(Module.FS.readFile(KVOR_FOLDER + '/' + name));
    const dot = name.lastIndexOf('.');
    const target = (dot > 0 ? name.slice(0, dot) : name) + '.utf8.txt';
    if (!converted.bytes) {
      FilesMessage(name + ' does not convert to UTF-8 text:', converted.errors);
      return;
    }
    Save(target, converted.bytes, 'text/plain;charset=utf-8');
    FilesMessage('Downloaded ' + name + ' as UTF-8 text, ' + target + '.', converted.notes);
  }

  function Save(name, bytes, type) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type}));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  function Describe(name) {
    const upper = name.toUpperCase();
    if (upper === 'KVOR.CFG') return 'configuration';
    if (upper === printerFile) return 'printer output (the raw stream)';
    if (IsRecoveryCopy(upper)) return 'the recovery copy of the text in the editor';
    if (keptCopies.includes(name)) return 'kept from a visit that ended without saving';
    return '';
  }

  // A file that the list leaves out: a run's lock, an empty file of the program's own,
  // which goes with its run or at the next start.
  const Unlisted = (name) => IsRecoveryFile(name.toUpperCase()) &&
                             !IsRecoveryCopy(name.toUpperCase());

  // The files panel's list, made again after every change while the panel is shown (the
  // button that shows it lists them). A button of the list that has the focus has it again
  // in the new list while its file is there, so that the next Enter stays in the panel.
  function ListFiles() {
    if (!Module.calledRun || $('files').hidden) return;
    const list = $('file-list');
    const focused = list.contains(document.activeElement) ? document.activeElement : null;
    const action = focused && Object.keys(focused.dataset)[0];
    list.replaceChildren();
    ListFileRows(list);
    if (!action) return;
    const again = Array.from(list.querySelectorAll('button'))
      .find((button) => button.dataset[action] === focused.dataset[action]);
    if (again) again.focus({preventScroll: true});
  }

  function ListFileRows(list) {
    let files = [];
    try {
      files = FileNames().filter((file) => !Unlisted(file.name));
    } catch (error) {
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
      const download = FileButton('Download', () => Download(file.name));
      download.dataset.file = file.name;
      const remove = FileButton('Delete', () => {
        if (!confirm('Delete ' + file.name + ' from this browser?')) return;
        try {
          Module.FS.unlink(KVOR_FOLDER + '/' + file.name);
        } catch (error) {
          FilesMessage('Cannot delete ' + file.name + ': ' + ErrorText(error));
        }
        SyncStorage();
        ListFiles();
      });
      remove.dataset.delete = file.name;
      actions.append(download, ' ');
      if (upper === printerFile) {
        const pages = FileButton('Show pages', () => {
          const dot = file.name.lastIndexOf('.');
          ShowPrintout(Module.FS.readFile(KVOR_FOLDER + '/' + file.name), 0,
                       dot > 0 ? file.name.slice(0, dot) : file.name, file.name);
        });
        pages.dataset.pages = file.name;
        actions.append(pages, ' ');
      }
      if (upper !== 'KVOR.CFG' && upper !== printerFile &&
          IsTextFile(Module.FS.readFile(KVOR_FOLDER + '/' + file.name))) {
        download.textContent = 'Download (KVOR)';
        const utf8 = FileButton('As UTF-8 text', () => DownloadAsUtf8(file.name));
        utf8.dataset.utf8 = file.name;
        actions.append(utf8, ' ');
      }
      actions.append(remove);
    }
  }

  // A button of the file list that does `action`.
  function FileButton(text, action) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = text;
    button.addEventListener('click', (event) => {
      BackToEditorAfterClick(event);
      action();
    });
    return button;
  }

  function FilesMessage(text, problems = []) {
    $('files-message').textContent = text;
    const list = $('files-problems');
    list.replaceChildren(...problems.map((problem) => {
      const item = document.createElement('li');
      item.textContent = problem;
      return item;
    }));
    list.hidden = problems.length === 0;
  }

  // ---- Calls into the program that do not wait: the converter's code, on bytes copied in.
  function WithBytes(bytes, call) {
    const pointer = Module._malloc(Math.max(1, bytes.length));
    try {
      Module.HEAPU8.set(bytes, pointer);
      return call(pointer, bytes.length);
    } finally {
      Module._free(pointer);
    }
  }

  function IsTextFile(bytes) {
    return WithBytes(bytes, (pointer, size) => Module._KvorIsTextFile(pointer, size)) === 1;
  }

  // A conversion's outcome: the bytes when it converted, and its problems and notes as lines.
  function Conversion(converted) {
    const lines = (pointer) => Module.UTF8ToString(pointer).split('\n').filter((l) => l !== '');
    const pointer = Module._KvorConvertedBytes();
    return {
      bytes: converted ? Module.HEAPU8.slice(pointer, pointer + Module._KvorConvertedSize()) : null,
      errors: lines(Module._KvorConversionErrors()),
      notes: lines(Module._KvorConversionNotes()),
    };
  }

  function FromUtf8(bytes, wrap) {
    return Conversion(WithBytes(bytes, (pointer, size) =>
      Module._KvorConvertFromUtf8(pointer, size, wrap ? 1 : 0)) === 1);
  }

  function ToUtf8(bytes) {
    return Conversion(WithBytes(bytes, (pointer, size) =>
      Module._KvorConvertToUtf8(pointer, size)) === 1);
  }

  // A name that F8's prompt can type: it takes the characters of a US keyboard, so Russian
  // and Ukrainian letters are written in Latin ones and whatever else is not a letter, a
  // digit, - or _ becomes _; at most 40 characters with the extension.
  const kLatin = {
    а: 'a', б: 'b', в: 'v', г: 'g', ґ: 'g', д: 'd', е: 'e', ё: 'e', є: 'ie', ж: 'zh', з: 'z',
    и: 'i', і: 'i', ї: 'i', й: 'i', к: 'k', л: 'l', м: 'm', н: 'n', о: 'o', п: 'p', р: 'r',
    с: 's', т: 't', у: 'u', ф: 'f', х: 'kh', ц: 'ts', ч: 'ch', ш: 'sh', щ: 'shch', ъ: '',
    ы: 'y', ь: '', э: 'e', ю: 'iu', я: 'ia', ѣ: 'e', '’': '', "'": '',
  };
  function TypeableName(name) {
    if (/^[A-Za-z0-9_-][A-Za-z0-9._-]{0,39}$/.test(name)) return name;
    const dot = name.lastIndexOf('.');
    const part = (text) => Array.from(text.toLowerCase().normalize('NFC'))
      .map((ch) => kLatin[ch] ?? (/[a-z0-9_-]/.test(ch) ? ch : '_')).join('')
      .replace(/_+/g, '_').replace(/^_|_$/g, '');
    const stem = part(dot > 0 ? name.slice(0, dot) : name).slice(0, 32) || 'text';
    const extension = dot > 0 ? part(name.slice(dot + 1)).slice(0, 7) : '';
    return extension ? stem + '.' + extension : stem;
  }

  // Asks the browser once to keep the page's storage when it runs short of space, as it
  // keeps a site's the visitor bookmarked; the browser decides, and may ask the visitor.
  let persistAsked = false;
  function AskToKeepStorage() {
    if (persistAsked || !navigator.storage || !navigator.storage.persist) return;
    persistAsked = true;
    navigator.storage.persisted().then((kept) => kept || navigator.storage.persist())
      .catch(() => {});
  }

  // A file from the visitor's computer, under a name that F8 can type. A KVOR text file and
  // the configuration are taken as they are; any other file is read as UTF-8 text and
  // converted as kvor-convert --from-utf8 does (with --wrap when the box is ticked). Gives
  // the message for the visitor and the conversion's problems, one a line.
  async function Upload(file) {
    const given = file.name;
    const refused = (why, problems = []) => ({text: 'Not uploaded: ' + why, problems});
    if (file.size > UPLOAD_LIMIT_BYTES) {
      return refused(given + ' has ' + file.size + ' bytes; a KVOR text has far ' +
                     'fewer (at most ' + UPLOAD_LIMIT_BYTES + ' are taken).');
    }
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (error) {
      return refused(given + ' cannot be read (' + ErrorText(error) + ').');
    }
    const name = TypeableName(given);
    let converted = null;
    if (name.toUpperCase() !== 'KVOR.CFG' && !IsTextFile(bytes)) {
      converted = FromUtf8(bytes, $('wrap').checked);
      if (!converted.bytes) {
        return refused(given + ' is no KVOR text file, and as UTF-8 text it does not ' +
                       'convert into one:', converted.errors);
      }
      bytes = converted.bytes;
    }
    const exists = FileNames().some((f) => f.name === name);
    if (exists && !confirm('Replace ' + name + ' in this browser with the uploaded file?')) {
      return refused(name + ' kept as it was.');
    }
    try {
      Module.FS.writeFile(KVOR_FOLDER + '/' + name, bytes);
    } catch (error) {
      return refused(name + ' cannot be written (' + ErrorText(error) + ').');
    }
    storageDirty = true;
    AskToKeepStorage();
    SyncStorage();
    const as = name === given ? given : given + ' as ' + name;
    if (name.toUpperCase() === 'KVOR.CFG') return {text: 'Uploaded ' + as + '.', problems: []};
    const how = converted ? ', converted from UTF-8 text' : '';
    return {text: 'Uploaded ' + as + how + ': retrieve it with F8, typing ' + name + '.',
            problems: converted ? converted.notes : []};
  }

  async function UploadAll(files) {
    if (!Module.calledRun) {
      FilesMessage('Not uploaded: the program has not started yet; try again in a moment.');
      return;
    }
    const messages = [];
    const problems = [];
    for (const file of Array.from(files)) {
      const outcome = await Upload(file);
      messages.push(outcome.text);
      problems.push(...outcome.problems);
    }
    FilesMessage(messages.join(' '), problems);
    ListFiles();
  }

  $('upload').addEventListener('change', async (event) => {
    const input = event.currentTarget;
    await UploadAll(input.files);
    input.value = '';
  });
  $('choose-upload').addEventListener('click', () => $('upload').click());

  // Files dropped anywhere on the page are uploaded.
  let dragDepth = 0;
  const Dragging = (event) => event.dataTransfer && Array.from(event.dataTransfer.types)
    .includes('Files');
  document.addEventListener('dragenter', (event) => {
    if (!Dragging(event)) return;
    dragDepth += 1;
    $('drop-hint').hidden = false;
  });
  document.addEventListener('dragleave', () => {
    dragDepth = Math.max(0, dragDepth - 1);
    if (dragDepth === 0) $('drop-hint').hidden = true;
  });
  document.addEventListener('dragover', (event) => {
    if (Dragging(event)) event.preventDefault();
  });
  document.addEventListener('drop', (event) => {
    if (!Dragging(event)) return;
    event.preventDefault();
    dragDepth = 0;
    $('drop-hint').hidden = true;
    $('files').hidden = false;
    $('show-files').setAttribute('aria-expanded', 'true');
    Layout();
    UploadAll(event.dataTransfer.files);
  });
  $('show-help').addEventListener('click', (event) => {
    BackToEditorAfterClick(event);
    TogglePanel('help', event.currentTarget);
  });
  $('show-files').addEventListener('click', (event) => {
    BackToEditorAfterClick(event);
    TogglePanel('files', event.currentTarget);
    ListFiles();
  });

  // ---- Touch: the keyboard strip under the text is the on-screen keyboard. A tap on one of
  // its keys presses and releases that key through the PC keyboard, as a real key does; the
  // row of buttons below the screen gives the keys that the strip has not. The strip's first
  // row shows the digit row shifted: a tap there types what it shows. The other rows show
  // capitals, as a phone's keys do, and type small letters unless Shift is on. Shift on the
  // buttons holds for the next key; tapped again at once, it stays on until tapped again.
  let strip = null;  // the strip's keys where the program draws them, once the editor runs
  let shift = 'off';  // 'off', 'next' (for one key) or 'on'
  let taps = 0;  // keys tapped on the screen or the buttons since the page loaded

  function StripKeys() {
    if (strip === null && editorRunning && Module._KvorStripKeys) {
      const json = Module.UTF8ToString(Module._KvorStripKeys());
      if (json !== '') {
        strip = JSON.parse(json);
        stripArea = AreaOfKeys(strip.keys);
      }
    }
    return strip;
  }

  function SetShift(state) {
    if ((state === 'off') !== (shift === 'off')) QueueKey('ShiftLeft', state !== 'off', false,
                                                          performance.now());
    shift = state;
    const button = $('key-shift');
    button.setAttribute('aria-pressed', String(state !== 'off'));
    button.textContent = state === 'on' ? 'SHIFT' : 'Shift';
  }

  // Presses and releases the key at `code`, with Shift for this key alone when `shifted`.
  function TapKey(code, shifted) {
    StartAudio();
    if (ended || waitingForPage) return;
    taps += 1;
    const now = performance.now();
    const held = shifted && shift === 'off';
    if (held) QueueKey('ShiftLeft', true, false, now);
    QueueKey(code, true, false, now);
    QueueKey(code, false, false, now);
    if (held) QueueKey('ShiftLeft', false, false, now);
    if (shift === 'next') SetShift('off');
  }

  // The strip key under the point (clientX, clientY) of `canvas`, which shows `area` of the
  // frame, if any.
  function StripKeyAt(canvas, area, clientX, clientY) {
    const keys = StripKeys();
    if (!keys || frame.width === 0) return null;
    const box = canvas.getBoundingClientRect();
    const x = area.x + (clientX - box.left) * area.width / box.width;
    const y = area.y + (clientY - box.top) * area.height / box.height;
    return keys.keys.find((key) => x >= key.x && x < key.x + key.width && y >= key.y &&
                                   y < key.y + key.height) || null;
  }

  // The strip enlarged above the on-screen keys, where a finger can hit its keys: the part
  // of the frame that the strip's keys cover, stretched to three times as tall as wide (the
  // PC's pixels are taller than wide; the rest makes the keys as tall as they are wide).
  const stripView = $('strip-view');
  let stripArea = null;  // the box of the strip's keys in the frame, found with them
  // Whether the enlarged strip's canvas is sized to its width on the page: it is measured
  // again after a change of the layout, not on every frame.
  let stripViewSized = false;

  function AreaOfKeys(keys) {
    const left = Math.min(...keys.map((k) => k.x));
    const top = Math.min(...keys.map((k) => k.y));
    return {x: left, y: top, width: Math.max(...keys.map((k) => k.x + k.width)) - left,
            height: Math.max(...keys.map((k) => k.y + k.height)) - top};
  }

  function StripArea() {
    StripKeys();
    return stripArea;
  }

  function DrawStripView() {
    const area = $('touch-keys').hidden || !$('latin-keys').hidden || !editorRunning ? null
                                                                             : StripArea();
    if (stripView.hidden !== (area === null)) {
      stripView.hidden = area === null;
      stripViewSized = false;
    }
    if (area === null) return;
    if (!stripViewSized) {
      const ratio = window.devicePixelRatio || 1;
      const width = Math.round(stripView.clientWidth * ratio);
      const height = Math.round(width * area.height * 3 / area.width);
      if (stripView.width !== width || stripView.height !== height) {
        stripView.width = width;
        stripView.height = height;
      }
      stripViewSized = true;
    }
    const context = stripView.getContext('2d');
    context.imageSmoothingEnabled = false;
    context.drawImage(frame, area.x, area.y, area.width, area.height, 0, 0, stripView.width,
                      stripView.height);
  }

  function OnStripTap(event, canvas, area) {
    const key = area && StripKeyAt(canvas, area, event.clientX, event.clientY);
    if (!key) return;
    event.preventDefault();  // no focus change, no text selection, no double-tap zoom
    stage.focus({preventScroll: true});
    const shifted = key.row === 0 && key.shown === 'shifted';
    // Before the tap, which takes off a Shift that held for one key.
    const glyph = shifted || shift !== 'off' ? key.shifted : key.plain;
    TapKey(key.code, shifted);
    ShowTapped(event.clientX, event.clientY, glyph);
  }
  screen.addEventListener('pointerdown', (event) => {
    OnStripTap(event, screen, {x: 0, y: 0, width: frame.width, height: frame.height});
  });
  stripView.addEventListener('pointerdown', (event) => OnStripTap(event, stripView, StripArea()));

  // The glyph a tap typed, for a moment above the finger, which hides the key.
  let tappedTimer = 0;
  function ShowTapped(clientX, clientY, glyph) {
    const bubble = $('tapped');
    bubble.textContent = glyph;
    bubble.style.left = clientX + 'px';
    bubble.style.top = clientY + 'px';
    bubble.hidden = glyph === '';
    clearTimeout(tappedTimer);
    tappedTimer = setTimeout(() => { bubble.hidden = true; }, 400);
  }

  // The Latin letters of the keys, for the questions and file names, which take the keys'
  // Latin characters: the same keys as the strip's, named as the questions name them.
  // The digits are the strip's own, in every layout; the start-up questions take none.
  const kLatinRows = ['QWERTYUIOP', 'ASDFGHJKL:', 'ZXCVBNM.\\/', '-_'];
  const kLatinCodes = {'-': ['Minus', false], '_': ['Minus', true], ':': ['Semicolon', true],
                       '.': ['Period', false], '\\': ['Backslash', false], '/': ['Slash', false]};
  for (const row of kLatinRows) {
    for (const ch of row) {
      const [code, shifted] = kLatinCodes[ch] ??
                              [/[0-9]/.test(ch) ? 'Digit' + ch : 'Key' + ch, false];
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = ch;
      button.dataset.code = code;
      if (shifted) button.dataset.shifted = 'true';
      $('latin-keys').append(button);
    }
  }
  let latinWanted = false;  // the ABC button keeps them shown
  let latinAsked = false;   // a question or a prompt asks for them
  // They take the enlarged strip's place, whose last row a prompt covers anyway.
  function ShowLatin() {
    const shown = latinWanted || latinAsked;
    if (shown === $('latin-keys').hidden) {
      $('latin-keys').hidden = !shown;
      DrawStripView();
    }
    $('key-latin').setAttribute('aria-pressed', String(latinWanted));
  }
  $('key-latin').addEventListener('pointerdown', (event) => event.preventDefault());
  $('key-latin').addEventListener('click', () => {
    latinWanted = !latinWanted;
    ShowLatin();
  });

  for (const button of document.querySelectorAll('#touch-keys button[data-code]')) {
    // A tap must not take the focus from the screen, where a real keyboard's keys go.
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('click', () => TapKey(button.dataset.code, !!button.dataset.shifted));
  }
  $('key-shift').addEventListener('pointerdown', (event) => event.preventDefault());
  $('key-shift').addEventListener('click', () => {
    SetShift(shift === 'off' ? 'next' : shift === 'next' ? 'on' : 'off');
  });
  // On a touch screen the keys are there from the start; the Keys button shows and hides them.
  if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) {
    $('touch-keys').hidden = false;
    $('show-keys').setAttribute('aria-expanded', 'true');
  }
  $('show-keys').addEventListener('click', (event) => {
    BackToEditorAfterClick(event);
    TogglePanel('touch-keys', event.currentTarget);
  });

  // ---- The text mirror beside the canvas, for screen readers: the current line, the prompt
  // row and the position in the editor, the rows of the console before it. It always holds
  // what the screen shows; a live region tells what changed once the keys pause.
  let shownText = {};   // what the program told last
  let toldText = null;  // what the live region was given last
  let announceTimer = 0;

  function Announce(text) {
    // The same words again are read out only if the region changes: clear it first.
    const region = $('announcer');
    region.textContent = '';
    setTimeout(() => { region.textContent = text; }, 20);
  }

  function PositionText(text) {
    return 'Line ' + text.lineNumber + ' of ' + text.lineCount + ', column ' + text.column +
           (text.insertMode ? ', insert mode' : '');
  }

  // The rows of the console that are not blank, as a list.
  function ConsoleRows(text) {
    return text.split('\n').map((row) => row.trim()).filter((row) => row !== '');
  }

  function ShowText(text) {
    shownText = text;
    latinAsked = text.console !== undefined || text.prompt !== '';
    ShowLatin();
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
    } else if (now.lineNumber !== told.lineNumber || told.console !== undefined ||
               (now.prompt === '' && told.prompt !== '')) {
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

  // A click with the mouse or a tap leaves the keyboard with the editor, as before it; a
  // button pressed with Enter or Space keeps the focus, for a keyboard user goes on there.
  function BackToEditorAfterClick(event) {
    if (event.detail > 0) stage.focus({preventScroll: true});
  }

  // Shows or hides a panel below the screen, and says which on its button.
  function TogglePanel(id, button) {
    const panel = $(id);
    panel.hidden = !panel.hidden;
    button.setAttribute('aria-expanded', String(!panel.hidden));
    Layout();
  }

  // ---- Printouts. When a print job ends the program hands over the run's printer stream and
  // where the job began in it; the program's printer emulator gives the sheets that the job
  // went on, each a PNG page of the renderer's pixels, which the print view shows. From there
  // they print (one sheet a page of the paper chosen), and download as a PDF that the program
  // makes or as PNG pages; the raw stream stays in the files. The printer's file in the files
  // panel shows its pages the same way.
  const PRINTOUT_SHEETS_SHOWN = 100;  // a stream of more is no printout of the editor's
  let printout = null;  // what the print view shows, while it is rendered and after
  let printoutsShown = 0;

  // The file that the last printout call made, as bytes.
  function PrintoutFile(size) {
    const pointer = Module._KvorPrintoutFile();
    return Module.HEAPU8.slice(pointer, pointer + size);
  }

  function PaperFromLocale() {
    // Letter where it is the paper of the shops, A4 elsewhere.
    const region = (navigator.language || '').split('-')[1] || '';
    return ['US', 'CA', 'MX', 'PH', 'CL', 'CO', 'VE', 'PR', 'GT', 'CR', 'PA', 'SV', 'DO']
      .includes(region.toUpperCase()) ? 'letter' : 'a4';
  }

  function StoredPaper() {
    try {
      const kept = localStorage.getItem('kvor-paper');
      if (kept === 'letter' || kept === 'a4') return kept;
    } catch (error) {
      // No storage: the locale's paper.
    }
    return PaperFromLocale();
  }

  // The paper that the sheets print on: each sheet is a page, at its own size on Letter,
  // made smaller to fit the width of A4 and centred on it.
  function SetPaper(paper) {
    $('paper').value = paper;
    $('sheets').dataset.paper = paper;
    $('page-size').textContent = '@page { size: ' + (paper === 'a4' ? 'A4' : 'letter') +
                                 '; margin: 0; }';
    try {
      localStorage.setItem('kvor-paper', paper);
    } catch (error) {
      // Kept for this visit only.
    }
  }
  $('paper').addEventListener('change', (event) => SetPaper(event.currentTarget.value));
  SetPaper(StoredPaper());

  function ReleasePrintout() {
    if (!printout) return;
    printout.cancelled = true;
    for (const url of printout.urls) URL.revokeObjectURL(url);
    printout = null;
  }

  function PrintJobEnded(stream, jobStart) {
    // After the program has gone back to the editor, which waits for a key meanwhile.
    setTimeout(() => ShowPrintout(stream, jobStart, 'printout', printerFileName), 0);
  }

  // Shows the sheets of `stream` from the one that byte `from` went on, `base` naming their
  // files and `streamName` the stream's.
  function ShowPrintout(stream, from, base, streamName) {
    const answer = WithBytes(stream, (pointer, size) =>
      Module._KvorPrintoutSheets(pointer, size, from));
    const {first, sheets} = JSON.parse(Module.UTF8ToString(answer));
    ReleasePrintout();
    printoutsShown += 1;
    const count = Math.max(0, Math.min(sheets - first, PRINTOUT_SHEETS_SHOWN));
    printout = {stream, first, count, total: Math.max(0, sheets - first), base, streamName,
                urls: [], rendered: 0, cancelled: false};
    const list = $('sheets');
    list.replaceChildren();
    for (let k = 0; k < count; ++k) {
      const figure = document.createElement('figure');
      const link = document.createElement('a');
      link.target = '_blank';
      const image = document.createElement('img');
      image.alt = 'Sheet ' + (k + 1) + ' of ' + count + ' of the printout';
      link.append(image);
      const caption = document.createElement('figcaption');
      caption.textContent = 'Sheet ' + (k + 1) + ' ';
      const png = document.createElement('a');
      png.textContent = 'PNG';
      png.className = 'sheet-png';
      png.download = base + '-' + (k + 1) + '.png';
      png.setAttribute('aria-label', 'Download sheet ' + (k + 1) + ' as PNG');
      caption.append(png);
      figure.append(link, caption);
      list.append(figure);
    }
    $('printout-print').disabled = true;
    $('printout-pdf').disabled = true;
    PrintoutStatus(count === 0 ? 'The printout put nothing on paper.'
                               : 'Printing: sheet 1 of ' + count + '…');
    $('show-printout').hidden = false;
    if ($('printout').hidden) TogglePanel('printout', $('show-printout'));
    document.body.classList.add('printout-shown');
    if (count > 0) setTimeout(() => RenderSheet(printout), 0);
  }

  // Draws the next sheet of `shown`, one a turn of the browser, so that keys and the
  // screen go on meanwhile.
  function RenderSheet(shown) {
    if (shown.cancelled) return;
    const k = shown.rendered;
    const size = WithBytes(shown.stream, (pointer, length) =>
      Module._KvorPrintoutPng(pointer, length, shown.first + k));
    const url = URL.createObjectURL(new Blob([PrintoutFile(size)], {type: 'image/png'}));
    shown.urls.push(url);
    const figure = $('sheets').children[k];
    figure.querySelector('img').src = url;
    figure.querySelector('a').href = url;
    figure.querySelector('.sheet-png').href = url;
    shown.rendered += 1;
    if (shown.rendered < shown.count) {
      PrintoutStatus('Printing: sheet ' + (shown.rendered + 1) + ' of ' + shown.count + '…');
      setTimeout(() => RenderSheet(shown), 0);
      return;
    }
    $('printout-print').disabled = false;
    $('printout-pdf').disabled = false;
    const pages = shown.count === 1 ? '1 page' : shown.count + ' pages';
    const more = shown.total > shown.count ? ' (the first ' + shown.count + ' of ' +
                                             shown.total + ' sheets)' : '';
    PrintoutStatus('Printout ready: ' + pages + more + '.');
    Announce('Printout ready: ' + pages + more + ', shown below the screen, where it can be ' +
             'printed or downloaded.');
  }

  function PrintoutStatus(text) {
    $('printout-status').textContent = text;
  }

  $('printout-print').addEventListener('click', (event) => {
    BackToEditorAfterClick(event);
    window.print();
  });
  $('printout-pdf').addEventListener('click', (event) => {
    BackToEditorAfterClick(event);
    if (!printout || printout.count === 0) return;
    const shown = printout;
    const size = WithBytes(shown.stream, (pointer, length) =>
      Module._KvorPrintoutPdf(pointer, length, shown.first, shown.count));
    Save(shown.base + '.pdf', PrintoutFile(size), 'application/pdf');
  });
  $('printout-stream').addEventListener('click', (event) => {
    BackToEditorAfterClick(event);
    if (printout) Save(printout.streamName, printout.stream, 'application/octet-stream');
  });
  $('show-printout').addEventListener('click', (event) => {
    BackToEditorAfterClick(event);
    TogglePanel('printout', event.currentTarget);
    document.body.classList.toggle('printout-shown', !$('printout').hidden);
  });

  // ---- Messages and the end of the program.
  function Notice(text) {
    $('notice').textContent = text;
    PlaceNotice();
  }

  // Above the screen, but for the kept copies' notice on the console, which goes below its
  // rows, so as not to hide the console's own lines about them.
  function PlaceNotice() {
    $('notice').classList.toggle('below', keptNotice !== '' && !editorRunning &&
                                          $('notice').textContent === keptNotice);
  }

  // The texts of visits that ended without saving (the page closed or reloaded, the
  // browser ended, the tab crashed): the start keeps each recovery copy that one left
  // behind under the first free KVOR.SAV name and says so on its console, and the page says
  // so over the screen until a key is typed in the editor, and in the files panel.
  const keptCopies = [];  // the names they are kept under, in this visit
  let keptTold = 0;
  let keptNotice = '';

  function TellKeptCopies() {
    if (keptCopies.length === keptTold) return;
    keptTold = keptCopies.length;
    const names = keptCopies.length === 1 ? keptCopies[0]
                                          : keptCopies.slice(0, -1).join(', ') + ' and ' +
                                            keptCopies[keptCopies.length - 1];
    keptNotice = keptCopies.length === 1
      ? 'The text of a visit that ended without saving is kept in ' + names + ': retrieve ' +
        'it with F8, typing ' + names + ', or download it from the Files panel.'
      : 'The texts of visits that ended without saving are kept in ' + names + ': ' +
        'retrieve each with F8, typing its name, or download them from the Files panel.';
    Notice(keptNotice);
    FilesMessage(keptNotice);
  }

  function ClearKeptNotice() {
    if (keptNotice !== '' && $('notice').textContent === keptNotice) Notice('');
    keptNotice = '';
  }

  function ProgramEnded(status) {
    ended = true;
    exitStatus = status;
    editorRunning = false;
    unsaved = false;
    storageDirty = true;
    SyncStorage();
    $('ended-text').textContent = status === 0 ? 'The program has ended.'
                                               : 'The program has ended (exit status ' + status + ').';
    $('ended').hidden = false;
  }
  $('restart').addEventListener('click', () => location.reload());

  // ---- Loading: the program's code fetched with its bytes counted, a failure in plain words
  // with a way to try again.
  let bytesLoaded = 0;
  let loadFailed = false;

  function LoadFailed(why) {
    if (loadFailed || firstFrameMs !== null) return;
    loadFailed = true;
    $('status').textContent = '';
    $('loading-text').textContent = 'The program could not be loaded: ' + why + '. Check the ' +
                                    'connection, then try again.';
    $('progress').hidden = true;
    $('retry').hidden = false;
    $('retry').focus();
  }
  $('retry').addEventListener('click', () => location.reload());

  function ShowProgress(received, total) {
    const kb = (bytes) => Math.round(bytes / 1024) + ' KB';
    const bar = $('progress');
    if (total > 0) {
      bar.max = total;
      bar.value = Math.min(received, total);
    }
    $('loading-text').textContent = 'Loading the program: ' + kb(received) +
                                    (total > 0 ? ' of ' + kb(total) : '') + '…';
  }

  async function FetchProgram() {
    let response;
    try {
      response = await fetch('kvor.wasm', {credentials: 'same-origin'});
    } catch (error) {
      throw new Error('the server cannot be reached');
    }
    if (!response.ok) {
      throw new Error('the server answered ' + response.status +
                      (response.statusText ? ' (' + response.statusText + ')' : ''));
    }
    // A compressed transfer's length is not the length of the bytes read.
    const encoded = (response.headers.get('Content-Encoding') || 'identity') !== 'identity';
    const total = encoded ? 0 : Number(response.headers.get('Content-Length')) || 0;
    if (!response.body) return new Uint8Array(await response.arrayBuffer());
    const reader = response.body.getReader();
    const chunks = [];
    for (;;) {
      let part;
      try {
        part = await reader.read();
      } catch (error) {
        throw new Error('the connection broke off after ' + bytesLoaded + ' bytes');
      }
      if (part.done) break;
      chunks.push(part.value);
      bytesLoaded += part.value.length;
      ShowProgress(bytesLoaded, total);
    }
    const bytes = new Uint8Array(bytesLoaded);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    return bytes;
  }

  function InstantiateProgram(imports, receive) {
    FetchProgram()
      .then((bytes) => WebAssembly.instantiate(bytes, imports).catch(() => {
        throw new Error('what came is not the program (the page may be only half updated)');
      }))
      .then((result) => {
        $('loading').hidden = true;
        receive(result.instance, result.module);
      }, (error) => LoadFailed(error.message));
    return {};
  }

  const errors = [];
  window.Module = {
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
      if (firstFrameMs === null) {
        LoadFailed('it stopped as it started (' + what + ')');
      } else {
        Notice('The program stopped: ' + what);
      }
    },
  };
  // ---- One page at a time. IDBFS writes the folder back whole, making IndexedDB hold what
  // this page's copy of it holds: a second page running at the same time would erase the
  // texts that the first saved, and take the first one's recovery copy for one left
  // behind. So the page that runs the program holds the browser's lock on the folder while
  // it is open, which the browser lets go of when the page goes, however it goes (closed,
  // reloaded, crashed). Another page of the site waits for the lock, saying why, and
  // starts once it has it. Where the browser has no Web Locks (an address that is not
  // https), the page asks the others on a BroadcastChannel instead: when none answers
  // within a moment that it runs, it starts; only two pages that start in the same moment
  // can miss each other so.
  const FOLDER_LOCK = 'kvor-folder';
  const ANSWER_WAIT_MS = 250;
  const ASK_AGAIN_MS = 1000;

  function WaitForOtherPage() {
    if (waitingForPage) return;
    waitingForPage = true;
    $('status').textContent = 'Waiting for the other page';
    $('loading-text').textContent = 'KVOR is open in another tab or window of this browser. ' +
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

  function TakeFolder(start) {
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
    navigator.locks.request(FOLDER_LOCK, {ifAvailable: true}, (lock) => {
      if (lock) return Hold();
      WaitForOtherPage();
      return navigator.locks.request(FOLDER_LOCK, Hold);
    }).catch(() => {
      if (!taken) TakeFolderWithChannel(Start);
    });
  }

  function LoadProgram() {
    waitingForPage = false;
    $('status').textContent = 'Loading…';
    $('loading-text').textContent = 'Loading the program…';
    $('progress').hidden = false;
    const script = document.createElement('script');
    script.src = 'kvor.js';
    script.onerror = () => LoadFailed('kvor.js did not come');
    document.body.appendChild(script);
  }

  if (typeof WebAssembly !== 'object') {
    LoadFailed('this browser cannot run it (it has no WebAssembly)');
  } else {
    TakeFolder(LoadProgram);
  }

  // What tests and benchmarks read: the state of the run, and the frame as RGB bytes.
  function State() {
    return {
      started: firstFrameMs !== null,
      waitingForKey: waitingForKey && queue.length === 0,
      queued: queue.length,
      eventsHandedOver,
      pastes,
      taps,
      syncing: syncing || storageDirty,
      editor: editorRunning,
      ended,
      exitStatus,
      unsaved,
      frames,
      firstFrameMs,
      latencies: latencies.length,
      persistAsked,
      bytesLoaded,
      waitingForPage,
      keptCopies: keptCopies.slice(),
      printouts: printoutsShown,
      printout: printout && {first: printout.first, count: printout.count,
                             total: printout.total, rendered: printout.rendered},
      errors: errors.slice(),
    };
  }

  function FrameRgbBase64() {
    const pixels = frameContext.getImageData(0, 0, frame.width, frame.height).data;
    const rgb = new Uint8Array(frame.width * frame.height * 3);
    for (let i = 0, j = 0; i < pixels.length; i += 4, j += 3) {
      rgb[j] = pixels[i];
      rgb[j + 1] = pixels[i + 1];
      rgb[j + 2] = pixels[i + 2];
    }
    let text = '';
    for (let i = 0; i < rgb.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
    }
    return {width: frame.width, height: frame.height, rgb: btoa(text)};
  }

  return {
    // The program's calls.
    waitForEvent: WaitForEvent,
    takeEvent: () => {
      const event = queue.shift() || null;
      if (event && event.kind === 3) pastedText = event.text;
      return event;
    },
    pastedText: () => pastedText,
    putOnClipboard: PutOnClipboard,
    present: Present,
    showBell: ShowBell,
    audioNowMs: AudioNowMs,
    scheduleTone: ScheduleTone,
    keyDelivered: KeyDelivered,
    keyAnswered: (ms) => latencies.push(ms),
    programEnded: ProgramEnded,
    showText: ShowText,
    printJobEnded: PrintJobEnded,
    // For tests and benchmarks.
    state: State,
    frameRgbBase64: FrameRgbBase64,
    stripKeys: StripKeys,
    latencies: () => latencies.slice(),
    whenStored: () => new Promise((resolve) => {
      if ((!syncing && !storageDirty) || storageFailed) {
        resolve();
      } else {
        syncWaiters.push(resolve);
        SyncStorage();
      }
    }),
  };
})();
