// A printer that does not take a print job: the command stops, the falling fifth sounds, the
// prompt row says so until a whole key is pressed (and the host's reason is there for the
// window as long), and the text, the cursor and the screen are as before; the program goes
// on, and the next F6 or F9 tries the printer anew.
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "beyond_pc/close_request.h"
#include "emulated_pc/printer.h"
#include "emulated_pc/screen_image.h"
#include "host/host_message.h"
#include "support/editor_fixture.h"
#include "support/host_files.h"

namespace {

namespace fs = std::filesystem;

// What the program showed each time it waited for a key, and what the run left.
struct PrinterRun {
  struct Wait {
    std::vector<uint8_t> pixels;
    uint16_t row, column;
    std::vector<std::string> text;
    std::string host_message;  // what the window shows of the host's message (its title)
  };
  std::vector<Wait> waits;
  std::vector<int> signals;
  std::string err;  // standard error
};

// Starts the program under layout A on a 16-row page with `--printer=printer` (empty: the
// default LPT1.PRN) and types `keys` into the editor until they are used up. `on_wait(i)`
// runs as the program waits for key i (from 0). Long typing keeps no screens. `frontend`
// feeds the keys.
PrinterRun RunWithPrinter(
    const std::string& printer, const std::string& keys,
    const std::function<void(size_t)>& on_wait = {}, bool keep_screens = true,
    std::unique_ptr<FeedingFrontend> frontend = std::make_unique<FeedingFrontend>()) {
  std::ofstream("kvor.cfg") << "\r\nA\r\n16\r\n";
  FeedingFrontend* feeding = frontend.get();
  feeding->keys = Keys(keys);
  PrinterRun run;
  feeding->on_wait = [&] {
    if (on_wait) on_wait(run.waits.size());
    run.waits.push_back({keep_screens ? ScreenPixels() : std::vector<uint8_t>{}, CursorRow,
                         CursorColumn, TextLines(), HostMessage()});
  };
  MachineOptions options;
  options.headless = true;
  if (!printer.empty()) options.printer = printer;
  ResetSystem(std::move(options), std::move(frontend));
  ::testing::internal::CaptureStderr();
  StartUp();
  try {
    RunEditor(Commands);
    ADD_FAILURE() << "the editor returned";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, kScriptEndedExitCode) << "the program ended before its keys";
  }
  run.err = ::testing::internal::GetCapturedStderr();
  run.signals = SignalsIn(feeding->tones);
  return run;
}

// The rows of the screen from `first_row` to `last_row` (1-based, in cells).
std::vector<uint8_t> Rows(const std::vector<uint8_t>& pixels, int first_row, int last_row) {
  const size_t width = TheMachine().screen.width;
  return {pixels.begin() + static_cast<long>((first_row - 1) * CellHeight * width),
          pixels.begin() + static_cast<long>(last_row * CellHeight * width)};
}

struct NotReadyCase {
  const char* name;
  std::string printer;
  const char* command;  // the key that prints
  const char* reason;   // what standard error says about the printer
  const char* any_key;  // the key that ends the message
};

void PrintTo(const NotReadyCase& c, std::ostream* out) {
  *out << c.name;
}

class PrinterNotReady : public ::testing::TestWithParam<NotReadyCase> {};

TEST_P(PrinterNotReady, LeavesTextCursorAndScreenAsTheyWere) {
  const NotReadyCase& c = GetParam();
  ScratchDirectory scratch;
  fs::create_directory("folder");
  fs::create_directory("chart-1.png");
  // Two lines, the cursor at column 3 of the first.
  const std::string typing = "Privet{Enter}mir{Up}{Right}{Right}";
  const size_t print_wait = Keys(typing).size();
  // Esc after it asks the quit question, whose answer the message's key must not leave
  // behind: PgDn's scan code 51h would read as Q and quit.
  const PrinterRun run = RunWithPrinter(c.printer, typing + c.command + c.any_key + "{Esc}");
  ASSERT_EQ(run.waits.size(), print_wait + 4);
  const PrinterRun::Wait& before = run.waits[print_wait];
  const PrinterRun::Wait& message = run.waits[print_wait + 1];
  const PrinterRun::Wait& after = run.waits[print_wait + 2];

  EXPECT_EQ(before.text, (std::vector<std::string>{"Privet", "mir"}));
  EXPECT_EQ(before.row, 1);
  EXPECT_EQ(before.column, 3);
  EXPECT_EQ(run.signals, (std::vector<int>{1, 6})) << "the falling fifth, then the quit question";
  EXPECT_NE(run.err.find("kvor: the printer is not ready: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
  // The same reason for the window while the message waits, gone with its key.
  EXPECT_EQ(before.host_message, "");
  EXPECT_TRUE(message.host_message.starts_with("the printer is not ready: "))
      << message.host_message;
  EXPECT_NE(message.host_message.find(c.reason), std::string::npos) << message.host_message;
  EXPECT_EQ(after.host_message, "");
  // The message stands on the prompt row; the text rows stay.
  EXPECT_EQ(Rows(message.pixels, 1, PageLines), Rows(before.pixels, 1, PageLines));
  EXPECT_NE(Rows(message.pixels, 22, 22), Rows(before.pixels, 22, 22));
  // The key that ends the message does nothing more, a function or cursor key neither.
  EXPECT_EQ(after.text, before.text);
  EXPECT_EQ(after.row, before.row);
  EXPECT_EQ(after.column, before.column);
  EXPECT_TRUE(after.pixels == before.pixels) << "the screen differs from before the command";
}

INSTANTIATE_TEST_SUITE_P(
    Destinations, PrinterNotReady,
    ::testing::Values(
        NotReadyCase{"FolderAsPrinterFile", "folder", "{F6}", "(folder: Is a directory)", "x"},
        NotReadyCase{"FullDevice", "/dev/full", "{F6}", "(/dev/full: No space left on device)",
                     "x"},
        NotReadyCase{"CommandThatFails", "|exit 1", "{F6}",
                     "the printer command exit 1 failed: exit status 1", "x"},
        NotReadyCase{"ChartToAFolder", "folder", "{F9}", "(folder: Is a directory)", "{PgDn}"},
        NotReadyCase{"MissingCommand", "|no-such-printer-command-here", "{F9}", "exit status 127",
                     "{F7}"},
        // The pages are written when the job ends.
        NotReadyCase{"PagesInAMissingFolder", "no/such/folder/out.pdf", "{F6}",
                     "cannot create no/such/folder/out.pdf: No such file or directory", "x"},
        NotReadyCase{"PagesOverAFolder", "chart.png", "{F9}",
                     "cannot write chart-1.png: Is a directory", "x"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The window closed while a print job is refused, by a frontend that takes its events then,
// with the keyboard buffer full so that the close's Esc is dropped: the message waits for
// nothing, as F7's and F8's do, and the quit question comes at once.
class ClosingWhenRefused : public FeedingFrontend {
 public:
  void PrintJobEnded(bool printed) override {
    if (!printed) RequestClose();
  }
};

TEST(PrinterNotReadyClosed, TheMessageWaitsForNoKey) {
  ScratchDirectory scratch;
  fs::create_directory("folder");
  const PrinterRun run =
      RunWithPrinter("folder", "da{F6}rx", {}, false, std::make_unique<ClosingWhenRefused>());
  EXPECT_EQ(run.signals, (std::vector<int>{1, 6})) << "the falling fifth, then the quit question";
  // R answered the quit question and x was typed: the message took no key.
  ASSERT_FALSE(run.waits.empty());
  EXPECT_EQ(run.waits.back().text, std::vector<std::string>{"dax"});
  EXPECT_FALSE(CloseRequested());
}

// A printer command that makes no progress for the stall limit (here 300 ms; the program's
// own is 30 s) is given up as a printer that is not ready, whether it stops taking the
// printout or does not end once it has it all, and nothing of it is left running.
struct StallCase {
  const char* name;
  std::string command;  // writes its process number to command.pid
  bool long_text;       // more printout than the pipe holds
  std::string reason;
};

void PrintTo(const StallCase& c, std::ostream* out) {
  *out << c.name;
}

class PrinterStall : public ::testing::TestWithParam<StallCase> {
 protected:
  void SetUp() override { SetPrinterStallLimit(300); }
  void TearDown() override { SetPrinterStallLimit(30'000); }
};

TEST_P(PrinterStall, GivesTheCommandUpAsNotReadyAndEndsIt) {
  const StallCase& c = GetParam();
  ScratchDirectory scratch;
  std::string typing = "Privet";
  if (c.long_text) {
    typing.clear();
    for (int n = 0; n < 40; ++n) typing += std::string(49, 'a') + "{Enter}";
  }
  const auto start = std::chrono::steady_clock::now();
  const PrinterRun run = RunWithPrinter("|" + c.command, typing + "{F6}x", {}, false);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(run.signals, std::vector<int>{1});
  EXPECT_NE(run.err.find("kvor: the printer is not ready: the printer command " + c.command +
                         c.reason + " for 300 ms"),
            std::string::npos)
      << run.err;
  EXPECT_LT(took, std::chrono::seconds(5));
  const int pid = std::stoi(ReadHostFile("command.pid").value_or("0"));
  ASSERT_GT(pid, 0);
  EXPECT_EQ(kill(pid, 0), -1) << "the command is still running";
  EXPECT_EQ(errno, ESRCH);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, PrinterStall,
    ::testing::Values(StallCase{"TakesNoMore", "echo $$ > command.pid; exec sleep 3600", true,
                                " took no more of the printout"},
                      StallCase{"DoesNotEnd",
                                "cat > got.bin; echo $$ > command.pid; exec sleep 3600", false,
                                " did not end"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(PrinterRetry, ALaterPrintFindsTheFileThatCanBeWrittenNow) {
  ScratchDirectory scratch;
  fs::create_directory("LPT1.PRN");
  // The folder goes while the message waits for its key.
  const PrinterRun run = RunWithPrinter("", "abc{F6}x{F6}", [](size_t wait) {
    if (wait == 4) fs::remove("LPT1.PRN");
  });
  EXPECT_EQ(run.signals, std::vector<int>{1});
  EXPECT_EQ(ReadHostFile("LPT1.PRN").value_or("").size(), 43u + 51 * 3) << "one whole printout";
}

TEST(PrinterRetry, EachJobStartsThePrinterCommandAnew) {
  ScratchDirectory scratch;
  // A command that fails after reading its input, and one that prints: each job is started
  // afresh and has ended, its output complete, by the time the program asks for a key.
  const PrinterRun failing =
      RunWithPrinter("|cat >/dev/null; echo started >> starts.txt; exit 1", "a{F6}x{F9}x{F6}x");
  EXPECT_EQ(ReadHostFile("starts.txt"), "started\nstarted\nstarted\n");
  EXPECT_EQ(failing.signals, (std::vector<int>{1, 1, 1}));

  std::vector<size_t> sizes;
  RunWithPrinter("|cat >> jobs.bin", "a{F6}{F6}", [&](size_t wait) {
    if (wait >= 1) sizes.push_back(ReadHostFile("jobs.bin").value_or("").size());
  });
  EXPECT_EQ(sizes, (std::vector<size_t>{0, 94, 188}));
}

TEST(PrinterRetry, BytesSentBeforeTheRefusalStaySent) {
  ScratchDirectory scratch;
  // 40 lines of 49 characters, 100 kB of printout: more than a pipe holds, so the command
  // that stops reading after 1000 bytes refuses the rest.
  std::string typing;
  for (int n = 0; n < 40; ++n)
    typing += std::string(49, static_cast<char>('a' + n % 26)) + "{Enter}";
  RunWithPrinter("", typing + "{F6}", {}, false);
  const std::string whole = ReadHostFile("LPT1.PRN").value_or("");
  ASSERT_EQ(whole.size(), 40u * (43 + 51 * 49) + 43);

  const PrinterRun run = RunWithPrinter("|head -c 1000 > got.bin", typing + "{F6}x", {}, false);
  EXPECT_EQ(run.signals, std::vector<int>{1});
  EXPECT_NE(run.err.find("Broken pipe"), std::string::npos) << run.err;
  EXPECT_EQ(ReadHostFile("got.bin"), whole.substr(0, 1000));
}

}  // namespace
