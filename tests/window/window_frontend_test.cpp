// The window frontend's answers to the close button, a full keyboard buffer, the focus lost
// and the end of a run with an error report, driven by events put into SDL's queue; the
// visual bell and the host's message in the title. SDL's dummy
// video driver stands in for the display, so these run without one.
#include "window/window_frontend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "beyond_pc/close_request.h"
#include "beyond_pc/visual_bell.h"
#include "emulated_pc/dos.h"
#include "emulated_pc/machine.h"
#include "graphics_library/graph.h"
#include "host/host_message.h"
#include "run/key_wait.h"
#include "run/machine_run.h"

namespace {

// The window the frontend opened (SDL numbers its windows from 1 after each start).
SDL_Window* OpenedWindow() {
  for (Uint32 id = 1; id < 100; ++id) {
    if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
  }
  return nullptr;
}

// The colour shown at `x`, `y` of the window, 0xRRGGBB.
uint32_t ShownColor(SDL_Window* window, int x, int y) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return 0xFFFFFFFF;
  const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
  Uint8 r = 0, g = 0, b = 0;
  SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[x], surface->format, &r, &g, &b);
  return uint32_t{r} << 16 | uint32_t{g} << 8 | b;
}

// Lets the program's time pass, in the window, for the visual bell's least time and then
// until `done` (a busy machine may hold the window up), 2 s at most.
template <typename Done>
void WaitForBellToEnd(const Done& done) {
  WaitMilliseconds(kVisualBellMinMs);
  for (int i = 0; i < 100 && !done(); ++i) WaitMilliseconds(20);
}

class WindowFrontendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    MachineOptions options;
    options.mute = true;
    std::string error;
    std::unique_ptr<Frontend> frontend = CreateWindowFrontend(options, error);
    ASSERT_NE(frontend, nullptr) << error;
    frontend_ = frontend.get();
    StartMachine(options, std::move(frontend));
  }
  void TearDown() override {
    if (SDL_WasInit(0) != 0) FinishMachine(ProgramExit{});
    TheMachine().frontend.reset();
  }

  static void GraphicsOn() {
    RegisterBGIdriver(&EGAVGADriver);
    int16_t driver = VGA, mode = VGALo;
    InitGraph(driver, mode, "");
    ASSERT_TRUE(TheMachine().screen.active);
  }
  static void PushQuit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
  }
  static void PushKey(SDL_Scancode scancode, bool press) {
    SDL_Event event{};
    event.type = press ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = press ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    SDL_PushEvent(&event);
  }
  static void PushWindowEvent(SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(id);
    SDL_PushEvent(&event);
  }

  Frontend* frontend_ = nullptr;
};

TEST_F(WindowFrontendTest, CloseBeforeGraphicsEndsTheProgram) {
  PushQuit();
  try {
    frontend_->WaitForKey();
    FAIL() << "the program went on";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 0);
    EXPECT_FALSE(exit.error_report);
  }
}

// The close is Esc, and it is noted, so that a prompt that takes Esc for nothing ends; the
// quit question takes the note, with the keys that were typed before it.
TEST_F(WindowFrontendTest, CloseInTheEditorIsEscAndIsNoted) {
  GraphicsOn();
  PushQuit();
  EXPECT_FALSE(CloseRequested());
  EXPECT_EQ(NextMachineKey(), (BiosKey{0x01, 0x1B}));
  EXPECT_TRUE(TheMachine().keys.Empty());
  EXPECT_TRUE(CloseRequested());
  ClearCloseRequest();
  EXPECT_FALSE(CloseRequested());

  // Keys typed before the close, still in the buffer with its Esc, go with the note.
  PushKey(SDL_SCANCODE_E, true);
  PushKey(SDL_SCANCODE_E, false);
  PushQuit();
  frontend_->WaitForKey();
  EXPECT_EQ(TheMachine().keys.Size(), 2);
  EXPECT_TRUE(CloseRequested());
  ClearCloseRequest();
  EXPECT_TRUE(TheMachine().keys.Empty());
  // With no close asked, nothing goes.
  PushKey(SDL_SCANCODE_E, true);
  frontend_->WaitForKey();
  ClearCloseRequest();
  EXPECT_EQ(TheMachine().keys.Size(), 1);
}

// A full buffer drops the close's Esc, but not the close: the editor still asks.
TEST_F(WindowFrontendTest, CloseWithAFullBufferIsNotedAllTheSame) {
  GraphicsOn();
  for (int i = 0; i < KeyBuffer::kCapacity; ++i) {
    PushKey(SDL_SCANCODE_A, true);
    PushKey(SDL_SCANCODE_A, false);
  }
  PushQuit();
  frontend_->WaitForKey();
  EXPECT_EQ(TheMachine().keys.Size(), KeyBuffer::kCapacity);
  EXPECT_TRUE(CloseRequested());
}

TEST_F(WindowFrontendTest, KeysPastFifteenAreDropped) {
  for (int i = 0; i < KeyBuffer::kCapacity + 3; ++i) {
    PushKey(i < KeyBuffer::kCapacity ? SDL_SCANCODE_A : SDL_SCANCODE_B, true);
    PushKey(i < KeyBuffer::kCapacity ? SDL_SCANCODE_A : SDL_SCANCODE_B, false);
  }
  frontend_->WaitForKey();
  ASSERT_EQ(TheMachine().keys.Size(), KeyBuffer::kCapacity);
  for (int i = 0; i < KeyBuffer::kCapacity; ++i) {
    EXPECT_EQ(TheMachine().keys.Pop(), (BiosKey{0x1E, 'a'})) << "key " << i;
  }
}

// Keys held when the focus goes to another window are released there, unseen here.
TEST_F(WindowFrontendTest, FocusLossReleasesTheHeldKeys) {
  PushKey(SDL_SCANCODE_LSHIFT, true);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushKey(SDL_SCANCODE_A, true);
  frontend_->WaitForKey();
  ASSERT_EQ(TheMachine().keys.Size(), 1);
  EXPECT_EQ(TheMachine().keys.Pop(), (BiosKey{0x1E, 'a'}));
}

// The run-time error report stays on view until a key or the close button ends it; then
// the window closes.
TEST_F(WindowFrontendTest, ErrorReportEndsOnAKey) {
  GraphicsOn();
  PushKey(SDL_SCANCODE_RETURN, true);
  frontend_->Finish(2, true);
  EXPECT_EQ(SDL_WasInit(0), 0u);
}

// The host's message to the user stands in the title, after the bell when that is there,
// until the program reads its next key.
TEST_F(WindowFrontendTest, TheHostsMessageStandsInTheTitleUntilTheNextKey) {
  SDL_Window* window = OpenedWindow();
  ASSERT_NE(window, nullptr);
  ::testing::internal::CaptureStderr();
  SayToUser("the printer is not ready: the reason");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "kvor: the printer is not ready: the reason\n");
  WaitMilliseconds(10);
  EXPECT_STREQ(SDL_GetWindowTitle(window), "KVOR - the printer is not ready: the reason");
  StartSpeaker(392);
  WaitMilliseconds(10);
  EXPECT_STREQ(SDL_GetWindowTitle(window),
               "\u266A KVOR \u266A - the printer is not ready: the reason");
  StopSpeaker();
  PushKey(SDL_SCANCODE_A, true);
  EXPECT_EQ(NextMachineKey(), (BiosKey{0x1E, 'a'}));
  WaitForBellToEnd([&] { return std::string(SDL_GetWindowTitle(window)) == "KVOR"; });
  EXPECT_STREQ(SDL_GetWindowTitle(window), "KVOR");
}

TEST_F(WindowFrontendTest, ErrorReportEndsOnTheCloseButton) {
  PushQuit();
  frontend_->Finish(2, true);
  EXPECT_EQ(SDL_WasInit(0), 0u);
}

// The visual bell, on by itself without sound (--mute, or no sound device), else only with
// --visual-bell. While a tone sounds it shows in the title of a window of 4:3, whose picture
// leaves no margin, and lights the margin of a wider one; then both are as before. The full
// keyboard buffer's beep rings it too.
TEST(WindowVisualBell, ShowsTheSignalsWhereThereIsNoSound) {
  const struct {
    const char* what;
    bool mute;
    const char* audio_driver;
    bool visual_bell;
    bool shown;
  } cases[] = {
      {"--mute", true, "disk", false, true},
      {"no sound device", false, "no-such-driver", false, true},
      {"a sound device", false, "disk", false, false},
      {"a sound device and --visual-bell", false, "disk", true, true},
  };
  constexpr char kTitle[] = "KVOR";
  constexpr char kBellTitle[] = "\u266A KVOR \u266A";
  constexpr uint32_t kBlack = 0x000000, kBellColor = 0xAAAAAA;
  const std::string audio_file = std::string(::testing::TempDir()) + "visual_bell.raw";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_setenv("SDL_AUDIODRIVER", c.audio_driver, 1);
    SDL_setenv("SDL_DISKAUDIOFILE", audio_file.c_str(), 1);
    MachineOptions options;
    options.mute = c.mute;
    options.visual_bell = c.visual_bell;
    std::string error;
    std::unique_ptr<Frontend> frontend = CreateWindowFrontend(options, error);
    ASSERT_NE(frontend, nullptr) << error;
    Frontend* window_frontend = frontend.get();
    StartMachine(options, std::move(frontend));
    SDL_Window* window = OpenedWindow();
    ASSERT_NE(window, nullptr);
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    ASSERT_EQ(width * 3, height * 4);

    WaitMilliseconds(10);
    EXPECT_STREQ(SDL_GetWindowTitle(window), kTitle) << "before";
    StartSpeaker(262);
    WaitMilliseconds(10);
    EXPECT_STREQ(SDL_GetWindowTitle(window), c.shown ? kBellTitle : kTitle) << "sounding";
    StopSpeaker();
    // The bell goes out once it has shown kVisualBellMinMs.
    WaitForBellToEnd([&] { return std::string(SDL_GetWindowTitle(window)) == kTitle; });
    EXPECT_STREQ(SDL_GetWindowTitle(window), kTitle) << "after";

    // 800 × 480: bars of 80 pixels left and right of the picture.
    SDL_SetWindowSize(window, 800, 480);
    WaitMilliseconds(10);
    EXPECT_EQ(ShownColor(window, 10, 240), kBlack) << "before, in the margin";
    StartSpeaker(262);
    WaitMilliseconds(10);
    EXPECT_EQ(ShownColor(window, 10, 240), c.shown ? kBellColor : kBlack) << "sounding";
    EXPECT_EQ(ShownColor(window, 790, 10), c.shown ? kBellColor : kBlack) << "sounding";
    EXPECT_STREQ(SDL_GetWindowTitle(window), kTitle) << "sounding, in the margin";
    StopSpeaker();
    WaitForBellToEnd([&] { return ShownColor(window, 10, 240) == kBlack; });
    EXPECT_EQ(ShownColor(window, 10, 240), kBlack) << "after, in the margin";

    // A key past the fifteenth, which the buffer drops with a beep.
    for (int i = 0; i <= KeyBuffer::kCapacity; ++i) {
      for (const bool press : {true, false}) {
        SDL_Event event{};
        event.type = press ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = press ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = SDL_SCANCODE_A;
        SDL_PushEvent(&event);
      }
    }
    window_frontend->WaitForKey();
    WaitMilliseconds(10);
    EXPECT_EQ(ShownColor(window, 10, 240), c.shown ? kBellColor : kBlack) << "the beep";
    WaitForBellToEnd([&] { return ShownColor(window, 10, 240) == kBlack; });
    EXPECT_EQ(ShownColor(window, 10, 240), kBlack) << "after the beep";

    FinishMachine(ProgramExit{});
    TheMachine().frontend.reset();
  }
  std::remove(audio_file.c_str());
}

}  // namespace
