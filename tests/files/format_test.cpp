// The file format byte by byte, through the commands themselves: texts typed and saved with
// F7, and files retrieved with F8 under each layout, with the screen checked against the
// buffer after every key.
#include <gtest/gtest.h>

#include "files/document.h"
#include "files_fixture.h"

namespace {

std::string Lines(int count, const std::string& line) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += line + "\r\n";
  return bytes;
}

std::string CaseName(const char* name) {
  std::string id = name;
  for (char& ch : id) {
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return id;
}

// Runs `keys` from start-up under `layout` and checks the screen after every key.
EditorRun RunChecked(char layout, const std::string& keys, std::string& fault) {
  ScreenCheck check;
  EditorRunHooks hooks;
  hooks.check = &check;
  hooks.on_wait = [&] {
    if (fault.empty()) fault = check.Check();
  };
  return RunEditorWith({.layout = layout}, Keys(keys), hooks);
}

struct SaveCase {
  const char* name;
  char layout;
  std::string keys;   // typed before F7
  std::string bytes;  // the file written
};

void PrintTo(const SaveCase& c, std::ostream* out) {
  *out << c.name;
}

class SaveFormatTest : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveFormatTest, WritesTheHeaderAndOneLineOfGlyphBytesPerTextLine) {
  const SaveCase& c = GetParam();
  ScratchDirectory scratch;
  std::string fault;
  const EditorRun run = RunChecked(c.layout, c.keys + "{F7}doc.txt{Enter}{Home}", fault);
  EXPECT_EQ(fault, "");
  EXPECT_EQ(ReadHostFile("doc.txt"), c.bytes);
  EXPECT_EQ(run.signals, std::vector<int>{0});
  EXPECT_EQ(FolderNames(), (std::set<std::string>{"doc.txt", "kvor.cfg"}));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SaveFormatTest,
    ::testing::Values(
        SaveCase{"a new text is one empty line", 'A', "", "cyrillic\r\n\r\n"},
        SaveCase{"layout A d and a are glyphs 10 and 2", 'A', "da", "cyrillic\r\n*\"\r\n"},
        SaveCase{"layout B keys of the same letters", 'B', "lf", "cyrillic\r\n*\"\r\n"},
        SaveCase{"an empty line between", 'A', "d{Enter}{Enter}a", "cyrillic\r\n*\r\n\r\n\"\r\n"},
        SaveCase{"a full line", 'A', std::string(49, 'c'),
                 "cyrillic\r\n" + std::string(49, 'B') + "\r\n"}),
    [](const auto& param_info) { return CaseName(param_info.param.name); });

struct RetrieveCase {
  const char* name;
  char layout;
  std::string bytes;              // the file doc.txt
  std::vector<std::string> text;  // the text after F8, key characters of the layout
  std::vector<int> signals = {};  // what F8 sounded
  int messages = 0;               // messages waiting for a key
};

void PrintTo(const RetrieveCase& c, std::ostream* out) {
  *out << c.name;
}

class RetrieveFormatTest : public ::testing::TestWithParam<RetrieveCase> {};

// The text "ab" is typed first: a refused file leaves it, with the cursor after it.
TEST_P(RetrieveFormatTest, GivesTheTextOfTheLayoutInUse) {
  const RetrieveCase& c = GetParam();
  ScratchDirectory scratch;
  WriteHostBytes("doc.txt", c.bytes);
  std::string keys = "ab{F8}doc.txt{Enter}";
  for (int i = 0; i < c.messages; ++i) keys += "{Home}";
  std::string fault;
  const EditorRun run = RunChecked(c.layout, keys, fault);
  EXPECT_EQ(fault, "");
  EXPECT_EQ(TextLines(), c.text);
  EXPECT_EQ(run.signals, c.signals);
  const bool refused = c.text == std::vector<std::string>{"ab"};
  EXPECT_EQ(CursorColumn, refused ? 3 : 1);
  EXPECT_EQ(CursorRow, 1);
  EXPECT_EQ(Editor.CurrentLine, 1);
}

const std::string kDa = "cyrillic\r\n*\"\r\n";            // д а, saved under layout A
const std::string kMarks = "cyrillic\r\nu~\x7F\x80\r\n";  // ’ « » —
const std::vector<std::string> kRefused = {"ab"};
const std::vector<int> kRefusal = {11};

INSTANTIATE_TEST_SUITE_P(
    Files, RetrieveFormatTest,
    ::testing::Values(
        RetrieveCase{"layout A", 'A', kDa, {"da"}},
        RetrieveCase{"saved under A read under B", 'B', kDa, {"lf"}},
        RetrieveCase{"saved under A read under C", 'C', kDa, {"lf"}},
        RetrieveCase{"saved under A read under D", 'D', kDa, {"da"}},
        RetrieveCase{"marks stay under A", 'A', kMarks, {"@<>?"}},
        // Said, for a save back writes them as they are read.
        RetrieveCase{"marks fixed up under B", 'B', kMarks, {"4442"}, kRefusal, 1},
        RetrieveCase{"marks fixed up under C", 'C', kMarks, {"5553"}, kRefusal, 1},
        RetrieveCase{"marks fixed up under D", 'D', kMarks, {"4442"}, kRefusal, 1},
        // і under B and № under A have no key: the glyph keys above 127 keep them.
        RetrieveCase{"glyphs without a key under B",
                     'B',
                     "cyrillic\r\n}\x81\r\n",
                     {"\xDC"
                      "1"}},
        RetrieveCase{"glyphs without a key under A", 'A', "cyrillic\r\n}\x81\r\n", {"|\xE0"}},
        RetrieveCase{"a 60-byte line keeps its first 49",
                     'A',
                     "cyrillic\r\n" + std::string(49, 'B') + std::string(11, '*') + "\r\n*\r\n",
                     {std::string(49, 'c'), "d"},
                     kRefusal,
                     1},
        RetrieveCase{"a 49-byte line is whole",
                     'A',
                     "cyrillic\r\n" + std::string(49, 'B') + "\r\n",
                     {std::string(49, 'c')}},
        RetrieveCase{"a last line without CR LF", 'A', "cyrillic\r\n*\r\n\"", {"d", "a"}},
        RetrieveCase{"empty lines at the end", 'A', "cyrillic\r\n*\r\n\r\n\r\n", {"d", "", ""}},
        RetrieveCase{"lone LF and lone CR line ends", 'A', "cyrillic\n*\r\"\n", {"d", "a"}},
        RetrieveCase{
            "Ctrl-Z ends the data", 'A', "cyrillic\r\n*\r\n\x1A\"\r\n", {"d"}, kRefusal, 1},
        RetrieveCase{"Ctrl-Z at the end", 'A', "cyrillic\r\n*\r\n\x1A\x1A", {"d"}},
        RetrieveCase{"the old header", 'A', "KVOR3\r\n*\"\r\n", {"da"}},
        RetrieveCase{"a header alone is one empty line", 'A', "cyrillic\r\n", {""}},
        RetrieveCase{"a capital C is refused", 'A', "Cyrillic\r\n*\r\n", kRefused, kRefusal, 1},
        RetrieveCase{"a trailing blank is refused", 'A', "cyrillic \r\n*\r\n", kRefused, kRefusal,
                     1},
        RetrieveCase{"an empty file is refused", 'A', "", kRefused, kRefusal, 1},
        RetrieveCase{"a binary file is refused", 'A',
                     std::string("\x7F"
                                 "ELF\x02\x01\x01\0\0",
                                 9),
                     kRefused, kRefusal, 1},
        RetrieveCase{"301 lines keep the first 300", 'A', "cyrillic\r\n" + Lines(301, "*"),
                     std::vector<std::string>(300, "d"), kRefusal, 1},
        RetrieveCase{"bytes outside 33 to 140 read as ?",
                     'A',
                     std::string("cyrillic\r\n* \x8D\xFF\0!\x8C\r\n", 19),
                     {"d////A\xEB"},
                     kRefusal,
                     1},
        RetrieveCase{"? is a digit key under B", 'B', "cyrillic\r\n\x8D\r\n", {"9"}, kRefusal, 1}),
    [](const auto& param_info) { return CaseName(param_info.param.name); });

}  // namespace

namespace {

// An empty name names no file: the save is refused as an invalid name, the retrieve as a
// file not found, and nothing is written.
TEST(EmptyFileName, IsRefusedWithTheCommandsTone) {
  const struct {
    const char* keys;
    std::vector<int> signals;
  } cases[] = {{"ab{F7}{Enter}{Home}", {1}}, {"ab{F8}{Enter}{Home}", {11}}};
  for (const auto& c : cases) {
    ScratchDirectory scratch;
    std::string fault;
    const EditorRun run = RunChecked('A', c.keys, fault);
    EXPECT_EQ(fault, "") << c.keys;
    EXPECT_EQ(run.signals, c.signals) << c.keys;
    EXPECT_EQ(TextLines(), std::vector<std::string>{"ab"}) << c.keys;
    EXPECT_EQ(CursorColumn, 3) << c.keys;
    EXPECT_EQ(FolderNames(), std::set<std::string>{"kvor.cfg"}) << c.keys;
  }
}

}  // namespace

namespace {

// One byte of a text line, retrieved under layout A: the glyph it is read as, and the
// count of the message of bytes read as ?. Byte 111 names the cursor bar, which is no
// character: kept, it would show as a second cursor.
TEST(RetrievedByte, IsItsGlyphOrAQuestionMarkThatIsCounted) {
  const struct {
    int byte;
    uint8_t glyph;
    int replaced;  // 0: no message
  } cases[] = {{32, UnknownByteGlyph, 1},
               {110, 78, 0},
               {111, UnknownByteGlyph, 1},
               {112, 80, 0},
               {140, 108, 0},
               {141, UnknownByteGlyph, 1},
               {255, UnknownByteGlyph, 1}};
  for (const auto& c : cases) {
    ScratchDirectory scratch;
    WriteHostBytes("doc.txt", "cyrillic\r\n" + std::string(1, static_cast<char>(c.byte)) + "\r\n");
    std::vector<uint8_t> row;
    const size_t message_key = Keys("ab{F8}doc.txt{Enter}").size();
    const auto [run, fault] = RunCheckedLooking(
        std::string("ab{F8}doc.txt{Enter}") + (c.replaced > 0 ? "{Home}" : ""), [&](size_t next) {
          if (next == message_key) row = PromptRowPixels();
        });
    EXPECT_EQ(fault, "") << c.byte;
    ASSERT_EQ(TextLines().size(), 1u) << c.byte;
    ASSERT_EQ(TextBuffer[1].length, 1) << c.byte;
    EXPECT_EQ(KeyToGlyph[TextBuffer[1].characters[0]], c.glyph) << c.byte;
    if (c.replaced > 0) {
      EXPECT_EQ(row, PromptRowShowing("   1 byte without a glyph read as ? ... Press any key "))
          << c.byte;
      EXPECT_EQ(run.signals, std::vector<int>{11}) << c.byte;
    } else {
      EXPECT_EQ(run.signals, std::vector<int>{}) << c.byte;
    }
  }
}

}  // namespace

namespace {

// A retrieve reads no more than MaxTextFileBytes: a file of that size is read, one byte
// more is refused with its message, however large the file (a sparse one of 64 MB here,
// which would take a while to read through), and the text stays.
TEST(RetrievedFileSize, PastTheLimitIsRefusedWithoutReadingOn) {
  const std::string start = "cyrillic\r\n*\r\n";
  const struct {
    uintmax_t size;
    std::vector<std::string> text;
  } cases[] = {{MaxTextFileBytes, {"d", std::string(49, 'd')}},  // its second line cut
               {MaxTextFileBytes + 1, {"ab"}},
               {64u << 20, {"ab"}}};
  for (const auto& c : cases) {
    ScratchDirectory scratch;
    WriteHostBytes("big.txt", start + std::string(MaxTextFileBytes - start.size(), '*'));
    std::filesystem::resize_file("big.txt", c.size);
    const bool refused = c.text == std::vector<std::string>{"ab"};
    std::vector<uint8_t> row;
    const size_t message_key = Keys("ab{F8}big.txt{Enter}").size();
    const auto [run, fault] = RunCheckedLooking("ab{F8}big.txt{Enter}{Home}", [&](size_t next) {
      if (next == message_key) row = PromptRowPixels();
    });
    EXPECT_EQ(fault, "") << c.size;
    EXPECT_EQ(TextLines(), c.text) << c.size;
    EXPECT_EQ(run.signals, std::vector<int>{11}) << c.size;
    if (refused) {
      EXPECT_EQ(row, PromptRowShowing("   File big.txt too big (over 1 MB) ... Press any key "))
          << c.size;
      EXPECT_EQ(IoFailureOf(DocumentFile), IoFailure::TooBig) << c.size;
    } else {
      EXPECT_EQ(row, PromptRowShowing("   1 line cut at 49 characters ... Press any key "));
    }
  }
}

}  // namespace

namespace {

// What a retrieve does not keep of a file is told once the text is shown, each with the
// minor chord down, in this order: lines past the 300th, lines cut at 49 characters, bytes
// read as ?. A line of 49 bytes is whole and says nothing.
TEST(RetrieveNotes, SayWhatTheTextDoesNotHoldOfTheFile) {
  const std::string b60 = std::string(60, 'B');
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> messages;
  } cases[] = {
      {"three lines of 60",
       "cyrillic\r\n" + Lines(3, b60),
       {"   3 lines cut at 49 characters ... Press any key "}},
      {"one line of 50",
       "cyrillic\r\n*\r\n" + std::string(50, 'B') + "\r\n",
       {"   1 line cut at 49 characters ... Press any key "}},
      {"a last line of 50 without its end",
       "cyrillic\r\n" + std::string(50, 'B'),
       {"   1 line cut at 49 characters ... Press any key "}},
      {"lines of 49", "cyrillic\r\n" + Lines(2, std::string(49, 'B')), {}},
      {"all three",
       "cyrillic\r\n" + Lines(2, "\x01" + b60) + Lines(299, "*"),
       {"   Only the first 300 lines were read ... Press any key ",
        "   2 lines cut at 49 characters ... Press any key ",
        "   2 bytes without a glyph read as ? ... Press any key "}},
      // The lines left unread past the 300th are not looked at.
      {"a long line past the 300th",
       "cyrillic\r\n" + Lines(300, "*") + b60 + "\r\n",
       {"   Only the first 300 lines were read ... Press any key "}},
  };
  for (const auto& c : cases) {
    ScratchDirectory scratch;
    WriteHostBytes("doc.txt", c.bytes);
    const std::string retrieve = "ab{F8}doc.txt{Enter}";
    std::string keys = retrieve;
    for (size_t i = 0; i < c.messages.size(); ++i) keys += "{Home}";
    std::vector<std::vector<uint8_t>> rows;
    const size_t first_message_key = Keys(retrieve).size();
    const auto [run, fault] = RunCheckedLooking(keys, [&](size_t next) {
      if (next >= first_message_key && next < first_message_key + c.messages.size()) {
        rows.push_back(PromptRowPixels());
      }
    });
    EXPECT_EQ(fault, "") << c.name;
    ASSERT_EQ(rows.size(), c.messages.size()) << c.name;
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i], PromptRowShowing(c.messages[i])) << c.name << ": " << c.messages[i];
    }
    EXPECT_EQ(run.signals, std::vector<int>(c.messages.size(), 11)) << c.name;
    EXPECT_EQ(Editor.CurrentLine, 1) << c.name;
    EXPECT_EQ(CursorColumn, 1) << c.name;
  }
}

}  // namespace
