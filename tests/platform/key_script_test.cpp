// Key scripts against the BIOS codes they must give, and their errors.
#include "run/key_script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "beyond_pc/clipboard.h"
#include "support/headless_machine.h"

namespace {

// Feeds script texts to the parser and compares the items that come out, or the place and wording
// of the error. Tables of scripts run through two parameterized suites, one for the BIOS codes of
// keys and one for the line and column of mistakes. Separate tests cover items that are not keys,
// the exact messages and a very long line. One test goes through LoadKeyScript with real files
// instead, because the files to paste are read at load time. Lines and columns count from 1 and
// point at the opening brace of the faulty item.
struct ErrorCase {
  std::string script;
  int line;
  int column;
};

// One script and the keys it must give, in order. The list may be shorter than the script
// suggests: line ends and tabs type nothing, and some named keys have no code.
struct ScriptCase {
  std::string script;
  std::vector<BiosKey> keys;  // scan code, character
};

// Parses a script and keeps only its key items, so shots, pastes, copies and waits would be
// dropped silently here. A parse error is recorded with its place but does not stop the test,
// since ASSERT_TRUE cannot be used in a function that returns a value; the caller's size check
// then catches missing keys.
std::vector<BiosKey> Keys(const std::string& script) {
  std::vector<KeyScriptItem> items;
  KeyScriptError error;
  EXPECT_TRUE(ParseKeyScript(script, items, error))
      << script << ": " << error.line << ":" << error.column << " " << error.message;
  std::vector<BiosKey> keys;
  for (const KeyScriptItem& item : items) {
    if (item.kind == KeyScriptItem::Kind::Key) keys.push_back(item.key);
  }
  return keys;
}

// GoogleTest finds this overload through the argument's type and prints a failing parameter as its
// script, not as raw bytes.
void PrintTo(const ScriptCase& c, std::ostream* out) {
  *out << c.script;
}
void PrintTo(const ErrorCase& c, std::ostream* out);

class ScriptKeysTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptKeysTest, GivesTheBiosCodes) {
  const std::vector<BiosKey> keys = Keys(GetParam().script);
  // Must stop the test on a mismatch, because the loop below indexes the expected keys by the size
  // of the parsed ones.
  ASSERT_EQ(keys.size(), GetParam().keys.size()) << GetParam().script;
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i].scan, GetParam().keys[i].scan) << GetParam().script << " key " << i;
    EXPECT_EQ(keys[i].character, GetParam().keys[i].character) << GetParam().script << " key " << i;
  }
}

// Characters typed as themselves. Shifted and unshifted characters share a scan code, so '1' and
// '!' both give 0x02 and only the character differs. An opening brace starts a named key and has
// to be doubled: "{{" gives a single '{', while a lone '}' stands for itself.
INSTANTIATE_TEST_SUITE_P(
    Typed, ScriptKeysTest,
    ::testing::Values(
        ScriptCase{"a", {{0x1E, 'a'}}}, ScriptCase{"A", {{0x1E, 'A'}}},
        ScriptCase{"qZ", {{0x10, 'q'}, {0x2C, 'Z'}}}, ScriptCase{"1!", {{0x02, '1'}, {0x02, '!'}}},
        ScriptCase{"@#$%^&*()",
                   {{0x03, '@'},
                    {0x04, '#'},
                    {0x05, '$'},
                    {0x06, '%'},
                    {0x07, '^'},
                    {0x08, '&'},
                    {0x09, '*'},
                    {0x0A, '('},
                    {0x0B, ')'}}},
        ScriptCase{"-_=+", {{0x0C, '-'}, {0x0C, '_'}, {0x0D, '='}, {0x0D, '+'}}},
        ScriptCase{"[]}", {{0x1A, '['}, {0x1B, ']'}, {0x1B, '}'}}},
        ScriptCase{";:'\"`~",
                   {{0x27, ';'}, {0x27, ':'}, {0x28, '\''}, {0x28, '"'}, {0x29, '`'}, {0x29, '~'}}},
        ScriptCase{"\\|,<.>/?",
                   {{0x2B, '\\'},
                    {0x2B, '|'},
                    {0x33, ','},
                    {0x33, '<'},
                    {0x34, '.'},
                    {0x34, '>'},
                    {0x35, '/'},
                    {0x35, '?'}}},
        ScriptCase{" ", {{0x39, ' '}}}, ScriptCase{"{{", {{0x1A, '{'}}},
        ScriptCase{"a\r\n\tb\n", {{0x1E, 'a'}, {0x30, 'b'}}}));

// Names are matched without regard to case. Keys that type no character have character 0, which is
// what tells {Home} (0x47, 0) from {Num7} (0x47, '7').
INSTANTIATE_TEST_SUITE_P(
    Named, ScriptKeysTest,
    ::testing::Values(
        ScriptCase{"{Esc}{Enter}{Backspace}{Tab}{Space}",
                   {{0x01, 0x1B}, {0x1C, 0x0D}, {0x0E, 0x08}, {0x0F, 0x09}, {0x39, ' '}}},
        ScriptCase{"{Ins}{Del}{Home}{End}{PgUp}{PgDn}",
                   {{0x52, 0}, {0x53, 0}, {0x47, 0}, {0x4F, 0}, {0x49, 0}, {0x51, 0}}},
        ScriptCase{"{Up}{Down}{Left}{Right}", {{0x48, 0}, {0x50, 0}, {0x4B, 0}, {0x4D, 0}}},
        ScriptCase{"{F1}{F2}{F3}{F4}{F5}{F6}{F7}{F8}{F9}{F10}",
                   {{0x3B, 0},
                    {0x3C, 0},
                    {0x3D, 0},
                    {0x3E, 0},
                    {0x3F, 0},
                    {0x40, 0},
                    {0x41, 0},
                    {0x42, 0},
                    {0x43, 0},
                    {0x44, 0}}},
        ScriptCase{"{F11}{F12}", {}},  // the keyboard read of function 0 never gives them
        ScriptCase{"{Num0}{Num1}{Num2}{Num3}{Num4}{Num5}{Num6}{Num7}{Num8}{Num9}{NumDot}",
                   {{0x52, '0'},
                    {0x4F, '1'},
                    {0x50, '2'},
                    {0x51, '3'},
                    {0x4B, '4'},
                    {0x4C, '5'},
                    {0x4D, '6'},
                    {0x47, '7'},
                    {0x48, '8'},
                    {0x49, '9'},
                    {0x53, '.'}}},
        ScriptCase{"{esc}{ENTER}{pgdn}", {{0x01, 0x1B}, {0x1C, 0x0D}, {0x51, 0}}}));

// A modifier can change the scan code, the character or both: {Shift+F1} moves from 0x3B to 0x54,
// and {Ctrl+Z} keeps 0x2C but gives 26, the letter's place in the alphabet. Alt with a letter
// gives a scan code and character 0, whereas Alt with a number is a character code with scan code
// 0, so {Alt+130} gives (0, 130). In raw keys both values are hexadecimal and may come in either
// order.
INSTANTIATE_TEST_SUITE_P(
    Modified, ScriptKeysTest,
    ::testing::Values(
        ScriptCase{"{Shift+F1}{Ctrl+F1}{Alt+F1}{Shift+F10}{Alt+F10}",
                   {{0x54, 0}, {0x5E, 0}, {0x68, 0}, {0x5D, 0}, {0x71, 0}}},
        ScriptCase{"{Ctrl+Enter}{Ctrl+Backspace}", {{0x1C, 0x0A}, {0x0E, 0x7F}}},
        ScriptCase{"{Alt+x}{Alt+X}{Ctrl+a}{Ctrl+Z}", {{0x2D, 0}, {0x2D, 0}, {0x1E, 1}, {0x2C, 26}}},
        ScriptCase{"{Shift+a}{Shift+Tab}{Shift+Num7}", {{0x1E, 'A'}, {0x0F, 0}, {0x47, 0}}},
        ScriptCase{"{Ctrl+Home}{Ctrl+Left}{Ctrl+PgUp}", {{0x77, 0}, {0x73, 0}, {0x84, 0}}},
        ScriptCase{"{Alt+1}{Alt+130}{Alt+255}", {{0, 1}, {0, 130}, {0, 255}}},
        ScriptCase{"{Alt+0130}{Alt+00065}", {{0, 130}, {0, 65}}},  // leading zeros type nothing
        ScriptCase{"{Ctrl+-}{Ctrl++}{Shift+=}", {{0x0C, 0x1F}, {0x0D, '+'}}},  // Ctrl+= has no code
        ScriptCase{"{scan=3B char=00}{scan=1e char=61}{char=82 scan=0}",
                   {{0x3B, 0}, {0x1E, 0x61}, {0x00, 0x82}}}));

// Items that are not keys keep their place among the keys, their names are matched without regard
// to case, and a blank inside a file name belongs to the name.
TEST(KeyScript, ShotsPastesAndCopiesStandBetweenTheKeysInOrder) {
  std::vector<KeyScriptItem> items;
  KeyScriptError error;
  ASSERT_TRUE(ParseKeyScript("a{shot=one.png}{F1}{PASTE=in put.txt}{copy=out.txt}{Shot=two.png}",
                             items, error));
  using Kind = KeyScriptItem::Kind;
  const struct {
    Kind kind;
    const char* path;
  } expected[] = {{Kind::Key, ""},         {Kind::Shot, "one.png"},
                  {Kind::Key, ""},         {Kind::Paste, "in put.txt"},
                  {Kind::Copy, "out.txt"}, {Kind::Shot, "two.png"}};
  ASSERT_EQ(items.size(), std::size(expected));
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].kind, expected[i].kind) << "item " << i;
    EXPECT_EQ(items[i].path, expected[i].path) << "item " << i;
  }
  // The a takes column 1, {shot=one.png} columns 2 to 15 and {F1} columns 16 to 19, so the paste
  // starts at column 20.
  EXPECT_EQ(items[3].column, 20);
}

// A wait of 0 still makes an item of its own, and 3600000, one hour, is the largest value
// accepted.
TEST(KeyScript, AWaitHoldsItsMillisecondsBetweenTheKeys) {
  std::vector<KeyScriptItem> items;
  KeyScriptError error;
  ASSERT_TRUE(ParseKeyScript("a{wait=250}{WAIT=0}b{wait=3600000}", items, error)) << error.message;
  using Kind = KeyScriptItem::Kind;
  const struct {
    Kind kind;
    uint32_t ms;
  } expected[] = {
      {Kind::Key, 0}, {Kind::Wait, 250}, {Kind::Wait, 0}, {Kind::Key, 0}, {Kind::Wait, 3'600'000}};
  ASSERT_EQ(items.size(), std::size(expected));
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].kind, expected[i].kind) << "item " << i;
    EXPECT_EQ(items[i].milliseconds, expected[i].ms) << "item " << i;
  }
}

// The files to paste are read with the script, so that one that cannot be read is a
// mistake found before the program starts, at the place of its {paste=FILE}.
TEST(KeyScript, TheFilesToPasteAreReadWithTheScript) {
  ScratchDirectory scratch;
  // Bytes outside ASCII and a line end, to show that the pasted text comes back byte for byte.
  std::ofstream("text.txt", std::ios::binary) << "\xD0\xB0\n";
  std::filesystem::create_directory("folder");
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  {
    // Seeking to the limit and writing one byte makes the file one byte too long. The enclosing
    // block closes the stream, so the byte is on disk before a script names the file.
    std::ofstream large("large.txt");
    large.seekp(static_cast<std::streamoff>(kPasteMaxBytes));
    large.put('a');
  }
  std::ofstream("keys") << "a{paste=text.txt}\n{paste=text.txt}";
  LoadedKeyScript loaded = LoadKeyScript("keys");
  ASSERT_EQ(loaded.outcome, LoadedKeyScript::Outcome::Loaded) << loaded.error.message;
  const std::vector<KeyScriptItem> items = ScriptItems(loaded.script);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[1].kind, KeyScriptItem::Kind::Paste);
  EXPECT_EQ(items[2].path, "text.txt");
  // The text is looked up by the path as the script wrote it, in the loaded script itself; both
  // pastes name the same file.
  EXPECT_EQ(PastedText(loaded.script, items[2].path), "\xD0\xB0\n");

  const struct {
    const char* file;
    std::string message;
  } unreadable[] = {
      {"missing.txt",
       "cannot read the file to paste missing.txt: " + std::string(std::strerror(ENOENT))},
      {"folder", "cannot read the file to paste folder: " + std::string(std::strerror(EISDIR))},
      {"large.txt", "cannot read the file to paste large.txt: it is larger than 1 MB"},
      // No file: refused at once, a FIFO without waiting for its writer.
      {"fifo", "cannot read the file to paste fifo: it is a FIFO, not a file"},
      {"/dev/zero", "cannot read the file to paste /dev/zero: it is a device, not a file"},
  };
  for (const auto& c : unreadable) {
    std::ofstream("keys") << "ab\n {paste=text.txt}{paste=" << c.file << "}";
    loaded = LoadKeyScript("keys");
    EXPECT_EQ(loaded.outcome, LoadedKeyScript::Outcome::PasteUnreadable) << c.file;
    EXPECT_EQ(loaded.error.line, 2) << c.file;
    EXPECT_EQ(loaded.error.column, 18) << c.file;
    EXPECT_EQ(loaded.error.message, c.message) << c.file;
    // A load that fails must hand back no script text, even though the script itself parsed
    // without a mistake.
    EXPECT_TRUE(loaded.script.text.empty()) << c.file;
  }

  // Of two that cannot be read, the one the script names first.
  std::ofstream("keys") << "{paste=text.txt}\n{paste=zz}{paste=aa}{paste=zz}";
  // Names in sorted order would put aa first, at column 11. The expected place is that of zz at
  // column 1, its first mention and not the later one at column 21.
  loaded = LoadKeyScript("keys");
  EXPECT_EQ(loaded.outcome, LoadedKeyScript::Outcome::PasteUnreadable);
  EXPECT_EQ(loaded.error.line, 2);
  EXPECT_EQ(loaded.error.column, 1);
  EXPECT_EQ(loaded.error.message,
            "cannot read the file to paste zz: " + std::string(std::strerror(ENOENT)));
}

void PrintTo(const ErrorCase& c, std::ostream* out) {
  *out << c.script;
}

class ScriptErrorTest : public ::testing::TestWithParam<ErrorCase> {};

// Each script must be refused with the place of the mistake and a message that is not empty.
TEST_P(ScriptErrorTest, NamesLineAndColumn) {
  std::vector<KeyScriptItem> items;
  KeyScriptError error;
  EXPECT_FALSE(ParseKeyScript(GetParam().script, items, error)) << GetParam().script;
  EXPECT_EQ(error.line, GetParam().line) << GetParam().script;
  EXPECT_EQ(error.column, GetParam().column) << GetParam().script;
  EXPECT_FALSE(error.message.empty());
  // The message goes to a terminal: no byte of it may be a control or a stray UTF-8 byte.
  for (const char ch : error.message) {
    // A byte of 0x80 or more fails whether char is signed or not: it is either negative, and so
    // below 0x20, or not below 0x7F.
    EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << GetParam().script << ": " << error.message;
  }
}

// Compares whole messages. Bytes that cannot be printed appear as escapes such as \x01, and an
// overlong name is cut short with dots. A leading zero does not hide a code out of range, as in
// {Alt+0256}, and the twenty-digit wait is too large even for 64 bits, so it must not wrap round
// into the permitted range.
TEST(KeyScript, ErrorMessagesSayWhatIsWrong) {
  const struct {
    std::string script;
    std::string message;
  } cases[] = {
      {"{Foo\x01}", "unknown key \"{Foo\\x01}\""},
      {"{" + std::string(30, 'X') + "}", "unknown key \"{XXXXXXXXXXXXXXXXXXX...\""},
      {"x\x1b",
       "no key of a US keyboard types the byte 27 \"\\x1B\" (write {Alt+NNN} for character "
       "codes)"},
      {"{scan=3B scan=3C char=00}", "scan= is given twice in a raw key"},
      {"{char=00 scan=3B char=01}", "char= is given twice in a raw key"},
      {"{Alt+0256}", "an Alt+keypad code is a number from 1 to 255"},
      {"{paste=}", "{paste=FILE} needs a file name"},
      {"{copy=}", "{copy=FILE} needs a file name"},
      // Only whole milliseconds, an hour at most: anything else is a mistake.
      {"{wait=}", "a wait is {wait=MS}, MS a whole number of milliseconds from 0 to 3600000"},
      {"{wait=1.5}", "a wait is {wait=MS}, MS a whole number of milliseconds from 0 to 3600000"},
      {"{wait=-1}", "a wait is {wait=MS}, MS a whole number of milliseconds from 0 to 3600000"},
      {"{wait=3600001}",
       "a wait is {wait=MS}, MS a whole number of milliseconds from 0 to 3600000"},
      {"{wait=99999999999999999999}",
       "a wait is {wait=MS}, MS a whole number of milliseconds from 0 to 3600000"},
  };
  for (const auto& c : cases) {
    // Fresh for each script, so a message left from an earlier one cannot pass for this one's.
    std::vector<KeyScriptItem> items;
    KeyScriptError error;
    EXPECT_FALSE(ParseKeyScript(c.script, items, error)) << c.script;
    EXPECT_EQ(error.message, c.message) << c.script;
  }
}

// A megabyte of named keys on one line: every brace once looked for its line end up to
// the end of the script, which took minutes.
TEST(KeyScript, ALongLineOfNamedKeysParses) {
  std::string script;
  for (int i = 0; i < 250'000; ++i) script += "{F1}";
  std::vector<KeyScriptItem> items;
  KeyScriptError error;
  ASSERT_TRUE(ParseKeyScript(script, items, error)) << error.message;
  EXPECT_EQ(items.size(), 250'000u);
  // Each {F1} is four characters long, so the last of the 250,000 starts at 249,999 * 4 + 1 =
  // 999,997.
  EXPECT_EQ(items.back().column, 999'997);
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptErrorTest,
                         ::testing::Values(ErrorCase{"{Foo}", 1, 1}, ErrorCase{"ab{F13}", 1, 3},
                                           ErrorCase{"ab\ncd\n  {Hyper+a}", 3, 3},
                                           ErrorCase{"{Esc", 1, 1}, ErrorCase{"{Esc\n}", 1, 1},
                                           ErrorCase{"{}", 1, 1}, ErrorCase{"a\n{Alt+256}", 2, 1},
                                           ErrorCase{"{Alt+0}", 1, 1}, ErrorCase{"{scan=3B}", 1, 1},
                                           ErrorCase{"{scan=3B char=ZZ}", 1, 1},
                                           ErrorCase{"{shot=}", 1, 1}, ErrorCase{"x\n\x01", 2, 1},
                                           ErrorCase{"ab\n{Esc}{scan=01 char=1B scan=01}", 2, 6},
                                           ErrorCase{"{Foo\x7F\xD0}", 1, 1},
                                           ErrorCase{"\xD0\xB0", 1, 1}));

}  // namespace
