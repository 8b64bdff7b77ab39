// The names typed at F7 and F8: names of what is no regular file (a FIFO, devices, a
// folder, a socket), spellings that DOS reads its own way, and names too long for the
// prompt row, whose messages must still fit it.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <map>

#include "files/document.h"
#include "files/ending.h"
#include "files_fixture.h"
#include "host/file_fault.h"

namespace fs = std::filesystem;

namespace {

const std::string kInvalidName = "   Invalid file name ... Press any key ... ";

std::string CannotFind(const std::string& name) {
  return "   Cannot find " + name + " ... Press any key  ";
}

std::string Saved(const std::string& name) {
  return "   Saved " + name + " .. Press any key ... ";
}

// Runs `keys` from start-up (layout A) with the screen checked after every key; the run
// goes on with RunCommand and RunCommandShowing.
void StartChecked(const std::string& keys, ScreenCheck& check, std::string& fault,
                  const char* adapter = "vga") {
  EditorRunHooks hooks;
  hooks.check = &check;
  hooks.on_wait = [&] {
    if (fault.empty()) fault = check.Check();
  };
  RunEditorWith({.adapter = adapter}, Keys(keys), hooks);
}

// The number of keys of key-script text.
size_t KeyCount(const std::string& script) {
  return Keys(script).size();
}

// A socket file, bound while the object lives.
class SocketFile {
 public:
  explicit SocketFile(const std::string& path) {
    fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ADD_FAILURE() << "no socket at " << path;
    }
  }
  ~SocketFile() {
    if (fd_ >= 0) close(fd_);
  }
  SocketFile(const SocketFile&) = delete;
  SocketFile& operator=(const SocketFile&) = delete;

 private:
  int fd_ = -1;
};

// ---- names of what is no regular file

struct NotAFileCase {
  const char* name;
  const char* typed;  // the name at the prompt
  bool save;          // F7, else F8
};

void PrintTo(const NotAFileCase& c, std::ostream* out) {
  *out << c.name;
}

class NotAFileTest : public ::testing::TestWithParam<NotAFileCase> {};

// Each command ends at once with its message: none waits for a FIFO's other end or reads a
// device that never ends, and a termination request that comes meanwhile is taken at the
// message's wait, which saves the text. Should a command block, the alarm ends the test
// instead of leaving it hanging.
TEST_P(NotAFileTest, EndsWithItsMessageAndATerminationSavesTheText) {
  const NotAFileCase& c = GetParam();
  ScratchDirectory scratch;
  ASSERT_EQ(mkfifo("fifo", 0644), 0);
  fs::create_directory("sub");
  const SocketFile socket_file("sock");
  alarm(20);

  ScreenCheck check;
  std::string fault;
  StartChecked("da", check, fault);
  const std::set<std::string> names_before = FolderNames();
  // The request comes as the message waits for its key.
  auto* feeding = dynamic_cast<FeedingFrontend*>(TheMachine().frontend.get());
  const size_t message_key = feeding->keys.size() + Keys(c.typed).size() + 1;
  std::vector<uint8_t> row;
  feeding->on_wait = [&] {
    if (fault.empty()) fault = check.Check();
    if (feeding->next != message_key) return;
    row = PromptRowPixels();
    std::raise(SIGTERM);
  };
  int exit_code = 0;
  std::ostringstream errors;
  std::streambuf* const host_errors = std::cerr.rdbuf(errors.rdbuf());
  try {
    RunCommand(c.save ? SaveText : RetrieveText, std::string(c.typed) + "{Enter}x");
  } catch (const ProgramExit& exit) {
    exit_code = exit.code;
  }
  std::cerr.rdbuf(host_errors);
  alarm(0);
  EXPECT_EQ(row, PromptRowShowing(c.save ? kInvalidName : CannotFind(c.typed)));
  EXPECT_EQ(SignalsSoFar(), std::vector<int>{c.save ? 1 : 11});
  EXPECT_EQ(fault, "");
  EXPECT_EQ(exit_code, 128 + SIGTERM) << errors.str();
  EXPECT_EQ(TextLines(), std::vector<std::string>{"da"});
  EXPECT_EQ(ReadHostFile("KVOR.SAV"), FileOf({"da"}));
  std::set<std::string> names_after = names_before;
  names_after.insert("KVOR.SAV");
  EXPECT_EQ(FolderNames(), names_after);
  struct stat fifo {};
  ASSERT_EQ(lstat("fifo", &fifo), 0);
  EXPECT_TRUE(S_ISFIFO(fifo.st_mode));
}

INSTANTIATE_TEST_SUITE_P(
    Names, NotAFileTest,
    ::testing::Values(NotAFileCase{"F7_of_a_FIFO", "fifo", true},
                      NotAFileCase{"F8_of_a_FIFO", "fifo", false},
                      NotAFileCase{"F7_of_dev_zero", "/dev/zero", true},
                      NotAFileCase{"F8_of_dev_zero", "/dev/zero", false},
                      NotAFileCase{"F7_of_the_character_device_dev_null", "/dev/null", true},
                      NotAFileCase{"F8_of_the_character_device_dev_null", "/dev/null", false},
                      NotAFileCase{"F7_of_a_folder", "SUB", true},
                      NotAFileCase{"F8_of_a_folder", "SUB", false},
                      NotAFileCase{"F7_of_a_socket", "sock", true},
                      NotAFileCase{"F8_of_a_socket", "sock", false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// ---- spellings

struct SpellingCase {
  const char* name;
  std::string typed;  // at both prompts
  std::function<void()> set_up;
  const char* saved_as;  // the host file that F7 writes and F8 reads, null when both refuse
};

void PrintTo(const SpellingCase& c, std::ostream* out) {
  *out << c.name;
}

class SpellingTest : public ::testing::TestWithParam<SpellingCase> {};

// F7 of the spelling with the text "da", then F8 of the same spelling, once the file F7
// wrote holds "a"; or both refuse it. Messages show the name as typed.
TEST_P(SpellingTest, NamesTheFileThatDosWould) {
  const SpellingCase& c = GetParam();
  ScratchDirectory scratch;
  if (c.set_up) c.set_up();
  std::set<std::string> names_before = FolderNames();
  names_before.insert("kvor.cfg");
  const bool refused = c.saved_as == nullptr;
  const std::string save = "da{F7}" + c.typed + "{Enter}";
  const std::string retrieve = save + "{Home}{F8}" + c.typed + "{Enter}";
  const std::string keys = retrieve + (refused ? "{Home}" : "") + "{End}";
  std::vector<uint8_t> save_row;
  std::vector<uint8_t> retrieve_row;
  std::optional<std::string> saved;
  std::set<std::string> names_saved;
  const std::string fault = RunCheckedLooking(keys, [&](size_t next) {
                              if (next == KeyCount(save)) {
                                save_row = PromptRowPixels();
                                names_saved = FolderNames();
                                if (!refused) {
                                  saved = ReadHostFile(c.saved_as);
                                  WriteHostBytes(c.saved_as, FileOf({"a"}));
                                }
                              }
                              if (refused && next == KeyCount(retrieve))
                                retrieve_row = PromptRowPixels();
                            }).fault;
  EXPECT_EQ(fault, "");
  if (refused) {
    const bool blank = c.typed.find_first_not_of(' ') == std::string::npos;
    EXPECT_EQ(save_row, PromptRowShowing(kInvalidName));
    EXPECT_EQ(retrieve_row, PromptRowShowing(blank ? kInvalidName : CannotFind(c.typed)));
    EXPECT_EQ(TextLines(), std::vector<std::string>{"da"});
    EXPECT_EQ(SignalsSoFar(), (std::vector<int>{1, 11}));
  } else {
    // A name too long for the row is shown cut: the fit has tests of its own below.
    if (c.typed.size() < 40) {
      EXPECT_EQ(save_row, PromptRowShowing(Saved(c.typed)));
    }
    EXPECT_EQ(saved, FileOf({"da"}));
    EXPECT_EQ(TextLines(), std::vector<std::string>{"a"});
    EXPECT_EQ(SignalsSoFar(), std::vector<int>{0});
  }
  // Nothing else was made: the file saved is the only new name.
  if (!refused) names_before.insert(fs::path(c.saved_as).begin()->string());
  EXPECT_EQ(names_saved, names_before);
  EXPECT_EQ(FolderNames(), names_before);
}

const std::string k255 = std::string(251, 'n') + ".txt";

INSTANTIATE_TEST_SUITE_P(
    Names, SpellingTest,
    ::testing::Values(SpellingCase{"a_trailing_blank", "tb ", nullptr, "tb"},
                      SpellingCase{"a_leading_blank", " tb", nullptr, "tb"},
                      SpellingCase{"blanks_around_a_file_of_other_case", "  TB  ",
                                   [] { WriteHostBytes("tb", "cyrillic\r\nold\r\n"); }, "tb"},
                      SpellingCase{"blanks_only", "   ", nullptr, nullptr},
                      SpellingCase{"a_folder_that_is_not_there", "x/", nullptr, nullptr},
                      SpellingCase{"a_file_taken_for_a_folder", "x/",
                                   [] { WriteHostBytes("x", "cyrillic\r\nold\r\n"); }, nullptr},
                      SpellingCase{"the_current_folder", ".", nullptr, nullptr},
                      SpellingCase{"the_folder_above", "..", nullptr, nullptr},
                      SpellingCase{"a_backslash_path", "Sub\\doc.txt",
                                   [] { fs::create_directory("sub"); }, "sub/doc.txt"},
                      SpellingCase{"255_characters", k255, nullptr, k255.c_str()}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// ---- names that files match but for letter case

struct CaseMatchCase {
  const char* name;
  std::vector<std::string> files;  // made before the run, each holding its own name as text
  std::string typed;               // at F7, then at F8 once F7 is over
  const char* saved_as;            // the file F7 writes and F8 reads, null when both refuse
};

void PrintTo(const CaseMatchCase& c, std::ostream* out) {
  *out << c.name;
}

class CaseMatchTest : public ::testing::TestWithParam<CaseMatchCase> {};

// The texts "ab" and "da" typed under layout A, as files.
const std::string kAbFile = "cyrillic\r\n\"$\r\n";
const std::string kDaFile = "cyrillic\r\n*\"\r\n";

// The spelling as written wins; one file of other case is that file; several of other case
// and none as written are refused by both commands, which touch none of them.
TEST_P(CaseMatchTest, TakesTheFileSpeltSoOrTheOnlyOneOrNone) {
  const CaseMatchCase& c = GetParam();
  ScratchDirectory scratch;
  for (const std::string& file : c.files) {
    fs::create_directories(fs::path(file).parent_path().empty() ? "."
                                                                : fs::path(file).parent_path());
    WriteHostBytes(file, kAbFile);
  }
  const bool refused = c.saved_as == nullptr;
  const std::string save = "da{F7}" + c.typed + "{Enter}";
  const std::string retrieve = save + "{Home}{F8}" + c.typed + "{Enter}";
  std::vector<uint8_t> save_row;
  std::vector<uint8_t> retrieve_row;
  std::map<std::string, std::optional<std::string>> saved;
  const std::string fault =
      RunCheckedLooking(retrieve + (refused ? "{Home}" : "") + "{End}", [&](size_t next) {
        if (next == KeyCount(save)) {
          save_row = PromptRowPixels();
          for (const std::string& file : c.files) {
            saved[file] = ReadHostFile(file);
          }
        }
        if (next == KeyCount(retrieve)) {
          retrieve_row = PromptRowPixels();
        }
      }).fault;
  EXPECT_EQ(fault, "");
  std::set<std::string> names = {"kvor.cfg"};
  for (const std::string& file : c.files) names.insert(fs::path(file).begin()->string());
  EXPECT_EQ(FolderNames(), names) << "a file was made";
  for (const std::string& file : c.files) {
    const bool written = !refused && file == c.saved_as;
    EXPECT_EQ(saved[file], written ? kDaFile : kAbFile) << file;
  }
  if (refused) {
    EXPECT_EQ(save_row, PromptRowShowing("   Cannot save " + c.typed +
                                         ": several files match ... Press any key ... "));
    EXPECT_EQ(retrieve_row, PromptRowShowing("   Cannot read " + c.typed +
                                             ": several files match ... Press any key "));
    EXPECT_EQ(SignalsSoFar(), (std::vector<int>{1, 11}));
    EXPECT_EQ(TextLines(), std::vector<std::string>{"da"});
  } else {
    EXPECT_EQ(save_row, PromptRowShowing(Saved(c.typed)));
    EXPECT_EQ(SignalsSoFar(), std::vector<int>{0});
    EXPECT_EQ(TextLines(), std::vector<std::string>{"da"});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, CaseMatchTest,
    ::testing::Values(
        CaseMatchCase{"two_of_other_case", {"Data.txt", "DATA.TXT"}, "data.txt", nullptr},
        CaseMatchCase{
            "three_of_other_case", {"Data.txt", "DATA.TXT", "data.TXT"}, "DaTa.TxT", nullptr},
        CaseMatchCase{"the_spelling_as_written", {"Data.txt", "DATA.TXT"}, "Data.txt", "Data.txt"},
        CaseMatchCase{
            "the_other_spelling_as_written", {"Data.txt", "DATA.TXT"}, "DATA.TXT", "DATA.TXT"},
        CaseMatchCase{"one_of_other_case", {"Data.txt"}, "DATA.TXT", "Data.txt"},
        CaseMatchCase{
            "two_folders_of_other_case", {"Sub/doc.txt", "SUB/doc.txt"}, "sub\\doc.txt", nullptr},
        CaseMatchCase{"a_folder_spelt_as_written",
                      {"Sub/doc.txt", "SUB/doc.txt"},
                      "SUB/DOC.TXT",
                      "SUB/doc.txt"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The hang-up save takes a new name only: a name that several files match but for letter
// case is taken, as one that a file has.
TEST(CaseMatch, SeveralFilesOfOtherCaseTakeTheHangUpSavesName) {
  ScratchDirectory scratch;
  WriteHostBytes("kvor.sav", "one");
  WriteHostBytes("Kvor.Sav", "two");
  ScreenCheck check;
  std::string fault;
  StartChecked("da", check, fault);
  EXPECT_EQ(SaveTextOnHangUp().said, "the text is saved in KVOR1.SAV in the current directory");
  EXPECT_EQ(ReadHostFile("KVOR1.SAV"), kDaFile);
  EXPECT_EQ(ReadHostFile("kvor.sav"), "one");
  EXPECT_EQ(ReadHostFile("Kvor.Sav"), "two");
}

// ---- files that are there but cannot be read

// The effective user nobody while it lives, when the test runs as root, for whom no
// permission bites; any other user is refused already.
class AsNobody {
 public:
  AsNobody() : root_(geteuid() == 0) {
    if (root_ && (setegid(65534) != 0 || seteuid(65534) != 0)) ADD_FAILURE() << "not nobody";
  }
  ~AsNobody() {
    if (root_ && (seteuid(0) != 0 || setegid(0) != 0)) ADD_FAILURE() << "not root again";
  }
  AsNobody(const AsNobody&) = delete;
  AsNobody& operator=(const AsNobody&) = delete;

 private:
  bool root_;
};

// A file that F8 finds but may not read is not missing: the message says why, and the
// text stays. The same with no name at all is refused as F7 refuses it.
TEST(UnreadableFile, IsNamedWithItsReasonAndAnEmptyNameIsInvalid) {
  const struct {
    const char* typed;
    std::string message;
  } cases[] = {
      {"locked.txt", "   Cannot read locked.txt: access denied ... Press any key "},
      {"LOCKED.TXT", "   Cannot read LOCKED.TXT: access denied ... Press any key "},
      {"", kInvalidName},
      {"missing.txt", CannotFind("missing.txt")},
  };
  for (const auto& c : cases) {
    ScratchDirectory scratch;
    fs::permissions(scratch.path(), fs::perms::all);  // nobody looks for names here
    WriteHostBytes("locked.txt", "cyrillic\r\nold\r\n");
    fs::permissions("locked.txt", fs::perms::none);
    ScreenCheck check;
    std::string fault;
    StartChecked("da", check, fault);
    std::vector<uint8_t> row;
    {
      AsNobody nobody;
      row = RunCommandShowing(RetrieveText, std::string(c.typed) + "{Enter}{Home}");
    }
    EXPECT_EQ(row, PromptRowShowing(c.message)) << c.typed;
    EXPECT_EQ(SignalsSoFar(), std::vector<int>{11}) << c.typed;
    EXPECT_EQ(TextLines(), std::vector<std::string>{"da"}) << c.typed;
    EXPECT_EQ(CursorColumn, 3) << c.typed;
    EXPECT_EQ(fault, "") << c.typed;
  }
}

// ---- messages that fit the prompt row

// The widest letters of the Small font, then narrow ones: the name's part that fits
// depends on which letters are cut off.
std::string LongName(size_t length) {
  static constexpr std::string_view kLetters = "MWmw0123il";
  std::string name;
  for (size_t i = 0; name.size() < length; ++i) name += kLetters[i % kLetters.size()];
  return name;
}

enum class Message { Saved, CannotSave, CannotFind, NotCorrectFormat, CannotRead, TooBig };

// The name shown whole in the message.
const char* const kWholeName = nullptr;

struct FitCase {
  const char* adapter;
  size_t length;
  Message message;
  const char* shown;  // the name as the message shows it: its end behind "...", or whole
};

std::string Name(const FitCase& c) {
  static const char* const kNames[] = {"saved",      "cannot_save", "cannot_find",
                                       "bad_format", "cannot_read", "too_big"};
  return std::string(c.adapter) + "_" + std::to_string(c.length) + "_" +
         kNames[static_cast<int>(c.message)];
}

void PrintTo(const FitCase& c, std::ostream* out) {
  *out << Name(c);
}

class MessageFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(MessageFitTest, EndsWithinTheRowAndLeavesNothingBehind) {
  const FitCase& c = GetParam();
  ScratchDirectory scratch;
  const std::string name = LongName(c.length);
  std::string before = "   File ";
  std::string after;
  bool save = false;
  switch (c.message) {
    case Message::Saved:
      save = true;
      before = "   Saved ";
      after = " .. Press any key ... ";
      break;
    case Message::CannotSave:
      save = true;
      WriteHostBytes(name, "cyrillic\r\nold\r\n");
      fs::permissions(name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
      before = "   Cannot save ";
      after = ": access denied ... Press any key ... ";
      break;
    case Message::CannotFind:
      before = "   Cannot find ";
      after = " ... Press any key  ";
      break;
    case Message::NotCorrectFormat:
      WriteHostBytes(name, "Cyrillic\r\n");
      after = " not correct format ... Press any key ";
      break;
    case Message::CannotRead:
      WriteHostBytes(name, "cyrillic\r\n");
      before = "   Cannot read ";
      after = ": read error ... Press any key ";
      break;
    case Message::TooBig:
      WriteHostBytes(name, "cyrillic\r\n");
      fs::resize_file(name, MaxTextFileBytes + 1);
      after = " too big (over 1 MB) ... Press any key ";
      break;
  }
  const std::string command = std::string(save ? "da{F7}" : "da{F8}") + name + "{Enter}";
  std::vector<uint8_t> row;
  // The last key is read by the editor again, with the bottom area back.
  const std::string fault = RunCheckedLooking(
                                command + "{Home}{End}",
                                [&](size_t next) {
                                  if (next == KeyCount(command)) row = PromptRowPixels();
                                },
                                [&] {
                                  if (c.message == Message::CannotRead) {
                                    SetFileFault(FileFaultPoint::Read, 1, false, EIO);
                                  }
                                },
                                c.adapter)
                                .fault;
  const std::string expected = before + (c.shown == kWholeName ? name : c.shown) + after;
  EXPECT_EQ(row, PromptRowShowing(expected)) << "expected " << expected;
  EXPECT_EQ(PixelsPastTheRow(row), 0);
  EXPECT_EQ(TextLines(), std::vector<std::string>{"da"});
  // With the bottom area back, nothing is left of the name typed or of the message.
  EXPECT_EQ(fault, "");
}

// The name as each message shows it within the row's 49 cells: whole when it fits, else
// the longest end of it that fits behind "...". The Hercules screen's cells are wider than
// VGA's, so its row holds more of the name.
const FitCase kFitCases[] = {
    {"vga", 60, Message::Saved, kWholeName},
    {"vga", 60, Message::CannotSave, kWholeName},
    {"vga", 60, Message::CannotFind, kWholeName},
    {"vga", 60, Message::NotCorrectFormat, kWholeName},
    {"vga", 60, Message::CannotRead, kWholeName},
    {"vga", 60, Message::TooBig, kWholeName},
    {"vga", 75, Message::Saved, kWholeName},
    {"vga", 75, Message::CannotSave,
     "...123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0"},
    {"vga", 75, Message::CannotFind,
     "...mw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0"},
    {"vga", 75, Message::NotCorrectFormat,
     "...Wmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0"},
    {"vga", 75, Message::CannotRead,
     "...Wmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0"},
    {"vga", 75, Message::TooBig,
     "...Wmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0"},
    {"vga", 120, Message::Saved,
     "...mw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123il"},
    {"vga", 120, Message::CannotSave,
     "...MWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123il"},
    {"vga", 120, Message::CannotFind,
     "...123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123il"},
    {"vga", 120, Message::NotCorrectFormat,
     "...0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123il"},
    {"vga", 120, Message::CannotRead,
     "...0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123il"},
    {"vga", 120, Message::TooBig,
     "...0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123il"},
    {"herc", 60, Message::Saved, kWholeName},
    {"herc", 60, Message::CannotSave, kWholeName},
    {"herc", 60, Message::CannotFind, kWholeName},
    {"herc", 60, Message::NotCorrectFormat, kWholeName},
    {"herc", 60, Message::CannotRead, kWholeName},
    {"herc", 60, Message::TooBig, kWholeName},
    {"herc", 75, Message::Saved, kWholeName},
    {"herc", 75, Message::CannotSave,
     "...3ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0"},
    {"herc", 75, Message::CannotFind, kWholeName},
    {"herc", 75, Message::NotCorrectFormat,
     "...w0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0"},
    {"herc", 75, Message::CannotRead,
     "...w0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0"},
    {"herc", 75, Message::TooBig,
     "...w0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0"},
    {"herc", 120, Message::Saved,
     "...w0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123il"},
    {"herc", 120, Message::CannotSave,
     "...mw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123il"},
    {"herc", 120, Message::CannotFind,
     "...3ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123il"},
    {"herc", 120, Message::NotCorrectFormat,
     "...23ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123il"},
    {"herc", 120, Message::CannotRead,
     "...23ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123il"},
    {"herc", 120, Message::TooBig,
     "...23ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123ilMWmw0123il"},
};

INSTANTIATE_TEST_SUITE_P(Names, MessageFitTest, ::testing::ValuesIn(kFitCases),
                         [](const auto& param_info) { return Name(param_info.param); });

}  // namespace
