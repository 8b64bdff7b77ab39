// What the page knows of the program: the names of its files, its limits, the options that
// the page's address gives, its speaker's wave, the kinds of event that it takes from the
// page and the flags of a key, what its host keys mean, and what it makes of an upload and
// how it names one that is no text. Every
// value is the program's, in src/web/page_bridge.h, from which the web build writes the
// module 'kvor:page-bridge' that this one imports; the rest of the page takes them from here.
import * as bridge from 'kvor:page-bridge';

export const {
  PRINTER_FILE,
  PRINTER_OPTION,
  MUTE_OPTION,
  VISUAL_BELL_OPTION,
  NEW_FILE_PREFIX,
  MAX_TEXT_FILE_BYTES,
  TEXT_LINE_CAPACITY,
  TEXT_LINE_LIMIT,
  SPEAKER_LEVEL,
  SPEAKER_RAMP_MS,
  EventKind,
  KeyFlag,
  HostKey,
  UploadKind,
} = bridge;

// The configuration file's name in capitals, as the page compares names.
export const CONFIG_FILE = bridge.CONFIG_FILE.toUpperCase();

// The switches that the page's address gives as bare words (`?mute` for --mute).
export const SWITCH_OPTIONS = [MUTE_OPTION, VISUAL_BELL_OPTION];

// The program's numbers that the page's words quote, by the names that their places in
// index.html give (`data-program-number`).
export const QUOTED_NUMBERS = {TEXT_LINE_CAPACITY, TEXT_LINE_LIMIT};

// An upload that the program does not read as a text.
export const NotAText = (name) => `${name} is ${bridge.NOT_A_TEXT}.`;
