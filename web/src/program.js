// What the page knows of the program: the names of its files, its limits, the options that
// the page's address gives, the kinds of event that it takes from the page, its host keys and
// the words of a conversion that fails. Every value here is the program's own and is defined
// in its C++ (each names the place); they are to come from the program itself, which hands
// them to the page at start, and this module is then its answer. No other part of the page
// writes any of them again.

// The configuration file, in capitals, as the page compares names: the program binds it as
// "kvor.cfg" (src/config/configuration.cpp, BindFileName(ConfigFile, ...)).
export const CONFIG_FILE = 'KVOR.CFG';

// The printer's file when no --printer= names another (src/platform/machine.h, the
// `printer` option's default; src/platform/options.cpp reads --printer=).
export const PRINTER_FILE = 'LPT1.PRN';
export const PRINTER_OPTION = '--printer=';

// The options that the page's address gives as bare words, `?mute` for --mute
// (src/platform/options.cpp).
export const MUTE_OPTION = '--mute';
export const VISUAL_BELL_OPTION = '--visual-bell';
export const SWITCH_OPTIONS = [MUTE_OPTION, VISUAL_BELL_OPTION];

// The recovery copy of a run, KVORn.REC, and its lock, KVORn.LCK, for n from 1 to 999, in
// capitals (src/platform/recovery_copy.cpp: kStem, kLastNumber, CopyName, LockName).
export const IsRecoveryCopy = (upper) => /^KVOR[1-9][0-9]{0,2}\.REC$/.test(upper);
export const IsRecoveryFile = (upper) => /^KVOR[1-9][0-9]{0,2}\.(REC|LCK)$/.test(upper);

// The program writes a text, as the recovery copy, to a new file of this name's start, which
// then takes the text's name (src/platform/replacement_file.cpp, kNewPrefix).
export const NEW_FILE_PREFIX = '.kvor-save-';

// The most bytes of a file that retrieve reads (src/files/document.h, MaxTextFileBytes): an
// upload larger than this is no text. A text has at most TEXT_LINE_LIMIT lines of
// TEXT_LINE_CAPACITY characters (src/files/text_format.h), which take 15 KB.
export const MAX_TEXT_FILE_BYTES = 1 << 20;
export const TEXT_LINE_LIMIT = 300;
export const TEXT_LINE_CAPACITY = 49;

// The kinds of event that the program takes from the page's queue (KvorTakeEvent and
// WebFrontend::TakeEvents in src/platform/web/web_frontend.cpp): a key, the focus lost (the
// keys held are let go), a paste (its text with it) and a copy.
export const EventKind = Object.freeze({KEY: 1, FOCUS_LOST: 2, PASTE: 3, COPY: 4});

// The host's own keys, which never reach the BIOS (PcKeyboard::HandleKey in
// src/platform/pc_keyboard.cpp): F11 and Alt+Enter toggle fullscreen, Ctrl+Shift+V pastes
// and Ctrl+Shift+C copies. Gives 'fullscreen', 'paste', 'copy' or null for the key `code`
// (a `KeyboardEvent.code`) with the modifiers `held`.
export function HostKey(code, held) {
  if (code === 'F11' || (held.alt && (code === 'Enter' || code === 'NumpadEnter'))) {
    return 'fullscreen';
  }
  if (held.ctrl && held.shift && !held.alt && (code === 'KeyV' || code === 'KeyC')) {
    return code === 'KeyV' ? 'paste' : 'copy';
  }
  return null;
}

// An upload that is no text file of the program's, and whose UTF-8 does not convert into
// one: the converter's problems follow. The program says the first half as "Not a KVOR text
// file" (KvorConvertToUtf8 in src/main/web_page_calls.cpp, and kvor-convert's --to-utf8 in
// tools/convert/kvor_convert.cpp).
export const NotConverted = (name) =>
  name + ' is no KVOR text file, and as UTF-8 text it does not convert into one:';
