// The program's printouts as pages: a text longer than a page and the keyboard chart,
// printed with --printer=FILE.png and --printer=FILE.pdf, come out as the printer emulator
// renders the same session's printer stream, with the margins of a dot-matrix printer's
// pages, and are whole on disk as soon as each print command ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/png_image.h"
#include "support/editor_fixture.h"
#include "support/headless_machine.h"
#include "support/host_files.h"
#include "support/launcher.h"

namespace {

namespace fs = std::filesystem;

// Runs the program on `keys` (a text typed under layout A) with `--printer=printer`.
void RunSession(const std::string& keys, const std::string& printer) {
  std::ofstream("kvor.cfg", std::ios::binary) << "\r\nA\r\n16\r\n";
  std::ofstream("keys.txt", std::ios::binary) << keys << "{Esc}q";
  const ProgramRun run =
      RunToEnd(Launch({KVOR_PROGRAM, "--headless", "--keys=keys.txt", "--printer=" + printer}));
  EXPECT_EQ(run.exit_status, 0) << printer << ": " << run.err;
}

// Runs the program on the same keys with `--printer=printer`: 62 lines (one more than a page
// holds with its skip), F6, and F9, which goes on on the second page.
void PrintSessionTo(const std::string& printer) {
  std::string keys = "Privet, mir!";
  for (int n = 2; n <= 62; ++n) keys += "{Enter}" + std::to_string(n);
  RunSession(keys + "{F6}{F9}", printer);
}

std::vector<Rgb> Pixels(const std::string& path) {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;
  std::string error;
  EXPECT_TRUE(ReadPngRgb(path, width, height, pixels, error)) << error;
  EXPECT_EQ(width, 2040) << path;
  EXPECT_EQ(height, 2640) << path;
  return pixels;
}

TEST(PrintedPages, PngAndPdfArePagesOfTheStream) {
  ScratchDirectory scratch;
  PrintSessionTo("LPT1.PRN");
  PrintSessionTo("out.png");
  PrintSessionTo("out.pdf");
  const ProgramRun render = RunToEnd(Launch({KVOR_RENDER, "LPT1.PRN", "reference.png"}));
  ASSERT_EQ(render.exit_status, 0) << render.err;

  for (const char* page : {"-1.png", "-2.png"}) {
    ASSERT_TRUE(fs::exists(std::string("out") + page)) << page;
    const std::vector<Rgb> printed = Pixels(std::string("out") + page);
    EXPECT_TRUE(printed == Pixels(std::string("reference") + page)) << page;
    size_t inked = 0;
    for (const Rgb& pixel : printed) inked += pixel.r < 128;
    EXPECT_GT(inked, 10000u) << page << " is nearly blank";
  }
  EXPECT_FALSE(fs::exists("out-3.png"));

  ASSERT_TRUE(fs::exists("out.pdf"));
  EXPECT_EQ(ReadHostFile("out.pdf").value_or("").substr(0, 5), "%PDF-");
  if (!OnPath("pdfinfo") || !OnPath("pdftotext")) {
    GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) are not installed";
  }
  const ProgramRun info = RunToEnd(CommandLine("pdfinfo out.pdf"));
  ASSERT_EQ(info.exit_status, 0) << info.err;
  EXPECT_NE(info.out.find("Pages:           2"), std::string::npos) << info.out;
  // The chart's title, the one text in the printer's own font, prints in its draft font's
  // dots like everything else: the pages hold no text.
  const ProgramRun pdftotext = RunToEnd(CommandLine("pdftotext out.pdf -"));
  ASSERT_EQ(pdftotext.exit_status, 0) << pdftotext.err;
  const std::string& text = pdftotext.out;
  EXPECT_EQ(text.find_first_not_of(" \n\f"), std::string::npos) << text;
}

// The first and last pixel rows and columns of a page that hold any ink.
struct InkBounds {
  int top = -1, bottom = -1, left = -1, right = -1;
};

InkBounds InkOf(const std::vector<Rgb>& pixels, int width) {
  InkBounds ink;
  for (size_t k = 0; k < pixels.size(); ++k) {
    if (pixels[k].r == 255) continue;
    const int x = static_cast<int>(k % width), y = static_cast<int>(k / width);
    if (ink.top < 0) ink.top = y;
    ink.bottom = y;
    if (ink.left < 0 || x < ink.left) ink.left = x;
    ink.right = std::max(ink.right, x);
  }
  return ink;
}

// A text of 130 lines fills two pages and goes on on a third. The first line of each page
// prints at the top of form, half an inch down: at 240 pixels an inch the top pin's dots
// (1/72 inch across, centred on their row) begin in pixel row 119 of 2640. The 60th line
// ends its line space half an inch above the bottom edge, at pixel row 2520; its lowest
// dots, on the eighth pin (the tail of the comma), end in pixel row 2506. The
// margins of the text keep every dot clear of the edges. The PDF's pages, shown at the same
// resolution, agree with the PNG's.
TEST(PrintedPages, PagesHaveHalfAnInchFreeAboveAndBelow) {
  ScratchDirectory scratch;
  std::string keys = "Privet, mir!";
  for (int n = 2; n <= 130; ++n) keys += "{Enter}Privet, mir!";
  RunSession(keys + "{F6}", "pages.png");
  RunSession(keys + "{F6}", "pages.pdf");
  EXPECT_TRUE(fs::exists("pages-3.png"));
  EXPECT_FALSE(fs::exists("pages-4.png"));
  std::vector<std::string> shown = {"pages-1.png", "pages-2.png"};
  if (OnPath("pdftoppm")) {
    ASSERT_EQ(RunToEnd(CommandLine("pdftoppm -r 240 -f 1 -l 2 -png pages.pdf shown")).exit_status,
              0);
    shown.push_back("shown-1.png");
    shown.push_back("shown-2.png");
  }
  for (const std::string& page : shown) {
    const InkBounds ink = InkOf(Pixels(page), 2040);
    EXPECT_GE(ink.top, 119) << page;
    EXPECT_LE(ink.top, 120) << page;
    EXPECT_GE(ink.bottom, 2505) << page;
    EXPECT_LE(ink.bottom, 2506) << page;
    EXPECT_GT(ink.left, 0) << page;
    EXPECT_LT(ink.right, 2039) << page;
  }
}

// Runs `keys` in this process under layout A on a 16-row page with `--printer=printer`, until
// they are used up; `on_wait(i)` runs while the program waits for key i (from 0), the
// program still running.
void RunInProcess(const std::string& printer, const std::string& keys,
                  const std::function<void(size_t)>& on_wait) {
  size_t waits = 0;
  EditorStart start;
  start.printer = printer;
  EditorRunHooks hooks;
  hooks.on_wait = [&] { on_wait(waits++); };
  RunEditorWith(start, Keys(keys), hooks);
}

// A user looks for the pages right after printing: while the program runs on after F6 the
// PDF is a whole file that a reader opens, with the text's two pages, and after F9, whose
// chart goes on on the second page, it has that page with the chart. PNG pages alike: after
// F9 the second page is written again and the first is left as it was.
TEST(PrintedPages, PagesAreWholeOnDiskWhenEachPrintCommandEnds) {
  ScratchDirectory scratch;
  std::string text = "Privet, mir!";
  for (int n = 2; n <= 62; ++n) text += "{Enter}" + std::to_string(n);
  const size_t f6 = Keys(text).size();  // the wait for F6; F9 is waited for after it
  const bool have_poppler = OnPath("pdfinfo") && OnPath("pdftoppm");
  std::vector<std::string> pdf;  // the file while the program waits after F6, after F9
  std::vector<std::string> png;  // the two PNG pages after F6, then after F9
  RunInProcess("out.pdf", text + "{F6}{F9}", [&](size_t wait) {
    if (wait != f6 + 1 && wait != f6 + 2) return;
    pdf.push_back(ReadHostFile("out.pdf").value_or(""));
    if (!have_poppler) return;
    const ProgramRun info = RunToEnd(Launch({"pdfinfo", "out.pdf"}));
    EXPECT_EQ(info.exit_status, 0) << info.err;
    EXPECT_NE(info.out.find("Pages:           2\n"), std::string::npos) << info.out;
    const std::string shown = wait == f6 + 1 ? "f6" : "f9";
    EXPECT_EQ(
        RunToEnd(Launch({"pdftoppm", "-r", "240", "-f", "2", "-l", "2", "-png", "out.pdf", shown}))
            .exit_status,
        0);
  });
  ASSERT_EQ(pdf.size(), 2u);
  EXPECT_EQ(pdf[0].substr(0, 5), "%PDF-");
  EXPECT_GT(pdf[1].size(), pdf[0].size()) << "the chart is on the second page";
  if (have_poppler) {
    EXPECT_TRUE(Pixels("f6-2.png") != Pixels("f9-2.png")) << "the chart is on the second page";
  }

  RunInProcess("out.png", text + "{F6}{F9}", [&](size_t wait) {
    if (wait != f6 + 1 && wait != f6 + 2) return;
    for (const char* page : {"out-1.png", "out-2.png"}) {
      png.push_back(ReadHostFile(page).value_or(""));
      Pixels(page);  // a whole PNG of the page's size
    }
    EXPECT_FALSE(fs::exists("out-3.png"));
  });
  ASSERT_EQ(png.size(), 4u);
  EXPECT_TRUE(png[2] == png[0]) << "the first page is as F6 left it";
  EXPECT_TRUE(png[3] != png[1]) << "the second page has the chart";
}

}  // namespace
