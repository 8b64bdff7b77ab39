#include "beyond_pc/close_request.h"

#include "beyond_pc/clipboard.h"
#include "emulated_pc/machine.h"

namespace {

bool close_requested = false;

}  // namespace

bool CloseRequested() {
  return close_requested;
}

void ClearCloseRequest() {
  if (!close_requested) return;
  close_requested = false;
  // Typed before the quit question came, these keys (the close's own Esc among them) must
  // not answer it: an E typed ahead would quit with the text unsaved.
  TheMachine().keys.Clear();
  DropHostPastes();
}

void RequestClose() {
  close_requested = true;
}

void ResetCloseRequest() {
  close_requested = false;
}
