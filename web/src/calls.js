// The program in the page: emscripten's `Module`, which kvor.js fills in with the program's
// memory, its file system and its calls as it loads (loading.js gives it the page's part), and
// the program's calls that do not wait, which the page may make at any time: the keyboard
// strip's keys, the recovery copy's names, the reading of an upload, the converter, and the
// printer emulator, on bytes copied into its memory (src/web/page_bridge.h names them).
import {UploadKind} from './program.js';
import {Joined} from './state.js';

export const Module = {};
window.Module = Module;

function WithBytes(bytes, call) {
  const pointer = Module._malloc(Math.max(1, bytes.length));
  try {
    Module.HEAPU8.set(bytes, pointer);
    return call(pointer, bytes.length);
  } finally {
    Module._free(pointer);
  }
}

// The keys of the keyboard strip where the screen shows them (their boxes in the frame,
// their `KeyboardEvent.code` and the glyphs they type), or null before the strip is built.
export function StripKeysOfProgram() {
  if (!Module._KvorStripKeys) return null;
  const json = Module.UTF8ToString(Module._KvorStripKeys());
  return json === '' ? null : JSON.parse(json);
}

// The n of a recovery copy's name KVORn.REC in capitals (`lock`: of its lock's, KVORn.LCK),
// 0 for any other name; the program's rule, which it names its files by. It asks nothing
// that the program's start makes, so the page may ask before it, as closing.js does.
const RecoveryNumber = (upper, lock) =>
  WithBytes(new TextEncoder().encode(upper), (pointer, size) =>
    Module._KvorRecoveryFileNumber(pointer, size, lock ? 1 : 0),
  );

// The recovery copy KVORn.REC and its lock KVORn.LCK of the run whose n is `number`, or null
// for a number that no run takes.
function RecoveryName(number, lock) {
  if (!Number.isInteger(number)) return null;
  const name = Module.UTF8ToString(Module._KvorRecoveryFileName(number, lock ? 1 : 0));
  return name === '' ? null : name;
}
export const RecoveryCopyName = (number) => RecoveryName(number, false);
export const RecoveryLockName = (number) => RecoveryName(number, true);

// Whether a name in capitals is a run's recovery copy, or its copy or its lock.
export const IsRecoveryCopy = (upper) => RecoveryNumber(upper, false) !== 0;
export const IsRecoveryFile = (upper) => IsRecoveryCopy(upper) || RecoveryNumber(upper, true) !== 0;

// Whether the text in the editor is changed: it differs from what was last opened, retrieved
// or saved. False before the program runs, and before its editor.
export const TextChanged = () => Boolean(Module.calledRun) && Module._KvorTextChanged() === 1;

// Whether `bytes` are a text file of the program's (its header first).
export function IsTextFile(bytes) {
  return WithBytes(bytes, (pointer, size) => Module._KvorIsTextFile(pointer, size)) === 1;
}

// A conversion's outcome: the bytes when it converted, and its problems and notes as lines.
function Conversion(converted) {
  const lines = (pointer) =>
    Module.UTF8ToString(pointer)
      .split('\n')
      .filter((l) => l !== '');
  const pointer = Module._KvorConvertedBytes();
  return {
    bytes: converted ? Module.HEAPU8.slice(pointer, pointer + Module._KvorConvertedSize()) : null,
    errors: lines(Module._KvorConversionErrors()),
    notes: lines(Module._KvorConversionNotes()),
  };
}

// An upload read as F8 reads a file: {kind, bytes, notes}, its UploadKind, for a UTF-8 text
// the KVOR text file of its reading, and what the reading lost or changed, in F8's words.
export function ReadUpload(bytes) {
  const kind = WithBytes(bytes, (pointer, size) => Module._KvorReadUpload(pointer, size));
  const {bytes: read, notes} = Conversion(kind === UploadKind.UTF8_TEXT);
  return {kind, bytes: read, notes};
}

// A text file to UTF-8 text, as kvor-convert --to-utf8 does.
export function ToUtf8(bytes) {
  return Conversion(
    WithBytes(bytes, (pointer, size) => Module._KvorConvertToUtf8(pointer, size)) === 1,
  );
}

// The file that the last printout call made, as bytes.
function PrintoutFile(size) {
  const pointer = Module._KvorPrintoutFile();
  return Module.HEAPU8.slice(pointer, pointer + size);
}

// The sheets of the printer stream `stream` from the one that byte `from` went on: {first,
// sheets}, the first sheet's number and the number of sheets in all.
export function PrintoutSheets(stream, from) {
  const answer = WithBytes(stream, (pointer, size) =>
    Module._KvorPrintoutSheets(pointer, size, from),
  );
  return JSON.parse(Module.UTF8ToString(answer));
}

// Sheet `sheet` of `stream` as the printer emulator draws it: its grey pixels, as ImageData.
export function PrintoutSheetPixels(stream, sheet) {
  const answer = WithBytes(stream, (pointer, length) =>
    Module._KvorPrintoutSheet(pointer, length, sheet),
  );
  const {width, height} = JSON.parse(Module.UTF8ToString(answer));
  const rgba = PrintoutFile(width * height * 4);
  return new ImageData(new Uint8ClampedArray(rgba.buffer), width, height);
}

// `bytes` packed as a zlib stream by the browser (CompressionStream's "deflate"), or null
// where it has none.
async function Packed(bytes) {
  if (typeof CompressionStream !== 'function') return null;
  const packed = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate'));
  return new Uint8Array(await new Response(packed).arrayBuffer());
}

// `count` sheets of `stream` from `first` as a PDF file: the program draws each page, the
// browser packs the drawings, as zlib does for the desktop's PDF, and the program puts the
// file together.
export async function PrintoutPdf(stream, first, count) {
  const answer = WithBytes(stream, (pointer, length) =>
    Module._KvorPrintoutPdfPages(pointer, length, first, count),
  );
  const sizes = JSON.parse(Module.UTF8ToString(answer));
  const drawn = PrintoutFile(sizes.reduce((sum, size) => sum + size, 0));
  let at = 0;
  const pages = sizes.map((size) => drawn.subarray(at, (at += size)));
  const packed = await Promise.all(pages.map(Packed));
  const isPacked = packed.every((page) => page !== null);
  const contents = isPacked ? packed : pages;
  const joined = Joined(contents);
  const lengths = new Uint8Array(new Int32Array(contents.map((page) => page.length)).buffer);
  const size = WithBytes(joined, (pointer) =>
    WithBytes(lengths, (lengthsPointer) =>
      Module._KvorPrintoutPdf(pointer, lengthsPointer, contents.length, isPacked ? 1 : 0),
    ),
  );
  return PrintoutFile(size);
}
