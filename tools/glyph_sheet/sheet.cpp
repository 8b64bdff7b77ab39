// The glyph sheet. It shows, for the Russian and the Ukrainian form, every glyph magnified on its
// 15 × 8 dot grid with its code, the whole set at real size, and sample lines set in the
// font as the screen shows them (cells 13 × 9, one blank row above each glyph) and as the
// printer sets them (13 columns a glyph, 120 × 72 dots an inch).

#include "glyph_sheet/sheet.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "charset/glyph_patterns.h"
#include "charset/keyboard_layouts.h"

const char* const SheetHelpText =
    "Usage: kvor-glyph-sheet [OPTIONS] OUTPUT.png\n"
    "Draws the 108 glyphs of the KVOR font to a PNG sheet: each glyph magnified on its\n"
    "dot grid with its code, all glyphs at real size, and sample lines set in the font as\n"
    "the screen and the printer show them.\n"
    "\n"
    "Options:\n"
    "  --form=FORM     russian, ukrainian or both (default both)\n"
    "  --aspect=SHAPE  shape of a dot: square (as in screenshots), screen (the\n"
    "                  640 x 200 two-colour screen, dots 2.4 times as tall as wide) or\n"
    "                  paper (the 8-pin printer, 120 x 72 dots an inch); default square\n"
    "  --scale=N       width in pixels of one magnified dot, 2 to 16 (default 6)\n"
    "  --sample=TEXT   set TEXT (UTF-8) as one more sample line; may be repeated\n"
    "  --samples-only  leave out the tables and the built-in samples\n"
    "  -h, --help      show this text and exit\n"
    "  --version       show the version and exit\n";

namespace {

// The colours of SheetColour, in its order.
const std::vector<Rgb> SheetPalette = {
    {0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0x00}, {0xD8, 0xD8, 0xD8}, {0xF4, 0xE4, 0xE4},
    {0x70, 0xA0, 0xE0}, {0x50, 0x50, 0x50}, {0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF},
};

using Aspect = SheetAspect;
using Options = SheetOptions;
constexpr int Margin = SheetMargin;

// The image being drawn, larger than needed; Crop cuts it to what was drawn.
struct Canvas {
  IndexedImage image;
  int right = 0;   // one past the right-most pixel drawn in a colour other than Paper
  int bottom = 0;  // one past the lowest such pixel

  Canvas(int width, int height) {
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * height, Paper);
    image.palette = SheetPalette;
  }
  void Fill(int x, int y, int width, int height, uint8_t colour) {
    for (int row = y; row < y + height; ++row) {
      for (int column = x; column < x + width; ++column) {
        if (column >= 0 && column < image.width && row >= 0 && row < image.height) {
          image.pixels[static_cast<size_t>(row) * image.width + column] = colour;
          if (colour != Paper) {
            right = std::max(right, column + 1);
            bottom = std::max(bottom, row + 1);
          }
        }
      }
    }
  }
  // A disc of `diameter` pixels around the point (cx2 / 2, cy2 / 2); half pixels let the
  // centre fall between two pixels.
  void Disc(int cx2, int cy2, int diameter, uint8_t colour) {
    const int radius2 = diameter * diameter;  // the radius squared, in half pixels
    for (int row = (cy2 - diameter) / 2 - 1; row <= (cy2 + diameter) / 2 + 1; ++row) {
      for (int column = (cx2 - diameter) / 2 - 1; column <= (cx2 + diameter) / 2 + 1; ++column) {
        const int dx = 2 * column + 1 - cx2;
        const int dy = 2 * row + 1 - cy2;
        if (dx * dx + dy * dy <= radius2) Fill(column, row, 1, 1, colour);
      }
    }
  }
  // Keeps what was drawn and a margin of blank paper right of it and below it.
  void Crop() {
    const int width = std::min(image.width, right + Margin);
    const int height = std::min(image.height, bottom + Margin);
    std::vector<uint8_t> kept(static_cast<size_t>(width) * height);
    for (int row = 0; row < height; ++row) {
      std::copy_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(row) * image.width, width,
                  kept.begin() + static_cast<std::ptrdiff_t>(row) * width);
    }
    image.pixels = std::move(kept);
    image.width = width;
    image.height = height;
  }
};

// Width and height in pixels of one dot at magnification `scale` (the dot's width).
void DotSize(Aspect aspect, int scale, int& width, int& height) {
  width = scale;
  switch (aspect) {
    case Aspect::Square:
      height = scale;
      break;
    case Aspect::Screen:
      height = (scale * 12 + 2) / 5;  // 2.4 times the width
      break;
    case Aspect::Paper:
      height = (scale * 5 + 1) / 3;  // 120 / 72 times the width
      break;
  }
}

// The glyph codes of a UTF-8 text as the given form shows it: each character becomes the
// first glyph that shows it; characters the form lacks become blanks and are reported,
// each once.
std::vector<uint8_t> GlyphsOf(std::string_view text, bool ukrainian) {
  std::vector<uint8_t> glyphs;
  size_t at = 0;
  while (at < text.size()) {
    const auto lead = static_cast<unsigned char>(text[at]);
    int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code = length == 1   ? lead
                    : length == 2 ? lead & 0x1Fu
                    : length == 3 ? lead & 0x0Fu
                                  : lead & 0x07u;
    for (int k = 1; k < length && at + k < text.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3Fu);
    }
    at += length;
    uint8_t found = BlankGlyph;
    for (int glyph = 1; glyph <= GlyphCount; ++glyph) {
      if (glyph != CursorGlyph && GlyphCodePoint(glyph, ukrainian) == code) {
        found = static_cast<uint8_t>(glyph);
        break;
      }
    }
    static std::set<std::pair<bool, char32_t>> reported;
    if (found == BlankGlyph && code != U' ' && reported.emplace(ukrainian, code).second) {
      std::fprintf(stderr,
                   "kvor-glyph-sheet: the %s form has no glyph for U+%04X; drawn as a blank\n",
                   ukrainian ? "Ukrainian" : "Russian", static_cast<unsigned>(code));
    }
    glyphs.push_back(found);
  }
  return glyphs;
}

std::vector<uint8_t> NumberGlyphs(int number) {
  const std::string digits = std::to_string(number);
  return GlyphsOf(digits, false);
}

// Draws glyphs as the screen does: cells 13 pixels wide and 9 high, pattern columns 2 to
// 13 at cell columns 2 to 13 and dot rows 1 to 8 at cell rows 1 to 8, each pixel a block
// of dot_width × dot_height. Labels set the glyphs closer with a smaller `advance`.
// Returns the width drawn.
int DrawScreenLine(Canvas& canvas, int x, int y, const std::vector<uint8_t>& glyphs, int dot_width,
                   int dot_height, uint8_t on, int advance = 13) {
  for (size_t k = 0; k < glyphs.size(); ++k) {
    const GlyphPattern& pattern = GlyphPatterns[glyphs[k]];
    const int cell_x = x + static_cast<int>(k) * advance * dot_width;
    for (int column = 2; column <= 13; ++column) {
      for (int row = 1; row <= 8; ++row) {
        if (GlyphDot(pattern, column, row)) {
          canvas.Fill(cell_x + column * dot_width, y + row * dot_height, dot_width, dot_height, on);
        }
      }
    }
  }
  return static_cast<int>(glyphs.size()) * advance * dot_width;
}

// Draws glyphs as the printer does, at 360 pixels an inch: 13 columns a glyph (pattern
// columns 1 to 13) 3 pixels apart, rows 5 pixels apart, each dot a disc of the pin's
// diameter, 1/72 inch. Returns the width drawn.
int DrawPaperLine(Canvas& canvas, int x, int y, const std::vector<uint8_t>& glyphs) {
  for (size_t k = 0; k < glyphs.size(); ++k) {
    const GlyphPattern& pattern = GlyphPatterns[glyphs[k]];
    for (int column = 1; column <= 13; ++column) {
      for (int row = 1; row <= 8; ++row) {
        if (!GlyphDot(pattern, column, row)) continue;
        const int cx2 = 2 * (x + (static_cast<int>(k) * 13 + column - 1) * 3) + 3;
        const int cy2 = 2 * (y + (row - 1) * 5) + 5;
        canvas.Disc(cx2, cy2, 5, Ink);
      }
    }
  }
  return static_cast<int>(glyphs.size()) * 13 * 3;
}

// The small letters, whose magnified grid also marks the top of their body (row 3).
bool IsSmallLetter(int glyph) {
  return (glyph <= 62 && glyph % 2 == 0) || glyph == 63 || glyph == 64 || glyph == 90 ||
         glyph == 92 || glyph == 93 || glyph == 106 || glyph == 108;
}

// One magnified glyph on its grid, columns 0 to 14 and rows 1 to 8.
void DrawMagnified(Canvas& canvas, int x, int y, int glyph, int dot_width, int dot_height) {
  const GlyphPattern& pattern = GlyphPatterns[glyph];
  const bool grid = dot_width >= 4;
  for (int column = 0; column < 15; ++column) {
    for (int row = 1; row <= 8; ++row) {
      const int px = x + column * dot_width;
      const int py = y + (row - 1) * dot_height;
      const bool margin = column < 3 || column == 14;
      canvas.Fill(px, py, dot_width, dot_height, margin ? OffGrid : Paper);
      if (grid) {
        canvas.Fill(px, py, dot_width, 1, GridLine);
        canvas.Fill(px, py, 1, dot_height, GridLine);
      }
      if (GlyphDot(pattern, column, row)) {
        canvas.Fill(px + (grid ? 1 : 0), py + (grid ? 1 : 0), dot_width - (grid ? 1 : 0),
                    dot_height - (grid ? 1 : 0), Ink);
      }
    }
  }
  // The base line under row 7 and the top of the small letters' body over row 3.
  canvas.Fill(x, y + 7 * dot_height, 15 * dot_width, 1, Guide);
  if (IsSmallLetter(glyph)) canvas.Fill(x, y + 2 * dot_height, 15 * dot_width, 1, Guide);
  canvas.Fill(x, y + 8 * dot_height, 15 * dot_width + 1, 1, GridLine);
  canvas.Fill(x + 15 * dot_width, y, 1, 8 * dot_height, GridLine);
}

// Sizes of the sheet's parts, in pixels.
struct Layout {
  int dot_width, dot_height;      // a magnified dot
  int real_width, real_height;    // a dot at real size
  int label_width, label_height;  // a dot of headings and codes
  int cell_width, cell_height;    // one entry of the magnified table
};

constexpr int TableColumns = 12;  // entries a row of the magnified table
constexpr int RealColumns = 36;   // glyphs a line of the real-size set
constexpr int Gap = 16;           // between the parts
// Rows of the table and lines of the real-size set that every glyph takes.
constexpr int TableRows = (GlyphCount + TableColumns - 1) / TableColumns;
constexpr int RealLines = (GlyphCount + RealColumns - 1) / RealColumns;

Layout MakeLayout(const Options& options) {
  Layout layout{};
  DotSize(options.aspect, options.scale, layout.dot_width, layout.dot_height);
  switch (options.aspect) {
    case Aspect::Square:
      layout.real_width = 1, layout.real_height = 1;
      layout.label_width = 2, layout.label_height = 2;
      break;
    case Aspect::Screen:
      // The 640 × 200 screen on a 4:3 monitor, each pixel 2 × 4.8, near enough.
      layout.real_width = 2, layout.real_height = 5;
      layout.label_width = 1, layout.label_height = 2;
      break;
    case Aspect::Paper:
      layout.real_width = 3, layout.real_height = 5;
      layout.label_width = 1, layout.label_height = 2;
      break;
  }
  layout.cell_width = std::max(15 * layout.dot_width, 45 * layout.label_width) + Gap;
  layout.cell_height =
      8 * layout.dot_height + 9 * std::max(layout.label_height, layout.real_height) + Gap;
  return layout;
}

// Puts the Ukrainian variants in force or not.
void UseForm(bool ukrainian) {
  ResetCharset();
  if (ukrainian) ApplyUkrainianVariants();
}

// A heading in the given form, which it leaves in force.
int DrawHeading(Canvas& canvas, const Layout& layout, int y, std::string_view text,
                bool ukrainian) {
  UseForm(ukrainian);
  DrawScreenLine(canvas, Margin, y, GlyphsOf(text, ukrainian), layout.label_width,
                 layout.label_height, Label);
  return y + 9 * layout.label_height + Gap / 2;
}

// The magnified table of all glyphs of one form, each with its code and its real size.
int DrawTable(Canvas& canvas, const Layout& layout, int y) {
  for (int glyph = 1; glyph <= GlyphCount; ++glyph) {
    const int x = Margin + (glyph - 1) % TableColumns * layout.cell_width;
    const int top = y + (glyph - 1) / TableColumns * layout.cell_height;
    DrawMagnified(canvas, x, top, glyph, layout.dot_width, layout.dot_height);
    const int label_y = top + 8 * layout.dot_height + 2;
    const int drawn =
        DrawScreenLine(canvas, x - 2 * layout.label_width, label_y, NumberGlyphs(glyph),
                       layout.label_width, layout.label_height, Label, 10);
    DrawScreenLine(canvas, x + drawn + 2 * layout.label_width, label_y,
                   {static_cast<uint8_t>(glyph)}, layout.real_width, layout.real_height, Ink);
  }
  return y + TableRows * layout.cell_height;
}

// All glyphs of one form at real size, in code order, as on the screen.
int DrawRealSet(Canvas& canvas, const Layout& layout, int y) {
  for (int first = 1; first <= GlyphCount; first += RealColumns) {
    std::vector<uint8_t> glyphs;
    for (int glyph = first; glyph < first + RealColumns && glyph <= GlyphCount; ++glyph) {
      glyphs.push_back(static_cast<uint8_t>(glyph));
    }
    DrawScreenLine(canvas, Margin, y, glyphs, layout.real_width, layout.real_height, Ink);
    y += 9 * layout.real_height;
  }
  return y + Gap;
}

// Sample lines with their form, each cut to the text's columns.
using SampleList = std::vector<std::pair<bool, std::vector<uint8_t>>>;

// Sample lines as the screen shows them, light on dark, `times` as large as real size, on
// a screen of the text's columns with one blank column either side.
int DrawScreenSamples(Canvas& canvas, const Layout& layout, int y, const SampleList& lines,
                      int times) {
  const int dot_width = layout.real_width * times;
  const int line_height = 9 * layout.real_height * times;
  const int width = (SampleColumns + 2) * 13 * dot_width;
  canvas.Fill(Margin, y, width, (static_cast<int>(lines.size()) + 2) * line_height, ScreenOff);
  y += line_height;
  for (const auto& [ukrainian, glyphs] : lines) {
    UseForm(ukrainian);
    DrawScreenLine(canvas, Margin + 13 * dot_width, y, glyphs, dot_width,
                   layout.real_height * times, ScreenOn);
    y += line_height;
  }
  return y + line_height + Gap;
}

// Sample lines as the printer sets them.
int DrawPaperSamples(Canvas& canvas, int y, const SampleList& lines) {
  for (const auto& [ukrainian, glyphs] : lines) {
    UseForm(ukrainian);
    DrawPaperLine(canvas, Margin, y, glyphs);
    y += 12 * 5;  // the printer's line spacing, 1/6 inch
  }
  return y + Gap;
}

// Pangrams and lines that set the glyphs against each other, and the glyphs that are most
// easily taken for one another beside their neighbours.
const std::vector<std::string> SampleLines[2] = {
    {
        "Съешь же ещё этих мягких французских булок,",
        "да выпей чаю. В чащах юга жил бы цитрус?",
        "Да, но фальшивый экземпляр! ЭХ, ЧУЖАК! ОБЩИЙ",
        "СЪЁМ ЦЕН ШЛЯП (ЮФТЬ) — ВДРЫЗГ.",
        "Широкая электрификация южных губерний даст",
        "мощный толчок подъёму сельского хозяйства.",
        "«Ёлка», «Йод»: № 15, § 3; 50% — 1/2 и т. д.",
        "1234567890 З3 О0 Ил1 - — _ / % + = ? ! ( ) ’ \" ;",
        "Вѣра, хлѣбъ, лѣсъ, рѣка, бѣлый; шёлк, йогурт.",
        "5 6 8 9 3 0 б В; ф + ; у ч У Ч; к н и К Н",
        "1956, 3589, 2024: шкаф, кофе; учу, чуть; кино.",
    },
    {
        "Чуєш їх, доцю, га? Кумедна ж ти, прощайся без",
        "ґольфів! Жебракують філософи при ґанку церкви",
        "в Гадячі, ще й шатро їхнє п’яне знаємо.",
        "ҐАНОК, ЄВА, ІЛЬКО, ЇЖАК, ЇЇ, ҐУДЗИК, ЄДНІСТЬ.",
        "Ґ ґ І і Ї ї Є є — Україна, Київ, Львів, Одеса.",
    },
};

// The glyphs of a sample line, cut to the text's columns as the editor would hold it. A cut
// line is reported once, though both forms show it.
std::vector<uint8_t> SampleGlyphs(const std::string& line, bool ukrainian,
                                  std::set<std::string>& reported) {
  std::vector<uint8_t> glyphs = GlyphsOf(line, ukrainian);
  if (glyphs.size() > SampleColumns) {
    if (reported.insert(line).second) {
      std::fprintf(
          stderr,
          "kvor-glyph-sheet: a sample line has %zu characters; the screen and the paper show "
          "its first %d: %s\n",
          glyphs.size(), SampleColumns, line.c_str());
    }
    glyphs.resize(SampleColumns);
  }
  return glyphs;
}

}  // namespace

IndexedImage DrawSheet(const Options& options) {
  const Layout layout = MakeLayout(options);
  std::vector<bool> forms;
  if (options.russian) forms.push_back(false);
  if (options.ukrainian) forms.push_back(true);
  SampleList lines;
  std::set<std::string> cut;
  for (bool ukrainian : forms) {
    if (!options.samples_only) {
      for (const std::string& line : SampleLines[ukrainian ? 1 : 0]) {
        lines.emplace_back(ukrainian, SampleGlyphs(line, ukrainian, cut));
      }
    }
    for (const std::string& line : options.samples) {
      lines.emplace_back(ukrainian, SampleGlyphs(line, ukrainian, cut));
    }
  }

  // Wide and tall enough for every part; cut to what was drawn at the end.
  const int width =
      2 * Margin +
      std::max({TableColumns * layout.cell_width, RealColumns * 13 * layout.real_width,
                (SampleColumns + 2) * 13 * layout.real_width * 2, SampleColumns * 13 * 3});
  const int line_count = static_cast<int>(lines.size()) + 2;
  const int height =
      2 * Margin + 4 * (9 * layout.label_height + Gap) +
      static_cast<int>(forms.size()) *
          (TableRows * layout.cell_height + RealLines * 9 * layout.real_height + 2 * Gap) +
      line_count * 9 * layout.real_height * 3 + line_count * 60 + 4 * Gap;
  Canvas canvas(width, height);

  int y = Margin;
  if (!options.samples_only) {
    for (bool ukrainian : forms) {
      y = DrawHeading(canvas, layout, y, ukrainian ? "Українська форма" : "Русская форма",
                      ukrainian);
      y = DrawTable(canvas, layout, y);
      y = DrawRealSet(canvas, layout, y + Gap);
    }
  }
  y = DrawHeading(canvas, layout, y, "Экран", false);
  y = DrawScreenSamples(canvas, layout, y, lines, 1);
  y = DrawHeading(canvas, layout, y, "Бумага", false);
  y = DrawPaperSamples(canvas, y, lines);
  y = DrawHeading(canvas, layout, y, "Экран, вдвое крупнее", false);
  DrawScreenSamples(canvas, layout, y, lines, 2);
  ResetCharset();

  canvas.Crop();
  return canvas.image;
}

ParseResult ParseSheetOptions(int argc, const char* const* argv, Options& options,
                              std::string& error) {
  for (int k = 1; k < argc; ++k) {
    const std::string_view arg = argv[k];
    if (arg == "--help" || arg == "-h") {
      return ParseResult::Help;
    } else if (arg == "--version") {
      return ParseResult::Version;
    } else if (arg.starts_with("--form=")) {
      const std::string_view form = arg.substr(7);
      options.russian = form == "russian" || form == "both";
      options.ukrainian = form == "ukrainian" || form == "both";
      if (!options.russian && !options.ukrainian) {
        error = "--form takes russian, ukrainian or both, not '" + std::string(form) + "'";
        return ParseResult::Wrong;
      }
    } else if (arg.starts_with("--aspect=")) {
      const std::string_view shape = arg.substr(9);
      if (shape == "square") {
        options.aspect = Aspect::Square;
      } else if (shape == "screen") {
        options.aspect = Aspect::Screen;
      } else if (shape == "paper") {
        options.aspect = Aspect::Paper;
      } else {
        error = "--aspect takes square, screen or paper, not '" + std::string(shape) + "'";
        return ParseResult::Wrong;
      }
    } else if (arg.starts_with("--scale=")) {
      const std::string number(arg.substr(8));
      char* end = nullptr;
      const long scale = std::strtol(number.c_str(), &end, 10);
      if (number.empty() || *end != '\0' || scale < 2 || scale > 16) {
        error = "--scale takes a whole number from 2 to 16, not '" + number + "'";
        return ParseResult::Wrong;
      }
      options.scale = static_cast<int>(scale);
    } else if (arg == "--samples-only") {
      options.samples_only = true;
    } else if (arg.starts_with("--sample=")) {
      options.samples.emplace_back(arg.substr(9));
    } else if (arg.starts_with("-")) {
      error = "unknown option '" + std::string(arg) + "'";
      return ParseResult::Wrong;
    } else if (!options.output.empty()) {
      error = "one output file only: '" + options.output + "' and '" + std::string(arg) + "'";
      return ParseResult::Wrong;
    } else {
      options.output = arg;
    }
  }
  if (options.output.empty()) {
    error = "no output file given";
    return ParseResult::Wrong;
  }
  return ParseResult::Run;
}
