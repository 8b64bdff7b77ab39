// The window frontend's answers to the close button, a full keyboard buffer and the end of
// a run with an error report, driven by events put into SDL's queue. SDL's dummy video
// driver stands in for the display, so these run without one.
#include "platform/window/window_frontend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/graph.h"
#include "platform/machine.h"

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

TEST_F(WindowFrontendTest, CloseInTheEditorIsEsc) {
  GraphicsOn();
  PushQuit();
  EXPECT_EQ(NextMachineKey(), (BiosKey{0x01, 0x1B}));
  EXPECT_TRUE(TheMachine().keys.Empty());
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
