// The machine as the system's code meets it: keyboard reads, console, command line,
// interrupt vectors, speaker and tone log, printer stream, screenshots and script end.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "emulated_pc/dos.h"
#include "emulated_pc/printer.h"
#include "emulated_pc/screen_image.h"
#include "graphics_library/graph.h"
#include "host/file_fault.h"
#include "host/png_image.h"
#include "printer_emulator/printout_files.h"
#include "run/machine_run.h"
#include "run/options.h"
#include "support/headless_machine.h"
#include "support/host_files.h"

namespace {

// Runs the emulated machine without a window and checks what a program sees of it and what it
// leaves on the host. StartHeadless sets up a machine with a key script and options; the test then
// calls the DOS-style routines, which take keys from the script and act on the shared machine
// state, and FinishMachine closes the outputs and turns missing ones into a failing exit status.
// Time is virtual, so waits and notes have exact lengths. Tests that touch host files first make a
// scratch directory, because their paths are relative.
TEST(Keyboard, ReadConsoleCharGivesZeroThenTheScanCodeForKeysWithoutACharacter) {
  StartHeadless("a{F7}{Enter}{Alt+130}{Left}");
  EXPECT_EQ(ReadConsoleChar(), 'a');
  EXPECT_EQ(ReadConsoleChar(), 0);
  EXPECT_EQ(ReadConsoleChar(), 0x41);
  EXPECT_EQ(ReadConsoleChar(), 13);
  EXPECT_EQ(ReadConsoleChar(), 130);
  EXPECT_EQ(ReadConsoleChar(), 0);
  EXPECT_EQ(ReadConsoleChar(), 0x4B);
}

TEST(Keyboard, TheBiosReadGivesScanCodeInAhAndCharacterInAl) {
  StartHeadless("q{PgDn}{Num3}");
  Registers registers;
  const std::pair<uint8_t, uint8_t> expected[] = {{0x10, 'q'}, {0x51, 0}, {0x51, '3'}};
  for (const auto& [scan, character] : expected) {
    // The call overwrites ah with the scan code, so the function number has to be set again before
    // each read; otherwise the second round would ask for function 0x10.
    registers.ah = 0;
    CallInterrupt(0x16, registers);
    EXPECT_EQ(registers.ah, scan);
    EXPECT_EQ(registers.al, character);
  }
}

TEST(Keyboard, BothReadsShareOneQueue) {
  StartHeadless("{F1}xy");
  EXPECT_EQ(ReadConsoleChar(), 0);  // F1's scan code is left for the next ReadConsoleChar
  Registers registers;
  // The half of F1 still owed belongs to ReadConsoleChar: the BIOS read passes it by and takes x,
  // the next whole key, and the scan code 0x3B comes out of the console read after that.
  CallInterrupt(0x16, registers);
  EXPECT_EQ(registers.al, 'x');
  EXPECT_EQ(ReadConsoleChar(), 0x3B);
  EXPECT_EQ(ReadConsoleChar(), 'y');
}

TEST(Keyboard, ToUpperFoldsOnlyAToZ) {
  EXPECT_EQ(ToUpper('a'), 'A');
  EXPECT_EQ(ToUpper('z'), 'Z');
  EXPECT_EQ(ToUpper('Q'), 'Q');
  EXPECT_EQ(ToUpper('1'), '1');
  // '{' is the character right after 'z', so a range one too wide would turn it into '['.
  EXPECT_EQ(ToUpper('{'), '{');
  EXPECT_EQ(ToUpper(0xE0), 0xE0);
}

TEST(Keyboard, TheUsedUpScriptEndsTheRunWithItsOwnStatus) {
  StartHeadless("a");
  ReadConsoleChar();
  // ExpectProgramExit runs the call and hands back the exit it ends in. The status is not 0, so a
  // run that wanted more keys than its script held cannot pass for a success, yet it counts as no
  // run-time error and asks for no error report.
  const ProgramExit exit = ExpectProgramExit([] { ReadConsoleChar(); });
  EXPECT_EQ(exit.code, kScriptEndedExitCode);
  EXPECT_NE(exit.code, 0);
  EXPECT_FALSE(exit.error_report);
}

// A script's wait passes time on the frontend's clock (virtual here) before the next key;
// one the program did not reach counts with the keys left.
TEST(Keyboard, AScriptsWaitPassesTimeBeforeTheNextKey) {
  StartHeadless("a{wait=250}{wait=1000}b\n{wait=5}");
  Frontend& frontend = *TheMachine().frontend;
  EXPECT_EQ(ReadConsoleChar(), 'a');
  // Reading a does not start the waits behind it; they pass when the next key is asked for, and
  // they add up: 250 + 1000 = 1250.
  EXPECT_EQ(frontend.NowMs(), 0u);
  EXPECT_EQ(ReadConsoleChar(), 'b');
  EXPECT_EQ(frontend.NowMs(), 1250u);
  ::testing::internal::CaptureStderr();
  FinishMachine(ProgramExit{0, false});
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "kvor: the program ended with 0 keys and 1 wait of the key script left, from line 2, "
            "column 1\n");
}

// On the virtual clock a wait moves the clock on in one step, however long it is, so that a
// script of hour-long waits costs no more than one of short ones.
TEST(Keyboard, AVirtualWaitMovesTheClockOnInOneStep) {
  class CountingFrontend : public HeadlessFrontend {
   public:
    using HeadlessFrontend::HeadlessFrontend;
    void Sleep(uint32_t ms) override {
      ++sleeps;
      HeadlessFrontend::Sleep(ms);
    }
    int sleeps = 0;
  };
  std::ostringstream console;
  auto owned = std::make_unique<CountingFrontend>(console);
  CountingFrontend& frontend = *owned;
  MachineOptions options;
  options.headless = true;
  ResetSystem(options, std::move(owned), ParseTestScript("{wait=3600000}{wait=3600000}a"));
  EXPECT_EQ(ReadConsoleChar(), 'a');
  EXPECT_EQ(frontend.NowMs(), 7'200'000u);
  EXPECT_EQ(frontend.sleeps, 2);
}

TEST(Screenshots, AShotIsTakenWhenTheProgramAsksForItsNextKey) {
  ScratchDirectory scratch;
  StartHeadless("{shot=before.png}a{shot=after.png}");
  RegisterBGIdriver(&CGADriver);
  int16_t driver = CGA;
  int16_t mode = CGAHi;
  InitGraph(driver, mode, "");
  PutPixel(3, 4, 1);
  // The first shot is due at this read and not at the start of the run, so it already holds the
  // pixel at 3,4 but not the one drawn after the read.
  ReadConsoleChar();
  PutPixel(5, 6, 1);
  // There is no key behind the second shot. It is still taken when the program asks for one,
  // before the script's end stops the run.
  ExpectProgramExit([] { ReadConsoleChar(); });
  for (const auto& [file, second_pixel_lit] :
       {std::pair{"before.png", false}, std::pair{"after.png", true}}) {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
    std::string error;
    ASSERT_TRUE(ReadPngRgb(file, width, height, pixels, error)) << error;
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 200);
    // Pixels are stored row by row, so x 3, y 4 is at index 4 * 640 + 3 = 2563.
    EXPECT_EQ(pixels[4 * 640 + 3], (Rgb{255, 255, 255}));
    EXPECT_EQ(pixels[6 * 640 + 5] == (Rgb{255, 255, 255}), second_pixel_lit) << file;
    EXPECT_EQ(pixels[0], (Rgb{0, 0, 0}));
  }
}

TEST(Screenshots, InTextModeTheShotIsTheConsoleAt8By16) {
  ScratchDirectory scratch;
  StartHeadless();
  WriteLine(ConsoleStream, "X");
  ASSERT_TRUE(WriteScreenshot("console.png"));
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;
  std::string error;
  ASSERT_TRUE(ReadPngRgb("console.png", width, height, pixels, error)) << error;
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 400);
  int lit_in_first_cell = 0;
  int lit_elsewhere = 0;
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool lit = pixels[y * 640 + x] != Rgb{0, 0, 0};
      (x < 8 && y < 16 ? lit_in_first_cell : lit_elsewhere) += lit;
    }
  }
  EXPECT_GT(lit_in_first_cell, 0);
  EXPECT_EQ(lit_elsewhere, 0);
}

TEST(Console, LineEndsAreCrLfOnTheConsoleAndOneNewlineOnStandardOutput) {
  std::ostringstream& out = StartHeadless();
  WriteText(ConsoleStream, "ab");
  WriteLine(ConsoleStream, "c");
  WriteLine(ConsoleStream);
  WriteText(ConsoleStream, 42);
  // The same text goes two ways: the stream gets a single newline for each line end, while the
  // console cells get no line-end characters and the cursor moves instead. The empty line is row
  // 1, so 42 lands in row 2.
  EXPECT_EQ(out.str(), "abc\n\n42");
  const TextConsole& console = TheMachine().console;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(console.cells[0]), 3), "abc");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(console.cells[2]), 2), "42");
  EXPECT_EQ(console.cursor_row, 2);
  EXPECT_EQ(console.cursor_column, 2);
}

TEST(Console, ScrollsAtTheBottomAndWrapsAtColumn80) {
  StartHeadless();
  for (int i = 0; i < 30; ++i) WriteLine(ConsoleStream, std::to_string(i));
  const TextConsole& console = TheMachine().console;
  EXPECT_EQ(console.cells[0][0], '6');  // lines 0 to 5 scrolled away
  EXPECT_EQ(console.cells[23][0], '2');
  EXPECT_EQ(console.cursor_row, 24);
  WriteText(ConsoleStream, std::string(81, 'x'));
  // Eighty characters fill the row and the 81st goes to the first column of the next, which leaves
  // the cursor at column 1.
  EXPECT_EQ(console.cursor_column, 1);
  ClearConsole();
  EXPECT_EQ(console.cells[0][0], ' ');
  EXPECT_EQ(console.cursor_row, 0);
  EXPECT_EQ(console.cursor_column, 0);
}

struct CommandLineCase {
  std::vector<const char*> argv;  // after the program name
  std::vector<std::string> words;
  bool headless;
  std::string start_file = "";  // the word taken out as the text to open
  std::vector<std::string> further_files = {};
};

void PrintTo(const CommandLineCase& c, std::ostream* out) {
  for (const char* arg : c.argv) *out << "[" << arg << "]";
}

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, PlatformOptionsAndTheFileAreTakenOutAndTheRestSplitAtBlanks) {
  std::vector<const char*> argv = {"kvor"};
  argv.insert(argv.end(), GetParam().argv.begin(), GetParam().argv.end());
  const ParsedCommandLine parsed = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
  ASSERT_EQ(parsed.action, ParsedCommandLine::Action::Run) << parsed.error;
  EXPECT_EQ(parsed.options.headless, GetParam().headless);
  EXPECT_EQ(parsed.options.start_file, GetParam().start_file);
  EXPECT_EQ(parsed.options.further_files, GetParam().further_files);
  MachineOptions options = parsed.options;
  StartMachine(options, std::make_unique<HeadlessFrontend>(std::cout));
  ASSERT_EQ(CommandLineCount(), GetParam().words.size());
  for (uint16_t i = 1; i <= CommandLineCount(); ++i) {
    EXPECT_EQ(CommandLineArgument(i), GetParam().words[i - 1]);
  }
  EXPECT_EQ(CommandLineArgument(static_cast<uint16_t>(CommandLineCount() + 1)), "");
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineTest,
    ::testing::Values(
        CommandLineCase{{}, {}, false}, CommandLineCase{{"u"}, {"u"}, false},
        CommandLineCase{{"--headless", "u", "--keys=k.txt"}, {"u"}, true},
        CommandLineCase{{"--keys=k.txt", "--mute", "U", "--adapter=ega"}, {"U"}, false},
        CommandLineCase{{"--visual-bell", "u"}, {"u"}, false},
        CommandLineCase{{"  u  "}, {"u"}, false}, CommandLineCase{{"\tU"}, {"U"}, false},
        CommandLineCase{{"u", "u"}, {"u", "u"}, false}, CommandLineCase{{"-u"}, {"-u"}, false},
        // The first word that is neither an option nor u or U, and does not begin with '-',
        // is the text to open, whatever it holds (a blank among it too); the words after it
        // stay the system's, where they count (u a.txt b.txt is two words: no u).
        CommandLineCase{{"letter.txt"}, {}, false, "letter.txt"},
        CommandLineCase{{"u", "a.txt", "b.txt"}, {"u", "b.txt"}, false, "a.txt", {"b.txt"}},
        CommandLineCase{{"a.txt", "U", "--mute"}, {"U"}, false, "a.txt"},
        CommandLineCase{{"Ukr"}, {}, false, "Ukr"}, CommandLineCase{{"u u"}, {}, false, "u u"},
        CommandLineCase{{"-x", "x\ty"}, {"-x"}, false, "x\ty"},
        CommandLineCase{{"-x", "a", "x\ty"}, {"-x", "x", "y"}, false, "a", {"x\ty"}},
        CommandLineCase{{"", " ", "a"}, {}, false, "a"}));

TEST(CommandLine, OptionErrorsSayWhatIsWrong) {
  const struct {
    std::vector<const char*> argv;  // after the program name
    std::string said;               // part of the message
  } cases[] = {
      {{"--adapter=xga"},
       "unknown adapter \"xga\" for --adapter; the adapters are none, cga, "
       "mcga, ega, ega64, egamono, ibm8514, herc, att400, vga, pc3270"},
      {{"--keys"}, "--keys takes its value after '='"},
      {{"--keys="}, "--keys needs a file name"},
      {{"--printer=|"}, "--printer needs a file or |COMMAND"},
      // A mistyped option must not be taken for the system's word and open a window.
      {{"--headles", "--keys=k.txt"}, "unknown option \"--headles\""},
      {{"--"}, "unknown option \"--\""},
      {{"--\x1b[2J"}, "unknown option \"--\\x1B[2J\""},
      {{"--headless"}, "--headless has no key script: give one with --keys=FILE"},
      {{"u", "--headless", "--mute"}, "no key script"},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv = {"kvor"};
    argv.insert(argv.end(), c.argv.begin(), c.argv.end());
    const ParsedCommandLine parsed = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(parsed.action, ParsedCommandLine::Action::Error) << c.argv[0];
    // Only a part of the message is looked for, so the text around it may change without breaking
    // the test. Control bytes in a mistyped option must come back escaped, because the message is
    // meant to be read on a terminal.
    EXPECT_NE(parsed.error.find(c.said), std::string::npos) << c.argv[0] << ": " << parsed.error;
  }
}

// A run in a window keeps the recovery copy always; a headless one only when asked.
TEST(CommandLine, TheRecoveryCopyIsKeptUnlessAHeadlessRunIsNotAskedTo) {
  const struct {
    std::vector<const char*> argv;
    bool recovery;
  } cases[] = {
      {{"kvor"}, true},
      {{"kvor", "--recovery", "u"}, true},
      {{"kvor", "--headless", "--keys=k.txt"}, false},
      {{"kvor", "--recovery", "--headless", "--keys=k.txt"}, true},
  };
  // The second and last cases show that asking for the copy works with and without --headless; the
  // third is the one combination here that turns it off.
  for (const auto& c : cases) {
    const ParsedCommandLine parsed =
        ParseCommandLine(static_cast<int>(c.argv.size()), c.argv.data());
    ASSERT_EQ(parsed.action, ParsedCommandLine::Action::Run) << parsed.error;
    EXPECT_EQ(parsed.options.recovery, c.recovery) << c.argv.size();
  }
}

TEST(CommandLine, HelpAndVersionAreAskedFor) {
  const struct {
    std::vector<const char*> argv;
    ParsedCommandLine::Action action;
  } cases[] = {
      {{"kvor", "--help"}, ParsedCommandLine::Action::Help},
      {{"kvor", "-h"}, ParsedCommandLine::Action::Help},
      {{"kvor", "--headless", "-h"}, ParsedCommandLine::Action::Help},  // needs no key script
      {{"kvor", "--version"}, ParsedCommandLine::Action::Version},
  };
  for (const auto& c : cases) {
    // Only the action is compared. Help has to win over the check that a headless run needs a key
    // script, or asking for help would itself be an error.
    EXPECT_EQ(ParseCommandLine(static_cast<int>(c.argv.size()), c.argv.data()).action, c.action)
        << c.argv.back();
  }
  // The help names every adapter, from the same list that --adapter checks.
  for (const char* adapter : {"none", "egamono", "vga (default)", "pc3270"}) {
    EXPECT_NE(UsageText().find(adapter), std::string::npos) << adapter;
  }
}

TEST(InterruptVectors, TheCriticalErrorVectorAtStartIsTheRunTimeLibrarysAndTheOldOneIsKept) {
  StartHeadless();
  // Starting the machine puts a different vector at 0x24 and leaves the one at 0x16 as it was. The
  // earlier 0x24 vector stays available through StartupInterruptVector, so a program can put it
  // back, as the next step does.
  EXPECT_NE(GetInterruptVector(0x24), StartupInterruptVector(0x24));
  EXPECT_EQ(GetInterruptVector(0x16), StartupInterruptVector(0x16));
  SetInterruptVector(0x24, StartupInterruptVector(0x24));
  EXPECT_EQ(GetInterruptVector(0x24), StartupInterruptVector(0x24));
}

TEST(EndProgram, EndsWithTheExitCode) {
  StartHeadless();
  const ProgramExit exit = ExpectProgramExit([] { EndProgram(0); });
  EXPECT_EQ(exit.code, 0);
  EXPECT_FALSE(exit.error_report);
}

TEST(Speaker, TheToneLogHasOneLinePerNoteOnTheVirtualClock) {
  ScratchDirectory scratch;
  std::ofstream("tones.txt") << "earlier run\n";
  MachineOptions options;
  options.tones_path = "tones.txt";
  StartHeadless("", options);
  StartSpeaker(262);
  WaitMilliseconds(100);
  StartSpeaker(392);  // a new note ends the one before
  WaitMilliseconds(100);
  StopSpeaker();
  WaitMilliseconds(50);
  StartSpeaker(440);
  WaitMilliseconds(30);
  StopSpeaker();
  StopSpeaker();  // silence stays silence
  EXPECT_EQ(FinishMachine(ProgramExit{0, false}), 0);
  // Each line is start time, frequency and length. The first two notes run from 0 to 100 and from
  // 100 to 200; 50 ms of silence follow, so the third starts at 250. The second stop adds no line,
  // and the log is appended to, so the earlier run's line stays.
  EXPECT_EQ(ReadHostFile("tones.txt"), "earlier run\n0 262 100\n100 392 100\n250 440 30\n");
}

TEST(Speaker, ANoteStillSoundingAtTheEndIsLogged) {
  ScratchDirectory scratch;
  MachineOptions options;
  options.tones_path = "tones.txt";
  options.mute = true;  // muting keeps the timing and the log
  StartHeadless("", options);
  WaitMilliseconds(10);
  StartSpeaker(523);
  WaitMilliseconds(20);
  // Nothing stops the note, so finishing the machine has to end it: it started at 10 and sounded
  // for 20 ms.
  FinishMachine(ProgramExit{0, false});
  EXPECT_EQ(ReadHostFile("tones.txt"), "10 523 20\n");
}

TEST(Printer, TheDefaultFileIsCreatedAtTheFirstByteAndGetsEveryByteInOrder) {
  ScratchDirectory scratch;
  std::ofstream("LPT1.PRN") << "old printout";
  StartHeadless();
  EXPECT_EQ(ReadHostFile("LPT1.PRN"), "old printout") << "untouched until something is printed";
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  // All 256 values go through, control characters and line ends among them, to show that the text
  // routine changes no byte on its way to the printer. The first one also replaces the old
  // printout.
  WriteText(PrinterStream, bytes);
  WriteText(PrinterStream, '\x1B');
  WriteLine(PrinterStream);
  EXPECT_EQ(ReadHostFile("LPT1.PRN"), bytes + "\x1B\r\n") << "written at once, not at the end";
  FinishMachine(ProgramExit{0, false});
  EXPECT_EQ(ReadHostFile("LPT1.PRN"), bytes + "\x1B\r\n");
}

// A print job that the file does not take whole is cut off it again (the seam refuses the
// job's second write); the next job is appended to the whole ones.
TEST(Printer, ARefusedJobIsCutOffTheFile) {
  ScratchDirectory scratch;
  StartHeadless();
  BeginPrintJob();
  WriteText(PrinterStream, "one");
  EXPECT_EQ(EndPrintJob(), 0);
  // The count starts here, so the earlier job does not matter: "two" is written and "cut" is
  // refused. The whole job must then go, including the part already in the file, which leaves
  // "one".
  SetFileFault(FileFaultPoint::Write, 2, false, ENOSPC);
  BeginPrintJob();
  WriteText(PrinterStream, "two");
  WriteText(PrinterStream, "cut");
  ::testing::internal::CaptureStderr();
  // The failure is returned to the caller as code 160 and does not end the program, which is why
  // another job can follow. The host's reason goes to standard error.
  EXPECT_EQ(EndPrintJob(), 160);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find(std::strerror(ENOSPC)),
            std::string::npos);
  EXPECT_EQ(ReadHostFile("LPT1.PRN"), "one");
  BeginPrintJob();
  WriteText(PrinterStream, "three");
  EXPECT_EQ(EndPrintJob(), 0);
  // The later job's success does not make up for the lost one: the run still ends with 1.
  EXPECT_EQ(FinishMachine(ProgramExit{0, false}), 1) << "the run's printout is incomplete";
  EXPECT_EQ(ReadHostFile("LPT1.PRN"), "onethree");
}

// The printer file of an earlier run stays as it was until this run's first printout has
// been taken whole: one refused (the seam refuses its second write) leaves it, and the next
// takes its place once whole; later ones are appended.
TEST(Printer, AnEarlierRunsFileStaysUntilTheFirstPrintoutIsWhole) {
  ScratchDirectory scratch;
  std::ofstream("LPT1.PRN") << "earlier run";
  StartHeadless();
  SetFileFault(FileFaultPoint::Write, 2, false, EFBIG);
  BeginPrintJob();
  WriteText(PrinterStream, "one");
  WriteText(PrinterStream, "cut");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(EndPrintJob(), 160);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find(std::strerror(EFBIG)), std::string::npos);
  EXPECT_EQ(ReadHostFile("LPT1.PRN"), "earlier run");
  BeginPrintJob();
  WriteText(PrinterStream, "two");
  EXPECT_EQ(ReadHostFile("LPT1.PRN"), "earlier run") << "while the printout is not yet whole";
  EXPECT_EQ(EndPrintJob(), 0);
  EXPECT_EQ(ReadHostFile("LPT1.PRN"), "two");
  BeginPrintJob();
  WriteText(PrinterStream, "three");
  EXPECT_EQ(EndPrintJob(), 0);
  EXPECT_EQ(FinishMachine(ProgramExit{0, false}), 1) << "the run's printout is incomplete";
  EXPECT_EQ(ReadHostFile("LPT1.PRN"), "twothree");
}

TEST(Printer, ARunThatPrintsNothingCreatesNothing) {
  ScratchDirectory scratch;
  StartHeadless();
  EXPECT_EQ(FinishMachine(ProgramExit{0, false}), 0);
  EXPECT_FALSE(std::filesystem::exists("LPT1.PRN"));
}

TEST(Printer, APipeGetsTheBytes) {
  ScratchDirectory scratch;
  MachineOptions options;
  options.printer = "|cat > piped.bin";
  StartHeadless("", options);
  // The length is given because the last byte is a zero, at which a string built from the literal
  // alone would end.
  WriteText(PrinterStream, std::string("\x1BL\x0D\x00", 4));
  // Finishing has to wait for the command to end; otherwise the file could be read before cat has
  // written it.
  EXPECT_EQ(FinishMachine(ProgramExit{0, false}), 0);
  EXPECT_EQ(ReadHostFile("piped.bin"), std::string("\x1BL\x0D\x00", 4));
}

TEST(Printer, AWriteThatFailsStopsWithDeviceWriteFault) {
  ScratchDirectory scratch;
  MachineOptions options;
  options.printer = "no/such/dir/out.prn";
  std::ostringstream* console = &StartHeadless("", options);
  // The file is opened at the first byte printed, so a path that cannot be opened shows up at this
  // write and not when the machine starts. Outside a print job the failure ends the program.
  const ProgramExit exit = ExpectProgramExit([] { WriteText(PrinterStream, "x"); });
  EXPECT_EQ(exit.code, 160);
  EXPECT_TRUE(exit.error_report);
  EXPECT_NE(console->str().find("no/such/dir/out.prn: No such file or directory"),
            std::string::npos)
      << console->str();

  options.printer = "|exit 0";  // a printer command that takes nothing
  console = &StartHeadless("", options);
  const ProgramExit closed = ExpectProgramExit([] {
    // A pipe can buffer some output before its reader is found to be gone, so one small write
    // might still succeed. About 4 MB is far more than a pipe usually holds, which makes a write
    // meet the closed end.
    for (int i = 0; i < 1000; ++i) WriteText(PrinterStream, std::string(4096, 'x'));
  });
  EXPECT_EQ(closed.code, 160);
  EXPECT_NE(console->str().find("Broken pipe"), std::string::npos) << console->str();
}

TEST(Printer, AnIncompletePrintoutFailsTheRunWithTheReason) {
  const struct {
    // The command reads everything and then exits with 3, so no write fails and its status, known
    // when the run is finished, is the one sign of trouble.
    const char* printer;
    const char* said;
  } cases[] = {
      {"|cat >/dev/null; exit 3",
       "kvor: the printer command cat >/dev/null; exit 3 failed: exit "
       "status 3"},
  };
  for (const auto& c : cases) {
    ScratchDirectory scratch;
    MachineOptions options;
    options.printer = c.printer;
    StartHeadless("", options);
    WriteText(PrinterStream, "x");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(FinishMachine(ProgramExit{0, false}), 1) << c.printer;
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
  }
}

// The pages of a .pdf destination are on disk, whole, when each print job ends (and after
// each write outside a job, a printout of its own), not only when the run ends: the file
// holds every sheet printed so far. A job whose pages cannot be written is refused with the
// reason and cut off, the file as the jobs before left it, and the next job is written.
TEST(Printer, RenderedPagesAreWrittenWholeWhenEachJobEnds) {
  ScratchDirectory scratch;
  const std::string dot("\x1BL\x01\x00\x80", 5);
  const std::string first = dot + "\f";
  const std::string refused = "A" + dot + "\f";
  const std::string second = "B" + dot;
  MachineOptions options;
  options.printer = "pages.pdf";
  StartHeadless("", options);
  // The whole file that a stream gives, as kvor-render writes it.
  const auto pages_of = [](const std::string& stream) {
    PrintReport report;
    std::string error;
    EXPECT_TRUE(PrintoutFiles("whole.pdf", PageFormat::Pdf).Write(stream, 0, report, error))
        << error;
    return ReadHostFile("whole.pdf").value_or("");
  };

  BeginPrintJob();
  WriteText(PrinterStream, first);
  EXPECT_FALSE(std::filesystem::exists("pages.pdf")) << "written before the job's end";
  EXPECT_EQ(EndPrintJob(), 0);
  EXPECT_EQ(ReadHostFile("pages.pdf"), pages_of(first));

  std::filesystem::rename("pages.pdf", "kept.pdf");
  std::filesystem::create_directory("pages.pdf");
  ::testing::internal::CaptureStderr();
  BeginPrintJob();
  WriteText(PrinterStream, refused);
  EXPECT_EQ(EndPrintJob(), 160);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "kvor: the printer is not ready: cannot write pages.pdf: Is a directory\n");
  std::filesystem::remove("pages.pdf");
  std::filesystem::rename("kept.pdf", "pages.pdf");

  // Outside a job a write is a printout of its own; the refused job is not in the file.
  WriteText(PrinterStream, second);
  EXPECT_EQ(ReadHostFile("pages.pdf"), pages_of(first + second));
  const std::string written = ReadHostFile("pages.pdf").value_or("");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(FinishMachine(ProgramExit{0, false}), 1) << "a print job was lost";
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(ReadHostFile("pages.pdf") == written) << "the run's end writes nothing more";
}

TEST(Finish, MissingOutputsTurnASuccessfulRunIntoAFailure) {
  ScratchDirectory scratch;
  MachineOptions options;
  options.screenshot_path = "no/such/dir/shot.png";
  StartHeadless("", options);
  EXPECT_NE(FinishMachine(ProgramExit{0, false}), 0);
  StartHeadless("", options);
  // The missing screenshot replaces a status of 0 but not one that already tells of an error, so
  // the cause of the failure is not hidden.
  EXPECT_EQ(FinishMachine(ProgramExit{106, true}), 106) << "an error status stays as it is";
  StartHeadless("{shot=no/such/dir/shot.png}a");
  // The shot that cannot be written does not stop the script: the key behind it is still
  // delivered, and the failure is remembered until the machine is finished.
  ReadConsoleChar();
  EXPECT_NE(FinishMachine(ProgramExit{0, false}), 0) << "a shot of the script is an output too";
}

}  // namespace
