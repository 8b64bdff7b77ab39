#include "charset/keyboard_layouts.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "glyph_shapes.h"
#include "support/headless_machine.h"

namespace {

class KeyboardLayouts : public ::testing::Test {
 protected:
  void SetUp() override { StartHeadless(); }
};

// The key that Shift gives on the same key of a US keyboard.
char Shifted(char key) {
  static const std::string unshifted = "`1234567890-=[]\\;',./";
  static const std::string shifted = "~!@#$%^&*()_+{}|:\"<>?";
  if (key >= 'a' && key <= 'z') return static_cast<char>(key - 'a' + 'A');
  return shifted.at(unshifted.find(key));
}

char32_t Capital(char32_t small) {
  static const std::u32string smalls = U"абвгдеёжзийклмнопрстуфхцчшщъыьэюя";
  static const std::u32string capitals = U"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
  return capitals.at(smalls.find(small));
}

// What a layout's keys show, as its description gives it in words.
class LayoutRules {
 public:
  // `keys` give `shapes` in order, one character each.
  void Keys(const std::string& keys, const std::u32string& shapes) {
    ASSERT_EQ(keys.size(), shapes.size()) << keys;
    for (size_t k = 0; k < keys.size(); ++k) Key(keys[k], shapes[k]);
  }
  // Small letters on the keys, their capitals on the shifted keys of the same pairs.
  void Letters(const std::string& keys, const std::u32string& smalls) {
    ASSERT_EQ(keys.size(), smalls.size()) << keys;
    for (size_t k = 0; k < keys.size(); ++k) {
      Key(keys[k], smalls[k]);
      Key(Shifted(keys[k]), Capital(smalls[k]));
    }
  }
  void Key(char key, char32_t shape) {
    if (!shows_.emplace(static_cast<unsigned char>(key), shape).second) {
      ADD_FAILURE() << "the rules give key " << key << " twice";
    }
  }
  const std::map<int, char32_t>& Shows() const { return shows_; }

 private:
  std::map<int, char32_t> shows_;
};

// Rules every layout shares: the blank on the space key, the cursor bar on 127.
void Common(LayoutRules& rules) {
  rules.Key(' ', U' ');
  rules.Key(127, U'\u2581');
}

// The typewriter letter order of layouts B and C.
void TypewriterLetters(LayoutRules& rules) {
  rules.Letters("qwertyuiop[]", U"йцукенгшщзхъ");
  rules.Letters("asdfghjkl;'", U"фывапролджэ");
  rules.Letters("zxcvbnm,.", U"ячсмитьбю");
  rules.Letters("/", U"ё");
}

// What B, C and D share besides the letters: grave accent and its shifted key, backslash
// and vertical line.
void TypewriterSigns(LayoutRules& rules) {
  rules.Keys("`~\\|", U")(;ѣ");
}

std::map<int, char32_t> RulesOf(char letter) {
  LayoutRules rules;
  Common(rules);
  switch (letter) {
    case 'A':
      rules.Letters("abcdefghijklmnopqrstuvwxyz", U"абсдефгнюжклмиорщячтцвшхуз");
      rules.Letters("[];'-=`", U"пъёйыьэ");
      rules.Keys("\\|", U"ѣі");
      rules.Keys("0123456789", U"0123456789");
      rules.Keys("!@#$%^&*()", U"!’\";:+-=()");
      rules.Keys(",.<>/?", U",.«»?—");
      break;
    case 'B':
      TypewriterLetters(rules);
      TypewriterSigns(rules);
      rules.Keys("!@#$%^&*()", U"1234567890");
      rules.Keys("1234567890", U"№-/\":.,_?%");
      rules.Keys("-=_+", U"!§=+");
      break;
    case 'C':
      TypewriterLetters(rules);
      TypewriterSigns(rules);
      rules.Keys("1234567890", U"§№-/\":,._?");
      rules.Keys("-=", U"%!");
      rules.Keys("!@#$%^&*()", U"+123456789");
      rules.Keys("_+", U"0=");
      break;
    case 'D':
      rules.Letters("qwertyuiop[]", U"яшертыуиопющ");
      rules.Letters("asdfghjkl;'", U"асдфгчйкльж");
      rules.Letters("zxcvbnm,./", U"зхцвбнмъэё");
      TypewriterSigns(rules);
      rules.Keys("!@#$%^&*()", U"1234567890");
      rules.Keys("1234567890", U"№-/\":,._?%");
      rules.Keys("-=_+", U"!§=+");
      break;
  }
  return rules.Shows();
}

TEST_F(KeyboardLayouts, EveryEntryFollowsTheLayoutsRules) {
  for (char letter : {'A', 'B', 'C', 'D'}) {
    SCOPED_TRACE(std::string("layout ") + letter);
    const std::map<int, char32_t> rules = RulesOf(letter);
    ASSERT_EQ(rules.size(), 96u) << "the rules must name every key from 32 to 127";
    const LayoutTable& table = LayoutTables[LayoutIndex(letter)];
    for (const auto& [key, shape] : rules) {
      const int glyph = table[key - 32];
      EXPECT_EQ(ShownByGlyph(glyph), shape)
          << "key " << key << " gives glyph " << glyph << " (" << Utf8(ShownByGlyph(glyph))
          << "), the rules say " << Utf8(shape);
    }
  }
}

// The layouts' names are the start-up dialogue's to show (tests/config); A to D pick the
// tables that the test above checks.
TEST_F(KeyboardLayouts, NoOtherLetterNamesALayout) {
  for (char other : {'a', 'E', '@', ' ', '\0'}) EXPECT_EQ(LayoutIndex(other), -1) << other;
}

TEST_F(KeyboardLayouts, EveryKeyMapsToAGlyphAndBack) {
  for (char letter : {'A', 'B', 'C', 'D'}) {
    SCOPED_TRACE(std::string("layout ") + letter);
    LayoutLetter = letter;
    BuildKeyMaps();
    std::set<int> glyphs;
    for (int key = 32; key <= 127; ++key) {
      const int glyph = KeyToGlyph[key];
      ASSERT_GE(glyph, 1) << "key " << key;
      ASSERT_LE(glyph, GlyphCount) << "key " << key;
      glyphs.insert(glyph);
      EXPECT_EQ(GlyphToKey[glyph], key) << "key " << key << ", glyph " << glyph;
    }
    EXPECT_EQ(glyphs.size(), 96u);
    EXPECT_EQ(GlyphToKey[BlankGlyph], 32);
    EXPECT_EQ(GlyphToKey[CursorGlyph], 127);
  }
}

// The glyphs that no key of a layout gives: only layout A types ’ і « » —, only B, C and
// D type № / _ % §, and no layout types ї or the sources Ї І Є є Ґ ґ.
TEST_F(KeyboardLayouts, GlyphsWithoutKeysStandForThemselves) {
  const std::set<int> keyless_in_a = {90, 97, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108};
  const std::set<int> keyless_in_bcd = {85, 90, 93, 94, 95, 96, 103, 104, 105, 106, 107, 108};
  for (char letter : {'A', 'B', 'C', 'D'}) {
    SCOPED_TRACE(std::string("layout ") + letter);
    LayoutLetter = letter;
    BuildKeyMaps();
    std::set<int> keyless;
    for (int glyph = 1; glyph <= GlyphCount; ++glyph) {
      if (GlyphToKey[glyph] > 127) keyless.insert(glyph);
      // Whatever retrieve stores for a glyph draws, saves and prints as that glyph.
      EXPECT_EQ(KeyToGlyph[GlyphToKey[glyph]], glyph) << "glyph " << glyph;
    }
    EXPECT_EQ(keyless, letter == 'A' ? keyless_in_a : keyless_in_bcd);
    for (int glyph : keyless) EXPECT_EQ(GlyphToKey[glyph], 127 + glyph) << "glyph " << glyph;
    for (int key = 0; key < 256; ++key) {
      if (key >= 32 && key <= 127) continue;
      const int expected = key >= 128 && key <= 235 ? key - 127 : 0;
      EXPECT_EQ(KeyToGlyph[key], expected) << "key " << key;
    }
  }
}

TEST_F(KeyboardLayouts, UnknownLetterBuildsTheDefaultLayout) {
  LayoutLetter = 'x';
  BuildKeyMaps();
  for (int key = 32; key <= 127; ++key) {
    EXPECT_EQ(KeyToGlyph[key], LayoutTables[0][key - 32]) << "key " << key;
  }
}

TEST_F(KeyboardLayouts, RetrieveFixupReplacesFourGlyphsUnderLayoutsBCAndDOnly) {
  const std::map<int, int> replaced = {
      {117, 116},  // ’ becomes the quotation mark
      {126, 116},  // « likewise
      {127, 116},  // » likewise
      {128, 130},  // — becomes the hyphen
  };
  for (int byte = 0; byte < 256; ++byte) {
    const auto found = replaced.find(byte);
    const int expected = found == replaced.end() ? byte : found->second;
    EXPECT_EQ(RetrieveFixup(static_cast<uint8_t>(byte)), expected) << "byte " << byte;
  }
  EXPECT_FALSE(InFixupLayouts('A'));
  EXPECT_TRUE(InFixupLayouts('B'));
  EXPECT_TRUE(InFixupLayouts('C'));
  EXPECT_TRUE(InFixupLayouts('D'));
  EXPECT_FALSE(InFixupLayouts('b'));
}

TEST_F(KeyboardLayouts, ResetClearsTheMapsAndChoosesLayoutA) {
  LayoutLetter = 'C';
  BuildKeyMaps();
  ApplyUkrainianVariants();
  ResetCharset();
  EXPECT_EQ(LayoutLetter, 'A');
  for (int key = 0; key < 256; ++key) EXPECT_EQ(KeyToGlyph[key], 0) << "key " << key;
  for (int glyph = 0; glyph <= GlyphCount; ++glyph) EXPECT_EQ(GlyphToKey[glyph], 0);
  EXPECT_EQ(GlyphPatterns, BuiltInGlyphPatterns);
}

}  // namespace
