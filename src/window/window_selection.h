// The desktop's clipboard and primary selection as the window's pastes read them
// (window_selection.cpp). On X11 the selection is read by the program itself, over a
// connection of its own: SDL's read takes only a selection that comes in one piece, and of
// a larger one, which X sends in pieces (its incremental transfer, INCR), it begins the
// transfer and never finishes it, so that the paste types nothing and the program that
// holds the selection waits for ever, for every other program too.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <string>

struct _XDisplay;  // Xlib's Display: Xlib's header, with its macros, stays out of this one

// The X display and window of SDL's `window`, when it is an X11 window (an X window is an
// XID, an unsigned long).
bool X11WindowOf(SDL_Window* window, _XDisplay*& display, unsigned long& x11_window);

// Has `lost`, which does not return, called with the display's name when a connection to an X
// server is lost (the server went away with the desktop session, or was stopped), on SDL's
// connection or the selections' own. Xlib would otherwise end the process through exit(),
// whose teardown puts the window away over the lost connection and so waits for ever.
void WhenTheX11DisplayIsLost(void (*lost)(const char* display_name));

enum class SelectionName { Clipboard, Primary };

// A selection as read: its UTF-8 text, or why it cannot be pasted.
struct SelectionText {
  enum class Outcome { Text, TooLarge, Failed };
  Outcome outcome = Outcome::Text;
  std::string text;       // Text: empty when the selection holds none
  size_t bytes = 0;       // TooLarge: the bytes it holds,
  bool at_least = false;  // or at least, when more came than were counted by the deadline
  std::string failure;    // Failed: what went wrong, in words
};

// The window's selections, on the window system that SDL's window `window` is on.
class DesktopSelections {
 public:
  explicit DesktopSelections(SDL_Window* window) : window_(window) {}

  // Reads selection `name` whole, as long as it is at most `max_bytes`. A larger one is
  // still received to its end (counted, not kept), so that its sender is not left waiting,
  // as far as it sends within ten seconds; a sender that answers nothing for a second, or
  // sends nothing more for a second, is given up.
  SelectionText Read(SelectionName name, size_t max_bytes);

  // Puts `text` on the clipboard; false with `error` set when the window system refused it.
  // Reading the clipboard back while the program holds it asks SDL, which answers for it.
  bool SetClipboard(const std::string& text, std::string& error);

 private:
  SDL_Window* window_;
  unsigned long own_owner_ = 0;  // the X window that holds what the program put there
};
