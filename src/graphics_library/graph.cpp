#include "graphics_library/graph.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "emulated_pc/console.h"
#include "emulated_pc/machine.h"
#include "graphics_library/drawn_texts.h"
#include "graphics_library/graph_internal.h"
#include "graphics_library/line_pixels.h"
#include "graphics_library/small_font.h"

// A driver or font module held in the program. Registration accepts only these.
struct GraphicsModule {
  char signature[4];  // "BGId" for a driver, "BGIf" for a font
  int16_t number;     // the driver's or font's number
};

const GraphicsModule CGADriver = {{'B', 'G', 'I', 'd'}, CGA};
const GraphicsModule EGAVGADriver = {{'B', 'G', 'I', 'd'}, EGA};
const GraphicsModule HercDriver = {{'B', 'G', 'I', 'd'}, HercMono};
const GraphicsModule GothicFontData = {{'B', 'G', 'I', 'f'}, GothicFont};
const GraphicsModule SansSerifFontData = {{'B', 'G', 'I', 'f'}, SansSerifFont};
const GraphicsModule SmallFontData = {{'B', 'G', 'I', 'f'}, SmallFont};
const GraphicsModule TriplexFontData = {{'B', 'G', 'I', 'f'}, TriplexFont};

namespace {

// The header of a saved image: its width and height in pixels.
struct ImageHeader {
  uint16_t width;
  uint16_t height;
};

// A mode of one adapter: its screen and how many colours it shows.
struct ModeInfo {
  int16_t driver;
  int16_t mode;
  int width;
  int height;
  int colors;
};

constexpr ModeInfo kModes[] = {
    {CGA, CGAC0, 320, 200, 4},           {CGA, CGAC1, 320, 200, 4},
    {CGA, CGAC2, 320, 200, 4},           {CGA, CGAC3, 320, 200, 4},
    {CGA, CGAHi, 640, 200, 2},           {MCGA, MCGAC0, 320, 200, 4},
    {MCGA, MCGAC1, 320, 200, 4},         {MCGA, MCGAC2, 320, 200, 4},
    {MCGA, MCGAC3, 320, 200, 4},         {MCGA, MCGAMed, 640, 200, 2},
    {MCGA, MCGAHi, 640, 480, 2},         {EGA, EGALo, 640, 200, 16},
    {EGA, EGAHi, 640, 350, 16},          {EGA64, EGA64Lo, 640, 200, 16},
    {EGA64, EGA64Hi, 640, 350, 4},       {EGAMono, EGAMonoHi, 640, 350, 2},
    {HercMono, HercMonoHi, 720, 348, 2}, {ATT400, ATT400C0, 320, 200, 4},
    {ATT400, ATT400C1, 320, 200, 4},     {ATT400, ATT400C2, 320, 200, 4},
    {ATT400, ATT400C3, 320, 200, 4},     {ATT400, ATT400Med, 640, 200, 2},
    {ATT400, ATT400Hi, 640, 400, 2},     {VGA, VGALo, 640, 200, 16},
    {VGA, VGAMed, 640, 350, 16},         {VGA, VGAHi, 640, 480, 16},
    {IBM8514, IBM8514Lo, 640, 480, 16},  {IBM8514, IBM8514Hi, 1024, 768, 16},
    {PC3270, PC3270Hi, 720, 350, 2},
};

// The best mode of each adapter, which DetectGraph reports with it.
int16_t BestMode(int16_t driver) {
  switch (driver) {
    case CGA:
      return CGAHi;
    case MCGA:
      return MCGAHi;
    case EGA:
      return EGAHi;
    case EGA64:
      return EGA64Hi;
    case EGAMono:
      return EGAMonoHi;
    case IBM8514:
      return IBM8514Hi;
    case HercMono:
      return HercMonoHi;
    case ATT400:
      return ATT400Hi;
    case VGA:
      return VGAHi;
    case PC3270:
      return PC3270Hi;
    default:
      return 0;
  }
}

// The registered module that drives an adapter.
const GraphicsModule* DriverModuleFor(int16_t driver) {
  switch (driver) {
    case CGA:
    case MCGA:
      return &CGADriver;
    case EGA:
    case EGA64:
    case EGAMono:
    case VGA:
      return &EGAVGADriver;
    case HercMono:
      return &HercDriver;
    default:
      return nullptr;  // no driver of ours serves IBM 8514, AT&T 400 or PC 3270
  }
}

GraphicsLibrary& Graph() {
  return TheMachine().graphics;
}

// A module whose registration fails, for tests (RefuseGraphicsRegistration).
const void* refused_module = nullptr;

int DriverSlot(const GraphicsModule* module) {
  if (module == &CGADriver) return 0;
  if (module == &EGAVGADriver) return 1;
  if (module == &HercDriver) return 2;
  return -1;
}

GraphicsScreen& Screen() {
  return TheMachine().screen;
}

uint8_t ColorMask() {
  return static_cast<uint8_t>(Screen().colors - 1);
}

void Touch() {
  Screen().changed = true;
}

// Sets a pixel, clipped at the screen's edges; gives whether it changed.
bool Plot(GraphicsScreen& screen, int x, int y, uint8_t color) {
  if (x < 0 || y < 0 || x >= screen.width || y >= screen.height) return false;
  uint8_t& pixel = screen.memory[static_cast<size_t>(y) * screen.width + x];
  const bool changed = pixel != color;
  pixel = color;
  return changed;
}

// Gives whether any pixel changed.
bool DrawLine(int x1, int y1, int x2, int y2, uint8_t color) {
  GraphicsScreen& screen = Screen();
  bool changed = false;
  ForEachLinePixel(x1, y1, x2, y2, [&screen, color, &changed](int x, int y) {
    changed |= Plot(screen, x, y, color);
  });
  return changed;
}

// Eight pixels (bytes) at a time: the rows of PutImage and of text. A cell image is 14 pixels
// wide, where a general memcpy or a byte loop costs more than the bytes themselves.
inline uint64_t Load8(const uint8_t* p) {
  uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}
inline void Store8(uint8_t* p, uint64_t word) {
  std::memcpy(p, &word, 8);
}

// Blends the rows of ink of `raster` into the eight pixels a row from `target` (the raster's
// top left), `ink` where its mask is lit; not 0 when any pixel changed.
inline uint64_t BlendRaster(const SmallFontRaster& raster, uint8_t* target, size_t stride,
                            uint64_t ink) {
  uint64_t changed = 0;
  target += raster.first_row * stride;
  const uint8_t(*row)[SmallFontRaster::kColumns] = raster.rows + raster.first_row;
  for (int count = raster.row_count; count > 0; --count, ++row, target += stride) {
    uint64_t mask;
    const uint64_t under = Load8(target);
    std::memcpy(&mask, *row, sizeof(mask));
    const uint64_t blended = (under & ~mask) | (ink & mask);
    changed |= blended ^ under;
    Store8(target, blended);
  }
  return changed;
}

// Text of which some raster may cross an edge of the screen: each character blended whole
// where it lies wholly on the screen, pixel by pixel, clipped, where it does not. Gives
// whether any pixel changed.
[[gnu::noinline]] bool DrawClippedRasterText(std::string_view text, int x, int y, uint8_t color) {
  GraphicsScreen& screen = Screen();
  bool changed = false;
  constexpr int kRows = SmallFontRaster::kRows;
  constexpr int kColumns = SmallFontRaster::kColumns;
  const bool rows_on_screen = y >= 0 && y + kRows <= screen.height;
  for (const char ch : text) {
    const SmallFontRaster& raster = SmallFontRasterOf(ch);
    if (rows_on_screen && x >= 0 && x + kColumns <= screen.width) {
      changed |=
          BlendRaster(raster, screen.memory.data() + static_cast<size_t>(y) * screen.width + x,
                      static_cast<size_t>(screen.width), 0x0101010101010101u * color) != 0;
    } else {
      for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
          if (raster.rows[row][column] != 0) changed |= Plot(screen, x + column, y + row, color);
        }
      }
    }
    x += raster.advance;
  }
  return changed;
}

// Text at the Small font's design size from its characters' rasters: each lit pixel in
// `color`, clipped at the screen's edges, the very pixels that its strokes would light. Text
// whose rasters all lie on the screen is blended eight pixels a row at once, in the rows of
// ink only, with no test for each character. Gives whether any pixel changed.
bool DrawRasterText(std::string_view text, int x, int y, uint8_t color) {
  GraphicsScreen& screen = Screen();
  int width = 0;
  for (const char ch : text) width += SmallFontRasterOf(ch).advance;
  if (y < 0 || y + SmallFontRaster::kRows > screen.height || x < 0 ||
      x + width + SmallFontRaster::kColumns > screen.width) {
    return DrawClippedRasterText(text, x, y, color);
  }
  // Kept apart from the screen: a store of pixels may alias anything.
  const size_t stride = static_cast<size_t>(screen.width);
  uint8_t* target = screen.memory.data() + static_cast<size_t>(y) * stride + x;
  const uint64_t ink = 0x0101010101010101u * color;
  uint64_t changed = 0;
  for (const char ch : text) {
    const SmallFontRaster& raster = SmallFontRasterOf(ch);
    changed |= BlendRaster(raster, target, stride, ink);
    target += raster.advance;
  }
  return changed != 0;
}

// Text size in font units: stroked fonts are designed for size 4; the bitmap font's size
// 1 is 8 pixels high, which the Small font's strokes at size 4 stand in for.
int StrokeSize() {
  if (Graph().font == DefaultFont) return 4 * Graph().char_size;
  return Graph().char_size;
}

// A box of pixels, corners included; none where right < left or bottom < top.
struct Box {
  int left;
  int top;
  int right;
  int bottom;
};

bool Overlap(const Box& a, const Box& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// The last text drawn at the design size in a colour, held back rather than drawn: the editor
// draws its position readout after every key and, once the next key is read, the same text
// in colour 0, which erases it. A readout erased before anything read the screen need never be
// drawn. The screen is its memory with the held text drawn over it: every drawing that may
// land on the text's ink has it drawn first (SettleBox), whole drawings of the screen forget
// it, and every reader outside the library has it drawn first through the screen's
// `write_held` (ScreenPixels, ScreenGeneration). Whether a text is held is the screen's
// `holding`, which those readers test.
struct HeldText {
  static constexpr size_t kMaxLength = 64;
  int x = 0;
  int y = 0;
  uint8_t color = 0;
  size_t length = 0;
  char text[kMaxLength] = {};
  // Every pixel its characters' rasters light: the only pixels that drawing it changes (the
  // rest of a raster's words are stored as they are read).
  Box ink{};

  std::string_view Text() const { return {text, length}; }
};

HeldText held_text;

// The box of the pixels that `text` at the design size with its top left at (x, y) lights:
// the rows of ink of its characters' rasters, and their columns from the first character's
// left edge to the last column of the last raster.
Box InkBox(int x, int y, std::string_view text) {
  int advance = 0;
  int right = x - 1;
  int first_row = SmallFontRaster::kRows;  // none, for blanks alone
  int end_row = 0;
  for (const char ch : text) {
    const SmallFontRaster& raster = SmallFontRasterOf(ch);
    if (raster.row_count > 0) {
      right = x + advance + SmallFontRaster::kColumns - 1;
      first_row = std::min<int>(first_row, raster.first_row);
      end_row = std::max<int>(end_row, raster.first_row + raster.row_count);
    }
    advance += raster.advance;
  }
  return {x, y + first_row, right, y + end_row - 1};
}

// The text is held no longer.
void TextGone() {
  Screen().holding = false;
}

// Draws the held text, which is held no longer.
void WriteHeldText() {
  TextGone();
  if (DrawRasterText(held_text.Text(), held_text.x, held_text.y, held_text.color)) Touch();
}

// Has the held text drawn where it lies under a drawing into `box`, so that the drawing lands
// on every pixel drawn before it.
void SettleBox(const Box& box) {
  if (Screen().holding && Overlap(box, held_text.ink)) WriteHeldText();
}

// Everything held drawn: the screen's `write_held`, and the library's before a drawing that
// may land anywhere.
void WriteEverythingHeld() {
  if (Screen().holding) WriteHeldText();
}

// Sixteen pixels at once.
using Pixels16 = uint8_t __attribute__((vector_size(16)));

// Whether every pixel of the box (clipped at the screen's edges) has colour 0: each row
// sixteen pixels at a time, the last sixteen from the row's end.
bool BoxIsBlank(const Box& box) {
  const GraphicsScreen& screen = Screen();
  const int left = std::max(box.left, 0);
  const int right = std::min(box.right, screen.width - 1);
  const int top = std::max(box.top, 0);
  const int bottom = std::min(box.bottom, screen.height - 1);
  const int count = right - left + 1;
  if (count <= 0 || top > bottom) return true;
  const size_t stride = static_cast<size_t>(screen.width);
  const uint8_t* row = screen.memory.data() + static_cast<size_t>(top) * stride + left;
  if (count < 16) {
    uint8_t lit = 0;
    for (int y = top; y <= bottom; ++y, row += stride) {
      for (int i = 0; i < count; ++i) lit |= row[i];
    }
    return lit == 0;
  }
  Pixels16 lit{};
  const auto take = [&lit](const uint8_t* at) {
    Pixels16 pixels;
    std::memcpy(&pixels, at, sizeof(pixels));
    lit |= pixels;
  };
  for (int y = top; y <= bottom; ++y, row += stride) {
    for (int i = 0; i + 16 < count; i += 16) take(row + i);
    take(row + count - 16);
  }
  uint64_t halves[2];
  std::memcpy(halves, &lit, sizeof(halves));
  return (halves[0] | halves[1]) == 0;
}

// Text at the design size, across, not noted for the screen as text: a text in a colour held,
// and a held text drawn again at its place before anything saw it settled with no drawing
// where that leaves the screen as it was.
void DrawDesignSizeText(int x, int y, std::string_view text, uint8_t color) {
  if (Screen().holding) {
    if (held_text.x == x && held_text.y == y && held_text.Text() == text) {
      // The very pixels lit again. In a colour, the new text takes the held one's place; in
      // colour 0 it erases them, which where they are blank under the held text (the readout
      // stands on blank) leaves the screen as it was.
      if (color != 0) {
        held_text.color = color;
        return;
      }
      TextGone();
      if (BoxIsBlank(held_text.ink)) return;
      if (DrawRasterText(text, x, y, color)) Touch();
      return;
    }
    WriteHeldText();
  }
  if (color != 0 && text.size() <= HeldText::kMaxLength) {
    held_text.x = x;
    held_text.y = y;
    held_text.color = color;
    held_text.length = text.size();
    std::memcpy(held_text.text, text.data(), text.size());
    held_text.ink = InkBox(x, y, text);
    Screen().holding = true;
    return;
  }
  if (DrawRasterText(text, x, y, color)) Touch();
}

// The copies give a word that is not 0 when any pixel they cover had another colour, so that
// a put of the pixels already there changes nothing. They store even then: storing the same
// pixels again does no harm, and costs less than a branch on every word.
inline uint64_t CopyWord(uint8_t* target, const uint8_t* source) {
  const uint64_t word = Load8(source);
  const uint64_t changed = word ^ Load8(target);
  Store8(target, word);
  return changed;
}

uint64_t CopyRow(uint8_t* target, const uint8_t* source, int count) {
  uint64_t changed = 0;
  if (count >= 8) {
    int i = 0;
    for (; i + 8 <= count; i += 8) changed |= CopyWord(target + i, source + i);
    // The last, partial word again from its end: copying a pixel twice does no harm.
    if (i < count) changed |= CopyWord(target + count - 8, source + count - 8);
    return changed;
  }
  for (int i = 0; i < count; ++i) {
    changed |= target[i] ^ source[i];
    target[i] = source[i];
  }
  return changed;
}

// Copies one row of a cell image, `width` (8 to 16) pixels, as two words, the second from
// the row's end.
[[gnu::always_inline]] inline void CopyCellRow(uint8_t* target, const uint8_t* source, int width) {
  Store8(target, Load8(source));
  Store8(target + width - 8, Load8(source + width - 8));
}

// Copies the rows of a cell image of the adapters, the source's rows one after the other,
// its size known to the compiler, which then unrolls every row.
template <int width, int height>
[[gnu::always_inline]] inline void CopyCellRows(uint8_t* target, const uint8_t* source,
                                                size_t stride) {
#pragma GCC unroll 16
  for (int row = 0; row < height; ++row, target += stride, source += width) {
    CopyCellRow(target, source, width);
  }
}

// ORs a row of a cell image, `width` (8 to 16) pixels, into the screen: two words, both read
// before either is stored (they overlap, and both store the same OR there). Not 0 when any
// pixel changed.
[[gnu::always_inline]] inline uint64_t OrCellRow(uint8_t* target, const uint8_t* source,
                                                 int width) {
  const uint64_t under_first = Load8(target);
  const uint64_t under_last = Load8(target + width - 8);
  const uint64_t first = under_first | Load8(source);
  const uint64_t last = under_last | Load8(source + width - 8);
  Store8(target, first);
  Store8(target + width - 8, last);
  return (first ^ under_first) | (last ^ under_last);
}

// XORs a row of a cell image into the screen as OrCellRow ORs it: both words read before
// either is stored, so that the pixels they both cover are XORed once. Not 0 when any pixel
// changed: a pixel XORed with anything but 0 changes.
[[gnu::always_inline]] inline uint64_t XorCellRow(uint8_t* target, const uint8_t* source,
                                                  int width) {
  const uint64_t under_first = Load8(target);
  const uint64_t under_last = Load8(target + width - 8);
  const uint64_t first = Load8(source);
  const uint64_t last = Load8(source + width - 8);
  Store8(target, under_first ^ first);
  Store8(target + width - 8, under_last ^ last);
  return first | last;
}

// Combines the `rows` rows of a cell image with the screen, each by `row` (OrCellRow,
// XorCellRow); not 0 when any pixel changed.
template <typename Row>
[[gnu::always_inline]] inline uint64_t CombineCellRows(uint8_t* target, const uint8_t* source,
                                                       int rows, size_t stride, int width,
                                                       Row row) {
  uint64_t changed = 0;
  for (; rows > 0; --rows, target += stride, source += width) changed |= row(target, source, width);
  return changed;
}
// The same for the cells of the adapters, their size known to the compiler.
template <int width, int height, typename Row>
[[gnu::always_inline]] inline uint64_t CombineCellRows(uint8_t* target, const uint8_t* source,
                                                       size_t stride, Row row) {
  uint64_t changed = 0;
#pragma GCC unroll 16
  for (int r = 0; r < height; ++r, target += stride, source += width) {
    changed |= row(target, source, width);
  }
  return changed;
}

// A cell image (8 to 16 pixels wide) wholly on the screen combined with it by `row`; not 0
// when any pixel changed.
template <typename Row>
[[gnu::always_inline]] inline uint64_t CombineCell(uint8_t* target, const uint8_t* source,
                                                   size_t stride, int width, int height, Row row) {
  switch (width << 16 | height) {
    case 14 << 16 | 10:
      return CombineCellRows<14, 10>(target, source, stride, row);
    case 14 << 16 | 16:
      return CombineCellRows<14, 16>(target, source, stride, row);
    case 15 << 16 | 16:
      return CombineCellRows<15, 16>(target, source, stride, row);
    default:
      return CombineCellRows(target, source, height, stride, width, row);
  }
}

// Combines the `bytes` (1 to 8) pixels at `target` with those at `source`; not 0 when any
// of them changed.
template <size_t bytes, typename Combine>
inline uint64_t CombinePart(uint8_t* target, const uint8_t* source, Combine combine) {
  uint64_t a = 0;
  uint64_t b = 0;
  std::memcpy(&a, target, bytes);
  std::memcpy(&b, source, bytes);
  const uint64_t combined = combine(a, b);
  std::memcpy(target, &combined, bytes);
  return combined ^ a;
}

// target[i] = combine(target[i], source[i]). Where combining a pixel twice does no harm (OR,
// AND) a row of 8 pixels or more ends with its last word from the row's end, as the copy
// does; otherwise (XOR, which a second time would undo) the rest after the whole words is
// done in parts of 4, 2 and 1 pixels, never overlapping. Not 0 when any pixel changed.
template <bool twice_harmless, typename Combine>
uint64_t CombineRow(uint8_t* target, const uint8_t* source, int count, Combine combine) {
  uint64_t changed = 0;
  int i = 0;
  for (; i + 8 <= count; i += 8) changed |= CombinePart<8>(target + i, source + i, combine);
  if (i == count) return changed;
  if (twice_harmless && count >= 8) {
    return changed | CombinePart<8>(target + count - 8, source + count - 8, combine);
  }
  if (count - i >= 4) {
    changed |= CombinePart<4>(target + i, source + i, combine);
    i += 4;
  }
  if (count - i >= 2) {
    changed |= CombinePart<2>(target + i, source + i, combine);
    i += 2;
  }
  if (count - i >= 1) changed |= CombinePart<1>(target + i, source + i, combine);
  return changed;
}

// The rows of an image that lie on the screen, and where they go. The strides are kept
// apart from the screen: a store of pixels may alias anything, and would make the compiler
// read the screen's width again for every row.
struct ImageRows {
  const uint8_t* source;
  uint8_t* target;
  size_t source_stride;
  size_t target_stride;
  int span;   // pixels of each row on the screen
  int count;  // rows on the screen

  // put_row(target, source) for each row, top down; not 0 when any of them changed a pixel.
  template <typename PutRow>
  uint64_t Each(PutRow put_row) const {
    const uint8_t* from = source;
    uint8_t* to = target;
    uint64_t changed = 0;
    for (int row = 0; row < count; ++row) {
      changed |= put_row(to, from);
      from += source_stride;
      to += target_stride;
    }
    return changed;
  }
};

void PutRows(int x, int y, const void* buffer, uint16_t mode);

// PutImage's copy of an image wholly on the screen: a cell of the adapters with its size known
// to the compiler, each row two words, the second from the row's end; any other image through
// the rows.
[[gnu::always_inline]] inline void CopyWholeImage(int x, int y, const void* buffer) {
  const uint8_t* in = static_cast<const uint8_t*>(buffer);
  ImageHeader header;
  std::memcpy(&header, in, sizeof(header));
  in += sizeof(header);
  GraphicsScreen& screen = Screen();
  const size_t stride = static_cast<size_t>(screen.width);
  uint8_t* target = screen.memory.data() + static_cast<size_t>(y) * stride + x;
  switch (header.width << 16 | header.height) {
    case 14 << 16 | 10:
      CopyCellRows<14, 10>(target, in, stride);
      break;
    case 14 << 16 | 16:
      CopyCellRows<14, 16>(target, in, stride);
      break;
    case 15 << 16 | 16:
      CopyCellRows<15, 16>(target, in, stride);
      break;
    default:
      PutRows(x, y, buffer, CopyPut);
      return;
  }
  screen.changed = true;
}

// The same while a text is held: the text drawn first where it lies under the image.
[[gnu::noinline]] void PutOverHeldText(int x, int y, const void* buffer) {
  ImageHeader header;
  std::memcpy(&header, buffer, sizeof(header));
  SettleBox({x, y, x + header.width - 1, y + header.height - 1});
  CopyWholeImage(x, y, buffer);
}

// PutImage in any put mode, clipped at the screen's edges: all but the copy of a cell wholly
// on the screen, which PutImage does itself. The mode is chosen once for the whole image,
// not for every row.
[[gnu::noinline]] void PutRows(int x, int y, const void* buffer, uint16_t mode) {
  const uint8_t* in = static_cast<const uint8_t*>(buffer);
  ImageHeader header;
  std::memcpy(&header, in, sizeof(header));
  in += sizeof(header);
  GraphicsScreen& screen = Screen();
  SettleBox({x, y, x + header.width - 1, y + header.height - 1});
  if ((mode == OrPut || mode == XORPut) && header.width >= 8 && header.width <= 16 && x >= 0 &&
      y >= 0 && x + header.width <= screen.width && y + header.height <= screen.height &&
      !DrawnTextsNoted()) {
    // The cursor bar, ORed into its cell after every key and XORed out of it before the next.
    const size_t stride = static_cast<size_t>(screen.width);
    uint8_t* target = screen.memory.data() + static_cast<size_t>(y) * stride + x;
    const auto or_row = [](uint8_t* to, const uint8_t* from, int width) {
      return OrCellRow(to, from, width);
    };
    const auto xor_row = [](uint8_t* to, const uint8_t* from, int width) {
      return XorCellRow(to, from, width);
    };
    const uint64_t changed =
        mode == OrPut ? CombineCell(target, in, stride, header.width, header.height, or_row)
                      : CombineCell(target, in, stride, header.width, header.height, xor_row);
    if (changed != 0) screen.changed = true;
    return;
  }
  const int skip_left = std::max(0, -x);
  const int skip_top = std::max(0, -y);
  const int right = std::min<int>(x + header.width, screen.width);
  const int bottom = std::min<int>(y + header.height, screen.height);
  ImageRows rows;
  rows.span = right - (x + skip_left);
  rows.count = bottom - (y + skip_top);
  if (rows.span <= 0 || rows.count <= 0) return;
  if (DrawnTextsNoted()) NoteAreaDrawn(x, y, header.width, header.height);
  rows.source_stride = header.width;
  rows.target_stride = static_cast<size_t>(screen.width);
  rows.source = in + skip_top * rows.source_stride + skip_left;
  rows.target =
      screen.memory.data() + static_cast<size_t>(y + skip_top) * rows.target_stride + x + skip_left;
  const uint8_t color_mask = static_cast<uint8_t>(screen.colors - 1);
  const int span = rows.span;
  uint64_t changed = 0;
  switch (mode) {
    case XORPut:
      changed = rows.Each([span](uint8_t* target, const uint8_t* source) {
        return CombineRow<false>(target, source, span,
                                 [](uint64_t a, uint64_t b) { return a ^ b; });
      });
      break;
    case OrPut:
      changed = rows.Each([span](uint8_t* target, const uint8_t* source) {
        return CombineRow<true>(target, source, span, [](uint64_t a, uint64_t b) { return a | b; });
      });
      break;
    case AndPut:
      changed = rows.Each([span](uint8_t* target, const uint8_t* source) {
        return CombineRow<true>(target, source, span, [](uint64_t a, uint64_t b) { return a & b; });
      });
      break;
    case NotPut:
      changed = rows.Each([span, color_mask](uint8_t* target, const uint8_t* source) {
        uint64_t row_changed = 0;
        for (int i = 0; i < span; ++i) {
          const auto pixel = static_cast<uint8_t>(~source[i] & color_mask);
          row_changed |= pixel ^ target[i];
          target[i] = pixel;
        }
        return row_changed;
      });
      break;
    default:
      changed = rows.Each(
          [span](uint8_t* target, const uint8_t* source) { return CopyRow(target, source, span); });
  }
  if (changed != 0) screen.changed = true;
}

}  // namespace

void ResetGraphics() {
  Graph() = GraphicsLibrary{};
  Graph().result = grOk;
  Screen() = GraphicsScreen{};
  Screen().write_held = WriteEverythingHeld;
  held_text = HeldText{};
}

void RefuseGraphicsRegistration(const void* module) {
  refused_module = module;
}

int16_t RegisterBGIdriver(const void* driver) {
  const int slot = DriverSlot(static_cast<const GraphicsModule*>(driver));
  if (slot < 0 || driver == refused_module) return Graph().result = grInvalidDriver;
  Graph().driver_registered[slot] = true;
  return static_cast<const GraphicsModule*>(driver)->number;
}

int16_t RegisterBGIfont(const void* font) {
  const GraphicsModule* module = static_cast<const GraphicsModule*>(font);
  if ((module != &GothicFontData && module != &SansSerifFontData && module != &SmallFontData &&
       module != &TriplexFontData) ||
      font == refused_module) {
    return Graph().result = grInvalidFont;
  }
  Graph().font_registered[module->number] = true;
  return module->number;
}

std::span<const AdapterName> AdapterNames() {
  static constexpr AdapterName kAdapters[] = {
      {"none", grNotDetected}, {"cga", CGA},         {"mcga", MCGA},       {"ega", EGA},
      {"ega64", EGA64},        {"egamono", EGAMono}, {"ibm8514", IBM8514}, {"herc", HercMono},
      {"att400", ATT400},      {"vga", VGA},         {"pc3270", PC3270}};
  return kAdapters;
}

void DetectGraph(int16_t& driver, int16_t& mode) {
  driver = grNotDetected;
  mode = 0;
  for (const AdapterName& adapter : AdapterNames()) {
    if (TheMachine().options.adapter == adapter.name) {
      driver = adapter.driver;
      mode = BestMode(driver);
    }
  }
  Graph().result = driver > 0 ? grOk : grNotDetected;
}

void InitGraph(int16_t& driver, int16_t& mode, std::string_view /*path*/) {
  if (driver == Detect) DetectGraph(driver, mode);
  if (driver <= 0) {
    Graph().result = driver = grNotDetected;
    return;
  }
  const int slot = DriverSlot(DriverModuleFor(driver));
  if (slot < 0 || !Graph().driver_registered[slot]) {
    // Nothing registered serves it, and no driver file is ever read.
    Graph().result = driver = grFileNotFound;
    return;
  }
  const ModeInfo* info = nullptr;
  for (const ModeInfo& candidate : kModes) {
    if (candidate.driver == driver && candidate.mode == mode) info = &candidate;
  }
  if (info == nullptr) {
    Graph().result = driver = grInvalidMode;
    return;
  }
  GraphicsScreen& screen = Screen();
  TextGone();
  screen.write_held = WriteEverythingHeld;
  screen.active = true;
  screen.width = info->width;
  screen.height = info->height;
  screen.colors = info->colors;
  screen.memory.assign(static_cast<size_t>(info->width) * info->height, 0);
  ForgetDrawnTexts();
  Touch();
  Graph().color = static_cast<uint16_t>(info->colors - 1);
  Graph().x = Graph().y = 0;
  Graph().font = DefaultFont;
  Graph().direction = HorizDir;
  Graph().char_size = 1;
  Graph().result = grOk;
}

int16_t GraphResult() {
  const int16_t result = Graph().result;
  Graph().result = grOk;
  return result;
}

void CloseGraph() {
  if (!Screen().active) return;
  WriteEverythingHeld();
  Screen().active = false;
  Touch();
  // Setting the text mode again blanks the text screen, as on the PC.
  ResetConsole();
  Screen().left = true;
  Screen().console_generation_when_left = TheMachine().console.generation;
}

int16_t GetMaxX() {
  return static_cast<int16_t>(Screen().width - 1);
}
int16_t GetMaxY() {
  return static_cast<int16_t>(Screen().height - 1);
}

void ClearDevice() {
  TextGone();
  std::fill(Screen().memory.begin(), Screen().memory.end(), 0);
  ForgetDrawnTexts();
  Graph().x = Graph().y = 0;
  Touch();
}

void SetColor(uint16_t color) {
  Graph().color = color & ColorMask();
}

uint16_t GetColor() {
  return Graph().color;
}

void PutPixel(int16_t x, int16_t y, uint16_t color) {
  GraphicsScreen& screen = Screen();
  if (x < 0 || y < 0 || x >= screen.width || y >= screen.height) return;
  SettleBox({x, y, x, y});
  uint8_t& pixel = screen.memory[static_cast<size_t>(y) * screen.width + x];
  const auto value = static_cast<uint8_t>(color & (screen.colors - 1));
  if (pixel == value) return;
  pixel = value;
  screen.changed = true;
}

uint16_t GetPixel(int16_t x, int16_t y) {
  const GraphicsScreen& screen = Screen();
  if (x < 0 || y < 0 || x >= screen.width || y >= screen.height) return 0;
  SettleBox({x, y, x, y});
  return screen.memory[static_cast<size_t>(y) * screen.width + x];
}

void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  SettleBox({std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)});
  if (DrawLine(x1, y1, x2, y2, static_cast<uint8_t>(Graph().color))) Touch();
}

uint16_t ImageSize(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  const uint32_t width = static_cast<uint32_t>(std::abs(x2 - x1)) + 1;
  const uint32_t height = static_cast<uint32_t>(std::abs(y2 - y1)) + 1;
  const uint32_t size = sizeof(ImageHeader) + width * height;
  return size > 0xFFFF ? 0 : static_cast<uint16_t>(size);
}

void GetImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, void* buffer) {
  const int left = std::min(x1, x2);
  const int top = std::min(y1, y2);
  const ImageHeader header = {static_cast<uint16_t>(std::abs(x2 - x1) + 1),
                              static_cast<uint16_t>(std::abs(y2 - y1) + 1)};
  uint8_t* out = static_cast<uint8_t*>(buffer);
  std::memcpy(out, &header, sizeof(header));
  out += sizeof(header);
  SettleBox({left, top, left + header.width - 1, top + header.height - 1});
  const GraphicsScreen& screen = Screen();
  const int width = header.width;
  // The columns of the rectangle that lie on the screen: from `shown` to `hidden`.
  const int shown = std::clamp(-left, 0, width);
  const int hidden = std::clamp(screen.width - left, shown, width);
  for (int row = 0; row < header.height; ++row, out += width) {
    const int y = top + row;
    if (y < 0 || y >= screen.height) {
      std::memset(out, 0, width);
      continue;
    }
    std::memset(out, 0, shown);
    if (hidden > shown) {
      const size_t first = static_cast<size_t>(y) * screen.width + left + shown;
      std::memcpy(out + shown, screen.memory.data() + first, hidden - shown);
    }
    std::memset(out + hidden, 0, width - hidden);
  }
}

void PutImage(int16_t x, int16_t y, const void* buffer, uint16_t mode) {
  const uint8_t* in = static_cast<const uint8_t*>(buffer);
  ImageHeader header;
  std::memcpy(&header, in, sizeof(header));
  in += sizeof(header);
  GraphicsScreen& screen = Screen();
  // A cell image copied wholly onto the screen, which the editor puts hundreds of times in a
  // burst: each row two words, the second from the row's end. The cells of every adapter (14 × 10,
  // 14 × 16 and 15 × 16 pixels) have their size known to the compiler, as a plain copy of them
  // would. A negative x or y, taken without its sign, is past the screen. Everything else, and the
  // drawing noted for the screen as text, goes through the rows one by one, in a function of
  // its own, so that this one saves no registers.
  if (mode == CopyPut && static_cast<uint16_t>(x) + header.width <= screen.width &&
      static_cast<uint16_t>(y) + header.height <= screen.height && !DrawnTextsNoted()) {
    if (screen.holding) {
      PutOverHeldText(x, y, buffer);
      return;
    }
    CopyWholeImage(x, y, buffer);
    return;
  }
  PutRows(x, y, buffer, mode);
}

void SetTextStyle(uint16_t font, uint16_t direction, uint16_t char_size) {
  if (font > GothicFont) {
    Graph().result = grInvalidFontNum;
    return;
  }
  if (font != DefaultFont && !Graph().font_registered[font]) {
    Graph().result = grFileNotFound;  // a font that is not in the program would be a file
    return;
  }
  Graph().font = font;
  Graph().direction = direction;
  Graph().char_size = std::clamp<uint16_t>(char_size, 1, 10);
}

void OutTextXY(int16_t x, int16_t y, std::string_view text) {
  // Every font draws with the Small font's strokes; the program uses only that one, at its
  // design size, drawn from the rasters.
  const uint8_t color = static_cast<uint8_t>(Graph().color);
  const int size = StrokeSize();
  if (size == kSmallFontDesignSize && Graph().direction == HorizDir && !DrawnTextsNoted()) {
    DrawDesignSizeText(x, y, text, color);
    return;
  }
  // A text at another size or across the screen, or noted for the screen as text: rare, and
  // drawn over everything held.
  WriteEverythingHeld();
  bool changed = false;
  if (size == kSmallFontDesignSize && Graph().direction == HorizDir) {
    changed = DrawRasterText(text, x, y, color);
  } else {
    SmallFontDraw(text, x, y, size, [color, &changed](int x1, int y1, int x2, int y2) {
      changed |= DrawLine(x1, y1, x2, y2, color);
    });
  }
  if (DrawnTextsNoted()) {
    NoteTextDrawn(x, y, TextWidth(text), SmallFontTextHeight(size), color != 0, text);
  }
  if (changed) Touch();
}

void OutText(std::string_view text) {
  OutTextXY(Graph().x, Graph().y, text);
  Graph().x = static_cast<int16_t>(Graph().x + TextWidth(text));
}

int16_t TextWidth(std::string_view text) {
  return static_cast<int16_t>(SmallFontTextWidth(text, StrokeSize()));
}

void MoveTo(int16_t x, int16_t y) {
  Graph().x = x;
  Graph().y = y;
}

void MoveRel(int16_t dx, int16_t dy) {
  Graph().x = static_cast<int16_t>(Graph().x + dx);
  Graph().y = static_cast<int16_t>(Graph().y + dy);
}

int16_t GetX() {
  return Graph().x;
}
int16_t GetY() {
  return Graph().y;
}
