// The window's close button, beyond the PC (close_request.cpp). Closing the window must never
// throw the text away unasked: in graphics mode the frontend puts Esc into the keyboard buffer
// and notes the request, which stays until the quit question clears it. Whatever waits for a
// key then ends as soon as it reads one (a prompt is abandoned, a question answered no), so
// that the editor gets to the quit question even from a prompt that takes Esc for nothing.
#pragma once

// The system's side: whether a close was asked and not yet taken.
bool CloseRequested();
// The request taken: forgotten, and with it the keys that were waiting in the keyboard
// buffer and the pastes not yet typed, so that nothing typed before the question was shown
// answers it. Does nothing when no close was asked.
void ClearCloseRequest();

// The frontend's side: the close button pressed in graphics mode (with the Esc it pushes).
void RequestClose();

// The start state: no close asked.
void ResetCloseRequest();
