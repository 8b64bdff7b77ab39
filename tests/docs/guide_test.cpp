// The user guide shows the four layouts as pictures of the keyboard strip, kept in docs/,
// and as text charts, which KVOR4.DOC keeps when the pictures cannot show. Both must be what
// the program has now.
#include <gtest/gtest.h>

#include <string>

#include "charset/glyph_unicode.h"
#include "charset/keyboard_layouts.h"
#include "charset/utf8.h"
#include "strip_pictures/strip_pictures.h"
#include "support/host_files.h"

namespace {

const std::string kDocs = KVOR_SOURCE_DIR "/docs/";

TEST(Guide, TheKeyboardPicturesAreThoseTheProgramDrawsNow) {
  for (const char layout : std::string(StripLayouts)) {
    IndexedImage drawn;
    std::string error;
    ASSERT_TRUE(DrawStripPicture(layout, drawn, error)) << error;
    const std::string kept = kDocs + StripPictureName(layout);
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    ASSERT_TRUE(ReadPngRgb(kept, width, height, pixels, error)) << error;
    bool same = width == drawn.width && height == drawn.height;
    for (size_t i = 0; same && i < pixels.size(); ++i) {
      same = pixels[i] == drawn.palette[drawn.pixels[i]];
    }
    EXPECT_TRUE(same) << kept << " is not the strip that layout " << layout
                      << " shows now: run make docs-pictures, look at the pictures, commit them";
  }
}

// The chart of `layout` as the guide writes it: the keys of each row of the printed keyboard
// chart, shifted over unshifted, then the glyphs they give.
std::string Chart(int layout) {
  static const char* const kRows[] = {"~!@#$%^&*()_+", "`1234567890-=", "QWERTYUIOP{}",
                                      "qwertyuiop[]",  "ASDFGHJKL:\"",  "asdfghjkl;'",
                                      "ZXCVBNM<>?|",   "zxcvbnm,./\\"};
  static const int kIndent[] = {0, 0, 3, 3, 4, 4, 5, 5};
  std::string chart;
  for (int row = 0; row < 8; ++row) {
    std::string keys(kIndent[row], ' '), glyphs = keys;
    for (const char* key = kRows[row]; *key != '\0'; ++key) {
      if (key != kRows[row]) keys += ' ', glyphs += ' ';
      keys += *key;
      const uint8_t glyph = LayoutTables[layout][static_cast<unsigned char>(*key) - 32];
      AppendUtf8(glyphs, GlyphToUnicode(glyph, false));
    }
    keys.resize(28, ' ');
    chart += keys + "   " + glyphs + "\n";
  }
  return chart;
}

TEST(Guide, TheKeyboardChartsAreThoseOfTheLayouts) {
  const std::string guide = ReadHostFile(KVOR_SOURCE_DIR "/README.md").value_or("");
  for (int layout = 0; layout < LayoutCount; ++layout) {
    const std::string chart = Chart(layout);
    EXPECT_NE(guide.find("```\n" + chart + "```\n"), std::string::npos)
        << "README.md lacks the chart of layout " << static_cast<char>('A' + layout)
        << ", which is now:\n"
        << chart;
  }
}

}  // namespace
