/*
 * Runs the editor on scripted keys and compares its state and pixels with a picture built from the
 * text buffer. RunEditorWith writes the configuration, resets the machine around a
 * FeedingFrontend, starts the program, takes the baseline and runs the body. The frontend calls
 * on_wait before it hands over a key, which is where a test can call ScreenCheck::Check, and it
 * ends the run by throwing ProgramExit when the keys run out. The checks read the global editor,
 * text buffer and screen, so they describe the machine as it is at that moment.
 */
#include "support/editor_fixture.h"

#include <memory>

#include "emulated_pc/screen_image.h"

std::vector<BiosKey> Keys(std::string_view script) {
  std::vector<KeyScriptItem> items;
  KeyScriptError error;
  // A script error fails the test without stopping it; the items that the parser left are still
  // converted.
  if (!ParseKeyScript(script, items, error)) {
    ADD_FAILURE() << "script error " << error.line << ":" << error.column << ": " << error.message
                  << " in " << script;
  }
  std::vector<BiosKey> keys;
  for (const KeyScriptItem& item : items) keys.push_back(item.key);
  return keys;
}

void FeedingFrontend::WaitForKey() {
  // Called before the test for remaining keys, so the result of the last key is seen too: a script
  // of 3 keys that runs out gives 4 calls.
  if (on_wait) on_wait();
  // The exception unwinds through the waiting program to RunEditorWith, which knows this exit code
  // as the normal end of a script.
  if (next >= keys.size()) throw ProgramExit{kScriptEndedExitCode, false};
  TheMachine().keys.Push(keys[next++]);
}

void FeedingFrontend::SetTone(uint32_t hz) {
  // Zero turns the speaker off and is left out, so the list holds pitches without pauses, as
  // SignalsIn needs.
  if (hz != 0) tones.push_back(hz);
}

// Cuts the tones into signals from left to right. No pattern here begins with another, so their
// order does not matter; a new one that did would need the longer pattern first. A tone that
// starts no pattern gives -1 and is skipped alone: 262, 392, 523 yields 0, -1.
std::vector<int> SignalsIn(const std::vector<uint32_t>& tones) {
  struct Pattern {
    int n;
    std::vector<uint32_t> hz;
  };
  static const Pattern kPatterns[] = {
      {0, {262, 392}}, {1, {392, 262}}, {6, {262, 330, 392, 523}}, {11, {523, 392, 311, 262}}};
  std::vector<int> signals;
  size_t i = 0;
  while (i < tones.size()) {
    bool found = false;
    for (const Pattern& p : kPatterns) {
      // The size test comes first so that std::equal never reads past the last tone.
      if (i + p.hz.size() <= tones.size() &&
          std::equal(p.hz.begin(), p.hz.end(), tones.begin() + static_cast<long>(i))) {
        signals.push_back(p.n);
        i += p.hz.size();
        found = true;
        break;
      }
    }
    if (!found) {
      signals.push_back(-1);
      ++i;
    }
  }
  return signals;
}

namespace {

void CheckInvariants(uint16_t row, uint16_t column, std::ostringstream& fault) {
  if (Editor.LineCount < 1 || Editor.LineCount > MaxLineCount) {
    fault << "LineCount " << Editor.LineCount << "\n";
  }
  if (Editor.CurrentLine < 1 || Editor.CurrentLine > Editor.LineCount) {
    fault << "CurrentLine " << Editor.CurrentLine << " of " << Editor.LineCount << "\n";
  }
  if (row < 1 || row > PageLines || row > Editor.CurrentLine) {
    fault << "cursor row " << row << " on line " << Editor.CurrentLine << "\n";
  }
  // The modulo keeps the index inside the buffer even when the check above has just found
  // CurrentLine out of range.
  const unsigned length = TextBuffer[Editor.CurrentLine % (MaxLineCount + 1)].length;
  // The cursor may stand one past the text, but not beyond MaxLineLength, even on a full line.
  if (column < 1 || column > MaxLineLength || column > length + 1) {
    fault << "cursor column " << column << " on a line of " << length << "\n";
  }
  for (unsigned i = 0; i <= MaxLineCount; ++i) {
    const unsigned n = TextBuffer[i].length;
    // Slot 0 and the slots after LineCount must be empty, so text left behind by a deletion is
    // reported.
    if (n > MaxLineLength || ((i == 0 || i > Editor.LineCount) && n != 0)) {
      fault << "slot " << i << " has length " << n << " with " << Editor.LineCount << " lines\n";
    }
  }
}

std::string Escaped(std::string_view text) {
  std::string out;
  for (const char ch : text) {
    const auto code = static_cast<uint8_t>(ch);
    if (code >= 32 && code < 127) {
      out += ch;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", code);
      out += hex;
    }
  }
  return out;
}

uint8_t& At(std::vector<uint8_t>& pixels, int x, int y) {
  return pixels[static_cast<size_t>(y) * TheMachine().screen.width + x];
}

// Lights the dots of `glyph` in the cell (column, row) of `pixels` in `color`, by or.
void Dots(std::vector<uint8_t>& pixels, int column, int row, uint8_t glyph, uint16_t color) {
  // Cells count from 1 and pixels from 0, so cell (1, 1) starts at pixel (0, 0).
  const int x0 = (column - 1) * CellWidth;
  const int y0 = (row - 1) * CellHeight;
  const GlyphPattern& pattern = GlyphPatterns[glyph];
  for (int i = 2; i <= 13; ++i) {
    if (pattern[i] == 0) continue;
    for (int r = 1; r <= 8; ++r) {
      // Each pattern byte is one pixel column with its top dot in bit 7: 0x81 lights r = 1 and r =
      // 8.
      if ((pattern[i] >> (8 - r)) & 1) At(pixels, x0 + i, y0 + r) |= static_cast<uint8_t>(color);
    }
  }
}

// The glyph whose dots cell (column, row) of the screen shows, 0 for none of them.
uint8_t DecodeCell(int column, int row) {
  for (int glyph = 1; glyph <= GlyphCount; ++glyph) {
    bool same = true;
    const int x0 = (column - 1) * CellWidth;
    const int y0 = (row - 1) * CellHeight;
    for (int i = 2; i <= 13 && same; ++i) {
      for (int r = 1; r <= 8 && same; ++r) {
        const bool dot = (GlyphPatterns[glyph][i] >> (8 - r)) & 1;
        // Any nonzero pixel counts as a dot, so the colour does not affect the match.
        same = (At(ScreenPixels(), x0 + i, y0 + r) != 0) == dot;
      }
    }
    if (same) return static_cast<uint8_t>(glyph);
  }
  return 0;
}

void CheckTextArea(uint16_t cursor_row, uint16_t cursor_column, std::ostringstream& fault) {
  std::vector<uint8_t>& screen = ScreenPixels();
  const int width = TheMachine().screen.width;
  const size_t area = static_cast<size_t>(PageLines) * CellHeight * width;
  std::vector<uint8_t> expected(area, 0);
  const uint32_t top = Editor.CurrentLine - cursor_row + 1u;
  for (int r = 1; r <= PageLines; ++r) {
    const LineText& line = Slot(top + static_cast<uint32_t>(r) - 1);
    for (int c = 1; c <= line.length; ++c) {
      const uint8_t glyph = KeyToGlyph[line.characters[c - 1]];
      // The cursor bar is a glyph too, and keeps its colour in the text.
      if (glyph != 0) Dots(expected, c, r, glyph, glyph == CursorGlyph ? CursorColor : TextColor);
    }
  }
  // Combined with the character under it by or, so both sets of dots stay in the expected picture.
  Dots(expected, cursor_column, cursor_row, CursorGlyph, CursorColor);
  if (std::memcmp(expected.data(), screen.data(), area) == 0) return;
  for (size_t i = 0; i < area; ++i) {
    if (expected[i] == screen[i]) continue;
    const int x = static_cast<int>(i % width);
    const int y = static_cast<int>(i / width);
    const int row = y / CellHeight + 1;
    const uint32_t line = top + static_cast<uint32_t>(row) - 1;
    fault << "text area differs first at pixel (" << x << ", " << y << "): " << int{screen[i]}
          << " instead of " << int{expected[i]} << ", cell " << x / CellWidth + 1 << " of row "
          << row << ", which must show line " << line << " \"" << Escaped(Slot(line).Text())
          << "\"";
    fault << "; the row shows glyph codes";
    // Decodes the whole row, not just the differing cell, so that shifted or stale text can be
    // recognised.
    for (int c = 1; c <= MaxLineLength; ++c) fault << " " << int{DecodeCell(c, row)};
    fault << "\n";
    return;
  }
}

}  // namespace

std::string ScreenCheck::Check() const {
  // The size comparison also catches a baseline that was never taken, as it is still empty.
  if (!TheMachine().screen.active || baseline_.size() != ScreenPixels().size()) {
    return "the program is not on the graphics screen it started the editor on\n";
  }
  std::ostringstream fault;
  // A cursor below the text rows means that a prompt is open; the text cursor is then in the saved
  // fields.
  const bool in_prompt = CursorRow > PageLines;
  const uint16_t row = in_prompt ? Editor.SavedCursorRow : CursorRow;
  const uint16_t column = in_prompt ? Editor.SavedCursorColumn : CursorColumn;
  CheckInvariants(row, column, fault);
  // Stops here on a fault because the text check computes line numbers from these values.
  if (!fault.str().empty()) return fault.str();
  CheckTextArea(row, column, fault);
  if (!in_prompt) CheckBottomArea(fault);
  return fault.str();
}

// Builds the expected picture on the live screen with the program's own drawing routines. The
// pixels and the drawing colour are both put back, because the program goes on from this state
// after the check.
void ScreenCheck::CheckBottomArea(std::ostringstream& fault) const {
  std::vector<uint8_t>& screen = ScreenPixels();
  const long start = static_cast<long>(PageLines) * CellHeight * TheMachine().screen.width;
  // Draws what must be there over the start-up picture, then puts the screen back.
  const std::vector<uint8_t> actual(screen.begin() + start, screen.end());
  const uint16_t color = GetColor();
  std::copy(baseline_.begin() + start, baseline_.end(), screen.begin() + start);
  SetColor(HighlightColor);
  OutTextXY(static_cast<int16_t>(12 * CellWidth),
            static_cast<int16_t>((LegendRowOffset + 21) * CellHeight),
            NumberText3(CursorColumn) + "/" + NumberText3(Editor.CurrentLine));
  if (Editor.InsertMode) DrawInsIndicator(false);
  SetColor(color);
  // What was drawn, with what the graphics library holds back written into it.
  const std::vector<uint8_t>& drawn = ScreenPixels();
  // memcmp first: it stays quick in the unoptimised sanitizer build.
  if (std::memcmp(actual.data(), drawn.data() + start, actual.size()) != 0) {
    const auto differ = std::mismatch(actual.begin(), actual.end(), drawn.begin() + start);
    const long i = start + (differ.first - actual.begin());
    const int width = TheMachine().screen.width;
    fault << "bottom area differs first at pixel (" << i % width << ", " << i / width
          << "): " << int{*differ.first} << " instead of " << int{*differ.second} << "\n";
  }
  std::copy(actual.begin(), actual.end(), screen.begin() + start);
}

EditorRun RunEditorWith(const EditorStart& start, std::vector<BiosKey> keys,
                        const EditorRunHooks& hooks) {
  // The temporary stream closes at the end of this statement, so the file is complete before
  // StartUp.
  std::ofstream("kvor.cfg") << "\r\n" << start.layout << "\r\n" << start.page_mode << "\r\n";
  auto frontend = std::make_unique<FeedingFrontend>();
  // Ownership moves to ResetSystem below; this pointer is kept to read the tones after the run.
  FeedingFrontend* feeding = frontend.get();
  feeding->keys = std::move(keys);
  feeding->on_wait = hooks.on_wait;
  MachineOptions options;
  options.headless = true;
  options.adapter = start.adapter;
  if (!start.printer.empty()) options.printer = start.printer;
  ResetSystem(std::move(options), std::move(frontend));
  StartUp();
  // Must come between StartUp and the body, or the baseline would hold what the editor drew.
  if (hooks.check) hooks.check->TakeBaseline();
  EditorRun run;
  try {
    hooks.body();
    run.quit = true;
  } catch (const ProgramExit& exit) {
    // Any other exit code fails the test; quit stays false either way.
    EXPECT_EQ(exit.code, kScriptEndedExitCode) << "the editor ended the program";
  }
  run.signals = SignalsIn(feeding->tones);
  return run;
}

std::vector<std::string> TextLines() {
  std::vector<std::string> lines;
  for (unsigned i = 1; i <= Editor.LineCount; ++i) lines.emplace_back(TextBuffer[i].Text());
  return lines;
}

std::string NumberedLines(int count, int first) {
  std::string script;
  for (int i = first; i < first + count; ++i) {
    script += std::to_string(i);
    // No Enter after the last number, so no empty line follows: count 3 from 8 gives
    // 8{Enter}9{Enter}10.
    if (i + 1 < first + count) script += "{Enter}";
  }
  return script;
}
