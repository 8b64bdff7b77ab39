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

// Save name `n` in `folder` ("" for the current folder, else ending in a slash).
std::string SaveName(int n, const std::string& folder) {
  return folder + (n == 0 ? "KVOR.SAV" : "KVOR" + std::to_string(n) + ".SAV");
}

const std::string kAllNamesTaken =
    SaveName(0, "") + " to " + SaveName(kSaveNames - 1, "") + " all exist";

// How taking a save name came out.
struct SaveNameOutcome {
  bool taken = false;
  std::string name;  // the name taken, or the one whose failure ended the search
  bool all_exist = false;
  std::string failure;  // not taken: why ("KVOR.SAV: access denied")
};

// Where and why a save name was not taken, after "could not be saved" or "cannot be kept".
std::string WhereNot(const SaveNameOutcome& outcome) {
  return (outcome.all_exist ? ": " : " in ") + outcome.failure;
}

// Tries the save names of `folder` in turn with `take`, which gives 0 once the name is
// `file`'s and else the DOS error, with the reason in `file`. Whatever has one of these
// names in any letter case is somebody's, maybe an earlier save, and only a name taken so
// goes on to the next; any other failure ends the search.
SaveNameOutcome TakeFreeSaveName(TextFile& file, const std::string& folder,
                                 const std::function<uint16_t(const std::string&)>& take) {
  for (int n = 0; n < kSaveNames; ++n) {
    const std::string name = SaveName(n, folder);
    if (take(name) == 0) return {true, name, false, {}};
    if (IoFailureOf(file) != IoFailure::Exists) {
      return {false, name, false, name + ": " + FailureWords(IoFailureOf(file))};
    }
  }
  return {false, {}, true, folder + kAllNamesTaken};
}

// Writes the text to a new file of the first free save name in `folder`.
SaveNameOutcome SaveInFolder(TextFile& file, const std::string& folder) {
  return TakeFreeSaveName(file, folder, [&file](const std::string& name) {
    BindFileName(file, name);
    // A new file only, never one that appeared since the look.
    if (const uint16_t error = CreateTextFile(file, IoCheck::ReportAll, CreateKind::NewFile);
        error != 0) {
      return error;
    }
    WriteDocument(file);
    return CloseTextFile(file);
  });
}

}  // namespace

HangUpSave SaveTextOnHangUp() {
  TextFile file;
  const SaveNameOutcome here = SaveInFolder(file, "");
  if (here.taken) {
    RecoveryCopyNotNeeded();
    return {"the text is saved in " + here.name + " in the current directory", 0};
  }
  // The status of a text lost is the current folder's failure.
  const uint16_t error = here.all_exist ? 5 : file.error != 0 ? file.error : 101;
  // A current folder that takes no file (read-only, full, every name taken): the text goes
  // to the user's state folder.
  std::string reason;
  const std::string folder = StateFolderForTheText(reason);
  if (!folder.empty()) {
    TextFile there_file;
    const SaveNameOutcome there = SaveInFolder(there_file, folder);
    if (there.taken) {
      RecoveryCopyNotNeeded();
      return {"the text is saved in " + there.name + ": the current directory takes no file (" +
                  here.failure + ")",
              0};
    }
    reason = WhereNot(there);
  } else {
    reason = " in the state folder: " + reason;
  }
  return {"the text could not be saved" + WhereNot(here) + ", nor" + reason,
          static_cast<uint8_t>(error)};
}

void KeepLeftBehindCopies() {
  const std::vector<std::string> copies = LeftBehindRecoveryCopies();
  if (copies.empty()) return;
  for (const std::string& copy : copies) {
    TextFile file;
    BindFileName(file, copy);
    // Kept in its own folder: the current one, or the state folder.
    const std::string folder = copy.substr(0, copy.rfind('/') + 1);
    const SaveNameOutcome outcome = TakeFreeSaveName(
        file, folder, [&file](const std::string& name) { return RenameFile(file, name); });
    ReleaseLeftBehindCopy(copy);
    std::cerr << "kvor: the recovery copy " << copy << " of a run that ended without saving ";
    if (outcome.taken) {
      std::cerr << "is kept in " << outcome.name
                << (folder.empty() ? " in the current directory" : "") << "; F8 retrieves it\n";
      WriteLine(ConsoleStream,
                "   The text of a run that ended without saving is kept in " + outcome.name + ".");
    } else {
      std::cerr << "cannot be kept" << WhereNot(outcome)
                << "; it stays as it is, and F8 retrieves it\n";
      WriteLine(ConsoleStream,
                "   The text of a run that ended without saving stays in " + copy + ".");
    }
  }
  WriteText(ConsoleStream, "   F8 in the editor retrieves it by that name. Press any key ... ");
  ReadAnswerKey();  // any key, taken whole
  WriteLine(ConsoleStream);
  WriteLine(ConsoleStream);
}
