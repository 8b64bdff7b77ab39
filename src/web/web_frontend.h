// The web page's frontend: the emulated PC in a browser canvas, built with emscripten.
//
// The program runs as it does in a window; where it waits (for a key, or for time to pass)
// the WebAssembly stack is put aside with ASYNCIFY and the browser gets its turn: it draws,
// delivers key events and plays sound. The page's script (web/src/events.js) keeps the
// events in a queue that this frontend reads, so no call ever comes into the program while
// it waits; the calls and events between the two are page_bridge.h's.
#pragma once

#include <memory>

#include "emulated_pc/frontend.h"
#include "emulated_pc/machine.h"

std::unique_ptr<Frontend> CreateWebFrontend(const MachineOptions& options);
