// The file that the text in the editor belongs to: the one it was opened from (named on the
// command line, or retrieved with F8) or saved to last (F7, Shift+F7), in that file's
// format; and the text as it stood then, against which it is changed. One notion of a
// changed text for every part that asks: the window's title, the recovery copy, the web
// page's question before it is left.
#pragma once

#include <string>
#include <vector>

#include "beyond_pc/edited_text_hook.h"
#include "files/text_reading.h"

struct TextSource {
  std::string name;       // the file's name as given (typed, or on the command line); "" for none
  TextFileFormat format;  // the file's format, as the rule read it or a save wrote it
  // What the text lost of the file when it was read (TextReadingLosses), which the file
  // still holds: the text is no whole copy of it to write back. Empty for a text read whole,
  // and for a text saved there.
  std::vector<std::string> losses;
};

// The text's file, and its format.
const TextSource& CurrentTextSource();

// The text in the editor is now what the file `name` holds, in `format`, but for `losses`:
// it was just opened, retrieved or saved there. From here on it is changed while it differs
// from what it is now.
void TextBelongsTo(const std::string& name, const TextFileFormat& format,
                   std::vector<std::string> losses = {});

// Whether the text differs, in any line or in its number of lines, from what it was when it
// was last opened, retrieved or saved (at the editor's start: from the empty text). A text
// typed and taken back is unchanged.
bool TextChanged();

// The name of the text's file as a title shows it: without its folders ('/' or '\' before
// them) and the blanks around it, which DOS drops; "" while the text has no file.
std::string TextTitleName();

// What the platform's hook (SetEditedTextHook) gives: the name, the change, the reading.
EditedText EditedTextNow();

// Start state: no file, the empty text as the one to compare with.
void ResetTextSource();
