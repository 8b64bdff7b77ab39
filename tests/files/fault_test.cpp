// Saves and retrieves failing at every step, through the fault seam of the platform's file
// layer: the k-th write, the flush, the sync, the close or the rename of a save, the k-th
// block read or the close of a retrieve, once or from then on. A failed save leaves the old file
// byte for byte (or no file), no temporary file and the text as it was; a failed retrieve leaves
// the text and the screen. Afterwards a save and a retrieve work as ever.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <utility>

#include "files_fixture.h"
#include "host/file_fault.h"

namespace {

const char* PointName(FileFaultPoint point) {
  switch (point) {
    case FileFaultPoint::Write:
      return "write";
    case FileFaultPoint::Flush:
      return "flush";
    case FileFaultPoint::Sync:
      return "sync";
    case FileFaultPoint::Close:
      return "close";
    case FileFaultPoint::Rename:
      return "rename";
    case FileFaultPoint::Read:
      return "read";
  }
  return "?";
}

struct FaultCase {
  FileFaultPoint point;
  uint32_t nth;
  bool lasting;
  bool target_exists;
  bool linked = false;  // the file has a second name, link.txt: it is written in place
};

std::string Name(const FaultCase& c) {
  return std::string(PointName(c.point)) + "_" + std::to_string(c.nth) +
         (c.lasting ? "_from_then_on" : "_once") +
         (c.linked          ? "_over_a_linked_file"
          : c.target_exists ? "_over_a_file"
                            : "_new");
}

void PrintTo(const FaultCase& c, std::ostream* out) {
  *out << Name(c);
}

// The disk fills up while the data is written; the sync, close and rename fail as a
// failing disk or network file system makes them.
int ErrorOf(FileFaultPoint point) {
  return point == FileFaultPoint::Write || point == FileFaultPoint::Flush ? ENOSPC : EIO;
}

// The text of the save: three lines, the middle one empty. Its header and lines are eight
// writes: each line's bytes and its line end.
const char* const kTyped = "ab{Enter}{Enter}c";
const std::vector<std::string> kText = {"ab", "", "c"};
constexpr uint32_t kWrites = 8;
const std::string kOldFile = "cyrillic\r\nold text\r\n";

std::vector<FaultCase> SaveFaults() {
  std::vector<FaultCase> cases;
  for (const auto& [target_exists, linked] :
       {std::pair{true, false}, {false, false}, {true, true}}) {
    for (const bool lasting : {false, true}) {
      for (uint32_t k = 1; k <= kWrites; ++k) {
        cases.push_back({FileFaultPoint::Write, k, lasting, target_exists, linked});
      }
      for (const FileFaultPoint point : {FileFaultPoint::Flush, FileFaultPoint::Sync,
                                         FileFaultPoint::Close, FileFaultPoint::Rename}) {
        // In place, a lasting fault keeps the old contents from going back: below.
        if (linked && lasting && point == FileFaultPoint::Rename) continue;
        cases.push_back({point, 1, lasting, target_exists, linked});
      }
    }
  }
  return cases;
}

// Starts the editor with kTyped typed, the fault set once start-up is over.
void StartWithFault(const FaultCase& c, ScreenCheck& check, std::string& fault) {
  EditorRunHooks hooks;
  hooks.check = &check;
  hooks.on_wait = [&] {
    if (fault.empty()) fault = check.Check();
  };
  hooks.body = [&c] {
    SetFileFault(c.point, c.nth, c.lasting, ErrorOf(c.point));
    RunEditor(Commands);
  };
  RunEditorWith({}, Keys(kTyped), hooks);
}

class SaveFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(SaveFaultTest, LeavesTheOldFileAndTheTextAndASaveLaterWorks) {
  const FaultCase& c = GetParam();
  ScratchDirectory scratch;
  if (c.target_exists) WriteHostBytes("doc.txt", kOldFile);
  if (c.linked) std::filesystem::create_hard_link("doc.txt", "link.txt");
  ScreenCheck check;
  std::string fault;
  StartWithFault(c, check, fault);
  const std::optional<std::string> old_file = ReadHostFile("doc.txt");
  const std::set<std::string> old_names = FolderNames();
  ASSERT_EQ(TextLines(), kText);

  RunCommand(SaveText, "doc.txt{Enter}{Right}");
  EXPECT_EQ(ReadHostFile("doc.txt"), old_file);
  if (c.linked) {
    EXPECT_EQ(ReadHostFile("link.txt"), old_file);
  }
  EXPECT_EQ(FolderNames(), old_names) << "a temporary file is left";
  EXPECT_EQ(TextLines(), kText);
  EXPECT_EQ(Editor.CurrentLine, 3);
  EXPECT_EQ(CursorColumn, 2);
  EXPECT_EQ(SignalsSoFar(), std::vector<int>{1});
  EXPECT_EQ(IoFailureOf(DocumentFile),
            ErrorOf(c.point) == ENOSPC ? IoFailure::DiskFull : IoFailure::WriteError);

  // Once: the next save works. From then on: it fails alike, until the fault is gone.
  RunCommand(SaveText, "doc.txt{Enter}{Right}");
  if (c.lasting) {
    EXPECT_EQ(ReadHostFile("doc.txt"), old_file);
    EXPECT_EQ(FolderNames(), old_names);
    ClearFileFault();
    RunCommand(SaveText, "doc.txt{Enter}{Right}");
  }
  EXPECT_EQ(ReadHostFile("doc.txt"), FileOf(kText));
  if (c.linked) {
    EXPECT_EQ(ReadHostFile("link.txt"), FileOf(kText));
  }
  EXPECT_EQ(SignalsSoFar().back(), 0);
  RunCommand(RetrieveText, "doc.txt{Enter}");
  EXPECT_EQ(TextLines(), kText);
  EXPECT_EQ(fault, "");
}

// Written in place, a file whose old contents cannot be put back either keeps them in a
// hidden file beside it, which standard error names, and which nothing removes.
TEST(SaveInPlaceFault, ThatKeepsTheOldContentsFromGoingBackKeepsThemAside) {
  ScratchDirectory scratch;
  WriteHostBytes("doc.txt", kOldFile);
  std::filesystem::create_hard_link("doc.txt", "link.txt");
  ScreenCheck check;
  std::string fault;
  StartWithFault({FileFaultPoint::Rename, 1, true, true, true}, check, fault);
  std::ostringstream errors;
  std::streambuf* const host_errors = std::cerr.rdbuf(errors.rdbuf());
  RunCommand(SaveText, "doc.txt{Enter}{Right}");
  std::cerr.rdbuf(host_errors);
  EXPECT_EQ(SignalsSoFar(), std::vector<int>{1});
  EXPECT_EQ(IoFailureOf(DocumentFile), IoFailure::WriteError);
  std::string kept;
  for (const std::string& name : FolderNames()) {
    if (name.starts_with(".kvor-keep-")) kept = name;
  }
  ASSERT_NE(kept, "") << "no copy of the old contents";
  EXPECT_EQ(ReadHostFile(kept), kOldFile);
  EXPECT_EQ(FolderNames(), (std::set<std::string>{"doc.txt", "link.txt", "kvor.cfg", kept}));
  EXPECT_EQ(errors.str(),
            "kvor: \"doc.txt\" was not written: it cannot be written in place of "
            "the old file, whose old contents are kept in " +
                kept + ": " + std::strerror(EIO) + "\n");
  // A later save takes no copy of another's for its own.
  ClearFileFault();
  RunCommand(SaveText, "doc.txt{Enter}{Right}");
  EXPECT_EQ(ReadHostFile("link.txt"), FileOf(kText));
  EXPECT_EQ(ReadHostFile(kept), kOldFile);
  EXPECT_EQ(fault, "");
}

INSTANTIATE_TEST_SUITE_P(EveryStep, SaveFaultTest, ::testing::ValuesIn(SaveFaults()),
                         [](const auto& param_info) { return Name(param_info.param); });

// A file of four blocks of the file layer: 300 lines of 49 characters.
const std::string kLongFile = "cyrillic\r\n" + [] {
  std::string lines;
  for (int i = 0; i < 300; ++i) lines += std::string(49, '!') + "\r\n";
  return lines;
}();

class RetrieveFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(RetrieveFaultTest, LeavesTheTextAndTheScreen) {
  const FaultCase& c = GetParam();
  ScratchDirectory scratch;
  WriteHostBytes("long.txt", kLongFile);
  ScreenCheck check;
  std::string fault;
  StartWithFault(c, check, fault);
  const std::vector<uint8_t> row = RunCommandShowing(RetrieveText, "long.txt{Enter}{Right}");
  EXPECT_EQ(row, PromptRowShowing("   Cannot read long.txt: read error ... Press any key "));
  EXPECT_EQ(TextLines(), kText);
  EXPECT_EQ(Editor.CurrentLine, 3);
  EXPECT_EQ(CursorColumn, 2);
  EXPECT_EQ(SignalsSoFar(), std::vector<int>{11});
  EXPECT_EQ(IoFailureOf(DocumentFile), IoFailure::ReadError);
  ClearFileFault();
  RunCommand(RetrieveText, "long.txt{Enter}");
  EXPECT_EQ(TextLines(), std::vector<std::string>(300, std::string(49, 'A')));
  EXPECT_EQ(fault, "");
}

INSTANTIATE_TEST_SUITE_P(EveryBlock, RetrieveFaultTest,
                         ::testing::Values(FaultCase{FileFaultPoint::Read, 1, false, true},
                                           FaultCase{FileFaultPoint::Read, 2, false, true},
                                           FaultCase{FileFaultPoint::Read, 4, false, true},
                                           FaultCase{FileFaultPoint::Read, 2, true, true},
                                           // The file read whole, then its close fails.
                                           FaultCase{FileFaultPoint::Close, 1, false, true}),
                         [](const auto& param_info) { return Name(param_info.param); });

// A real read error: the kernel refuses to read the start of a process's memory file.
TEST(RetrieveReadError, OfTheHostLeavesTheText) {
  ScratchDirectory scratch;
  ScreenCheck check;
  std::string fault;
  StartWithFault({FileFaultPoint::Read, 0, false, false}, check, fault);
  RunCommand(RetrieveText, "/proc/self/mem{Enter}{Right}");
  EXPECT_EQ(TextLines(), kText);
  EXPECT_EQ(SignalsSoFar(), std::vector<int>{11});
  EXPECT_EQ(IoFailureOf(DocumentFile), IoFailure::ReadError);
  EXPECT_EQ(fault, "");
}

}  // namespace
