// PutImage of one character cell in each put mode, and a burst of cell puts that redraws
// a whole long page (49 columns by 32 rows), the editor's heaviest redisplay, with other
// glyphs or the same, beside its floor: the same cells' bytes copied row by row into a frame
// of bytes, with nothing else; and the position readout drawn and erased.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "emulated_pc/machine.h"
#include "graphics_library/graph.h"
#include "run/headless.h"
#include "run/machine_run.h"

namespace {

std::ostringstream console;

// A 640 × 350 16-colour screen and a saved 14 × 10 cell image (cell 13 × 9 plus the
// shared row and column).
std::vector<uint8_t> SetUpScreen() {
  StartMachine(MachineOptions{}, std::make_unique<HeadlessFrontend>(console));
  RegisterBGIdriver(&EGAVGADriver);
  int16_t driver = VGA;
  int16_t mode = VGAMed;
  InitGraph(driver, mode, "");
  for (int16_t x = 2; x < 13; x += 2) PutPixel(x, 4, 11);
  std::vector<uint8_t> image(ImageSize(0, 0, 13, 9));
  GetImage(1, 0, 14, 9, image.data());
  return image;
}

void BM_PutImageCell(benchmark::State& state) {
  const std::vector<uint8_t> image = SetUpScreen();
  const uint16_t mode = static_cast<uint16_t>(state.range(0));
  for (auto _ : state) {
    PutImage(131, 90, image.data(), mode);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PutImageCell)->Arg(CopyPut)->Arg(XORPut)->Arg(OrPut);

// The page redrawn with other glyphs, every cell changing (as a scroll does), or with the
// glyphs already there (arg 1), which changes no pixel (a copied cell marks the screen changed
// all the same).
void BM_LongPageBurst(benchmark::State& state) {
  const std::vector<uint8_t> image = SetUpScreen();
  std::vector<uint8_t> other = image;
  other[4 + 3 * 14 + 5] = 9;  // a pixel of another colour, in the cell's fourth row
  const bool same = state.range(0) == 1;
  bool flip = false;
  for (auto _ : state) {
    const uint8_t* cell = same || !flip ? image.data() : other.data();
    flip = !flip;
    for (int row = 0; row < 32; ++row) {
      for (int column = 0; column < 49; ++column) {
        PutImage(static_cast<int16_t>(column * 13 + 1), static_cast<int16_t>(row * 9), cell,
                 CopyPut);
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 49 * 32);
}
BENCHMARK(BM_LongPageBurst)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The floor of the burst: the same 1568 cells of 14 × 10 bytes copied into a 640 × 350
// frame of bytes at the same places, a std::memcpy of 14 bytes a row, with nothing else:
// no header, no clipping, no put mode, no machine.
void BM_LongPageRowCopyFloor(benchmark::State& state) {
  const std::vector<uint8_t> image = SetUpScreen();
  constexpr size_t kFrameWidth = 640;
  constexpr size_t kCellWidth = 14;
  constexpr int kCellHeight = 10;
  std::vector<uint8_t> frame(kFrameWidth * 350);
  for (auto _ : state) {
    const uint8_t* cell = image.data() + 4;
    benchmark::DoNotOptimize(cell);
    for (int row = 0; row < 32; ++row) {
      for (int column = 0; column < 49; ++column) {
        uint8_t* target = frame.data() + static_cast<size_t>(row * 9) * kFrameWidth +
                          static_cast<size_t>(column * 13 + 1);
        const uint8_t* source = cell;
        for (int line = 0; line < kCellHeight; ++line) {
          std::memcpy(target, source, kCellWidth);
          target += kFrameWidth;
          source += kCellWidth;
        }
      }
    }
    // The frame is read after the copies, as the screen is: clang drops the stores to a
    // frame that nothing reads.
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 49 * 32);
}
BENCHMARK(BM_LongPageRowCopyFloor)->Unit(benchmark::kMicrosecond);

// The position readout drawn and drawn again in colour 0, as every turn of the editor does:
// with a new value every turn, as typing along the lines gives (arg 0), or two values in turn,
// as a key and its way back give (arg 1).
void BM_Readout(benchmark::State& state) {
  SetUpScreen();
  SetTextStyle(SmallFont, HorizDir, 4);
  const auto three = [](int n) {
    const std::string digits = std::to_string(n);
    return std::string(3 - digits.size(), ' ') + digits;
  };
  std::vector<std::string> readouts;
  for (int i = 0; i < 49 * 300; ++i)
    readouts.push_back(three(i % 49 + 1) + "/" + three(i / 49 + 1));
  const bool two = state.range(0) == 1;
  size_t turn = 0;
  for (auto _ : state) {
    const std::string& readout = readouts[two ? turn % 2 : turn % readouts.size()];
    ++turn;
    SetColor(14);
    OutTextXY(156, 190, readout);
    SetColor(0);
    OutTextXY(156, 190, readout);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Readout)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
