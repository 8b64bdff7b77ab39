// The printer's draft font: a picture for every printable character, none for the rest, each
// apart from all others, on the pins that its kind of character takes.
#include "printer_emulator/draft_font.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

bool HasDots(const DraftCharacter& character) {
  return character != DraftCharacter{};
}

// The rows of a character's dots, bit 7 the top pin.
uint8_t PinsUsed(const DraftCharacter& character) {
  uint8_t pins = 0;
  for (const uint8_t column : character) pins = static_cast<uint8_t>(pins | column);
  return pins;
}

TEST(DraftFont, EveryPrintableCharacterHasItsOwnDots) {
  std::map<DraftCharacter, char> seen;
  for (int code = 33; code <= 126; ++code) {
    const char character = static_cast<char>(code);
    const DraftCharacter& dots = DraftFontCharacter(character);
    EXPECT_TRUE(HasDots(dots)) << character;
    const auto [entry, added] = seen.emplace(dots, character);
    EXPECT_TRUE(added) << character << " prints as " << entry->second;
  }
  for (const int code : {32, 0, 10, 27, 31, 127, 128, 255}) {
    EXPECT_FALSE(HasDots(DraftFontCharacter(static_cast<char>(code)))) << code;
  }
}

// Only the descenders, the brackets, the vertical line and the low line reach the eighth
// pin, under the base line; capitals, digits and the ascenders reach the top pin.
TEST(DraftFont, CharactersStandOnTheBaseLine) {
  const std::string below = ",;()[]{}|_gjpqy";
  for (int code = 33; code <= 126; ++code) {
    const char character = static_cast<char>(code);
    const uint8_t pins = PinsUsed(DraftFontCharacter(character));
    EXPECT_EQ((pins & 0x01) != 0, below.find(character) != std::string::npos) << character;
  }
  for (const char character : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789bdfhklt")) {
    EXPECT_NE(PinsUsed(DraftFontCharacter(character)) & 0x80, 0) << character;
  }
  for (const char character : std::string("acegmnopqrsuvwxyz")) {
    EXPECT_EQ(PinsUsed(DraftFontCharacter(character)) & 0xC0, 0) << character;
  }
}

}  // namespace
