// libFuzzer target of the text file reader: any bytes, read under any layout as F8 reads
// them (through the platform's file services), give a text that keeps the buffer's
// invariants and holds only characters that draw, save and print, none of them the cursor
// bar; and that text saved and read again is the same text.
//
// The first byte picks the layout (A to D), the rest is the file.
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
#include "editor/text_buffer.h"
#include "files/document.h"
#include "files/text_format.h"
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
  BuildKeyMaps();
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const RetrievedDocument document = Read(bytes);
  if (document.outcome != RetrievedDocument::Outcome::Read) {
    Require(document.lines.empty(), "a refused file gives lines");
    return 0;
  }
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
  Require(again.replaced_bytes == 0 && !again.lines_dropped, "a saved text reads with losses");
  Require(again.lines.size() == document.lines.size(), "a saved text reads with other lines");
  for (size_t i = 0; i < again.lines.size(); ++i) {
    Require(again.lines[i].Text() == document.lines[i].Text(), "a saved line reads otherwise");
  }
  return 0;
}
