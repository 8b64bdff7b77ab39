#include "files/text_commands.h"

#include "editor/editor_loop.h"
#include "editor/line_editing.h"
#include "editor/line_input.h"
#include "editor/text_buffer.h"
#include "files/document.h"
#include "platform/graph.h"
#include "screen/glyph_images.h"
#include "screen/graphics_setup.h"
#include "screen/screen_layout.h"
#include "sound/signals.h"

TextFile DocumentFile;

namespace {

// What went wrong, in the few words that fit on the prompt row after the file name.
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

// Opens the prompt row and asks for the file name there.
std::string AskFileName() {
  Editor.SavedCursorRow = CursorRow;
  Editor.SavedCursorColumn = CursorColumn;
  OpenPromptRow();
  OutText("   Enter path & file name: ");
  std::string name;
  InputLine(name);
  return name;
}

// A message on the prompt row after `signal`, then a whole key: a function or cursor key
// leaves no scan code behind for a later prompt.
void ShowMessage(uint8_t signal, const std::string& message) {
  OpenPromptRow();
  Signal(signal);
  OutText(message);
  uint8_t scan_code = 0;
  uint8_t char_code = 0;
  ReadKeyWithScanCode(scan_code, char_code);
}

// The end of a command that left the text as it was: the bottom area back, the cursor
// where it stood before the command.
void RestoreAfterPrompt() {
  RestoreBottomArea();
  CursorRow = Editor.SavedCursorRow;
  CursorColumn = Editor.SavedCursorColumn;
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
  RestoreBottomArea();
  CursorRow = 1;
  CursorColumn = 1;
}

}  // namespace

void SaveText() {
  const std::string name = AskFileName();
  BindFileName(DocumentFile, name);
  // A replacement: until it is whole on the disk, the old file stays as it was.
  if (CreateTextFile(DocumentFile, IoCheck::ReportAll, CreateKind::Replacement) != 0) {
    if (IoFailureOf(DocumentFile) == IoFailure::BadName) {
      ShowMessage(1, "   Invalid file name ... Press any key ... ");
    } else {
      ShowMessage(1, "   Cannot save " + name + ": " + FailureWords(IoFailureOf(DocumentFile)) +
                         " ... Press any key ... ");
    }
  } else {
    WriteDocument(DocumentFile);
    if (CloseTextFile(DocumentFile) != 0) {
      ShowMessage(1, "   Cannot save " + name + ": " + FailureWords(IoFailureOf(DocumentFile)) +
                         " ... Press any key ... ");
    } else {
      ShowMessage(0, "   Saved " + name + " .. Press any key ... ");
    }
  }
  RestoreAfterPrompt();
}

void RetrieveText() {
  const std::string name = AskFileName();
  BindFileName(DocumentFile, name);
  if (OpenTextFile(DocumentFile, IoCheck::ReportAll) != 0) {
    ShowMessage(11, "   Cannot find " + name + " ... Press any key  ");
    RestoreAfterPrompt();
    return;
  }
  // The whole file is read and checked before the old text goes.
  const RetrievedDocument document = ReadDocument(DocumentFile);
  switch (document.outcome) {
    case RetrievedDocument::Outcome::NotCorrectFormat:
      ShowMessage(11, "   File " + name + " not correct format ... Press any key ");
      RestoreAfterPrompt();
      return;
    case RetrievedDocument::Outcome::ReadError:
      ShowMessage(11, "   Cannot read " + name + ": " + FailureWords(IoFailureOf(DocumentFile)) +
                          " ... Press any key ");
      RestoreAfterPrompt();
      return;
    case RetrievedDocument::Outcome::Read:
      break;
  }
  ShowRetrievedText(document.lines);
  // What the text does not hold of the file is told once it is on the screen, with the
  // cursor on it as at every prompt.
  Editor.SavedCursorRow = 1;
  Editor.SavedCursorColumn = 1;
  if (document.lines_dropped || document.replaced_bytes > 0) ShowCursor();
  if (document.lines_dropped) {
    ShowMessage(11, "   Only the first 300 lines were read ... Press any key ");
    RestoreBottomArea();
  }
  if (document.replaced_bytes > 0) {
    const uint32_t count = document.replaced_bytes;
    ShowMessage(11, "   " + std::to_string(count) + (count == 1 ? " byte" : " bytes") +
                        " without a glyph read as ? ... Press any key ");
    RestoreBottomArea();
  }
  CursorRow = 1;
  CursorColumn = 1;
}

std::string SaveTextOnHangUp() {
  constexpr int kMaxNames = 1000;  // KVOR.SAV, then KVOR1.SAV to KVOR999.SAV
  TextFile file;
  for (int n = 0; n < kMaxNames; ++n) {
    const std::string name = n == 0 ? "KVOR.SAV" : "KVOR" + std::to_string(n) + ".SAV";
    BindFileName(file, name);
    // A new file only: whatever has one of these names is somebody's, maybe an earlier save.
    if (CreateTextFile(file, IoCheck::ReportAll, CreateKind::NewFile) == 0) {
      WriteDocument(file);
      if (CloseTextFile(file) == 0)
        return "the text is saved in " + name + " in the current directory";
    }
    if (IoFailureOf(file) != IoFailure::Exists) {
      return "the text could not be saved in " + name + ": " + FailureWords(IoFailureOf(file));
    }
  }
  return "the text could not be saved: KVOR.SAV to KVOR" + std::to_string(kMaxNames - 1) +
         ".SAV all exist";
}

void ResetTextCommands() {
  DocumentFile = TextFile{};
}
