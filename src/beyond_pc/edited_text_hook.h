// The text in the editor as the desktop shows it, the system's side: the file the text
// belongs to and whether it is changed, which only the system knows. The window's title
// shows both, the recovery copy is kept only while the text is changed, and the web page
// asks before it lets its page go.
#pragma once

#include <string>

struct EditedText {
  std::string name;        // the file's name without its folders; "" while the text has none
  bool changed = false;    // the text differs from what was last opened, retrieved or saved
  bool ukrainian = false;  // the text is shown in the Ukrainian reading (u)
};

using EditedTextHook = EditedText (*)();

// Registers how the system's text is found, from the editor's start; a machine start unsets
// it. Until then there is no text: no name, nothing changed.
void SetEditedTextHook(EditedTextHook hook);
