// The recovery copy's side of the platform (recovery_copy.cpp): what the system's side
// (recovery_copy_hooks.h) keeps, the key read and the frontends' waits drive from here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The names of a run's files: the copy KVORn.REC and its lock KVORn.LCK, n from 1 to
// kLastRecoveryNumber in decimal without leading zeros, in the current folder (in the
// user's state folder where the current folder takes no file).
inline constexpr std::string_view kRecoveryStem = "KVOR";
inline constexpr std::string_view kRecoveryCopyExtension = ".REC";
inline constexpr std::string_view kRecoveryLockExtension = ".LCK";
inline constexpr int kLastRecoveryNumber = 999;

// The name of the copy (`extension` kRecoveryCopyExtension) or the lock
// (kRecoveryLockExtension) of n `number`, without a folder; empty for a number that no run
// takes.
std::string RecoveryFileName(int number, std::string_view extension);

// The n of a copy's or a lock's name (`extension` as above), without a folder; 0 for any
// other name.
int RecoveryFileNumber(std::string_view name, std::string_view extension);

// The most often the copy is written: once in this many milliseconds of the frontend's
// clock, so that it is never more than this behind the text while the program waits.
inline constexpr uint64_t kRecoveryCopyIntervalMs = 1000;

// The start state: no text, no copy, no lock. What a run of an earlier machine start kept
// stays on the disk as a stopped program leaves it, its lock let go.
void ResetRecoveryCopy();

// A key has been read: the text may change from now on.
void NoteKeyRead();

// Where the program asks for a key: when the copy is due (the text may have changed since
// the last look, and the last write is a whole interval ago), the text is written to the
// copy if it differs from what the copy holds; the copy goes while the text is not changed
// (CurrentEditedText): as it was last opened, retrieved or saved, or as the editor started.
void KeepRecoveryCopy();

// Milliseconds until the copy is due, on the frontend's clock: 0 when it is due now, -1
// when nothing waits to be written. A frontend's wait for a key returns once it is due,
// and sleeps no longer than this meanwhile.
int64_t MsToRecoveryCopy();

// What the copy is to hold as the text stands now, whatever the interval: the text's bytes
// while it is changed, nothing while it is not and in a run that keeps no copy. The
// files are left alone: for a web page that is being hidden or closed, which keeps the
// bytes itself at once, where a write that may not finish before the page goes cannot
// lose them.
std::optional<std::string> RecoveryCopyNow();

// This run's n of KVORn.REC and KVORn.LCK, once it holds the lock; 0 before the editor's
// start, after its end, and in a run that keeps no copy.
int RecoveryCopyNumber();

// The end of the run: a copy that stays keeps what tells the next start that it was left
// behind; when there is none, this run leaves nothing.
void FinishRecoveryCopy();
