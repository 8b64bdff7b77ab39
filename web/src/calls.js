// The program in the page: emscripten's `Module`, which kvor.js fills in with the program's
// memory, its file system and its calls as it loads (loading.js gives it the page's part), and
// the program's calls that do not wait, which the page may make at any time: the keyboard
// strip's keys, the converter, and the printer emulator, on bytes copied into its memory
// (src/web/page_bridge.h names them).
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

// UTF-8 text to a text file, as kvor-convert --from-utf8 (with --wrap when `wrap`) does.
export function FromUtf8(bytes, wrap) {
  return Conversion(
    WithBytes(bytes, (pointer, size) =>
      Module._KvorConvertFromUtf8(pointer, size, wrap ? 1 : 0),
    ) === 1,
  );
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

// Sheet `sheet` of `stream` as a PNG file.
export function PrintoutPng(stream, sheet) {
  return PrintoutFile(
    WithBytes(stream, (pointer, length) => Module._KvorPrintoutPng(pointer, length, sheet)),
  );
}

// `count` sheets of `stream` from `first` as a PDF file.
export function PrintoutPdf(stream, first, count) {
  return PrintoutFile(
    WithBytes(stream, (pointer, length) => Module._KvorPrintoutPdf(pointer, length, first, count)),
  );
}
