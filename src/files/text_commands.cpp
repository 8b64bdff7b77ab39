#include "files/text_commands.h"

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "beyond_pc/close_request.h"
#include "beyond_pc/recovery_copy_hooks.h"
#include "beyond_pc/start_file.h"
#include "charset/utf8.h"
#include "editor/line_editing.h"
#include "editor/line_input.h"
#include "editor/prompt.h"
#include "editor/text_buffer.h"
#include "files/document.h"
#include "files/text_source.h"
#include "graphics_library/graph.h"
#include "screen/glyph_images.h"
#include "screen/graphics_setup.h"
#include "screen/screen_layout.h"
#include "sound/signals.h"

TextFile DocumentFile;

std::string FailureWords(IoFailure failure) {
  switch (failure) {
    case IoFailure::AccessDenied:
      return "access denied";
    case IoFailure::DiskFull:
      return "disk full";
    case IoFailure::TooBig:
      return "file too big";
    case IoFailure::ReadOnlyDisk:
      return "read-only disk";
    case IoFailure::Exists:
      return "file exists";
    case IoFailure::SeveralMatch:
      return "several files match";
    case IoFailure::ReadError:
      return "read error";
    case IoFailure::BadName:
      return "invalid file name";
    case IoFailure::None:
    case IoFailure::WriteError:
      break;
  }
  return "write error";
}

namespace {

constexpr std::string_view kFileNamePrompt = "   Enter path & file name: ";
constexpr std::string_view kInvalidFileName = "   Invalid file name ... Press any key ... ";

// Opens the prompt row and asks for the file name there; nothing when the window's close
// ended the typing, which abandons the command (the bottom area and the cursor put back).
std::optional<std::string> AskFileName() {
  OpenPrompt();
  const int16_t y = GetY();
  OutText(kFileNamePrompt);
  std::string name;
  InputLine(name);
  // A long name runs past the 49 cells that the prompt row's blanking covers: drawn again
  // in colour 0, it leaves nothing behind there.
  SetColor(0);
  OutTextXY(0, y, std::string(kFileNamePrompt) + name);
  SetColor(TextColor);
  if (CloseRequested()) {
    ClosePrompt();
    return std::nullopt;
  }
  return name;
}

// `name` as the prompt row's font can show it: a character beyond ASCII in UTF-8 (a name
// from the command line or the file manager, `Письмо.txt`), of which the font has none, is
// one '?' instead of a mark for each of its bytes. Other bytes are as they are.
std::string ShownName(std::string_view name) {
  std::string shown;
  for (size_t at = 0; at < name.size();) {
    const size_t start = at;
    const Utf8Char character = NextUtf8(name, at);
    if (character.valid && character.code >= 0x80) {
      shown += '?';
    } else {
      shown.append(name.substr(start, at - start));
    }
  }
  return shown;
}

// `before` + `name` + `after`, the name (as ShownName shows it) cut from its front behind
// "..." as far as needed for the whole to end within the prompt row's 49 cells, on every
// adapter. A name that fits is shown whole, so the usual messages are exactly as ever.
std::string MessageWithName(std::string_view before, std::string_view typed,
                            std::string_view after) {
  const std::string shown = ShownName(typed);
  const std::string_view name = shown;
  const int limit = MaxLineLength * CellWidth;
  std::string message = std::string(before) + std::string(name) + std::string(after);
  for (size_t cut = 1; TextWidth(message) > limit && cut <= name.size(); ++cut) {
    message = std::string(before) + "..." + std::string(name.substr(cut)) + std::string(after);
  }
  return message;
}

// While the text named on the command line is opened, what a retrieve tells goes to
// standard error as well, for a user who started the program from a shell or a script.
bool tell_standard_error = false;

// ShowMessage, with the message's words (`said`) on standard error too while
// tell_standard_error holds.
void ShowMessageSaid(uint8_t signal, std::string_view message, const std::string& said) {
  if (tell_standard_error) std::cerr << "kvor: " << said << "\n";
  ShowMessage(signal, message);
}

// The retrieved text on a page drawn afresh from line 1, the cursor at its top.
void ShowRetrievedText(const std::vector<LineText>& lines) {
  ClearText();
  StoreDocument(lines);
  CursorRow = 1;
  CursorColumn = 1;
  for (uint16_t i = 1; i <= PageLines; ++i) {
    DrawText(Slot(i).Text());
    ++CursorRow;
    CursorColumn = 1;
  }
  // The prompt ends with the cursor at the text's top, where ClearText kept it.
  ClosePrompt();
}

// A retrieve's message about the file `name` after the minor chord down: `before` + name +
// `after`, then "... Press any key " (`tail`), with the name cut to fit the prompt row; on
// standard error whole, without the tail.
void ShowRetrieveMessage(std::string_view before, const std::string& name, const std::string& after,
                         std::string_view tail = " ... Press any key ") {
  const size_t words = before.find_first_not_of(' ');
  ShowMessageSaid(11, MessageWithName(before, name, after + std::string(tail)),
                  std::string(before.substr(words)) + name + after);
}

// Why a retrieve could not read the file it found, on the prompt row.
void ShowReadFailure(const std::string& name) {
  ShowRetrieveMessage("   Cannot read ", name, ": " + FailureWords(IoFailureOf(DocumentFile)));
}

// Why a save failed, on the prompt row. The platform is told first, so that standard error
// says it and the run's exit status tells of it however the message's wait ends.
void ShowSaveFailure(const std::string& name) {
  ReportUnwrittenFile(DocumentFile);
  if (IoFailureOf(DocumentFile) == IoFailure::BadName) {
    ShowMessage(1, kInvalidFileName);
  } else {
    ShowMessage(1, MessageWithName(
                       "   Cannot save ", name,
                       ": " + FailureWords(IoFailureOf(DocumentFile)) + " ... Press any key ... "));
  }
}

// Saves the text to the file `name` in `format`, which it then belongs to.
void Save(const std::string& name, const TextFileFormat& format) {
  BindFileName(DocumentFile, name);
  // A UTF-8 file takes the text only as UTF-8 that reads back as this text: else the file
  // stays as it was, and the place that would not is said (on standard error with why).
  WrittenText utf8;
  if (format.format == TextFormat::Utf8) {
    utf8 = DocumentInFormat(format);
    if (!utf8.written) {
      DocumentFile.failure = "the text cannot be written back as UTF-8: " + utf8.refusal;
      ReportUnwrittenFile(DocumentFile);
      const std::string place = utf8.refusal.substr(0, utf8.refusal.find(':'));
      ShowMessage(1, MessageWithName("   Cannot save ", name,
                                     " as UTF-8: " + place + " ... Press any key ... "));
      return;
    }
  }
  // A replacement: until it is whole on the disk, the old file stays as it was. A FIFO or
  // a device is no file to save in, and would block the open or swallow the text.
  if (CreateTextFile(DocumentFile, IoCheck::ReportAll, CreateKind::Replacement,
                     FileKinds::RegularOnly) != 0) {
    ShowSaveFailure(name);
    return;
  }
  if (utf8.written) {
    WriteText(DocumentFile, utf8.bytes);
  } else {
    WriteDocument(DocumentFile);
  }
  if (CloseTextFile(DocumentFile) != 0) {
    ShowSaveFailure(name);
    return;
  }
  TextBelongsTo(name, format);
  RecoveryCopyNotNeeded();
  ShowMessage(0, MessageWithName("   Saved ", name, " .. Press any key ... "));
}

// Shift+F7 of a text that does not hold the whole file it was read from (`losses`, what it
// lost): written over the file, it would take that from the file for good. Refused as a save
// that failed, with what was lost on standard error; F7 saves the text under a name.
void RefuseSaveBack(const std::string& name, const std::vector<std::string>& losses) {
  BindFileName(DocumentFile, name);
  std::string lost;
  for (const std::string& loss : losses) lost += (lost.empty() ? "" : ", ") + loss;
  if (lost.starts_with("Only")) lost[0] = 'o';
  DocumentFile.failure = "the text does not hold all of the file (" + lost +
                         "): saved back, the file would lose the rest; F7 saves the text under "
                         "another name";
  ReportUnwrittenFile(DocumentFile);
  ShowMessage(1, MessageWithName("   ", name,
                                 " was not read whole: F7 saves the text ... Press any key ... "));
}

// A retrieve after the name: the file read and checked whole, then made the text.
void Retrieve(const std::string& name) {
  // A blank name names no file, as at a save.
  if (name.find_first_not_of(' ') == std::string::npos) {
    ShowMessageSaid(11, kInvalidFileName, "Invalid file name");
    ClosePrompt();
    return;
  }
  BindFileName(DocumentFile, name);
  // Regular files only: a FIFO would block the open, a device such as /dev/zero never end.
  if (OpenTextFile(DocumentFile, IoCheck::ReportAll, FileKinds::RegularOnly) != 0) {
    // A file that is there but cannot be opened is not missing: the message says why.
    if (IoFailureOf(DocumentFile) == IoFailure::BadName) {
      ShowRetrieveMessage("   Cannot find ", name, "", " ... Press any key  ");
    } else {
      ShowReadFailure(name);
    }
    ClosePrompt();
    return;
  }
  // The whole file is read and checked before the old text goes.
  const RetrievedDocument document = ReadDocument(DocumentFile);
  switch (document.outcome) {
    case RetrievedDocument::Outcome::NotCorrectFormat:
      ShowRetrieveMessage("   File ", name, " not correct format");
      ClosePrompt();
      return;
    case RetrievedDocument::Outcome::TooBig:
      ShowRetrieveMessage("   File ", name, " too big (over 1 MB)");
      ClosePrompt();
      return;
    case RetrievedDocument::Outcome::ReadError:
      ShowReadFailure(name);
      ClosePrompt();
      return;
    case RetrievedDocument::Outcome::Read:
      break;
  }
  ShowRetrievedText(document.lines);
  TextBelongsTo(name, document.reading.format, TextReadingLosses(document.reading));
  // What the text does not hold of the file, or holds otherwise, is told once it is on the
  // screen, with the cursor on it as at every prompt, one message after another. The cursor
  // kept for them is the text's top, where ClearText put it. A line cut here is cut in the
  // file too at the next save: the user is told.
  const std::vector<std::string> notices = TextReadingNotices(document.reading);
  if (!notices.empty()) ShowCursor();
  for (const std::string& notice : notices) {
    ShowMessageSaid(11, "   " + notice + " ... Press any key ", name + ": " + notice);
    ClosePrompt();
  }
}

}  // namespace

void SaveText() {
  const std::optional<std::string> name = AskFileName();
  if (!name) return;
  Save(*name, TextFileFormat{});
  ClosePrompt();
}

void SaveTextBack() {
  const TextSource& source = CurrentTextSource();
  if (source.name.empty()) {
    SaveText();
    return;
  }
  const std::string name = source.name;
  OpenPrompt();
  if (source.losses.empty()) {
    Save(name, source.format);
  } else {
    RefuseSaveBack(name, source.losses);
  }
  ClosePrompt();
}

void RetrieveText() {
  const std::optional<std::string> name = AskFileName();
  if (name) Retrieve(*name);
}

void OpenStartText() {
  const std::string name = StartFileName();
  if (name.empty()) return;
  tell_standard_error = true;
  OpenPrompt();
  Retrieve(name);
  tell_standard_error = false;
}

void ResetTextCommands() {
  DocumentFile = TextFile{};
}
