// The page around the program: the canvas, the keyboard, the speaker, the files in the
// browser's storage, and the page's side of the calls that the program's web frontend makes
// (src/platform/web/web_frontend.cpp), as the methods of KvorPage.
'use strict';

// The folder that is the program's current directory, kept in IndexedDB between visits.
const KVOR_FOLDER = '/kvor';
// An uploaded file larger than this is no KVOR text (300 lines of 49 characters take 15 KB).
const UPLOAD_LIMIT_BYTES = 1 << 20;
// The speaker's loudness: the window's square wave is a quarter of full scale less a little.
const SPEAKER_LEVEL = 0.18;
// A square wave starts and stops with a ramp this long, so that neither edge clicks.
const SPEAKER_RAMP_S = 0.001;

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
  const printerFile = (printerOption ? printerOption.slice(10) : 'LPT1.PRN').toUpperCase();

  // ---- Key events, queued for the program, which takes them when it waits.
  const queue = [];
  let waiter = null;  // the program's wake-up while it waits, else null
  let waiterTimer = 0;
  let waitingForKey = false;
  let eventsHandedOver = 0;  // key events queued for the program since the page loaded
  let ended = false;
  let exitStatus = null;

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
    if (forKey) SyncStorage();
    waiter = wakeUp;
    waitingForKey = forKey;
    waiterTimer = setTimeout(Wake, Math.max(0, timeoutMs));
  }

  // The page's own keys, which never reach the program.
  function PageKey(event) {
    const press = event.type === 'keydown';
    if (event.code === 'F11' || (event.altKey && (event.code === 'Enter' ||
                                                  event.code === 'NumpadEnter'))) {
      if (press && !event.repeat) ToggleFullscreen();
      return true;
    }
    return false;
  }

  function OnKey(event) {
    if (event.type === 'keydown') StartAudio();
    if (ended || event.target instanceof HTMLInputElement) return;
    if (PageKey(event)) {
      event.preventDefault();
      return;
    }
    // The clipboard's keys never reach the program: Ctrl+Shift+C copies its text; Ctrl+V
    // and Ctrl+Shift+V are left to the browser, whose paste event brings the text.
    const ctrlShift = event.ctrlKey && event.shiftKey && !event.altKey && !event.metaKey;
    if (ctrlShift && event.code === 'KeyC') {
      event.preventDefault();
      if (event.type === 'keydown' && !event.repeat) {
        queue.push({kind: 4});
        Wake();
      }
      return;
    }
    if (event.ctrlKey && event.code === 'KeyV') {
      if (event.type === 'keydown') PasteKey(event, ctrlShift);
      return;
    }
    // The browser keeps its developer tools and its own copy and paste with Insert.
    if (event.code === 'F12') return;
    if (event.ctrlKey && (event.code === 'KeyC' || event.code === 'Insert')) return;
    // Everything else is the program's: F1 to F10, Backspace, Tab, Esc, Alt, the arrows
    // and Space would otherwise scroll, go back, move the focus or open a menu.
    event.preventDefault();
    eventsHandedOver += 1;
    queue.push({
      kind: 1,
      code: event.code,
      press: event.type === 'keydown',
      repeat: event.repeat,
      capsLock: event.getModifierState('CapsLock'),
      numLock: event.getModifierState('NumLock'),
      timeStamp: event.timeStamp,
    });
    Wake();
  }
  window.addEventListener('keydown', OnKey, true);
  window.addEventListener('keyup', OnKey, true);
  window.addEventListener('blur', () => {
    queue.push({kind: 2, code: '', press: false, repeat: false, capsLock: false, numLock: false,
                timeStamp: performance.now()});
    Wake();
  });

  // ---- The clipboard. A paste is handed to the program as its text, which the program
  // types as keys behind the keys queued before it; a copy asks the program for its text
  // when it takes the request, and puts that on the clipboard.
  let pastedText = '';  // the text of the paste the program took last
  let pasteKey = null;  // the Ctrl+V or Ctrl+Shift+V being handled, until its paste event
  let copyText = null;  // the program's text while the page's own copy event is raised
  let copied = false;
  let pastes = 0;  // pastes handed to the program since the page loaded

  function QueuePaste(text) {
    if (ended || text === '') return;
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
  // pastes once, as in the window. Where Ctrl+Shift+V raises no paste event, the page reads
  // the clipboard itself, which the browser may first ask the visitor to allow.
  function PasteKey(event, shifted) {
    const key = {repeat: event.repeat, pasted: false};
    pasteKey = key;
    setTimeout(() => {
      if (pasteKey === key) pasteKey = null;
      if (key.repeat || key.pasted || !shifted || ended) return;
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
    editorRunning = graphics;
    frames += 1;
    if (firstFrameMs === null) {
      firstFrameMs = performance.now();
      $('status').textContent = '';
    }
  }

  new ResizeObserver(Layout).observe(stage);
  window.addEventListener('resize', Layout);

  function ToggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch((error) => Notice('Fullscreen refused: ' + error.message));
    }
  }
  $('fullscreen').addEventListener('click', (event) => {
    event.currentTarget.blur();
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
    event.currentTarget.blur();  // keys typed next are the program's, not the box's
  });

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
    if (saveAcknowledgement) {
      saveAcknowledgement = false;
    } else {
      unsaved = true;
    }
  }

  function TextFileWritten() {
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

  function MountStorage() {
    const FS = Module.FS;
    FS.mkdir(KVOR_FOLDER);
    FS.mount(FS.filesystems.IDBFS, {}, KVOR_FOLDER);
    FS.chdir(KVOR_FOLDER);
    // Every change of the folder marks it for writing back; a write to a file other than
    // the printer's is also a save, for the question before leaving.
    const write = FS.write;
    FS.write = function(stream, ...rest) {
      const result = write.call(this, stream, ...rest);
      storageDirty = true;
      const name = (stream.path || '').split('/').pop().toUpperCase();
      if (name !== printerFile && name !== 'KVOR.CFG') TextFileWritten();
      return result;
    };
    for (const change of ['unlink', 'rename', 'truncate']) {
      const original = FS[change];
      FS[change] = function(...rest) {
        storageDirty = true;
        return original.apply(this, rest);
      };
    }
    Module.addRunDependency('kvor-storage');
    FS.syncfs(true, (error) => {
      if (error) {
        storageFailed = true;
        Notice('The browser keeps no files for this page (' + ErrorText(error) +
               '); texts last until the page is closed.');
      }
      ListFiles();
      Module.removeRunDependency('kvor-storage');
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
    const bytes = Module.FS.readFile(KVOR_FOLDER + '/' + name);
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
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
    return '';
  }

  function ListFiles() {
    if (!Module.FS) return;
    const list = $('file-list');
    list.replaceChildren();
    let files = [];
    try {
      files = FileNames();
    } catch (error) {
      return;
    }
    if (files.length === 0) {
      const row = list.insertRow();
      row.insertCell().textContent = 'No files yet.';
    }
    for (const file of files) {
      const row = list.insertRow();
      row.insertCell().textContent = file.name;
      const size = row.insertCell();
      size.className = 'size';
      size.textContent = file.size + ' bytes';
      row.insertCell().textContent = Describe(file.name);
      const actions = row.insertCell();
      const download = document.createElement('button');
      download.type = 'button';
      download.textContent = 'Download';
      download.dataset.file = file.name;
      download.addEventListener('click', (event) => {
        event.currentTarget.blur();
        Download(file.name);
      });
      const remove = document.createElement('button');
      remove.type = 'button';
      remove.textContent = 'Delete';
      remove.addEventListener('click', (event) => {
        event.currentTarget.blur();
        if (!confirm('Delete ' + file.name + ' from this browser?')) return;
        try {
          Module.FS.unlink(KVOR_FOLDER + '/' + file.name);
        } catch (error) {
          FilesMessage('Cannot delete ' + file.name + ': ' + ErrorText(error));
        }
        SyncStorage();
        ListFiles();
      });
      actions.append(download, ' ', remove);
    }
  }

  function FilesMessage(text) {
    $('files-message').textContent = text;
  }

  // A file from the visitor's computer, under its own name, so that F8 retrieves it.
  async function Upload(file) {
    const name = file.name;
    if (name === '' || name === '.' || name === '..' || /[\/\\\0]/.test(name)) {
      return 'Not uploaded: "' + name + '" is no file name.';
    }
    if (file.size > UPLOAD_LIMIT_BYTES) {
      return 'Not uploaded: ' + name + ' has ' + file.size + ' bytes; a KVOR text has far ' +
             'fewer (at most ' + UPLOAD_LIMIT_BYTES + ' are taken).';
    }
    const path = KVOR_FOLDER + '/' + name;
    const exists = FileNames().some((f) => f.name === name);
    if (exists && !confirm('Replace ' + name + ' in this browser with the uploaded file?')) {
      return 'Not uploaded: ' + name + ' kept as it was.';
    }
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (error) {
      return 'Not uploaded: ' + name + ' cannot be read (' + ErrorText(error) + ').';
    }
    try {
      Module.FS.writeFile(path, bytes);
    } catch (error) {
      return 'Not uploaded: ' + name + ' cannot be written (' + ErrorText(error) + ').';
    }
    storageDirty = true;
    SyncStorage();
    return 'Uploaded ' + name + ': retrieve it with F8.';
  }

  $('upload').addEventListener('change', async (event) => {
    const input = event.currentTarget;
    const messages = [];
    for (const file of Array.from(input.files)) messages.push(await Upload(file));
    input.value = '';
    FilesMessage(messages.join(' '));
    ListFiles();
    stage.focus();
  });
  $('show-files').addEventListener('click', (event) => {
    event.currentTarget.blur();
    $('files').hidden = !$('files').hidden;
    ListFiles();
    Layout();
  });

  // ---- Messages and the end of the program.
  function Notice(text) {
    $('notice').textContent = text;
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

  const errors = [];
  window.Module = {
    arguments: args,
    preRun: [MountStorage],
    print: (text) => console.log(text),
    printErr: (text) => {
      console.warn(text);
      errors.push(text);
      Notice(text);
    },
    onAbort: (what) => Notice('The program stopped: ' + what),
  };

  // What tests and benchmarks read: the state of the run, and the frame as RGB bytes.
  function State() {
    return {
      started: firstFrameMs !== null,
      waitingForKey: waitingForKey && queue.length === 0,
      queued: queue.length,
      eventsHandedOver,
      pastes,
      syncing: syncing || storageDirty,
      editor: editorRunning,
      ended,
      exitStatus,
      unsaved,
      frames,
      firstFrameMs,
      latencies: latencies.length,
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
    // For tests and benchmarks.
    state: State,
    frameRgbBase64: FrameRgbBase64,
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
