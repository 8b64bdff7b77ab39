// The text in the editor as the desktop shows it, the platform's side: what the system's
// hook (edited_text_hook.h) says of it, and the window's title made from that.
#pragma once

#include <string>

#include "beyond_pc/edited_text_hook.h"

// The text as the system's hook gives it now; before the hook, no name and unchanged. The
// one notion of a changed text for the platform: the title, the recovery copy, and the web
// page's question before it is left.
EditedText CurrentEditedText();

// The window's title: "KVOR", then " — NAME" once the text has a file, " •" while it is
// changed, " (Ukrainian)" in the Ukrainian reading. While the host has a message for the
// user (SayToUser, until the next key is read), it takes the text's place: "KVOR - MESSAGE".
// `bell`: the visual bell rings where the window has no margin for it, and its marks stand
// around the title before any message ("♪ KVOR — letter.txt ♪", "♪ KVOR ♪ - MESSAGE").
std::string WindowTitle(bool bell);

// The start state: no hook.
void ResetEditedText();
