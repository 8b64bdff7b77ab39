// The window frontend's answers to the close button, a full keyboard buffer, the focus lost
// and the end of a run with an error report, driven by events put into SDL's queue. SDL's dummy
// video driver stands in for the display, so these run without one.
#include "platform/window/window_frontend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/graph.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/machine_run.h"

namespace {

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

TEST_F(WindowFrontendTest, ErrorReportEndsOnTheCloseButton) {
  PushQuit();
  frontend_->Finish(2, true);
  EXPECT_EQ(SDL_WasInit(0), 0u);
}

}  // namespace
