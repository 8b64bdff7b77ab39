// kvor in a web page: the calls that the page's script makes into the program besides the
// frontend's (page_bridge.h): the keyboard strip's places, for the on-screen keyboard; an
// upload read by the rule for a text read into the editor, and a text file converted to
// UTF-8 text for its download; whether the text is changed; and the names of the recovery
// copy and its lock.
#include <emscripten.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "beyond_pc/edited_text.h"
#include "beyond_pc/recovery_copy.h"
#include "charset/glyph_unicode.h"
#include "charset/keyboard_layouts.h"
#include "charset/utf8.h"
#include "config/configuration.h"
#include "emulated_pc/bios_keyboard.h"
#include "emulated_pc/dos.h"
#include "files/document.h"
#include "files/problem_list.h"
#include "files/text_conversion.h"
#include "files/text_format.h"
#include "screen/graphics_setup.h"
#include "screen/screen_layout.h"
#include "web/page_bridge.h"
#include "web/web_keyboard.h"

namespace {

// The last call's answer, which the page reads before it calls again.
std::string answer_text;
std::string converted_bytes;
std::string conversion_errors;
std::string conversion_notes;

void AppendJsonString(std::string& json, std::string_view text) {
  json += '"';
  for (const char ch : text) {
    if (ch == '"' || ch == '\\') json += '\\';
    json += ch;
  }
  json += '"';
}

// The glyph that key character `ch` shows under the layout in use, as UTF-8; "" for none.
std::string ShownGlyph(uint8_t ch) {
  std::string text;
  if (const char32_t code = GlyphToUnicode(KeyToGlyph[ch], UkrainianFont); code != 0) {
    AppendUtf8(text, code);
  }
  return text;
}

// "Line L, column C: what" (the line alone for a whole line, the words alone, begun with a
// capital, for the whole file), one a line, as ListProblems lists them: the first
// MaxProblemsListed and then their number.
std::string ProblemLines(const std::vector<ConversionProblem>& problems, std::string_view what) {
  std::string lines;
  const std::string more = ListProblems(problems, what, [&](const ConversionProblem& problem) {
    std::string words = problem.what;
    if (problem.line == 0) {
      if (!words.empty()) words[0] = static_cast<char>(ToUpper(static_cast<uint8_t>(words[0])));
      lines += words + "\n";
      return;
    }
    lines += "Line " + std::to_string(problem.line);
    if (problem.column != 0) lines += ", column " + std::to_string(problem.column);
    lines += ": " + words + "\n";
  });
  if (!more.empty()) lines += more + "\n";
  return lines;
}

int Converted(Conversion conversion) {
  converted_bytes = std::move(conversion.bytes);
  conversion_errors = ProblemLines(conversion.errors, "problems");
  conversion_notes = ProblemLines(conversion.notes, "notes");
  return conversion.converted ? 1 : 0;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* KvorStripKeys() {
  answer_text.clear();
  if (KeyboardStripImage == nullptr) return answer_text.c_str();
  answer_text = "{\"cellWidth\":" + std::to_string(CellWidth) +
                ",\"cellHeight\":" + std::to_string(CellHeight) + ",\"keys\":[";
  bool first = true;
  for (size_t row = 0; row < KeyboardStripRows.size(); ++row) {
    const StripRow& strip = KeyboardStripRows[row];
    const int top = (StripTextRow(row) - 1) * CellHeight;
    for (size_t k = 0; k < strip.keys.size(); ++k) {
      const char shown = strip.keys[k];
      const TypedKey key = KeyForCharacter(shown);
      if (shown == ' ' || key.key == PcKey::None) continue;
      const std::optional<BiosKey> plain = TranslatePcKey(key.key, KeyModifiers{});
      const std::optional<BiosKey> shifted = TranslatePcKey(key.key, KeyModifiers{.shift = true});
      if (!first) answer_text += ',';
      first = false;
      // A key owns its cell and the blank before it, so that the whole strip answers taps.
      const int x = (StripKeyColumn(row, k) - 2) * CellWidth;
      answer_text += "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(top) +
                     ",\"width\":" + std::to_string(2 * CellWidth) +
                     ",\"height\":" + std::to_string(CellHeight) + ",\"code\":";
      AppendJsonString(answer_text, CodeForPcKey(key.key));
      answer_text += ",\"shownShifted\":" + std::string(key.shift ? "true" : "false") +
                     ",\"row\":" + std::to_string(row) + ",\"plain\":";
      AppendJsonString(answer_text, plain ? ShownGlyph(plain->character) : "");
      answer_text += ",\"shifted\":";
      AppendJsonString(answer_text, shifted ? ShownGlyph(shifted->character) : "");
      answer_text += '}';
    }
  }
  answer_text += "]}";
  return answer_text.c_str();
}

// The reader reads the first line and no text line after it.
EMSCRIPTEN_KEEPALIVE int KvorIsTextFile(const char* bytes, int size) {
  TextFile file;
  OpenTextBytes(file, std::string(bytes, static_cast<size_t>(size)));
  const bool has_header = ReadTextFileLines(file, {.lines = 0}).has_header;
  CloseTextBytes(file);
  return has_header ? 1 : 0;
}

// Neither uses anything that the program's start makes: the page calls them before it.
EMSCRIPTEN_KEEPALIVE int KvorRecoveryFileNumber(const char* name, int size, int lock) {
  return RecoveryFileNumber(std::string_view(name, static_cast<size_t>(size)),
                            lock != 0 ? kRecoveryLockExtension : kRecoveryCopyExtension);
}

EMSCRIPTEN_KEEPALIVE const char* KvorRecoveryFileName(int number, int lock) {
  static std::string name;
  name = RecoveryFileName(number, lock != 0 ? kRecoveryLockExtension : kRecoveryCopyExtension);
  return name.c_str();
}

EMSCRIPTEN_KEEPALIVE int KvorTextChanged() {
  return CurrentEditedText().changed ? 1 : 0;
}

// Read as F8 reads a file, through a text file of the bytes: the same line ends, the same
// end of the data, the same rule, under the layout and the font in use.
EMSCRIPTEN_KEEPALIVE int KvorReadUpload(const char* bytes, int size) {
  converted_bytes.clear();
  conversion_errors.clear();
  conversion_notes.clear();
  if (static_cast<uint32_t>(size) > MaxTextFileBytes) return static_cast<int>(PageUpload::TooBig);
  TextFile file;
  OpenTextBytes(file, std::string(bytes, static_cast<size_t>(size)));
  const RetrievedDocument document = ReadDocument(file);
  CloseTextBytes(file);
  switch (document.outcome) {
    case RetrievedDocument::Outcome::Read:
      break;
    case RetrievedDocument::Outcome::TooBig:
      return static_cast<int>(PageUpload::TooBig);
    case RetrievedDocument::Outcome::NotCorrectFormat:
    case RetrievedDocument::Outcome::ReadError:
      return static_cast<int>(PageUpload::NotAText);
  }
  for (const std::string& notice : TextReadingNotices(document.reading)) {
    conversion_notes += notice + "\n";
  }
  if (document.reading.format.format == TextFormat::Kvor) {
    return static_cast<int>(PageUpload::KvorText);
  }
  // The reading's glyphs are characters of a text, which a KVOR text file always holds.
  converted_bytes = WriteTextInFormat(document.reading.lines, TextFileFormat{}).bytes;
  return static_cast<int>(PageUpload::Utf8Text);
}

EMSCRIPTEN_KEEPALIVE int KvorConvertToUtf8(const char* bytes, int size) {
  return Converted(ConvertToUtf8({bytes, static_cast<size_t>(size)}, UkrainianFont, "\n"));
}

EMSCRIPTEN_KEEPALIVE const char* KvorConvertedBytes() {
  return converted_bytes.data();
}
EMSCRIPTEN_KEEPALIVE int KvorConvertedSize() {
  return static_cast<int>(converted_bytes.size());
}
EMSCRIPTEN_KEEPALIVE const char* KvorConversionErrors() {
  return conversion_errors.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* KvorConversionNotes() {
  return conversion_notes.c_str();
}

}  // extern "C"
