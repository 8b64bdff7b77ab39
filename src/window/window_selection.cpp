#include "window/window_selection.h"

#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <climits>

namespace {

using Clock = std::chrono::steady_clock;

// How long the selection's owner has to answer the request, and then to send each piece
// after the one before was taken; and the most that a whole read may take.
constexpr std::chrono::milliseconds kAnswerWait{1000};
constexpr std::chrono::milliseconds kWholeReadWait{10000};

const char* AtomName(SelectionName name) {
  return name == SelectionName::Clipboard ? "CLIPBOARD" : "PRIMARY";
}

// A connection of the program's own to the X server, with a window that receives the
// selection: unmapped, seen by no one, gone with the connection, and with it whatever
// transfer its owner would still make to it.
class Receiver {
 public:
  explicit Receiver(const char* display_name) : display_(XOpenDisplay(display_name)) {
    if (display_ == nullptr) return;
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    // Before any request: the pieces of a transfer are announced as property changes.
    XSelectInput(display_, window_, PropertyChangeMask);
    property_ = XInternAtom(display_, "KVOR_PASTE", False);
  }
  ~Receiver() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;

  bool Connected() const { return display_ != nullptr; }
  Display* display() const { return display_; }

  // Asks the owner of `selection` for it as UTF-8 text: true once it answered by the
  // deadline, `converted` false when it has no such text to give.
  bool Request(Atom selection, Clock::time_point deadline, bool& converted) {
    XConvertSelection(display_, selection, XInternAtom(display_, "UTF8_STRING", False), property_,
                      window_, CurrentTime);
    XEvent event;
    if (!WaitFor(SelectionNotify, deadline, event, [selection](const XEvent& answer) {
          return answer.xselection.selection == selection;
        })) {
      return false;
    }
    converted = event.xselection.property != None;
    return true;
  }

  // Takes the property the owner wrote, deleting it: for a transfer in pieces, that asks for
  // the next one. False when there is none.
  bool Take(Atom& type, int& format, std::string& bytes) {
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window_, property_, 0, LONG_MAX / 4, True, AnyPropertyType,
                           &type, &format, &items, &after, &data) != Success) {
      return false;
    }
    bytes.assign(reinterpret_cast<const char*>(data), format == 8 ? items : 0);
    if (data != nullptr) XFree(data);
    return type != None;
  }

  // Drops the property changes seen so far: those of the transfer's start.
  void ForgetChanges() {
    XEvent event;
    while (XCheckTypedWindowEvent(display_, window_, PropertyNotify, &event)) {
    }
  }

  // Waits for the next piece of a transfer in pieces, by the deadline.
  bool WaitForPiece(Clock::time_point deadline) {
    XEvent event;
    const Atom property = property_;
    return WaitFor(PropertyNotify, deadline, event, [property](const XEvent& change) {
      return change.xproperty.atom == property && change.xproperty.state == PropertyNewValue;
    });
  }

 private:
  // Waits until an event of `type` for the window that `wanted` takes arrives, or the
  // deadline passes.
  template <typename Wanted>
  bool WaitFor(int type, Clock::time_point deadline, XEvent& event, Wanted wanted) {
    for (;;) {
      while (XCheckTypedWindowEvent(display_, window_, type, &event)) {
        if (wanted(event)) return true;
      }
      const Clock::time_point now = Clock::now();
      if (now >= deadline) return false;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
      pollfd ready{ConnectionNumber(display_), POLLIN, 0};
      poll(&ready, 1, static_cast<int>(left.count()) + 1);
    }
  }

  Display* display_ = nullptr;
  Window window_ = 0;
  Atom property_ = None;
};

SelectionText Failed(std::string failure) {
  SelectionText got;
  got.outcome = SelectionText::Outcome::Failed;
  got.failure = std::move(failure);
  return got;
}

SelectionText TooLarge(size_t bytes, bool at_least) {
  SelectionText got;
  got.outcome = SelectionText::Outcome::TooLarge;
  got.bytes = bytes;
  got.at_least = at_least;
  return got;
}

SelectionText Text(std::string text, size_t max_bytes) {
  if (text.size() > max_bytes) return TooLarge(text.size(), false);
  SelectionText got;
  got.text = std::move(text);
  return got;
}

// What SDL reads of the selection: on other window systems, and on X11 where the program
// holds the selection itself (which SDL answers for) or nobody does.
SelectionText ReadThroughSdl(SelectionName name, size_t max_bytes) {
  char* text =
      name == SelectionName::Clipboard ? SDL_GetClipboardText() : SDL_GetPrimarySelectionText();
  if (text == nullptr) return Text("", max_bytes);
  std::string copied(text);
  SDL_free(text);
  return Text(std::move(copied), max_bytes);
}

const char kOwner[] = "the program that holds the clipboard";

// The rest of a transfer in pieces, whose start the owner announced: every piece is taken
// until the empty one that ends it, those beyond `max_bytes` counted and dropped.
SelectionText ReceivePieces(Receiver& receiver, Clock::time_point whole_deadline,
                            size_t max_bytes) {
  std::string text;
  size_t bytes = 0;
  for (;;) {
    const Clock::time_point deadline = std::min(Clock::now() + kAnswerWait, whole_deadline);
    if (!receiver.WaitForPiece(deadline)) {
      if (bytes > max_bytes) return TooLarge(bytes, true);
      if (Clock::now() >= whole_deadline) {
        return Failed(std::string(kOwner) + " sent only " + std::to_string(bytes) +
                      " bytes of it in " + std::to_string(kWholeReadWait.count() / 1000) +
                      " seconds");
      }
      return Failed(std::string(kOwner) + " stopped sending it after " + std::to_string(bytes) +
                    " bytes");
    }
    Atom type = None;
    int format = 0;
    std::string piece;
    if (!receiver.Take(type, format, piece)) continue;
    if (piece.empty()) break;
    bytes += piece.size();
    if (bytes <= max_bytes) {
      text += piece;
    } else {
      std::string().swap(text);
    }
  }
  if (bytes > max_bytes) return TooLarge(bytes, false);
  return Text(std::move(text), max_bytes);
}

}  // namespace

namespace {

void (*x11_display_lost)(const char* display_name) = nullptr;

int X11DisplayLost(Display* display) {
  x11_display_lost(display != nullptr ? DisplayString(display) : "");
  return 0;  // not reached
}

}  // namespace

void WhenTheX11DisplayIsLost(void (*lost)(const char* display_name)) {
  x11_display_lost = lost;
  XSetIOErrorHandler(X11DisplayLost);
}

bool X11WindowOf(SDL_Window* window, Display*& display, Window& x11_window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  display = info.info.x11.display;
  x11_window = info.info.x11.window;
  return true;
}

SelectionText DesktopSelections::Read(SelectionName name, size_t max_bytes) {
  Display* sdl_display = nullptr;
  Window sdl_window = 0;
  if (!X11WindowOf(window_, sdl_display, sdl_window)) return ReadThroughSdl(name, max_bytes);
  Receiver receiver(DisplayString(sdl_display));
  if (!receiver.Connected()) {
    return Failed(std::string("the display ") + DisplayString(sdl_display) + " is not reached");
  }
  Display* display = receiver.display();
  const Atom selection = XInternAtom(display, AtomName(name), False);
  const Window owner = XGetSelectionOwner(display, selection);
  if (owner == None || owner == own_owner_) return ReadThroughSdl(name, max_bytes);

  const Clock::time_point start = Clock::now();
  bool converted = false;
  if (!receiver.Request(selection, start + kAnswerWait, converted)) {
    return Failed(std::string(kOwner) + " did not answer");
  }
  if (!converted) return Text("", max_bytes);
  Atom type = None;
  int format = 0;
  std::string bytes;
  // Changes announced so far are of the answer itself, taken now.
  receiver.ForgetChanges();
  if (!receiver.Take(type, format, bytes)) return Text("", max_bytes);
  if (type == XInternAtom(display, "INCR", False)) {
    return ReceivePieces(receiver, start + kWholeReadWait, max_bytes);
  }
  return Text(std::move(bytes), max_bytes);
}

bool DesktopSelections::SetClipboard(const std::string& text, std::string& error) {
  if (SDL_SetClipboardText(text.c_str()) != 0) {
    error = SDL_GetError();
    return false;
  }
  // Asked on SDL's own connection, after its claim: the window that now holds it.
  Display* display = nullptr;
  Window window = 0;
  if (X11WindowOf(window_, display, window)) {
    own_owner_ = XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False));
  }
  return true;
}
