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

// The n of a recovery file's name in capitals, KVORn.REC or KVORn.LCK with `extension`, n
// from 1 to the last number in decimal without leading zeros; 0 for any other name.
function RecoveryNumber(upper, extension) {
  const stem = bridge.RECOVERY_STEM;
  if (!upper.startsWith(stem) || !upper.endsWith(extension)) return 0;
  const digits = upper.slice(stem.length, upper.length - extension.length);
  if (!/^[1-9][0-9]*$/.test(digits)) return 0;
  const number = Number(digits);
  return number <= bridge.LAST_RECOVERY_NUMBER ? number : 0;
}

// The recovery copy KVORn.REC and its lock KVORn.LCK of the run whose n is `number`, or null
// for a number that no run takes.
const RecoveryName = (number, extension) =>
  Number.isInteger(number) && number >= 1 && number <= bridge.LAST_RECOVERY_NUMBER
    ? bridge.RECOVERY_STEM + number + extension
    : null;
export const RecoveryCopyName = (number) => RecoveryName(number, bridge.RECOVERY_COPY_EXTENSION);
export const RecoveryLockName = (number) => RecoveryName(number, bridge.RECOVERY_LOCK_EXTENSION);

// Whether a name in capitals is a run's recovery copy, or its copy or its lock.
export const IsRecoveryCopy = (upper) =>
  RecoveryNumber(upper, bridge.RECOVERY_COPY_EXTENSION) !== 0;
export const IsRecoveryFile = (upper) =>
  IsRecoveryCopy(upper) || RecoveryNumber(upper, bridge.RECOVERY_LOCK_EXTENSION) !== 0;

// An upload that the program does not read as a text.
export const NotAText = (name) => `${name} is ${bridge.NOT_A_TEXT}.`;
