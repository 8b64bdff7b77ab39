#include "files/ending.h"

#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "beyond_pc/recovery_copy_hooks.h"
#include "config/configuration.h"
#include "files/document.h"
#include "files/text_commands.h"
#include "keys/key_read.h"

namespace {

constexpr int kSaveNames = 1000;  // KVOR.SAV, then KVOR1.SAV to KVOR999.SAV

std::string SaveName(int n) {
  return n == 0 ? "KVOR.SAV" : "KVOR" + std::to_string(n) + ".SAV";
}

const std::string kAllNamesTaken = SaveName(0) + " to " + SaveName(kSaveNames - 1) + " all exist";

// How taking a save name came out.
struct SaveNameOutcome {
  bool taken = false;
  std::string name;  // the name taken, or the one whose failure ended the search
  bool all_exist = false;
};

// Tries the save names in turn with `take`, which gives 0 once the name is `file`'s and
// else the DOS error, with the reason in `file`. Whatever has one of these names in any
// letter case is somebody's, maybe an earlier save, and only a name taken so goes on to the
// next; any other failure ends the search.
SaveNameOutcome TakeFreeSaveName(TextFile& file,
                                 const std::function<uint16_t(const std::string&)>& take) {
  for (int n = 0; n < kSaveNames; ++n) {
    const std::string name = SaveName(n);
    if (take(name) == 0) return {true, name, false};
    if (IoFailureOf(file) != IoFailure::Exists) return {false, name, false};
  }
  return {false, {}, true};
}

}  // namespace

HangUpSave SaveTextOnHangUp() {
  TextFile file;
  const SaveNameOutcome outcome = TakeFreeSaveName(file, [&file](const std::string& name) {
    BindFileName(file, name);
    // A new file only, never one that appeared since the look.
    if (const uint16_t error = CreateTextFile(file, IoCheck::ReportAll, CreateKind::NewFile);
        error != 0) {
      return error;
    }
    WriteDocument(file);
    return CloseTextFile(file);
  });
  if (outcome.taken) {
    RecoveryCopyNotNeeded();
    return {"the text is saved in " + outcome.name + " in the current directory", 0};
  }
  if (outcome.all_exist) return {"the text could not be saved: " + kAllNamesTaken, 5};
  const uint16_t error = file.error != 0 ? file.error : 101;
  return {"the text could not be saved in " + outcome.name + ": " + FailureWords(IoFailureOf(file)),
          static_cast<uint8_t>(error)};
}

void KeepLeftBehindCopies() {
  const std::vector<std::string> copies = LeftBehindRecoveryCopies();
  if (copies.empty()) return;
  for (const std::string& copy : copies) {
    TextFile file;
    BindFileName(file, copy);
    const SaveNameOutcome outcome =
        TakeFreeSaveName(file, [&file](const std::string& name) { return RenameFile(file, name); });
    const std::string failure =
        outcome.all_exist ? ": " + kAllNamesTaken
                          : " in " + outcome.name + ": " + FailureWords(IoFailureOf(file));
    ReleaseLeftBehindCopy(copy);
    std::cerr << "kvor: the recovery copy " << copy << " of a run that ended without saving ";
    if (outcome.taken) {
      std::cerr << "is kept in " << outcome.name << " in the current directory; F8 retrieves it\n";
      WriteLine(ConsoleStream,
                "   The text of a run that ended without saving is kept in " + outcome.name + ".");
    } else {
      std::cerr << "cannot be kept" << failure << "; it stays as it is, and F8 retrieves it\n";
      WriteLine(ConsoleStream,
                "   The text of a run that ended without saving stays in " + copy + ".");
    }
  }
  WriteText(ConsoleStream, "   F8 in the editor retrieves it by that name. Press any key ... ");
  ReadAnswerKey();  // any key, taken whole
  WriteLine(ConsoleStream);
  WriteLine(ConsoleStream);
}
