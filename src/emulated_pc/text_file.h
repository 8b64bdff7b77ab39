// The start of the disk text files and of the console and printer streams (text_file.cpp);
// the system reads and writes them through dos.h.
#pragma once

// The start state: every host file a stopped program left open closed (a replacement's
// new file removed), the file fault cleared, the console and printer streams open.
void ResetTextFiles();
