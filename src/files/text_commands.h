// The save and retrieve commands (F7 and F8).
#pragma once

#include <string>

#include "emulated_pc/dos.h"

// The one text file object of both commands; open only while one of them runs.
extern TextFile DocumentFile;

// F7: asks for a file name on the prompt row and writes the whole text to it. The file is
// written as a replacement, so a save that fails leaves the old file as it was; the prompt
// row says what went wrong. The text and the cursor do not change. Once it is saved, the
// recovery copy is not needed.
void SaveText();

// Shift+F7: saves the text to the file it belongs to (files/text_source.h: the file it was
// opened from, at the start or with F8, or saved to last), in that file's format, through
// the same replacement and with the same messages as F7. A text that has no file yet is
// saved as F7 saves it, asking for the name. A text that was not read whole from its file
// (lines past the 300th, a line cut, characters read as ?) is not written over it: the
// refusal is a save that failed, said on the prompt row and on standard error.
void SaveTextBack();

// F8: asks for a file name and replaces the text with the file's. The file is read and
// checked whole first: a file that cannot be found, is not in the format or cannot be
// read leaves the text and the screen as they were, with a message.
void RetrieveText();

// At the editor's start, once its first page is shown: the text named on the command line
// (StartFileName) read as F8 reads one, with F8's messages, each said on standard error too.
// A file that cannot be read leaves the text empty. Nothing when no file was named.
void OpenStartText();

// What went wrong with a file, in the few words that fit on the prompt row after its name:
// "access denied", "disk full", ...
std::string FailureWords(IoFailure failure);

// Start state: DocumentFile unbound.
void ResetTextCommands();
