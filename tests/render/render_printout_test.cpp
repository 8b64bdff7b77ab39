// kvor-render's texts and charts against the program's own F6 and F9: each case is printed by
// the tool and by a headless run of the program (which retrieves the text with F8 and prints
// it with F6, or prints the chart with F9), once to PNG pages, which must hold the same
// pixels, and once as the printer stream, which must be the same bytes. Then what the tool
// takes for a printer stream and what it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "charset/glyph_patterns.h"
#include "charset/keyboard_layouts.h"
#include "files/text_format.h"
#include "render/printout.h"
#include "support/headless_machine.h"
#include "support/host_files.h"
#include "support/launcher.h"
#include "support/output_compare.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// True for the glyphs that layouts B, C and D read of a file as other glyphs (’ « » —).
bool ReadOtherwiseUnderFixupLayouts(uint8_t glyph) {
  return GlyphOfFileByte(RetrieveFixup(FileByteOfGlyph(glyph))) != glyph;
}

// Every glyph of a text (the cursor bar is none), in lines of 49; without those that layouts
// B, C and D read otherwise when `for_every_layout`.
std::vector<GlyphLine> EveryGlyph(bool for_every_layout) {
  std::vector<GlyphLine> lines(1);
  for (int glyph = 1; glyph <= GlyphCount; ++glyph) {
    const auto g = static_cast<uint8_t>(glyph);
    if (g == CursorGlyph || (for_every_layout && ReadOtherwiseUnderFixupLayouts(g))) continue;
    if (lines.back().size() == 49) lines.emplace_back();
    lines.back().push_back(g);
  }
  return lines;
}

// A KVOR text file of `lines` of glyphs and then the file lines `more` as they are.
std::string KvorFile(const std::vector<GlyphLine>& lines, const std::vector<std::string>& more) {
  std::string file = FormatTextFile(lines);
  for (const std::string& line : more) file += line + "\r\n";
  return file;
}

// `count` numbered lines of UTF-8 text.
std::string NumberedLines(int count) {
  std::string text;
  for (int n = 1; n <= count; ++n) text += "Строка " + std::to_string(n) + "\n";
  return text;
}

// A file of the earlier release's header and 310 lines of "AB" and a number, in file bytes.
std::string ManyKvorLines() {
  std::string file = "KVOR3\r\n";
  for (int n = 1; n <= 310; ++n) file += "AB" + std::to_string(n) + "\r\n";
  return file;
}

struct TextCase {
  const char* name;
  std::string file;  // the text's bytes, saved as text.txt
  char layout;       // the program's layout (the tool's printout does not depend on it)
  bool ukrainian;
  std::vector<std::string> notices;  // what the reading changed, F8's words
  int pages;
};

void PrintTo(const TextCase& c, std::ostream* out) {
  *out << c.name;
}

std::vector<TextCase> TextCases() {
  const std::string every_glyph = KvorFile(EveryGlyph(false), {});
  return {
      {"KvorEveryGlyph", every_glyph, 'A', false, {}, 1},
      {"KvorEveryGlyphUkrainian", every_glyph, 'A', true, {}, 1},
      // Under layout C the glyphs are other keys, or for those it has no key for the
      // characters above 127, which print as the same glyphs.
      {"KvorUnderLayoutC", KvorFile(EveryGlyph(true), {}), 'C', false, {}, 1},
      {"KvorCutAndUnknownBytes",
       KvorFile({{50, 51}}, {std::string(60, 'A'), "\x01\xC8"s + "o" + "B"}),
       'A',
       false,
       {"1 line cut at 49 characters", "3 bytes without a glyph read as ?"},
       1},
      {"KvorOldHeaderManyLines",
       ManyKvorLines(),
       'A',
       false,
       {"Only the first 300 lines were read"},
       5},
      {"Utf8Russian",
       "«Привет, мир!» — сказал он… „Ёлки“ – 2024\n"
       "\tТабуляция, Latin и ещё одна очень длинная строка, которую перенесут по пробелам.\n",
       'A',
       false,
       {"1 line wrapped at 49 characters", "4 typographic characters replaced",
        "1 tab read as blanks", "5 characters without a glyph read as ?"},
       1},
      {"Utf8UkrainianCrLfWithByteOrderMark",
       "\xEF\xBB\xBF"s + "Ґанок, і їжак, і Євген.\r\nЩе: ґ №5\r\n",
       'B',
       true,
       {},
       1},
      {"Utf8RussianUnderUkrainianReading",
       "Съешь ещё этих булок\n",
       'A',
       true,
       {"3 characters without a glyph read as ?"},
       1},
      {"Utf8ManyLines", NumberedLines(350), 'D', false, {"Only the first 300 lines were read"}, 5},
      {"Utf8SixtyOneLines", NumberedLines(61), 'A', false, {}, 2},
      // Read through the text file's lines as F8 reads them: a lone CR and a lone LF end a
      // line, a byte 26 ends the data.
      {"Utf8LoneCrLoneLfAndByte26",
       "Привет\rмир\nещё\r\n\x1A\x01\x02",
       'A',
       false,
       {"Only the text before a byte 26 was read"},
       1},
  };
}

class RenderPrintoutTest : public ::testing::TestWithParam<TextCase> {
 protected:
  ScratchDirectory scratch_;
};

// `kvor-render WORDS` (blank-separated) to its end.
ProgramRun RunTool(const std::string& words) {
  return RunToEnd(Launch({KVOR_RENDER}).Args(words).Input(Stream::Null()));
}

// The program run headless under `layout` on `keys` (then Esc q), printing to `printer`.
void RunProgram(char layout, bool ukrainian, const std::string& keys, const std::string& printer) {
  WriteHostFile("kvor.cfg", "\r\n"s + layout + "\r\n16\r\n");
  WriteHostFile("keys.txt", keys + "{Esc}q");
  Launch program({KVOR_PROGRAM, "--headless", "--keys=keys.txt", "--printer=" + printer});
  if (ukrainian) program.Args("u");
  const ProgramRun run = RunToEnd(program.Output(Stream::Null()));
  ASSERT_EQ(run.exit_status, 0) << printer << ": " << run.err;
}

// The PNG pages NAME-1.png, NAME-2.png, ... that are there.
int PagesOf(const std::string& name) {
  int pages = 0;
  while (fs::exists(name + "-" + std::to_string(pages + 1) + ".png")) ++pages;
  return pages;
}

// The tool's printout (`tool_words`, then the output) against the program's (`keys`).
void ExpectTheProgramsPrintout(const std::string& tool_words, char layout, bool ukrainian,
                               const std::string& keys, int pages) {
  const std::string u = ukrainian ? " u" : "";
  const ProgramRun png = RunTool(tool_words + u + " tool.png");
  ASSERT_EQ(png.exit_status, 0) << png.err;
  const ProgramRun prn = RunTool("--prn " + tool_words + u + " tool.prn");
  ASSERT_EQ(prn.exit_status, 0) << prn.err;
  EXPECT_EQ(prn.err, png.err);

  RunProgram(layout, ukrainian, keys, "program.png");
  RunProgram(layout, ukrainian, keys, "program.prn");
  const std::string stream = ReadHostFile("program.prn").value_or("");
  ASSERT_FALSE(stream.empty()) << "the program printed nothing";
  EXPECT_TRUE(ReadHostFile("tool.prn") == stream) << "the streams differ";
  EXPECT_EQ(PagesOf("tool"), pages);
  EXPECT_EQ(PagesOf("program"), pages);
  for (int page = 1; page <= pages; ++page) {
    const std::string suffix = "-" + std::to_string(page) + ".png";
    EXPECT_EQ(PictureDifference("program" + suffix, "tool" + suffix), "") << "page " << page;
  }
}

TEST_P(RenderPrintoutTest, TextIsPrintedAsF6PrintsIt) {
  const TextCase& c = GetParam();
  WriteHostFile("text.txt", c.file);
  // F8 shows each notice until a key is pressed.
  std::string keys = "{F8}text.txt{Enter}";
  for (size_t i = 0; i < c.notices.size(); ++i) keys += "{Space}";
  ExpectTheProgramsPrintout("text.txt", c.layout, c.ukrainian, keys + "{F6}", c.pages);

  std::string said;
  for (const std::string& notice : c.notices) said += "kvor-render: text.txt: " + notice + "\n";
  EXPECT_EQ(RunTool(c.ukrainian ? "u text.txt out.pdf" : "text.txt out.pdf").err, said);
}

INSTANTIATE_TEST_SUITE_P(Tool, RenderPrintoutTest, ::testing::ValuesIn(TextCases()),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

struct ChartCase {
  char layout;
  bool ukrainian;
};

class RenderChartTest : public ::testing::TestWithParam<ChartCase> {
 protected:
  ScratchDirectory scratch_;
};

TEST_P(RenderChartTest, ChartIsPrintedAsF9PrintsIt) {
  const ChartCase& c = GetParam();
  ExpectTheProgramsPrintout("--chart="s + c.layout, c.layout, c.ukrainian, "{F9}", 1);
}

INSTANTIATE_TEST_SUITE_P(Tool, RenderChartTest,
                         ::testing::Values(ChartCase{'A', false}, ChartCase{'B', false},
                                           ChartCase{'C', false}, ChartCase{'D', false},
                                           ChartCase{'A', true}, ChartCase{'B', true},
                                           ChartCase{'C', true}, ChartCase{'D', true}),
                         [](const auto& param_info) {
                           return std::string(1, param_info.param.layout) +
                                  (param_info.param.ukrainian ? "Ukrainian" : "Russian");
                         });

// A text of ASCII alone is a text only given --text: its digits print as the glyphs that
// typing them gives.
TEST(RenderPrintout, AsciiTextGivenTextIsPrintedAsTyped) {
  ScratchDirectory scratch;
  WriteHostFile("ascii.txt", "1989 2024\n");
  ExpectTheProgramsPrintout("--text ascii.txt", 'A', false, "1989 2024{F6}", 1);
}

struct KindCase {
  const char* name;
  std::string bytes;  // the input, saved as `in`
  const char* options;
  bool stream;       // taken for a printer stream, else for a text
  const char* said;  // what standard error holds (a part of it), "" for nothing
  bool standard_input = false;
};

void PrintTo(const KindCase& c, std::ostream* out) {
  *out << c.name;
}

class RenderKindTest : public ::testing::TestWithParam<KindCase> {
 protected:
  ScratchDirectory scratch_;
};

// What the input is taken for: a stream's bytes are the printer stream as they are, a text's
// are printed as F6 prints them, 13 blanks of margin first.
TEST_P(RenderKindTest, InputIsTakenForWhatItIs) {
  const KindCase& c = GetParam();
  WriteHostFile("in", c.bytes);
  const auto tool = [&c](const std::string& output) {
    return RunToEnd(Launch({KVOR_RENDER})
                        .Args(std::string(c.options) + (c.standard_input ? " - " : " in ") + output)
                        .Input(c.standard_input ? Stream::File("in") : Stream::Null()));
  };
  const ProgramRun stream = tool("out.prn --prn");
  EXPECT_EQ(stream.exit_status, 0) << stream.err;
  const std::string printed = ReadHostFile("out.prn").value_or("");
  if (c.stream) {
    EXPECT_TRUE(printed == c.bytes) << "not the stream as it is";
  } else {
    EXPECT_EQ(printed.substr(0, 14), std::string(13, ' ') + "\x1b");
  }
  // Rendered, with what the reading changed or the emulator skipped said.
  const ProgramRun pages = tool("out.pdf");
  EXPECT_EQ(pages.exit_status, 0) << pages.err;
  if (*c.said == '\0') {
    EXPECT_EQ(pages.err, "");
  } else {
    EXPECT_NE(pages.err.find(c.said), std::string::npos) << pages.err;
  }
  EXPECT_TRUE(fs::exists("out.pdf"));
}

std::vector<KindCase> KindCases() {
  std::string binary;
  for (int round = 0; round < 4; ++round) {
    for (int byte = 0; byte < 256; ++byte) binary += static_cast<char>(byte);
  }
  const std::string kvor = KvorFile({{50, 51, 52}}, {});
  const std::string printout = TextPrintout({{50, 51, 52}}, false);
  return {
      {"PrinterStream", printout, "", true, ""},
      {"KvorText", kvor, "", false, ""},
      {"KvorTextOnStandardInput", kvor, "", false, "", true},
      {"KvorTextGivenStream", kvor, "--stream", true, ""},
      {"Utf8Text", "Привет\n", "", false, ""},
      {"Utf8TextGivenStream", "Привет\n", "--stream", true,
       "in: warning: unprintable byte 0xD0 at byte offset 0 skipped (12 in all)"},
      {"BinaryFile", binary, "", true, "in: warning: "},
      {"AsciiText", "1989 2024\n", "", true, ""},
      {"AsciiTextGivenText", "1989 2024\n", "--text", false, ""},
      {"LatinTextGivenText", "Hello\n", "--text", false,
       "in: 5 characters without a glyph read as ?"},
      // A lone CR ends a line, as in every file that the program reads, and a byte 26 the data.
      {"Utf8TextWithALoneCr", "Привет\rмир\n", "", false, ""},
      {"Utf8TextWithAByte26", "Привет\n\x1A\x01", "", false,
       "in: Only the text before a byte 26 was read"},
      {"UkrainianOnAStream", printout, "u", true,
       "in: warning: no text, so rendered as a printer stream, whose bit images bring their "
       "own shapes: --ukrainian changes nothing"},
  };
}

INSTANTIATE_TEST_SUITE_P(Tool, RenderKindTest, ::testing::ValuesIn(KindCases()),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A text larger than the 1 MB that the program reads is refused, as F8 refuses it, known by
// its start or given --text; larger bytes that are no text are refused as no text.
TEST(RenderPrintout, RefusesATextOver1MB) {
  ScratchDirectory scratch;
  WriteHostFile("big.txt", "cyrillic\r\n" + std::string(1 << 20, 'A'));
  WriteHostFile("ascii.txt", std::string(2 << 20, 'A'));
  for (const std::string name : {"big.txt", "ascii.txt"}) {
    const ProgramRun run = RunTool("--pdf --text " + name + " out");
    EXPECT_EQ(run.exit_status, 1) << name;
    EXPECT_EQ(run.err, "kvor-render: " + name +
                           ": a text larger than 1 MB, which the program does not read; "
                           "--stream renders its bytes as a printer stream\n");
    EXPECT_FALSE(fs::exists("out"));
  }
  const ProgramRun guessed = RunTool("big.txt out.pdf");
  EXPECT_EQ(guessed.exit_status, 1);
  EXPECT_EQ(guessed.err.find("kvor-render: big.txt: a text larger than 1 MB"), 0u) << guessed.err;
  // Bytes over 1 MB that are no text are said to be none, as F8 says of them, given --text.
  std::string binary;
  for (int byte = 0; binary.size() <= (2u << 20); byte = (byte + 1) % 256) {
    binary += static_cast<char>(byte);
  }
  WriteHostFile("binary", binary);
  const ProgramRun no_text = RunTool("--pdf --text binary out");
  EXPECT_EQ(no_text.exit_status, 1);
  EXPECT_EQ(no_text.err,
            "kvor-render: binary: not a text: neither a KVOR text file (its first line cyrillic or "
            "KVOR3) nor UTF-8 text without control bytes but line ends and tabs\n");
  EXPECT_FALSE(fs::exists("out"));
}

// The text's glyphs print as themselves under every layout's key characters: the layout
// that the tool stores them under changes no byte.
TEST(RenderPrintout, DoesNotDependOnTheLayout) {
  const std::vector<GlyphLine> lines = EveryGlyph(false);
  for (const bool ukrainian : {false, true}) {
    const std::string printed = TextPrintout(lines, ukrainian);
    for (const char layout : {'B', 'C', 'D'}) {
      EXPECT_TRUE(TextPrintout(lines, ukrainian, layout) == printed) << layout << ukrainian;
    }
  }
}

}  // namespace
