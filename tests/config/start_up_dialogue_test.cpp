// The start-up dialogue on the console: who sees what, what the configuration file holds
// afterwards, and how the file is read.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "charset/keyboard_layouts.h"
#include "config/configuration.h"
#include "run/machine_run.h"
#include "screen/graphics_setup.h"
#include "support/headless_machine.h"
#include "support/host_files.h"

namespace {

// What one start-up up to graphics mode showed and left behind.
struct DialogueRun {
  std::string console;
  int exit_code = -1;  // -1: it reached graphics mode
  // What kvor.cfg holds once the run is over; std::nullopt when there is none, which is not the
  // same as an empty file.
  std::optional<std::string> file;
  // The text of the tones file; empty both for a silent run and for one that left no such file, as
  // value_or("") makes them alike.
  std::string tones;
};

// Runs the start-up steps in the program's order on a fresh headless machine, with `keys` as the
// whole key script. A step that ends the program throws ProgramExit, which is caught here so that
// the console, the file and the tones can still be looked at. The globals the steps set, such as
// PageLines and LayoutLetter, stay as this run left them, so a caller reads them before it starts
// another run.
DialogueRun RunDialogue(const std::optional<std::string>& file, const std::string& adapter,
                        const std::string& keys, bool ukrainian = false) {
  // kvor.cfg and tones.txt are named by relative paths, so the scratch directory has to be there
  // before the first is written and until the last is read.
  ScratchDirectory scratch;
  // std::nullopt starts the program without a file, while "" writes an empty one: two different
  // situations for the dialogue. Binary mode keeps the CR LF or LF of the case as it is written
  // there.
  if (file) std::ofstream("kvor.cfg", std::ios::binary) << *file;
  MachineOptions options;
  options.adapter = adapter;
  options.tones_path = "tones.txt";
  std::ostringstream& console = StartHeadless(keys, options);
  // Set once the machine has been started and before the steps run, since the banner they show
  // names the font.
  UkrainianFont = ukrainian;
  DialogueRun run;
  try {
    LoadConfiguration();
    ChooseKeyboardLayout();
    BuildKeyMaps();
    SetUpGraphics();
  } catch (const ProgramExit& exit) {
    // Reached only when a step ended the program; if all four return, the code stays at -1.
    run.exit_code = exit.code;
  }
  // Both ways out come through here before the files are read. The 0 is only what the machine is
  // told: the program's own code is already kept in run.exit_code.
  FinishMachine(ProgramExit{0, false});
  run.console = console.str();
  run.file = ReadHostFile("kvor.cfg");
  run.tones = ReadHostFile("tones.txt").value_or("");
  return run;
}

const std::string kBanner =
    "        KVOR WORD PROCESSOR (4.0 - Feb.1989)\n"
    "        Using Cyrillic (Russian) Font.   See KVOR4.DOC file for details.\n"
    "\n";

// The menu as it stands once answered. The answer is echoed as a capital though the scripts type
// small letters, and keys that are no answer leave no trace: "e1{Enter}{F8}d" shows just D.
std::string Menu(char answer) {
  return std::string(
             "\n\n          Choose Keyboard Layout : \n\n"
             "        A: Audio/Visual Keyboard.\n"
             "        B: Soviet IBM Selectric Keyboard.\n"
             "        C: Soviet Typewriter Standard Keyboard.\n"
             "        D: Soviet Homophonic Standard Keyboard.\n\n"
             "                 Press letter : ") +
         answer + "\n\n";
}

// Nothing follows the question mark, whatever is answered: the next text is the line end that
// Present begins with.
std::string PageQuestion(const std::string& adapter) {
  return "Your graphics system has been detected as " + adapter +
         " color.\nDefault page size is 16 lines. Do you wish 32 lines (Y/N) [N] ? ";
}

// `long_page` picks the words shown, which need not be the rows in use: page mode 32 on CGA is
// shown as 32 lines while PageLines is 16. The answer to the save question is not echoed.
std::string Present(const std::string& path, const std::string& keyboard, bool long_page) {
  return "\nPresent startup configuration:  Path = " + path + "\n  Keyboard = " + keyboard +
         (long_page ? "\n    EGA/VGA with 32 lines per page.\n"
                    : "\n    Default 16 lines per page.\n") +
         "\n        Save configuration (Y/N) ? ";
}

const std::string kA = "Audio/Visual Keyboard.";
const std::string kB = "Soviet IBM Selectric Keyboard.";
const std::string kC = "Soviet Typewriter Standard Keyboard.";
const std::string kD = "Soviet Homophonic Standard Keyboard.";

struct DialogueCase {
  const char* situation;
  std::optional<std::string> file;  // kvor.cfg before the start, if any
  std::string adapter;
  std::string keys;
  std::string console;  // all the console shows, after the banner
  // std::nullopt: there must still be no file after the run.
  std::optional<std::string> file_after;
  // The rows in use, not the page mode in the file: a file saved with page mode 0 goes with 16
  // here.
  uint16_t page_lines;
  char layout;
};

// GoogleTest finds this by argument-dependent lookup and prints the situation where it would
// otherwise dump the bytes of the case.
void PrintTo(const DialogueCase& c, std::ostream* out) {
  *out << c.situation;
}

class DialogueTest : public ::testing::TestWithParam<DialogueCase> {};

// The console is compared whole, so a question too many fails the test just as a missing one does.
// Since no keys are left over to answer it, an unexpected question also shows as an exit code
// other than -1.
TEST_P(DialogueTest, ShowsWhatTheSituationCallsForAndSavesOnYes) {
  const DialogueCase& c = GetParam();
  const DialogueRun run = RunDialogue(c.file, c.adapter, c.keys);
  EXPECT_EQ(run.exit_code, -1) << c.situation;
  EXPECT_EQ(run.console, kBanner + c.console) << c.situation;
  EXPECT_EQ(run.file, c.file_after) << c.situation;
  EXPECT_EQ(PageLines, c.page_lines) << c.situation;
  EXPECT_EQ(LayoutLetter, c.layout) << c.situation;
}

// The keys answer the menu, the page question and the save question, as far as each is asked.
// "byy" with no file on VGA: b picks layout B, the first y takes 32 lines, the second saves
// "\r\nB\r\n32\r\n", whose first line is the empty path. At the page question a key other than Y
// takes the default: in "xy" the x gives 16 lines and the y saves them. The menu and the save
// question pass over keys that are no answer, such as {F8} and {Shift+F6}.
INSTANTIATE_TEST_SUITE_P(
    WhoSeesWhat, DialogueTest,
    ::testing::Values(
        DialogueCase{"no file, VGA, long page saved", std::nullopt, "vga", "byy",
                     Menu('B') + PageQuestion("VGA") + Present("", kB, true), "\r\nB\r\n32\r\n", 32,
                     'B'},
        DialogueCase{"no file, EGA, Enter at the page question, not saved", std::nullopt, "ega",
                     "c{Enter}n", Menu('C') + PageQuestion("EGA") + Present("", kC, false),
                     std::nullopt, 16, 'C'},
        DialogueCase{"no file, other keys at the menu and the questions are ignored", std::nullopt,
                     "vga", "e1{Enter}{F8}dq{Shift+F6}N",
                     Menu('D') + PageQuestion("VGA") + Present("", kD, false), std::nullopt, 16,
                     'D'},
        DialogueCase{"no file, CGA: no page question, the page mode stays 0", std::nullopt, "cga",
                     "ay", Menu('A') + Present("", kA, false), "\r\nA\r\n0\r\n", 16, 'A'},
        DialogueCase{"no file, Hercules", std::nullopt, "herc", "dY",
                     Menu('D') + Present("", kD, false), "\r\nD\r\n0\r\n", 16, 'D'},
        DialogueCase{"file with page mode 0 on VGA: page question and offer",
                     "C:\\DOCS\r\nD\r\n0\r\n", "vga", "xy",
                     PageQuestion("VGA") + Present("C:\\DOCS", kD, false),
                     "C:\\DOCS\r\nD\r\n16\r\n", 16, 'D'},
        DialogueCase{"file with page mode 0, N keeps the file as it was", "p\r\nA\r\n0\r\n", "vga",
                     "yn", PageQuestion("VGA") + Present("p", kA, true), "p\r\nA\r\n0\r\n", 32,
                     'A'},
        DialogueCase{"file with page mode 16: nothing asked", "p\r\nB\r\n16\r\n", "vga", "", "",
                     "p\r\nB\r\n16\r\n", 16, 'B'},
        DialogueCase{"file with page mode 32: the long page, nothing asked", "p\r\nC\r\n32\r\n",
                     "ega", "", "", "p\r\nC\r\n32\r\n", 32, 'C'},
        DialogueCase{"file with another page mode: the 16-row page, nothing asked",
                     "p\r\nA\r\n7\r\n", "vga", "", "", "p\r\nA\r\n7\r\n", 16, 'A'},
        DialogueCase{"page mode 32 on CGA: 16 rows, nothing asked", "p\r\nA\r\n32\r\n", "cga", "",
                     "", "p\r\nA\r\n32\r\n", 16, 'A'},
        DialogueCase{"page mode 0 on Hercules: nothing asked, stays 0", "p\r\nD\r\n0\r\n", "herc",
                     "", "", "p\r\nD\r\n0\r\n", 16, 'D'},
        DialogueCase{"a small layout letter counts as the capital", "\r\nb\r\n16\r\n", "vga", "",
                     "", "\r\nb\r\n16\r\n", 16, 'B'},
        DialogueCase{"another letter: the menu, and path and page mode are kept",
                     "my path\r\nx\r\n32\r\n", "vga", "cy",
                     Menu('C') + Present("my path", kC, true), "my path\r\nC\r\n32\r\n", 32, 'C'},
        DialogueCase{"another letter and page mode 7: shown as the 16-row page", "p\r\nz\r\n7\r\n",
                     "vga", "an", Menu('A') + Present("p", kA, false), "p\r\nz\r\n7\r\n", 16, 'A'},
        DialogueCase{"another letter and page mode 32 on CGA: shown as 32, 16 rows used",
                     "p\r\nz\r\n32\r\n", "cga", "an", Menu('A') + Present("p", kA, true),
                     "p\r\nz\r\n32\r\n", 16, 'A'},
        DialogueCase{"an empty layout line: the menu, page mode still read", "p\r\n\r\n16\r\n",
                     "vga", "ay", Menu('A') + Present("p", kA, false), "p\r\nA\r\n16\r\n", 16, 'A'},
        DialogueCase{"a file of one line: the menu and the page question", "just a path", "vga",
                     "byy", Menu('B') + PageQuestion("VGA") + Present("just a path", kB, true),
                     "just a path\r\nB\r\n32\r\n", 32, 'B'},
        DialogueCase{"an empty file", "", "vga", "a{Enter}y",
                     Menu('A') + PageQuestion("VGA") + Present("", kA, false), "\r\nA\r\n16\r\n",
                     16, 'A'},
        DialogueCase{"the 8514 is set up as VGA", std::nullopt, "ibm8514", "ayn",
                     Menu('A') + PageQuestion("VGA") + Present("", kA, true), std::nullopt, 32,
                     'A'}));

class OtherAdapterTest : public ::testing::TestWithParam<const char*> {};

TEST_P(OtherAdapterTest, AsksNoPageQuestionAndShowsTheConfigurationOnlyWithoutAFile) {
  const DialogueRun fresh = RunDialogue(std::nullopt, GetParam(), "dy");
  EXPECT_EQ(fresh.exit_code, -1);
  EXPECT_EQ(fresh.console, kBanner + Menu('D') + Present("", kD, false));
  // The page mode is saved as 0, not as the 16 lines in use, so the same file on a VGA still
  // brings the page question.
  EXPECT_EQ(fresh.file, "\r\nD\r\n0\r\n");
  // With no keys at all, a question would find the script used up and end the program, so the exit
  // code of -1 below shows that nothing was asked.
  const DialogueRun known = RunDialogue("p\r\nB\r\n0\r\n", GetParam(), "");
  EXPECT_EQ(known.exit_code, -1);
  EXPECT_EQ(known.console, kBanner);
  EXPECT_EQ(PageLines, 16);
}

// The question depends on the exact adapter: "ega" is asked in DialogueTest, but "ega64" and
// "egamono" are not.
INSTANTIATE_TEST_SUITE_P(Adapters, OtherAdapterTest,
                         ::testing::Values("cga", "mcga", "ega64", "egamono", "herc", "att400",
                                           "pc3270"));

TEST(Dialogue, TheUkrainianSwitchNamesTheUkrainianFontAndIsNotSaved) {
  const DialogueRun run = RunDialogue(std::nullopt, "cga", "ay", true);
  // The first 100 characters end in the banner's second line, just after the font's name, so this
  // checks the one word that differs; the rest of the banner and the menu are covered by
  // DialogueTest.
  EXPECT_EQ(run.console.substr(0, 100),
            ("        KVOR WORD PROCESSOR (4.0 - Feb.1989)\n"
             "        Using Cyrillic (Ukrainian) Font.   See KVOR4.DOC file for details.\n\n" +
             Menu('A'))
                .substr(0, 100));
  // The same three lines that a Russian run on CGA saves: the switch has no place in the file.
  EXPECT_EQ(run.file, "\r\nA\r\n0\r\n");
}

// The exit status of a run without an adapter is the session case no_adapter's to state.
TEST(Dialogue, NoAdapterSoundsSignal9AndEndsTheProgram) {
  // The file has a layout letter and a page mode, so the program comes to the adapter without
  // needing a key.
  const DialogueRun run = RunDialogue("p\r\nA\r\n16\r\n", "none", "");
  EXPECT_NE(run.exit_code, -1) << "the program went on to graphics mode";
  EXPECT_EQ(run.console, kBanner + "Graphics not adequate for this program. Aborting program.\n");
  // Each tone starts where the one before it ends, as 100 + 100 = 200, and the pitches fall from
  // 523 to 262, an octave.
  EXPECT_EQ(run.tones,
            "0 523 100\n100 494 100\n200 415 100\n300 392 100\n400 349 100\n"
            "500 311 100\n600 294 100\n700 262 100\n");
  EXPECT_FALSE(TheMachine().screen.active);
}

TEST(Dialogue, NoAdapterAfterTheMenuStillDoesNotAsk) {
  // One key is enough: the menu comes before the adapter is found missing, and neither the page
  // question nor the save question follows.
  const DialogueRun run = RunDialogue(std::nullopt, "none", "b");
  EXPECT_NE(run.exit_code, -1) << "the program went on to graphics mode";
  EXPECT_EQ(run.console,
            kBanner + Menu('B') + "Graphics not adequate for this program. Aborting program.\n");
  EXPECT_EQ(run.file, std::nullopt);
}

struct ReadCase {
  const char* name;
  std::string file;
  std::string path;
  char layout;
  // Eight bits wide like the value read: 288 in the file comes out as 288 - 256 = 32.
  uint8_t page_mode;
};

void PrintTo(const ReadCase& c, std::ostream* out) {
  *out << c.name;
}

class ReadConfigurationTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadConfigurationTest, ReadsTheThreeLines) {
  ScratchDirectory scratch;
  std::ofstream("kvor.cfg", std::ios::binary) << GetParam().file;
  StartHeadless();
  LoadConfiguration();
  // True for incomplete files too: a missing third line still counts as loaded, with page mode 0.
  EXPECT_TRUE(ConfigLoaded);
  EXPECT_EQ(ConfigPath, GetParam().path);
  EXPECT_EQ(ConfigLayout, GetParam().layout);
  EXPECT_EQ(ConfigPageMode, GetParam().page_mode);
  EXPECT_EQ(BlankLine, std::string(49, ' '));
}

// Only the first character of the second line counts, and the rest is skipped to the line end:
// "Banana" gives B and the 16 below it is still read. A path of 300 characters likewise loses its
// last 45 without upsetting the lines after it. The literal with \x1A is split because a hex
// escape takes in every hex digit that follows, so the 3 and 2 would become part of it.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadConfigurationTest,
    ::testing::Values(
        ReadCase{"CR LF", "a path\r\nB\r\n32\r\n", "a path", 'B', 32},
        ReadCase{"LF", "a path\nC\n16\n", "a path", 'C', 16},
        ReadCase{"no final line end", "p\r\nD\r\n32", "p", 'D', 32},
        ReadCase{"missing third line", "p\r\nA\r\n", "p", 'A', 0},
        ReadCase{"empty third line", "p\r\nA\r\n\r\n", "p", 'A', 0},
        ReadCase{"blanks before the number", "p\r\nA\r\n   32  \r\n", "p", 'A', 32},
        ReadCase{"rest of the layout line skipped", "p\r\nBanana\r\n16\r\n", "p", 'B', 16},
        ReadCase{"Ctrl-Z ends the file",
                 "p\r\nB\r\n\x1A"
                 "32\r\n",
                 "p", 'B', 0},
        ReadCase{"page mode above 255 kept in 8 bits", "p\r\nA\r\n288\r\n", "p", 'A', 32},
        ReadCase{"path of 255 characters", std::string(255, 'x') + "\r\nA\r\n16",
                 std::string(255, 'x'), 'A', 16},
        ReadCase{"longer path cut at 255", std::string(300, 'y') + "\r\nD\r\n32",
                 std::string(255, 'y'), 'D', 32},
        ReadCase{"path with blanks kept", "  C:\\KVOR DOCS \r\nA\r\n16", "  C:\\KVOR DOCS ", 'A',
                 16}));

// An empty or missing third line reads as 0, but one with other text stops the program, and the
// report quotes it with its line number.
TEST(ReadConfiguration, AThirdLineThatIsNotANumberStopsWithError106NamingTheFile) {
  ScratchDirectory scratch;
  std::ofstream("kvor.cfg", std::ios::binary) << "p\r\nA\r\nlong\r\n";
  std::ostringstream& console = StartHeadless();
  const ProgramExit exit = ExpectProgramExit([] { LoadConfiguration(); });
  EXPECT_EQ(exit.code, 106);
  EXPECT_TRUE(exit.error_report);
  EXPECT_NE(console.str().find("kvor.cfg, line 3: \"long\" is not a whole number"),
            std::string::npos)
      << console.str();
}

TEST(ReadConfiguration, APathReadIsWrittenBackUnchanged) {
  // 2 + 253 = 255 characters, the longest path that is read uncut; the leading blanks would show
  // any trimming.
  const std::string path = "  " + std::string(253, 'p');
  // Layout A is valid, so there is no menu: n takes 16 lines and y saves. The lines come back with
  // CR LF though they were read with LF.
  const DialogueRun run = RunDialogue(path + "\nA\n0\n", "vga", "ny");
  EXPECT_EQ(run.file, path + "\r\nA\r\n16\r\n");
}

// A file without any write permission, whoever runs the program: root's host would write it.
void WriteProtect(const char* path) {
  // Without a further argument, permissions() replaces the whole mode, so the file is left with
  // these three read bits and no others; it can still be loaded and compared.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
}

struct UncreatableCase {
  const char* name;
  bool folder;              // kvor.cfg is a folder, else a write-protected file
  const char* file_reason;  // the report's reason after the file's name
};

void PrintTo(const UncreatableCase& c, std::ostream* out) {
  *out << c.name;
}

class UncreatableConfigurationTest : public ::testing::TestWithParam<UncreatableCase> {};

// The answer Y cannot write the file: the run stops with the run-time error, the file as it
// was.
TEST_P(UncreatableConfigurationTest, YesStopsWithTheRunTimeErrorAndTheFileStays) {
  // The steps are called here and not through RunDialogue, which can set up neither a folder nor a
  // protected file and keeps only the code of the exit, not its error_report.
  const UncreatableCase& c = GetParam();
  ScratchDirectory scratch;
  // A file without a layout letter, so that the layout is asked and the save offered.
  const std::string old_file = "p\r\nX\r\n16\r\n";
  if (c.folder) {
    std::filesystem::create_directory("kvor.cfg");  // cannot be read, nor replaced by a file
  } else {
    std::ofstream("kvor.cfg", std::ios::binary) << old_file;
    WriteProtect("kvor.cfg");
  }
  MachineOptions options;
  // CGA has no page question, so in both cases "ay" is exactly the menu's answer and the Y that
  // tries to save.
  options.adapter = "cga";
  std::ostringstream& console = StartHeadless("ay", options);
  const ProgramExit exit = ExpectProgramExit([] {
    LoadConfiguration();
    ChooseKeyboardLayout();
    SetUpGraphics();
  });
  EXPECT_EQ(exit.code, 5);
  EXPECT_TRUE(exit.error_report);
  EXPECT_NE(console.str().find(std::string("Runtime error 5: file access denied.\nFile "
                                           "kvor.cfg, ") +
                               c.file_reason),
            std::string::npos)
      << console.str();
  // The failed save stops the start-up before graphics mode, so the report stands on the text
  // console.
  EXPECT_FALSE(TheMachine().screen.active);
  // A folder has no text to compare.
  if (!c.folder) {
    EXPECT_EQ(ReadHostFile("kvor.cfg"), old_file);
  }
}

// These names become part of the test names, where GoogleTest takes only letters, digits and
// underscores; hence a_folder, unlike the freely worded names of ReadCase.
INSTANTIATE_TEST_SUITE_P(Files, UncreatableConfigurationTest,
                         ::testing::Values(UncreatableCase{"a_folder", true, "Is a directory"},
                                           UncreatableCase{"a_write_protected_file", false,
                                                           "Permission denied"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(EraseConfiguration, DeletesTheFileAndDoesNothingWithoutOne) {
  ScratchDirectory scratch;
  std::ofstream("kvor.cfg") << "p\r\nA\r\n16\r\n";
  StartHeadless();
  LoadConfiguration();
  EraseConfigurationFile();
  EXPECT_FALSE(std::filesystem::exists("kvor.cfg"));
  EraseConfigurationFile();  // nothing there: nothing happens
  EXPECT_FALSE(std::filesystem::exists("kvor.cfg"));
}

// As DOS refuses to erase a read-only file, whoever runs the program: the host would let
// anyone who may write the folder remove it.
TEST(EraseConfiguration, AWriteProtectedFileStopsWithTheRunTimeErrorAndStays) {
  ScratchDirectory scratch;
  std::ofstream("kvor.cfg", std::ios::binary) << "p\r\nA\r\n16\r\n";
  WriteProtect("kvor.cfg");
  std::ostringstream& console = StartHeadless();
  LoadConfiguration();
  // The same error 5 as for a save that is refused; the words "it cannot be deleted" tell the two
  // apart.
  const ProgramExit exit = ExpectProgramExit([] { EraseConfigurationFile(); });
  EXPECT_EQ(exit.code, 5);
  EXPECT_NE(console.str().find("Runtime error 5: file access denied.\nFile kvor.cfg, it "
                               "cannot be deleted: Permission denied"),
            std::string::npos)
      << console.str();
  EXPECT_EQ(ReadHostFile("kvor.cfg"), "p\r\nA\r\n16\r\n");
}

}  // namespace
