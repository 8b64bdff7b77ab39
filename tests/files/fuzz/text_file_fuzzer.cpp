// libFuzzer target of the text file reader and the rule it reads by: any bytes, read under
// any layout and in either reading as F8 reads them (through the platform's file services),
// give a text that keeps the buffer's invariants and holds only characters that draw, save
// and print, none of them the cursor bar; and that text saved and read again is the same
// text. Read by the rule from the bytes themselves, a text holds only glyphs of characters
// within the limits, written back in its format it is the file again when the reading says
// it is exact, and that file reads back as the same text.
//
// The first byte picks the layout (A to D, its value modulo 4) and the reading (Ukrainian
// when its bit 2 is set), the rest is the file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "charset/glyph_patterns.h"
#include "charset/keyboard_layouts.h"
#include "config/configuration.h"
#include "editor/text_buffer.h"
#include "files/document.h"
#include "files/text_format.h"
#include "files/text_reading.h"
#include "main/system_reset.h"
#include "run/headless.h"

namespace {

std::string file_path;  // the file each input is written to, in a folder of the run's own

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "text_file_fuzzer: %s\n", what);
    std::abort();
  }
}

RetrievedDocument Read(const std::string& bytes) {
  std::ofstream(file_path, std::ios::binary | std::ios::trunc) << bytes;
  TextFile file;
  BindFileName(file, file_path);
  Require(OpenTextFile(file, IoCheck::ReportAll) == 0, "the file cannot be opened");
  return ReadDocument(file);
}

// The lines of a text read by the rule: 1 to 300 lines of at most 49 glyphs, each a character.
void RequireTextLines(const std::vector<GlyphLine>& lines) {
  Require(!lines.empty() && lines.size() <= MaxLineCount, "a reading of no lines or over 300");
  for (const GlyphLine& line : lines) {
    Require(line.size() <= MaxLineLength, "a line read longer than 49");
    for (const uint8_t glyph : line) {
      Require(glyph >= 1 && glyph <= GlyphCount && glyph != CursorGlyph,
              "a glyph read that is no character");
    }
  }
}

// The rule on the bytes themselves, and its way back.
void CheckReading(const std::string& bytes, const TextReadingOptions& options) {
  const TextReading reading = ReadText(bytes, options);
  if (reading.outcome != TextReading::Outcome::Read) {
    Require(reading.lines.empty() && TextReadingNotices(reading).empty(),
            "a text refused gives lines or notices");
    return;
  }
  Require(KindOfText(bytes) != TextKind::None, "a text read that is of neither kind");
  RequireTextLines(reading.lines);
  const WrittenText written = WriteTextInFormat(reading.lines, reading.format);
  Require(written.written, "a text read cannot be written back");
  Require(written.bytes == bytes || !ReadsExactly(bytes, reading),
          "an exact reading writes another file");
  // Of a UTF-8 text only ASCII may be left ("?" for every character without a glyph): that
  // is no text of the rule any more.
  if (KindOfText(written.bytes) == TextKind::None) return;
  const TextReading again = ReadText(written.bytes, options);
  Require(again.outcome == TextReading::Outcome::Read, "a text written back is refused");
  Require(ReadsExactly(written.bytes, again), "a text written back reads otherwise");
  Require(again.lines == reading.lines, "a text written back reads as other lines");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  char folder[] = "/tmp/kvor-fuzz-XXXXXX";
  Require(mkdtemp(folder) != nullptr, "no folder for the input file");
  file_path = std::string(folder) + "/input.txt";
  static std::ostringstream console;
  MachineOptions options;
  options.headless = true;
  ResetSystem(std::move(options), std::make_unique<HeadlessFrontend>(console));
  std::atexit([] {
    std::remove(file_path.c_str());
    rmdir(file_path.substr(0, file_path.rfind('/')).c_str());
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  LayoutLetter = "ABCD"[data[0] % 4];
  UkrainianFont = (data[0] & 4) != 0;
  BuildKeyMaps();
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  CheckReading(bytes, {.ukrainian = UkrainianFont, .layout = LayoutLetter});
  const RetrievedDocument document = Read(bytes);
  if (document.outcome != RetrievedDocument::Outcome::Read) {
    Require(document.lines.empty(), "a refused file gives lines");
    return 0;
  }
  RequireTextLines(document.reading.lines);
  Require(!document.lines.empty() && document.lines.size() <= MaxLineCount,
          "a text of no lines or of more than 300");

  StoreDocument(document.lines);
  Require(Editor.LineCount == document.lines.size(), "LineCount is not the number of lines");
  Require(TextBuffer[0].length == 0, "slot 0 is not empty");
  std::string saved = std::string(FileHeader) + "\r\n";
  for (unsigned i = 1; i <= MaxLineCount; ++i) {
    const LineText& line = TextBuffer[i];
    Require(line.length <= MaxLineLength, "a line longer than 49");
    Require(i <= Editor.LineCount || line.length == 0, "a slot above LineCount is not empty");
    for (unsigned c = 0; c < line.length; ++c) {
      // A glyph code draws (its image), prints (its pattern) and saves (byte + 32).
      const uint8_t glyph = KeyToGlyph[line.characters[c]];
      Require(glyph >= 1 && glyph <= GlyphCount, "a character that shows no glyph");
      Require(glyph != CursorGlyph, "a character that shows as the cursor bar");
    }
    if (i <= Editor.LineCount) saved += EncodeLine(line) + "\r\n";
  }
  for (const char byte : saved) {
    Require(byte != static_cast<char>(EndOfDataByte), "a saved file holds byte 26");
  }

  // The text saved and read again is the same text: nothing left to replace or fix up.
  const RetrievedDocument again = Read(saved);
  Require(again.outcome == RetrievedDocument::Outcome::Read, "a saved text is refused");
  Require(TextReadingNotices(again.reading).empty(), "a saved text reads with losses");
  Require(again.lines.size() == document.lines.size(), "a saved text reads with other lines");
  for (size_t i = 0; i < again.lines.size(); ++i) {
    Require(again.lines[i].Text() == document.lines[i].Text(), "a saved line reads otherwise");
  }
  return 0;
}
