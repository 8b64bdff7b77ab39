// The keys that a pasted text becomes, under each layout and reading: written in the key-script
// language, so that a row shows the keys a typist would press.
#include "main/paste_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "beyond_pc/clipboard_hooks.h"
#include "charset/keyboard_layouts.h"
#include "config/configuration.h"
#include "editor/text_buffer.h"
#include "screen/glyph_images.h"
#include "support/headless_machine.h"

namespace {

struct PasteCase {
  char layout;
  bool ukrainian;
  std::string text;
  std::string keys;  // key-script text
  bool left_out;
};

void PrintTo(const PasteCase& c, std::ostream* out) {
  *out << c.layout << (c.ukrainian ? " u " : " ") << '"' << c.text << '"';
}

std::vector<BiosKey> ScriptKeys(const std::string& script) {
  std::vector<BiosKey> keys;
  for (const KeyScriptItem& item : ScriptItems(ParseTestScript(script))) keys.push_back(item.key);
  return keys;
}

std::string Repeat(const std::string& text, int count, const std::string& between = "") {
  std::string repeated;
  for (int i = 0; i < count; ++i) repeated += (i > 0 ? between : "") + text;
  return repeated;
}

class PasteKeysTest : public ::testing::TestWithParam<PasteCase> {};

TEST_P(PasteKeysTest, TypeTheGlyphsOnTheKeysOfTheLayout) {
  const PasteCase& c = GetParam();
  StartHeadless();
  LayoutLetter = c.layout;
  UkrainianFont = c.ukrainian;
  BuildKeyMaps();
  const PastedKeys pasted = PasteKeys(c.text);
  const std::vector<BiosKey> expected = ScriptKeys(c.keys);
  ASSERT_EQ(pasted.keys.size(), expected.size()) << c.keys;
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(pasted.keys[i], expected[i]) << "key " << i << " of " << c.keys;
  }
  EXPECT_EQ(pasted.left_out, c.left_out);
}

INSTANTIATE_TEST_SUITE_P(
    Letters, PasteKeysTest,
    ::testing::Values(
        // The same letters on other keys in each layout.
        PasteCase{'A', false, "Щи Ёё", "Qn :;", false},
        PasteCase{'B', false, "Щи Ёё", "Ob ?/", false},
        PasteCase{'C', false, "Щи Ёё", "Ob ?/", false},
        PasteCase{'D', false, "Щи Ёё", "}i ?/", false},
        // The Ukrainian letters are on the keys of the variants: Ъ ъ Ы ы Ё ё Э э.
        PasteCase{'A', true, "Ґґ Іі Її Єє", "}] _- :; ~`", false},
        PasteCase{'B', true, "Ґґ Іі Її Єє", "}] Ss ?/ \"'", false},
        PasteCase{'C', true, "Ґґ Іі Її Єє", "}] Ss ?/ \"'", false},
        PasteCase{'D', true, "Ґґ Іі Її Єє", "<, Yy ?/ >.", false},
        // Without the variants Ґ has no key, and і only layout A's |; with them the
        // Russian letters they replace have no glyph.
        PasteCase{'A', false, "Ґі", "|", true}, PasteCase{'B', false, "Ґі", "", true},
        PasteCase{'A', true, "ЪыЭ", "", true},
        // The apostrophe, typed or ASCII, is ’, which only layout A types.
        PasteCase{'A', true, "м’я м'я", "m@r m@r", false},
        PasteCase{'B', true, "м’я", "vz", true}));

// What a paste left out, in the words said to the user: each character once, named as the
// converter names it, under what kept it out.
TEST(PasteKeys, SayWhichCharactersWereLeftOut) {
  struct Case {
    char layout;
    bool ukrainian;
    std::string text;
    std::string words;
  };
  const Case cases[] = {
      {'A', false, "Їжачок", "the paste left out 1 character: no key in layout A for U+0407 \"Ї\""},
      {'A', true, "Їжачок", ""},
      {'B', false, "«Q» — QW\xFF",
       "the paste left out 7 characters: no key in layout B for U+00AB \"«\", U+00BB \"»\", "
       "U+2014 \"—\"; no glyph for U+0051 \"Q\", U+0057 \"W\"; malformed UTF-8"},
      {'A', false, "\tabcdefghij",
       "the paste left out 11 characters: no glyph for U+0009, U+0061 \"a\", U+0062 \"b\", "
       "U+0063 \"c\", U+0064 \"d\", U+0065 \"e\", U+0066 \"f\", U+0067 \"g\", and 3 "
       "others"},
      // The eight named run out within the first list: the rest are counted, and no list
      // is begun for them.
      {'B', false, "«»—’ЇіЄҐQ",
       "the paste left out 9 characters: no key in layout B for U+00AB \"«\", U+00BB \"»\", "
       "U+2014 \"—\", U+2019 \"’\", U+0407 \"Ї\", U+0456 \"і\", U+0404 \"Є\", U+0490 \"Ґ\", and "
       "1 other"},
  };
  for (const Case& c : cases) {
    StartHeadless();
    LayoutLetter = c.layout;
    UkrainianFont = c.ukrainian;
    BuildKeyMaps();
    const PastedKeys pasted = PasteKeys(c.text);
    EXPECT_EQ(pasted.left_out_words, c.words) << c.layout << " " << c.text;
    EXPECT_EQ(pasted.left_out, !c.words.empty()) << c.layout << " " << c.text;
  }
}

INSTANTIATE_TEST_SUITE_P(DigitsAndSigns, PasteKeysTest,
                         ::testing::Values(PasteCase{'A', false, "1 2,3.", "1 2,3.", false},
                                           PasteCase{'B', false, "1 2,3.", "! @7#6", false},
                                           // « — » only layout A types, № only B, C and D.
                                           PasteCase{'A', false, "«—»№", "<?>", true},
                                           PasteCase{'B', false, "«—»№", "1", true},
                                           // Latin letters are not taken for look-alikes; tabs,
                                           // symbols and malformed bytes have no glyph.
                                           PasteCase{'A', false, "aZ\t€\xF0\x9F\x98\x80", "", true},
                                           PasteCase{'A', false,
                                                     "а\xFF"
                                                     "б",
                                                     "ab", true}));

// A typographic character is typed as the glyphs it reads as: the keys of ... and " are
// those of the full stop and the quotation mark of each layout; a no-break space is a
// blank. ’ and — are glyphs that only layout A types, typed or read from ‘ and ―.
INSTANTIATE_TEST_SUITE_P(Typographic, PasteKeysTest,
                         ::testing::Values(PasteCase{'A', false, "“а…”\u00A0б", "#a...# b", false},
                                           PasteCase{'B', false, "“а…”\u00A0б", "4f6664 ,", false},
                                           PasteCase{'A', false, "‘а’ ―", "@a@ ?", false},
                                           PasteCase{'B', false, "‘а’ – б", "f 2 ,", true},
                                           // Wrapping counts the three glyphs of … in its columns.
                                           PasteCase{'A', false, Repeat("…", 17),
                                                     Repeat(".", 49) + "{Enter}..", false}));

INSTANTIATE_TEST_SUITE_P(LineEnds, PasteKeysTest,
                         ::testing::Values(PasteCase{'A', false, "", "", false},
                                           PasteCase{'A', false, "а\nб", "a{Enter}b", false},
                                           PasteCase{'A', false, "а\r\nб\r\n", "a{Enter}b{Enter}",
                                                     false},
                                           PasteCase{'A', false, "\n\n", "{Enter}{Enter}", false},
                                           PasteCase{'A', false,
                                                     "\xEF\xBB\xBF"
                                                     "а",
                                                     "a", false},
                                           // A lone CR is no line end of today's texts.
                                           PasteCase{'A', false, "а\rб", "ab", true}));

INSTANTIATE_TEST_SUITE_P(
    Wrapping, PasteKeysTest,
    ::testing::Values(
        // Ten words of four letters fill 49 columns; an eleventh goes to a line of its own.
        PasteCase{'A', false, Repeat("абвг", 11, " "), Repeat("abvg", 10, " ") + "{Enter}abvg",
                  false},
        // A character left out takes no column.
        PasteCase{'A', false, Repeat("абвг", 10, " ") + "Q", Repeat("abvg", 10, " "), true},
        // A word longer than a line is cut.
        PasteCase{'A', false, Repeat("а", 60), Repeat("a", 49) + "{Enter}" + Repeat("a", 11),
                  false},
        // Each line of the text is wrapped by itself.
        PasteCase{'A', false, Repeat("абвг", 11, " ") + "\nд",
                  Repeat("abvg", 10, " ") + "{Enter}abvg{Enter}d", false}));

}  // namespace

namespace {

// A paste where the editor stands: its first line wrapped in the columns that the mode
// leaves at the cursor, its other lines in lines of 49, under layout A.
TEST(PasteKeysAtTheCursor, WrapTheFirstLineInTheColumnsLeft) {
  const std::string ten_words = Repeat("абвг", 10, " ");  // 49 characters
  const struct {
    const char* name;
    bool insert;
    uint8_t length;  // of the line under the cursor
    uint16_t column;
    std::string text;
    std::string keys;
  } cases[] = {
      {"overwrite at column 1", false, 0, 1, ten_words, Repeat("abvg", 10, " ")},
      // Columns 11 to 49: eight words, the two others on a line of their own.
      {"overwrite at column 11", false, 10, 11, ten_words,
       Repeat("abvg", 8, " ") + "{Enter}" + Repeat("abvg", 2, " ")},
      {"overwrite within the line", false, 30, 11, ten_words,
       Repeat("abvg", 8, " ") + "{Enter}" + Repeat("abvg", 2, " ")},
      // At column 49 one column is left: the word starts a line of its own.
      {"overwrite at column 49", false, 49, 49, "аб вг", "{Enter}ab vg"},
      {"one character at column 49", false, 49, 49, "а", "a"},
      // Insert mode: what the line has left, wherever the cursor is in it.
      {"insert into 20 characters", true, 20, 5, ten_words,
       Repeat("abvg", 6, " ") + "{Enter}" + Repeat("abvg", 4, " ")},
      {"insert at the end of 45", true, 45, 46, "аб вг", "ab{Enter}vg"},
      {"insert at the end of 48", true, 48, 49, "аб вг", "{Enter}ab vg"},
      // A full line refuses every key typed into it, as typing does.
      {"insert into a full line", true, 49, 1, ten_words, Repeat("abvg", 10, " ")},
      // The lines after the first start on a new line, in 49 columns.
      {"lines after the first", false, 39, 40, "абвг абвг абвг\n" + ten_words,
       "abvg abvg{Enter}abvg{Enter}" + Repeat("abvg", 10, " ")},
  };
  for (const auto& c : cases) {
    StartHeadless();
    LayoutLetter = 'A';
    UkrainianFont = false;
    BuildKeyMaps();
    Editor.InsertMode = c.insert;
    TextBuffer[1].length = c.length;
    CursorColumn = c.column;
    const PastedKeys pasted = PasteKeys(c.text);
    const std::vector<BiosKey> expected = ScriptKeys(c.keys);
    EXPECT_EQ(pasted.keys, expected) << c.name << ": " << c.keys;
  }
}

}  // namespace
