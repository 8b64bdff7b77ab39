// What a reported file failure comes down to, from the host's reason: the text commands
// word their messages by it, so each host error must land in the right kind.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "emulated_pc/dos.h"
#include "host/file_fault.h"
#include "support/headless_machine.h"
#include "support/host_files.h"

namespace {

// Makes the host refuse one chosen file step with a chosen errno and checks which IoFailure the
// emulated text file then reports. The table rows drive a save: the file is created as a
// replacement, written and closed with the fault set, and the earlier contents must still be
// there. The second test does the same for reading, failing either the read or the close. Each
// round has its own scratch directory and machine, and clears the fault it set.
struct FailureCase {
  FileFaultPoint point;
  int host_errno;
  IoFailure expected;
};

TEST(IoFailure, EachHostErrorOfASaveComesDownToItsKind) {
  const FailureCase cases[] = {
      {FileFaultPoint::Write, ENOSPC, IoFailure::DiskFull},
      {FileFaultPoint::Write, EDQUOT, IoFailure::DiskFull},
      {FileFaultPoint::Write, EFBIG, IoFailure::TooBig},
      {FileFaultPoint::Write, EROFS, IoFailure::ReadOnlyDisk},
      {FileFaultPoint::Write, EPERM, IoFailure::AccessDenied},
      {FileFaultPoint::Write, EIO, IoFailure::WriteError},
      {FileFaultPoint::Sync, EIO, IoFailure::WriteError},
      {FileFaultPoint::Sync, EDQUOT, IoFailure::DiskFull},
      {FileFaultPoint::Close, ENOSPC, IoFailure::DiskFull},
      {FileFaultPoint::Rename, EROFS, IoFailure::ReadOnlyDisk},
      {FileFaultPoint::Rename, EACCES, IoFailure::AccessDenied},
      {FileFaultPoint::Rename, ETXTBSY, IoFailure::AccessDenied},
  };
  for (const FailureCase& c : cases) {
    ScratchDirectory scratch;
    StartHeadless();
    WriteHostFile("doc.txt", "old");
    TextFile file;
    BindFileName(file, "doc.txt");
    ASSERT_EQ(CreateTextFile(file, IoCheck::ReportAll, CreateKind::Replacement), 0);
    // Set only after the create has succeeded, so the first call refused at the chosen point
    // belongs to the write or the close.
    SetFileFault(c.point, 1, false, c.host_errno);
    WriteLine(file, "new");
    const uint16_t result = CloseTextFile(file);
    ClearFileFault();
    EXPECT_NE(result, 0) << std::strerror(c.host_errno);
    EXPECT_EQ(IoFailureOf(file), c.expected) << std::strerror(c.host_errno);
    EXPECT_EQ(ReadHostFile("doc.txt"), "old") << std::strerror(c.host_errno);
  }
}

TEST(IoFailure, AReadThatFailsIsAReadErrorAlsoAtItsClose) {
  for (const FileFaultPoint point : {FileFaultPoint::Read, FileFaultPoint::Close}) {
    ScratchDirectory scratch;
    StartHeadless();
    WriteHostFile("doc.txt", "cyrillic\r\n");
    TextFile file;
    BindFileName(file, "doc.txt");
    ASSERT_EQ(OpenTextFile(file, IoCheck::ReportAll), 0);
    SetFileFault(point, 1, false, EIO);
    ReadTextLine(file, 255);
    const uint16_t result = CloseTextFile(file);
    ClearFileFault();
    // The failure may be noted in the file or returned by the close, so either counts; the kind
    // must be ReadError for both points.
    EXPECT_TRUE(result != 0 || file.error != 0);
    EXPECT_EQ(IoFailureOf(file), IoFailure::ReadError);
  }
}

}  // namespace
