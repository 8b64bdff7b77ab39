// The editor's commands by the keys that run them: the one place that knows the commands
// of the editor, the text files and the printer together.
#pragma once

#include "editor/editor_loop.h"

// Every key binding of the editor, the save of the text when the host ends the program,
// what the recovery copy holds (the text in the file format), which file the text belongs
// to and whether it is changed, and the opening of the text named on the command line.
extern const EditorCommands Commands;
