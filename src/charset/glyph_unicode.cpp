#include "charset/glyph_unicode.h"

#include <algorithm>
#include <array>
#include <utility>

#include "charset/glyph_patterns.h"
#include "charset/keyboard_layouts.h"

namespace {

// One reading's way back: (code point, glyph) for every glyph that stands for a character,
// sorted by code point, one glyph per code point.
using ReverseTable = std::array<std::pair<char32_t, uint8_t>, GlyphCount - 1>;

// How many of the layouts have a key (32 to 126, the keys that type) for `glyph`.
int LayoutsTyping(int glyph) {
  int count = 0;
  for (const LayoutTable& table : LayoutTables) {
    if (std::find(table.begin(), table.end() - 1, glyph) != table.end() - 1) ++count;
  }
  return count;
}

ReverseTable BuildReverseTable(bool ukrainian) {
  std::array<int, GlyphCount + 1> typed_by{};
  for (int glyph = 1; glyph <= GlyphCount; ++glyph) typed_by[glyph] = LayoutsTyping(glyph);
  std::array<std::pair<char32_t, uint8_t>, GlyphCount> all{};
  size_t count = 0;
  for (int glyph = 1; glyph <= GlyphCount; ++glyph) {
    const char32_t code = GlyphToUnicode(glyph, ukrainian);
    if (code != 0) all[count++] = {code, static_cast<uint8_t>(glyph)};
  }
  // By code point; among glyphs of one code point, the one typed by most layouts first,
  // then the lower code.
  std::sort(all.begin(), all.begin() + count, [&](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    if (typed_by[a.second] != typed_by[b.second]) return typed_by[a.second] > typed_by[b.second];
    return a.second < b.second;
  });
  ReverseTable table{};
  size_t kept = 0;
  for (size_t k = 0; k < count; ++k) {
    if (kept > 0 && table[kept - 1].first == all[k].first) continue;
    table[kept++] = all[k];
  }
  // Code points left over (the Ukrainian reading has fewer) stay at the end as U+10FFFF
  // with no glyph, so the table stays sorted.
  for (; kept < table.size(); ++kept) table[kept] = {0x10FFFF, 0};
  return table;
}

}  // namespace

char32_t GlyphToUnicode(int glyph, bool ukrainian) {
  if (glyph == CursorGlyph) return 0;
  return GlyphCodePoint(glyph, ukrainian);
}

uint8_t UnicodeToGlyph(char32_t code, bool ukrainian) {
  static const ReverseTable russian = BuildReverseTable(false);
  static const ReverseTable ukrainian_table = BuildReverseTable(true);
  if (code == U'\'') code = U'’';
  const ReverseTable& table = ukrainian ? ukrainian_table : russian;
  const auto found =
      std::lower_bound(table.begin(), table.end(), code,
                       [](const auto& entry, char32_t c) { return entry.first < c; });
  return found != table.end() && found->first == code ? found->second : 0;
}
