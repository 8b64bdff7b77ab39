// What the frontend is shown of the printer, from which the web page shows the printouts:
// every byte that the printer took, in order, and the end of each print job, whether the
// printer took it or not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/editor_fixture.h"
#include "support/host_files.h"

namespace {

struct JobEnd {
  size_t stream_size;  // the bytes shown by then
  bool printed;
  friend bool operator==(const JobEnd&, const JobEnd&) = default;
};

void PrintTo(const JobEnd& end, std::ostream* out) {
  *out << "{" << end.stream_size << ", " << (end.printed ? "printed" : "refused") << "}";
}

// What the frontend was shown: the printer's stream, and the stream's length and the
// outcome at each job's end.
struct Shown {
  std::string stream;
  std::vector<JobEnd> job_ends;
};

class PrinterShownFrontend : public FeedingFrontend {
 public:
  explicit PrinterShownFrontend(Shown& shown) : shown_(shown) {}
  void PrinterOutput(std::string_view bytes) override { shown_.stream += bytes; }
  void PrintJobEnded(bool printed) override {
    shown_.job_ends.push_back({shown_.stream.size(), printed});
  }

 private:
  Shown& shown_;
};

// Runs the editor under layout A with `--printer=printer` on `keys`.
Shown RunPrinting(const std::string& printer, const std::string& keys) {
  std::ofstream("kvor.cfg") << "\r\nA\r\n16\r\n";
  Shown shown;
  auto frontend = std::make_unique<PrinterShownFrontend>(shown);
  frontend->keys = Keys(keys);
  MachineOptions options;
  options.headless = true;
  options.printer = printer;
  ResetSystem(std::move(options), std::move(frontend));
  ::testing::internal::CaptureStderr();
  StartUp();
  try {
    RunEditor(Commands);
  } catch (const ProgramExit&) {
  }
  ::testing::internal::GetCapturedStderr();
  return shown;
}

// F6 of one line of 3 glyphs sends 43 + 51 × 3 bytes, F9 the chart after it; the frontend
// sees the file's bytes as they go out.
TEST(PrinterShown, TheStreamAndEachJobsEnd) {
  ScratchDirectory scratch;
  const Shown shown = RunPrinting("LPT1.PRN", "abc{F6}x{F9}x");
  EXPECT_TRUE(shown.stream == ReadHostFile("LPT1.PRN").value_or("?"));
  ASSERT_EQ(shown.job_ends.size(), 2u);
  EXPECT_EQ(shown.job_ends[0], (JobEnd{43 + 51 * 3, true}));
  EXPECT_EQ(shown.job_ends[1], (JobEnd{shown.stream.size(), true}));
}

// A job that the printer refuses ends as refused, with none of its bytes shown.
TEST(PrinterShown, ARefusedJob) {
  ScratchDirectory scratch;
  std::filesystem::create_directory("folder");
  const Shown shown = RunPrinting("folder", "abc{F6}x");
  EXPECT_EQ(shown.stream, "");
  EXPECT_EQ(shown.job_ends, (std::vector<JobEnd>{{0, false}}));
}

}  // namespace
