// The outputs of every program (output_file.cpp): what is written whole (screenshots and
// pictures, printed pages, the key script's copies, converted texts, the printer file's
// first printout of a run) goes through the safe replacement of replacement_file.h, so that a
// failure on the way (a full disk, a file-size limit, a folder that takes no file) leaves
// the file of that name as it was; what is appended to (the tone log, the printer file's
// later printouts, a converted text on standard output) is appended in pieces, and a piece
// that cannot be written whole is taken out again. A device, or a FIFO that has a reader,
// is written as it is; nothing waits for a FIFO's reader.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "host/replacement_file.h"

// Where an output failed, for the message: "cannot create" (the name takes no new file) or
// "cannot write" (a name that cannot be replaced, a write, the sync, the rename).
enum class OutputStep { None, Create, Write };

// How an output takes its name.
enum class OutputName {
  Replace,  // the user's name: a file of that name is replaced, a device written
  New,      // a name of the program's choosing: any entry of that name (a file, a folder, a
            // link, even one to nothing) is refused with EEXIST, and never replaced
};

// An output being written whole.
struct OutputFile {
  std::string path;  // the name it was opened with
  OutputName name = OutputName::Replace;
  Replacement replacement;               // a file's new contents beside it; no file for a device
  FILE* file = nullptr;                  // where the bytes go while the output is open
  OutputStep failed = OutputStep::None;  // where it failed: every later write fails too
  int error = 0;                         // and why (an errno value)
};

// Opens `path` for its new contents. False, with errno set and nothing made, when it cannot
// be: a folder that is missing or takes no file, a read-only file, a folder of that name, a
// FIFO without a reader (ENXIO), a name taken for OutputName::New.
bool OpenOutput(const std::string& path, OutputName name, OutputFile& output);

// Writes `size` bytes of `data`; false, with errno set, when the write is refused. A refused
// write fails the output: later writes and the commit fail with the same reason.
bool WriteOutput(OutputFile& output, const void* data, size_t size);

// Puts the output in its place: a file's new contents synced to the disk and renamed over
// the old file, a device's bytes flushed. False, with errno set, when that or a write
// failed; the new contents are then removed and the old file is as it was. The output is
// closed in any case.
bool CommitOutput(OutputFile& output);

// Closes an output that is not to be kept: a file's new contents are removed, the old file
// is as it was.
void DiscardOutput(OutputFile& output);

// Writes `bytes` as the whole contents of `path`. False when that failed, with `output`
// saying where and why, errno set and the old file as it was.
bool WriteWholeOutput(const std::string& path, OutputName name, std::string_view bytes,
                      OutputFile& output);

// "cannot create PATH: REASON" or "cannot write PATH: REASON", with the host's reason
// `error` for the failure at `step`.
std::string OutputFailureText(OutputStep step, const std::string& path, int error);
// The same for the failure of `output`.
std::string OutputFailureText(const OutputFile& output);

// A file appended to in pieces (the tone log's lines, the printer file's printouts, a
// tool's standard output). A piece that a write of is refused is cut off again, so that the
// file keeps what it had and the whole pieces after it; a device takes its bytes as they
// come. Opened with AppendStart::ReplaceWithFirstPiece, the first piece goes to a new file
// beside the old one and takes its place only once whole, as an output written whole does.
struct AppendedFile {
  int fd = -1;            // open for appending, or adopted; -1 while closed
  bool cut_back = false;  // a refused piece is cut off again: a regular file written at its end
  bool in_piece = false;  // a piece is being written
  off_t piece_start = 0;  // such a file's size before the piece being written
  int error = 0;          // why a write of the piece failed (the rest of it is refused too)
  std::string path;       // the name it was opened with; empty for one adopted
  // ReplaceWithFirstPiece: no piece has taken the file's place yet, and while one is
  // written, the new file it goes to.
  bool first_pending = false;
  Replacement first;

  // Opened (or adopted), and not closed since.
  bool open() const { return fd >= 0 || !path.empty(); }
};

// What the file opened for appending keeps of what it holds.
enum class AppendStart {
  Keep,  // appended to what is there
  // The first whole piece takes the place of what is there (a device or a FIFO is written
  // as it is); a first piece refused leaves the old file as it was, and the next piece is
  // a first piece again. Until a first piece is whole nothing of the file's name changes:
  // a file that takes no piece is never created.
  ReplaceWithFirstPiece,
};

// Opens `path` for appending: with Keep made when it does not exist (as the user's umask
// says). False, with errno set, when it cannot be (a folder, no permission, a FIFO without
// a reader, a folder that takes no file). A regular file without any write permission bit
// is read-only for root as well (EACCES), as for every output.
bool OpenAppended(const std::string& path, AppendStart start, AppendedFile& file);

// Takes `fd`, already open for writing (standard output, as the shell opened it), as a file
// appended to in pieces. A refused piece is cut off again only from a regular file written
// at its end, as `>` and `>>` give it: one written over in its middle keeps what the piece
// wrote, as cutting it would lose what follows. The descriptor stays the caller's, to
// close or not (CloseAppended closes it).
void AdoptAppended(int fd, AppendedFile& file);

// Appends `bytes` to the piece being written. False, with errno set, when a write is refused:
// the piece so far is cut off again, and the rest of it is refused too.
bool AppendPiece(AppendedFile& file, std::string_view bytes);

// Ends the piece being written: false, with errno set, when it failed and is not in the file.
// A first piece whole takes the file's place here (false too when that fails).
bool EndPiece(AppendedFile& file);

// Closes the file (if open), cutting off a piece that was not ended (a first piece's new
// file removed). False, with errno set, when the close failed.
bool CloseAppended(AppendedFile& file);

// Ignores SIGXFSZ, so that a write past the file-size limit (`ulimit -f`) fails with EFBIG,
// which the program reports, instead of killing it with the output cut. For the tools; the
// program does it when its machine starts (hang_up.h).
void TakeFileSizeLimitAsWriteError();
