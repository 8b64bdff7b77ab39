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
  ++Screen().generation;
}

void Plot(GraphicsScreen& screen, int x, int y, uint8_t color) {
  if (x < 0 || y < 0 || x >= screen.width || y >= screen.height) return;
  screen.pixels[static_cast<size_t>(y) * screen.width + x] = color;
}

void DrawLine(int x1, int y1, int x2, int y2, uint8_t color) {
  GraphicsScreen& screen = Screen();
  ForEachLinePixel(x1, y1, x2, y2, [&screen, color](int x, int y) { Plot(screen, x, y, color); });
}

// Blends the rows of ink of `raster` into the eight pixels a row from `target` (the raster's
// top left), `ink` where its mask is lit.
inline void BlendRaster(const SmallFontRaster& raster, uint8_t* target, size_t stride,
                        uint64_t ink) {
  target += raster.first_row * stride;
  const uint8_t(*row)[SmallFontRaster::kColumns] = raster.rows + raster.first_row;
  for (int count = raster.row_count; count > 0; --count, ++row, target += stride) {
    uint64_t mask;
    uint64_t under;
    std::memcpy(&mask, *row, sizeof(mask));
    std::memcpy(&under, target, sizeof(under));
    under = (under & ~mask) | (ink & mask);
    std::memcpy(target, &under, sizeof(under));
  }
}

// Text of which some raster may cross an edge of the screen: each character blended whole
// where it lies wholly on the screen, pixel by pixel, clipped, where it does not.
[[gnu::noinline]] void DrawClippedRasterText(std::string_view text, int x, int y, uint8_t color) {
  GraphicsScreen& screen = Screen();
  constexpr int kRows = SmallFontRaster::kRows;
  constexpr int kColumns = SmallFontRaster::kColumns;
  const bool rows_on_screen = y >= 0 && y + kRows <= screen.height;
  for (const char ch : text) {
    const SmallFontRaster& raster = SmallFontRasterOf(ch);
    if (rows_on_screen && x >= 0 && x + kColumns <= screen.width) {
      BlendRaster(raster, screen.pixels.data() + static_cast<size_t>(y) * screen.width + x,
                  static_cast<size_t>(screen.width), 0x0101010101010101u * color);
    } else {
      for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
          if (raster.rows[row][column] != 0) Plot(screen, x + column, y + row, color);
        }
      }
    }
    x += raster.advance;
  }
}

// Text at the Small font's design size from its rasters: each lit pixel in `color`, clipped
// at the screen's edges, the very pixels that its strokes would light. Text whose rasters
// all lie on the screen, as the system's do, is blended eight pixels a row at once, in the
// rows of ink only, with no test for each character.
void DrawRasterText(std::string_view text, int x, int y, uint8_t color) {
  GraphicsScreen& screen = Screen();
  int width = 0;
  for (const char ch : text) width += SmallFontRasterOf(ch).advance;
  if (y < 0 || y + SmallFontRaster::kRows > screen.height || x < 0 ||
      x + width + SmallFontRaster::kColumns > screen.width) {
    DrawClippedRasterText(text, x, y, color);
    return;
  }
  // Kept apart from the screen: a store of pixels may alias anything.
  const size_t stride = static_cast<size_t>(screen.width);
  uint8_t* target = screen.pixels.data() + static_cast<size_t>(y) * stride + x;
  const uint64_t ink = 0x0101010101010101u * color;
  for (const char ch : text) {
    const SmallFontRaster& raster = SmallFontRasterOf(ch);
    BlendRaster(raster, target, stride, ink);
    target += raster.advance;
  }
}

// Text size in font units: stroked fonts are designed for size 4; the bitmap font's size
// 1 is 8 pixels high, which the Small font's strokes at size 4 stand in for.
int StrokeSize() {
  if (Graph().font == DefaultFont) return 4 * Graph().char_size;
  return Graph().char_size;
}

// Row operations of PutImage, eight pixels (bytes) at a time. A cell image is 14 pixels
// wide, where a general memcpy or a byte loop costs more than the bytes themselves.
inline uint64_t Load8(const uint8_t* p) {
  uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}
inline void Store8(uint8_t* p, uint64_t word) {
  std::memcpy(p, &word, 8);
}

void CopyRow(uint8_t* target, const uint8_t* source, int count) {
  if (count >= 8) {
    int i = 0;
    for (; i + 8 <= count; i += 8) Store8(target + i, Load8(source + i));
    // The last, partial word again from its end: copying a pixel twice does no harm.
    if (i < count) Store8(target + count - 8, Load8(source + count - 8));
    return;
  }
  for (int i = 0; i < count; ++i) target[i] = source[i];
}

// Copies `rows` rows of `width` (8 to 16) pixels, the source's rows one after the other:
// two words a row, the second from the row's end; two rows a turn.
[[gnu::always_inline]] inline void CopyRows(uint8_t* target, const uint8_t* source, int rows,
                                            size_t stride, int width) {
  if (rows & 1) {
    Store8(target, Load8(source));
    Store8(target + width - 8, Load8(source + width - 8));
    target += stride;
    source += width;
  }
  for (rows >>= 1; rows > 0; --rows) {
    Store8(target, Load8(source));
    Store8(target + width - 8, Load8(source + width - 8));
    Store8(target + stride, Load8(source + width));
    Store8(target + stride + width - 8, Load8(source + 2 * width - 8));
    target += 2 * stride;
    source += 2 * width;
  }
}
template <int width>
inline void CopyRows(uint8_t* target, const uint8_t* source, int rows, size_t stride) {
  CopyRows(target, source, rows, stride, width);
}

// Combines the `bytes` (1 to 8) pixels at `target` with those at `source`.
template <size_t bytes, typename Combine>
inline void CombinePart(uint8_t* target, const uint8_t* source, Combine combine) {
  uint64_t a = 0;
  uint64_t b = 0;
  std::memcpy(&a, target, bytes);
  std::memcpy(&b, source, bytes);
  a = combine(a, b);
  std::memcpy(target, &a, bytes);
}

// target[i] = combine(target[i], source[i]). Where combining a pixel twice does no harm (OR,
// AND) a row of 8 pixels or more ends with its last word from the row's end, as the copy
// does; otherwise (XOR, which a second time would undo) the rest after the whole words is
// done in parts of 4, 2 and 1 pixels, never overlapping.
template <bool twice_harmless, typename Combine>
void CombineRow(uint8_t* target, const uint8_t* source, int count, Combine combine) {
  int i = 0;
  for (; i + 8 <= count; i += 8) CombinePart<8>(target + i, source + i, combine);
  if (i == count) return;
  if (twice_harmless && count >= 8) {
    CombinePart<8>(target + count - 8, source + count - 8, combine);
    return;
  }
  if (count - i >= 4) {
    CombinePart<4>(target + i, source + i, combine);
    i += 4;
  }
  if (count - i >= 2) {
    CombinePart<2>(target + i, source + i, combine);
    i += 2;
  }
  if (count - i >= 1) CombinePart<1>(target + i, source + i, combine);
}

// The header of a saved image: its width and height in pixels.
struct ImageHeader {
  uint16_t width;
  uint16_t height;
};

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

  // put_row(target, source) for each row, top down.
  template <typename PutRow>
  void Each(PutRow put_row) const {
    const uint8_t* from = source;
    uint8_t* to = target;
    for (int row = 0; row < count; ++row) {
      put_row(to, from);
      from += source_stride;
      to += target_stride;
    }
  }
};

// PutImage in any put mode, clipped at the screen's edges: all but the copy of a cell wholly
// on the screen, which PutImage does itself. The mode is chosen once for the whole image,
// not for every row.
[[gnu::noinline]] void PutRows(int x, int y, const void* buffer, uint16_t mode) {
  const uint8_t* in = static_cast<const uint8_t*>(buffer);
  ImageHeader header;
  std::memcpy(&header, in, sizeof(header));
  in += sizeof(header);
  GraphicsScreen& screen = Screen();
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
      screen.pixels.data() + static_cast<size_t>(y + skip_top) * rows.target_stride + x + skip_left;
  const uint8_t color_mask = static_cast<uint8_t>(screen.colors - 1);
  const int span = rows.span;
  switch (mode) {
    case XORPut:
      rows.Each([span](uint8_t* target, const uint8_t* source) {
        CombineRow<false>(target, source, span, [](uint64_t a, uint64_t b) { return a ^ b; });
      });
      break;
    case OrPut:
      if (span >= 8 && span <= 16) {
        // The cursor bar, ORed into its cell after every key: two words a row, both read
        // before either is stored (they overlap, and both store the same OR there).
        rows.Each([span](uint8_t* target, const uint8_t* source) {
          const uint64_t first = Load8(target) | Load8(source);
          const uint64_t last = Load8(target + span - 8) | Load8(source + span - 8);
          Store8(target, first);
          Store8(target + span - 8, last);
        });
        break;
      }
      rows.Each([span](uint8_t* target, const uint8_t* source) {
        CombineRow<true>(target, source, span, [](uint64_t a, uint64_t b) { return a | b; });
      });
      break;
    case AndPut:
      rows.Each([span](uint8_t* target, const uint8_t* source) {
        CombineRow<true>(target, source, span, [](uint64_t a, uint64_t b) { return a & b; });
      });
      break;
    case NotPut:
      rows.Each([span, color_mask](uint8_t* target, const uint8_t* source) {
        for (int i = 0; i < span; ++i) target[i] = static_cast<uint8_t>(~source[i] & color_mask);
      });
      break;
    default:
      rows.Each([span](uint8_t* target, const uint8_t* source) { CopyRow(target, source, span); });
  }
  ++screen.generation;
}

}  // namespace

void ResetGraphics() {
  Graph() = GraphicsLibrary{};
  Graph().result = grOk;
  Screen() = GraphicsScreen{};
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
  screen.active = true;
  screen.width = info->width;
  screen.height = info->height;
  screen.colors = info->colors;
  screen.pixels.assign(static_cast<size_t>(info->width) * info->height, 0);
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
  std::fill(Screen().pixels.begin(), Screen().pixels.end(), 0);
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
  // Counted before the pixel is stored, which may alias anything and would make the
  // compiler read the screen again.
  ++screen.generation;
  Plot(screen, x, y, static_cast<uint8_t>(color & (screen.colors - 1)));
}

uint16_t GetPixel(int16_t x, int16_t y) {
  const GraphicsScreen& screen = Screen();
  if (x < 0 || y < 0 || x >= screen.width || y >= screen.height) return 0;
  return screen.pixels[static_cast<size_t>(y) * screen.width + x];
}

void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  DrawLine(x1, y1, x2, y2, static_cast<uint8_t>(Graph().color));
  Touch();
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
      std::memcpy(out + shown, screen.pixels.data() + first, hidden - shown);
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
  const int width = header.width;
  const int height = header.height;
  if (mode != CopyPut || width < 8 || width > 16 || height == 0 || x < 0 || y < 0 ||
      x + width > screen.width || y + height > screen.height) {
    PutRows(x, y, buffer, mode);
    return;
  }
  if (DrawnTextsNoted()) NoteAreaDrawn(x, y, width, height);
  // A cell image wholly on the screen, which the editor puts hundreds of times in a burst:
  // each row two words, the second from the row's end. The cells of every adapter (14 and
  // 15 pixels wide) have their width known to the compiler, as a plain copy of them would.
  const size_t stride = static_cast<size_t>(screen.width);
  uint8_t* target = screen.pixels.data() + static_cast<size_t>(y) * stride + x;
  switch (width) {
    case 14:
      CopyRows<14>(target, in, height, stride);
      break;
    case 15:
      CopyRows<15>(target, in, height, stride);
      break;
    default:
      CopyRows(target, in, height, stride, width);
  }
  ++screen.generation;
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
  if (size == kSmallFontDesignSize && Graph().direction == HorizDir) {
    DrawRasterText(text, x, y, color);
  } else {
    SmallFontDraw(text, x, y, size,
                  [color](int x1, int y1, int x2, int y2) { DrawLine(x1, y1, x2, y2, color); });
  }
  if (DrawnTextsNoted()) {
    NoteTextDrawn(x, y, TextWidth(text), SmallFontTextHeight(size), color != 0, text);
  }
  Touch();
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
