// What the page's parts share: the program's command line from the page's address, and where
// the run is, and small helpers. Each part keeps the rest of its state to itself.
import {PRINTER_FILE, PRINTER_OPTION, SWITCH_OPTIONS} from './program.js';

export const $ = (id) => document.getElementById(id);

// The program's options from the page's address: `?u&adapter=ega` runs `kvor u
// --adapter=ega`. A word without `=` is a word of the command line, one with `=` an option,
// and so are the switches that take no value (`?mute`).
export function ArgumentsFromAddress(search) {
  const words = [];
  for (const part of search.replace(/^\?/, '').split('&')) {
    if (part === '') continue;
    const word = decodeURIComponent(part.replace(/\+/g, ' '));
    const equals = word.indexOf('=');
    if (equals > 0 || SWITCH_OPTIONS.includes('--' + word)) {
      words.push('--' + word);
    } else {
      words.push(word);
    }
  }
  return words;
}

export const args = ArgumentsFromAddress(location.search);

// The printer's file as the program names it, and in capitals, as the page compares names.
const printerOption = args.find((a) => a.startsWith(PRINTER_OPTION));
export const printerFileName = printerOption
  ? printerOption.slice(PRINTER_OPTION.length)
  : PRINTER_FILE;
export const printerFile = printerFileName.toUpperCase();

// Where the run is, as the program tells the page.
export const run = {
  editorRunning: false, // the editor's screen shows (before it, the console)
  ended: false,
  exitStatus: null,
  // Another page of the site runs the program, and this one waits for it (one_tab.js).
  waitingForPage: false,
  firstFrameMs: null, // when the first frame came
};

// An error of the browser's, or of emscripten's file system, in words.
export function ErrorText(error) {
  if (!error) return 'unknown reason';
  if (error.message) return error.message;
  if (typeof error.errno === 'number') return 'error ' + error.errno;
  return String(error);
}

// Bytes as base64, in pieces that the call's arguments hold.
export function ToBase64(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) {
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  }
  return btoa(text);
}

// The bytes of `parts` one after another.
export function Joined(parts) {
  const joined = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  let at = 0;
  for (const part of parts) {
    joined.set(part, at);
    at += part.length;
  }
  return joined;
}
