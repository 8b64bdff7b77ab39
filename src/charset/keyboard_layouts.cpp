#include "charset/keyboard_layouts.h"

#include <algorithm>

// Entry k of each table is the glyph of key character 32 + k; the comment of each line
// names its eight keys. Every layout has the blank on the space key and the cursor bar on
// key character 127.
const std::array<LayoutTable, LayoutCount> LayoutTables = {{
    // clang-format off
    // A
    {{
         77,  88,  80,  84,  86,  87,  98,  64,  // space ! " # $ % & '
         82,  83,  91,  55,  75,  54,  76,  78,  // ( ) * + , - . /
         74,  65,  66,  67,  68,  69,  70,  71,  // 0 1 2 3 4 5 6 7
         72,  73,  81,  63,  94,  56,  95,  96,  // 8 9 : ; < = > ?
         85,   1,   3,  33,   9,  11,  39,   7,  // @ A B C D E F G
         25,  59,  13,  19,  21,  23,  17,  27,  // H I J K L M N O
         31,  49,  61,  45,  35,  43,   5,  47,  // P Q R S T U V W
         41,  37,  15,  30,  92,  52,  89,  53,  // X Y Z [ backslash ] ^ _
         58,   2,   4,  34,  10,  12,  40,   8,  // ` a b c d e f g
         26,  60,  14,  20,  22,  24,  18,  28,  // h i j k l m n o
         32,  50,  62,  46,  36,  44,   6,  48,  // p q r s t u v w
         42,  38,  16,  29,  93,  51,  57,  79,  // x y z { | } ~ delete
    }},
    // B
    {{
         77,  65,  57,  67,  68,  69,  71,  58,  // space ! " # $ % & '
         73,  74,  72,  89,   4,  88,  60,  63,  // ( ) * + , - . /
        101,  97,  98,  99,  84,  87,  76,  75,  // 0 1 2 3 4 5 6 7
        100,  78,  13,  14,   3, 102,  59,  81,  // 8 9 : ; < = > ?
         66,  39,  17,  33,   5,  37,   1,  29,  // @ A B C D E F G
         31,  47,  27,  21,   9,  55,  35,  49,  // H I J K L M N O
         15,  80,  19,  53,  11,   7,  23,  43,  // P Q R S T U V W
         45,  25,  61,  42,  86,  52,  70,  91,  // X Y Z [ backslash ] ^ _
         83,  40,  18,  34,   6,  38,   2,  30,  // ` a b c d e f g
         32,  48,  28,  22,  10,  56,  36,  50,  // h i j k l m n o
         16,  64,  20,  54,  12,   8,  24,  44,  // p q r s t u v w
         46,  26,  62,  41,  92,  51,  82,  79,  // x y z { | } ~ delete
    }},
    // C
    {{
         77,  89,  57,  66,  67,  68,  70,  58,  // space ! " # $ % & '
         72,  73,  71,  91,   4, 101,  60,  63,  // ( ) * + , - . /
         78, 102,  97,  98,  99,  84,  87,  75,  // 0 1 2 3 4 5 6 7
         76, 100,  13,  14,   3,  88,  59,  81,  // 8 9 : ; < = > ?
         65,  39,  17,  33,   5,  37,   1,  29,  // @ A B C D E F G
         31,  47,  27,  21,   9,  55,  35,  49,  // H I J K L M N O
         15,  80,  19,  53,  11,   7,  23,  43,  // P Q R S T U V W
         45,  25,  61,  42,  86,  52,  69,  74,  // X Y Z [ backslash ] ^ _
         83,  40,  18,  34,   6,  38,   2,  30,  // ` a b c d e f g
         32,  48,  28,  22,  10,  56,  36,  50,  // h i j k l m n o
         16,  64,  20,  54,  12,   8,  24,  44,  // p q r s t u v w
         46,  26,  62,  41,  92,  51,  82,  79,  // x y z { | } ~ delete
    }},
    // D
    {{
         77,  65,  13,  67,  68,  69,  71,  14,  // space ! " # $ % & '
         73,  74,  72,  89,  52,  88,  58,  63,  // ( ) * + , - . /
        101,  97,  98,  99,  84,  87,  75,  76,  // 0 1 2 3 4 5 6 7
        100,  78,  55,  56,  51, 102,  57,  81,  // 8 9 : ; < = > ?
         66,   1,   3,  43,   9,  11,  39,   7,  // @ A B C D E F G
         45,  17,  80,  19,  21,  23,  25,  27,  // H I J K L M N O
         29,  61,  31,  33,  35,  37,   5,  47,  // P Q R S T U V W
         41,  53,  15,  60,  86,  50,  70,  91,  // X Y Z [ backslash ] ^ _
         83,   2,   4,  44,  10,  12,  40,   8,  // ` a b c d e f g
         46,  18,  64,  20,  22,  24,  26,  28,  // h i j k l m n o
         30,  62,  32,  34,  36,  38,   6,  48,  // p q r s t u v w
         42,  54,  16,  59,  92,  49,  82,  79,  // x y z { | } ~ delete
    }},
    // clang-format on
}};

const std::array<const char*, LayoutCount> LayoutNames = {
    "Audio/Visual Keyboard.",
    "Soviet IBM Selectric Keyboard.",
    "Soviet Typewriter Standard Keyboard.",
    "Soviet Homophonic Standard Keyboard.",
};

char LayoutLetter = 'A';

std::array<uint8_t, 256> KeyToGlyph = {};

std::array<uint8_t, GlyphCount + 1> GlyphToKey = {};

int LayoutIndex(char letter) {
  if (letter < 'A' || letter >= 'A' + LayoutCount) return -1;
  return letter - 'A';
}

void BuildKeyMaps() {
  const int index = LayoutIndex(LayoutLetter);
  const LayoutTable& table = LayoutTables[index < 0 ? 0 : index];
  KeyToGlyph.fill(0);
  for (int key = 32; key <= 127; ++key) KeyToGlyph[key] = table[key - 32];
  for (int glyph = 1; glyph <= GlyphCount; ++glyph) {
    KeyToGlyph[GlyphKeyBase + glyph - 1] = static_cast<uint8_t>(glyph);
    GlyphToKey[glyph] = static_cast<uint8_t>(GlyphKeyBase + glyph - 1);
  }
  // Ascending, so that of two keys with the same glyph the later would win; the built-in
  // layouts have no such pair.
  for (int key = 32; key <= 127; ++key) GlyphToKey[KeyToGlyph[key]] = static_cast<uint8_t>(key);
}

bool InFixupLayouts(char letter) {
  return std::find(FixupLayouts.begin(), FixupLayouts.end(), letter) != FixupLayouts.end();
}

uint8_t RetrieveFixup(uint8_t file_byte) {
  switch (file_byte) {
    case 117:      // ’
    case 126:      // «
    case 127:      // »
      return 116;  // quotation mark
    case 128:      // —
      return 130;  // hyphen
    default:
      return file_byte;
  }
}

void ResetCharset() {
  GlyphPatterns = BuiltInGlyphPatterns;
  KeyToGlyph.fill(0);
  GlyphToKey.fill(0);
  LayoutLetter = 'A';
}
