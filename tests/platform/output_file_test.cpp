// Every program's outputs when the disk refuses them: a whole output failing at each step
// of its writing (the file layer's fault seam) leaves the file of its name as it was; a file
// appended to in pieces (a real file-size limit) cuts the piece that does not fit off again,
// an adopted descriptor only where it writes at the file's end.
#include "host/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "beyond_pc/clipboard.h"
#include "beyond_pc/clipboard_hooks.h"
#include "emulated_pc/dos.h"
#include "emulated_pc/screen_image.h"
#include "host/file_fault.h"
#include "support/headless_machine.h"
#include "support/host_files.h"

namespace {

namespace fs = std::filesystem;

// The files of the current folder and their bytes.
std::map<std::string, std::string> Files() {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    files[name] = ReadHostFile(name).value_or("(unreadable)");
  }
  return files;
}

std::string CopiedLines() {
  return "copied\n";
}

struct Writer {
  const char* name;
  std::function<bool(const std::string& path)> write;  // true when the output is written
};

// Each step of a whole output fails, for each writer, with and without a file of the name
// there: the writer says so, and the folder is as it was.
TEST(WholeOutput, FailingAtAnyStepLeavesTheFileAsItWas) {
  const Writer writers[] = {
      {"a whole output",
       [](const std::string& path) {
         OutputFile output;
         return WriteWholeOutput(path, OutputName::Replace, "new", output);
       }},
      {"a picture",
       [](const std::string& path) {
         IndexedImage image{2, 1, {0, 1}, Palette2()};
         std::string error;
         return WritePng(path, image, error);
       }},
      {"a screenshot", [](const std::string& path) { return WriteScreenshot(path); }},
      {"a copy", [](const std::string& path) { return WriteScriptCopy(path); }},
  };
  const FileFaultPoint points[] = {FileFaultPoint::Write, FileFaultPoint::Sync,
                                   FileFaultPoint::Close, FileFaultPoint::Rename};
  for (const Writer& writer : writers) {
    for (const FileFaultPoint point : points) {
      for (const bool present : {false, true}) {
        ScratchDirectory scratch;
        StartHeadless();
        SetCopyHook(CopiedLines);
        if (present) WriteHostFile("out", "old");
        const std::map<std::string, std::string> before = Files();
        SetFileFault(point, 1, true, ENOSPC);
        testing::internal::CaptureStderr();
        const bool written = writer.write("out");
        const std::string said = testing::internal::GetCapturedStderr();
        ClearFileFault();
        const std::string row = std::string(writer.name) + ", fault at point " +
                                std::to_string(static_cast<int>(point)) +
                                (present ? ", over a file" : ", a new file");
        EXPECT_FALSE(written) << row;
        EXPECT_EQ(Files(), before) << row;
        if (said.empty()) continue;  // the first two say nothing of their own
        EXPECT_NE(said.find(std::strerror(ENOSPC)), std::string::npos) << row << ": " << said;
      }
    }
    // And without a fault, the output takes the file's place.
    ScratchDirectory scratch;
    StartHeadless();
    SetCopyHook(CopiedLines);
    WriteHostFile("out", "old");
    EXPECT_TRUE(writer.write("out")) << writer.name;
    EXPECT_NE(ReadHostFile("out"), "old") << writer.name;
    EXPECT_EQ(Files().size(), 1u) << writer.name;
  }
}

// A name of the program's choosing takes no entry's place: a file, a folder, a link to
// nothing each make it fail, and stay.
TEST(WholeOutput, ANewNameIsNeverTakenFromAnEntry) {
  ScratchDirectory scratch;
  WriteHostFile("file", "old");
  fs::create_directory("folder");
  fs::create_symlink("nowhere", "link");
  for (const char* name : {"file", "folder", "link"}) {
    OutputFile output;
    EXPECT_FALSE(WriteWholeOutput(name, OutputName::New, "new", output)) << name;
    EXPECT_EQ(output.failed, OutputStep::Create) << name;
    EXPECT_EQ(output.error, EEXIST) << name;
  }
  EXPECT_EQ(ReadHostFile("file"), "old");
  EXPECT_FALSE(fs::exists("nowhere"));
  OutputFile output;
  EXPECT_TRUE(WriteWholeOutput("free", OutputName::New, "new", output));
  EXPECT_EQ(ReadHostFile("free"), "new");
}

// A real file-size limit: the piece that passes it is written in part and then refused;
// that part is cut off again, the rest of the piece is refused too, and the next piece that
// fits goes in after the whole ones.
TEST(AppendedFile, APieceThatDoesNotFitIsCutOffAgain) {
  ScratchDirectory scratch;
  TakeFileSizeLimitAsWriteError();
  WriteHostFile("log", "old\n");
  AppendedFile log;
  ASSERT_TRUE(OpenAppended("log", AppendStart::Keep, log));
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limited = saved;
  limited.rlim_cur = 10;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const bool first = AppendPiece(log, "ab") && AppendPiece(log, "\n") && EndPiece(log);
  const bool second = AppendPiece(log, "cdef");  // 11 bytes: 3 of them fit
  const int second_errno = errno;
  const bool rest = AppendPiece(log, "g\n");
  const bool second_ended = EndPiece(log);
  const bool third = AppendPiece(log, "h\n") && EndPiece(log);
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_TRUE(CloseAppended(log));
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
  EXPECT_EQ(second_errno, EFBIG);
  EXPECT_FALSE(rest) << "the rest of a refused piece";
  EXPECT_FALSE(second_ended);
  EXPECT_TRUE(third);
  EXPECT_EQ(ReadHostFile("log"), "old\nab\nh\n");
}

// A descriptor that the shell opened (standard output redirected) under a real file-size
// limit: a file appended to (`>>`) or emptied (`>`) is cut back to what it held; one
// written over from its start (`1<>`) keeps what the piece wrote, as cutting a file written
// in its middle would lose what follows.
TEST(AppendedFile, AnAdoptedDescriptorIsCutBackOnlyWhereWrittenAtItsEnd) {
  ScratchDirectory scratch;
  TakeFileSizeLimitAsWriteError();
  const struct {
    const char* what;
    int flags;
    const char* left;
  } rows[] = {
      {"appended to", O_WRONLY | O_APPEND, "old\n"},
      {"emptied", O_WRONLY | O_TRUNC, ""},
      {"written over from its start", O_WRONLY, "new text h"},
  };
  for (const auto& row : rows) {
    WriteHostFile("out", "old\n");
    const int fd = open("out", row.flags);
    ASSERT_GE(fd, 0) << row.what;
    AppendedFile file;
    AdoptAppended(fd, file);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    limited.rlim_cur = 10;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool written = AppendPiece(file, "new text here\n");  // 10 bytes of it fit
    const int written_errno = errno;
    const bool ended = EndPiece(file);
    setrlimit(RLIMIT_FSIZE, &saved);
    close(fd);
    EXPECT_FALSE(written) << row.what;
    EXPECT_EQ(written_errno, EFBIG) << row.what;
    EXPECT_FALSE(ended) << row.what;
    EXPECT_EQ(ReadHostFile("out"), row.left) << row.what;
  }
}

// Opened to be replaced by its first piece, a file keeps what it holds until a first piece
// is whole, which then takes its place; a first piece that fails on the way (its write, the
// sync or the rename) leaves the old file as it was and nothing beside it, and the next
// piece is a first one again; later pieces are appended. A file that takes no piece is never
// created, and a device is written as it is.
TEST(AppendedFile, TheFirstWholePieceTakesTheFilesPlace) {
  for (const FileFaultPoint point :
       {FileFaultPoint::Write, FileFaultPoint::Sync, FileFaultPoint::Rename}) {
    SCOPED_TRACE(static_cast<int>(point));
    ScratchDirectory scratch;
    StartHeadless();
    WriteHostFile("file", "old\n");
    AppendedFile file;
    ASSERT_TRUE(OpenAppended("file", AppendStart::ReplaceWithFirstPiece, file));
    SetFileFault(point, 1, false, ENOSPC);
    AppendPiece(file, "refused\n");
    EXPECT_FALSE(EndPiece(file));
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(Files(), (std::map<std::string, std::string>{{"file", "old\n"}}));
    EXPECT_TRUE(AppendPiece(file, "one\n"));
    EXPECT_EQ(ReadHostFile("file"), "old\n") << "before the piece is whole";
    EXPECT_TRUE(EndPiece(file));
    EXPECT_EQ(ReadHostFile("file"), "one\n");
    EXPECT_TRUE(AppendPiece(file, "two\n") && EndPiece(file));
    EXPECT_TRUE(CloseAppended(file));
    EXPECT_EQ(Files(), (std::map<std::string, std::string>{{"file", "one\ntwo\n"}}));
  }
  ScratchDirectory scratch;
  AppendedFile file;
  ASSERT_TRUE(OpenAppended("never", AppendStart::ReplaceWithFirstPiece, file));
  ASSERT_TRUE(AppendPiece(file, "not ended"));
  EXPECT_TRUE(CloseAppended(file));
  EXPECT_TRUE(Files().empty()) << "neither the file nor its new one";
  ASSERT_TRUE(OpenAppended("/dev/null", AppendStart::ReplaceWithFirstPiece, file));
  EXPECT_TRUE(AppendPiece(file, "new\n") && EndPiece(file));
  EXPECT_TRUE(CloseAppended(file));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// Neither way of opening takes a folder, nor a file without any write permission, whoever
// runs the program (root too); a file kept is appended to.
TEST(AppendedFile, AFolderOrAWriteProtectedFileIsRefused) {
  ScratchDirectory scratch;
  WriteHostFile("kept", "old\n");
  WriteHostFile("protected", "old\n");
  fs::permissions("protected",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  for (const AppendStart start : {AppendStart::Keep, AppendStart::ReplaceWithFirstPiece}) {
    AppendedFile file;
    EXPECT_FALSE(OpenAppended(".", start, file));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_FALSE(OpenAppended("protected", start, file));
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(ReadHostFile("protected"), "old\n");
  }
  AppendedFile file;
  ASSERT_TRUE(OpenAppended("kept", AppendStart::Keep, file));
  EXPECT_TRUE(AppendPiece(file, "new\n") && EndPiece(file));
  EXPECT_TRUE(CloseAppended(file));
  EXPECT_EQ(ReadHostFile("kept"), "old\nnew\n");
}

}  // namespace
