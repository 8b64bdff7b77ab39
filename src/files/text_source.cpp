#include "files/text_source.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "config/configuration.h"
#include "editor/text_buffer.h"

namespace {

TextSource source;
// Lines 1 to LineCount of the text as it was last opened, retrieved or saved, as key
// characters: a comparison with what the lines hold, never a mark set by the commands that
// change them.
std::vector<std::string> unchanged_lines;

void KeepTextAsUnchanged() {
  unchanged_lines.clear();
  for (uint16_t line = 1; line <= Editor.LineCount; ++line) {
    unchanged_lines.emplace_back(TextBuffer[line].Text());
  }
}

}  // namespace

const TextSource& CurrentTextSource() {
  return source;
}

void TextBelongsTo(const std::string& name, const TextFileFormat& format,
                   std::vector<std::string> losses) {
  source = TextSource{name, format, std::move(losses)};
  KeepTextAsUnchanged();
}

bool TextChanged() {
  if (unchanged_lines.size() != Editor.LineCount) return true;
  for (uint16_t line = 1; line <= Editor.LineCount; ++line) {
    if (TextBuffer[line].Text() != unchanged_lines[line - 1]) return true;
  }
  return false;
}

std::string TextTitleName() {
  std::string_view name = source.name;
  const size_t last = name.find_last_not_of(' ');
  if (last == std::string_view::npos) return "";
  name = name.substr(0, last + 1);
  if (const size_t folder = name.find_last_of("/\\"); folder != std::string_view::npos) {
    name.remove_prefix(folder + 1);
  }
  name.remove_prefix(std::min(name.size(), name.find_first_not_of(' ')));
  return std::string(name);
}

EditedText EditedTextNow() {
  return EditedText{TextTitleName(), TextChanged(), UkrainianFont};
}

void ResetTextSource() {
  source = TextSource{};
  // The editor starts with one empty line.
  unchanged_lines.assign(1, "");
}
