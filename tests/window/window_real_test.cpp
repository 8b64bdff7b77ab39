// The program in a real window under Xvfb, typed at with real X key events (xdotool) and
// captured from the X server (xwd): the window must show, pixel for pixel, what the
// headless run shows after the same keys from a key script. The desktop clipboard is set and
// read with xclip.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/png_image.h"
#include "support/host_files.h"
#include "support/launcher.h"

namespace {

const std::string kKvor = std::string(KVOR_BINARY_DIR) + "/src/main/kvor";

// `words` in the environment of this process with `extra` ("NAME=value") put over it, and
// without the SDL drivers that other tests of this program choose for themselves, nor the
// variables named in `removed`.
Launch Program(std::vector<std::string> words, const std::vector<std::string>& extra = {},
               const std::vector<std::string>& removed = {}) {
  Launch program(std::move(words));
  program.Unset("SDL_VIDEODRIVER").Unset("SDL_AUDIODRIVER");
  for (const std::string& name : removed) program.Unset(name);
  for (const std::string& entry : extra) program.Set(entry);
  return program;
}

// Runs `program` to its end (at most 20 s) and gives its standard output and error; true
// when it exited with status 0, else `status` (if given) tells how it ended.
bool RunCommand(Launch program, std::string* output = nullptr, int* status = nullptr) {
  const ProgramRun run = RunToEnd(program.Errors(Stream::AsOutput()), std::chrono::seconds(20));
  if (output != nullptr) *output = run.out;
  if (status != nullptr) *status = run.exit_status;
  return run.exit_status == 0;
}

// An X server of our own, on a free display number that it picks itself.
class Xvfb {
 public:
  // A screen of `size` ("1600x1200") pixels, 24 bits each.
  bool Start(const std::string& size = "1600x1200") {
    int fds[2];
    if (pipe(fds) != 0) return false;
    // The pipe's end for the display number is Xvfb's, which it inherits.
    server_.emplace(Program({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                             size + "x24", "-nolisten", "tcp", "-noreset"})
                        .Output(Stream::Inherited())
                        .Errors(Stream::Inherited()));
    close(fds[1]);
    std::string number;
    pollfd wait_for{fds[0], POLLIN, 0};
    char ch;
    while (server_->Started() && poll(&wait_for, 1, 10000) > 0 && read(fds[0], &ch, 1) == 1 &&
           ch != '\n') {
      number += ch;
    }
    close(fds[0]);
    if (number.empty()) return false;
    display_ = ":" + number;
    return true;
  }
  // Stops the server, as the end of a desktop session does.
  void Stop() {
    if (server_) {
      server_->Signal(SIGTERM);
      server_->Wait(std::chrono::seconds(5));
      server_.reset();
    }
  }
  ~Xvfb() { Stop(); }
  std::string DisplayVariable() const { return "DISPLAY=" + display_; }

 private:
  std::optional<Process> server_;
  std::string display_;
};

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;
  const Rgb& At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

uint32_t BigEndian32(const unsigned char* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// Reads the X window dump that xwd writes, for the 24-bit true-colour visual of our Xvfb.
bool ReadXwd(const std::string& path, RgbImage& image, std::string& error) {
  const std::string data = ReadHostFile(path).value_or("");
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  if (data.size() < 100) {
    error = "no window dump in " + path;
    return false;
  }
  const auto field = [bytes](int index) { return BigEndian32(bytes + 4 * index); };
  const uint32_t header_size = field(0), width = field(4), height = field(5), byte_order = field(7),
                 bits_per_pixel = field(11), bytes_per_line = field(12), red_mask = field(14),
                 green_mask = field(15), blue_mask = field(16), colors = field(19);
  if (bits_per_pixel != 32 || red_mask != 0xFF0000 || green_mask != 0xFF00 || blue_mask != 0xFF) {
    error = "unexpected pixel format in the window dump";
    return false;
  }
  const size_t offset = header_size + size_t{colors} * 12;
  if (data.size() < offset + size_t{bytes_per_line} * height) {
    error = "window dump cut short";
    return false;
  }
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.pixels.resize(size_t{width} * height);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const unsigned char* p = bytes + offset + size_t{y} * bytes_per_line + size_t{x} * 4;
      const uint32_t value = byte_order == 0 ? uint32_t{p[0]} | uint32_t{p[1]} << 8 |
                                                   uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24
                                             : BigEndian32(p);
      image.pixels[size_t{y} * width + x] = {static_cast<uint8_t>(value >> 16),
                                             static_cast<uint8_t>(value >> 8),
                                             static_cast<uint8_t>(value)};
    }
  }
  return true;
}

// Compares a window capture with the screen it shows: every screen pixel is read at the
// window pixel nearest its centre in the 4:3 picture, and the bars beside it are black.
// On the text console the window may also show the blinking cursor, which screenshots
// leave out: an underline on lines 13 and 14 of one 8 × 16 cell, in the text's grey.
// Gives an empty string when they agree, else what differs.
std::string CompareWindow(const RgbImage& window, const RgbImage& screen, bool console) {
  int x0 = 0, y0 = 0, w = window.width, h = window.height;
  if (w * 3 > h * 4) {
    w = h * 4 / 3;
    x0 = (window.width - w) / 2;
  } else {
    h = w * 3 / 4;
    y0 = (window.height - h) / 2;
  }
  struct Difference {
    int sx, sy, wx, wy;
    Rgb want, got;
  };
  std::vector<Difference> differences;
  for (int sy = 0; sy < screen.height; ++sy) {
    for (int sx = 0; sx < screen.width; ++sx) {
      const int wx = x0 + static_cast<int>((sx + 0.5) * w / screen.width);
      const int wy = y0 + static_cast<int>((sy + 0.5) * h / screen.height);
      const Rgb& got = window.At(wx, wy);
      const Rgb& want = screen.At(sx, sy);
      if (std::abs(got.r - want.r) > 2 || std::abs(got.g - want.g) > 2 ||
          std::abs(got.b - want.b) > 2) {
        differences.push_back({sx, sy, wx, wy, want, got});
      }
    }
  }
  if (console && !differences.empty()) {
    bool cursor = true;
    for (const Difference& d : differences) {
      cursor = cursor && d.sx / 8 == differences[0].sx / 8 && d.sy / 16 == differences[0].sy / 16 &&
               (d.sy % 16 == 13 || d.sy % 16 == 14) && d.got == Rgb{0xAA, 0xAA, 0xAA};
    }
    if (cursor) differences.clear();
  }
  int wrong = static_cast<int>(differences.size());
  std::ostringstream report;
  for (size_t i = 0; i < differences.size() && i < 5; ++i) {
    const Difference& d = differences[i];
    report << " screen (" << d.sx << "," << d.sy << ") wants " << int{d.want.r} << "/"
           << int{d.want.g} << "/" << int{d.want.b} << ", window (" << d.wx << "," << d.wy
           << ") has " << int{d.got.r} << "/" << int{d.got.g} << "/" << int{d.got.b} << ";";
  }
  for (int y = 0; y < window.height; y += 7) {
    for (int x = 0; x < window.width; x += 7) {
      const bool bar = x < x0 - 1 || x > x0 + w || y < y0 - 1 || y > y0 + h;
      const Rgb& got = window.At(x, y);
      if (bar && (got.r | got.g | got.b) != 0 && ++wrong <= 10) {
        report << " bar pixel (" << x << "," << y << ") is not black;";
      }
    }
  }
  if (wrong == 0) return {};
  return std::to_string(wrong) + " pixels differ in a " + std::to_string(window.width) + " x " +
         std::to_string(window.height) + " window:" + report.str();
}

// Keys as X events and the same keys in the key-script language.
struct TypedKeys {
  const char* what;
  const char* xdotool;  // an xdotool command chain
  const char* script;
};

const TypedKeys kTyped[] = {
    {"letters with Shift and Caps Lock", "key a shift+a z Caps_Lock a shift+b Caps_Lock q",
     "aAzAbq"},
    {"digits", "key 1 2 9 0 shift+1 shift+2 shift+9", "1290!@("},
    {"punctuation",
     "key minus equal bracketleft bracketright semicolon apostrophe grave backslash comma "
     "period slash space",
     "-=[];'`\\,./ "},
    {"punctuation with Shift",
     "key shift+minus shift+equal shift+semicolon shift+apostrophe shift+comma shift+slash "
     "shift+grave",
     "_+:\"<?~"},
    {"editing keys", "key Return Tab BackSpace shift+Tab", "{Enter}{Tab}{Backspace}{Shift+Tab}"},
    {"function keys; F12 has no code", "key F1 F2 F5 F10 shift+F1 ctrl+F2 alt+F10 F12",
     "{F1}{F2}{F5}{F10}{Shift+F1}{Ctrl+F2}{Alt+F10}"},
    {"keypad with Num Lock off; 5 has no code",
     "key KP_Home KP_Up KP_Prior KP_Left KP_Begin KP_Right KP_End KP_Down KP_Next KP_Insert "
     "KP_Delete",
     "{Home}{Up}{PgUp}{Left}{Right}{End}{Down}{PgDn}{Ins}{Del}"},
    {"keypad with Num Lock on, and Shift turning it back",
     "key Num_Lock KP_Home KP_Begin KP_Next KP_Insert KP_Delete shift+KP_Home Num_Lock",
     "{Num7}{Num5}{Num3}{Num0}{NumDot}{Home}"},
    {"keypad operators", "key KP_Add KP_Subtract KP_Multiply KP_Divide KP_Enter",
     "{NumPlus}{NumMinus}{NumStar}{NumSlash}{NumEnter}"},
    {"cursor block", "key Home End Prior Next Up Down Left Right Insert Delete ctrl+Left ctrl+End",
     "{Home}{End}{PgUp}{PgDn}{Up}{Down}{Left}{Right}{Ins}{Del}{Ctrl+Left}{Ctrl+End}"},
    {"Ctrl", "key ctrl+BackSpace ctrl+Return ctrl+a ctrl+bracketleft",
     "{Ctrl+Backspace}{Ctrl+Enter}{Ctrl+a}{scan=1A char=1B}"},
    {"Alt, left and right", "key alt+x alt+1 keydown Alt_R key e keyup Alt_R",
     "{Alt+x}{scan=78 char=00}{Alt+e}"},
    {"Alt with keypad digits",
     "keydown Alt_L key KP_End KP_Next KP_Insert keyup Alt_L keydown Alt_R key KP_Down KP_Insert "
     "keyup Alt_R",
     "{Alt+130}{Alt+20}"},
    {"the window's own keys reach nothing", "key F11 F11 alt+Return alt+Return", ""},
};

// The start-up answers when there is no configuration file: layout A, the 16-row page,
// and no saving, so that the run leaves no file behind.
constexpr const char* kStartUpAnswersXdotool = "key a n n";
constexpr const char* kStartUpAnswersScript = "ann";

class RealWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(OnPath("xdotool")) << "xdotool is needed with Xvfb";
    ASSERT_TRUE(OnPath("xwd")) << "xwd is needed with Xvfb";
    ASSERT_TRUE(xvfb_.Start()) << "Xvfb did not start";
    // In the sanitizer build the program would report the allocations that the desktop
    // bus library (which SDL uses on X11) keeps until the process ends, and then which
    // suppressions it used, on the standard error that some tests read.
    env_ = {xvfb_.DisplayVariable(),
            "LSAN_OPTIONS=suppressions=" + std::string(KVOR_TEST_DATA_DIR) +
                "/lsan_suppressions.txt:print_suppressions=0"};
    // Each run in a directory of its own: the program reads its configuration from there.
    // The window keeps its size in a state folder of the test's own, so that no test opens
    // at a size that another gave.
    for (std::string* dir : {&headless_dir_, &window_dir_, &state_dir_}) {
      char pattern[] = "/tmp/kvor_real_window_XXXXXX";
      ASSERT_NE(mkdtemp(pattern), nullptr);
      *dir = pattern;
    }
    env_.push_back("XDG_STATE_HOME=" + state_dir_);
  }
  void TearDown() override {
    kvor_.reset();
    if (window_manager_) {
      window_manager_->Signal(SIGTERM);
      window_manager_->Wait(std::chrono::seconds(5));
    }
    for (const std::string& dir : {headless_dir_, window_dir_, state_dir_}) {
      std::error_code error;
      if (!dir.empty()) std::filesystem::remove_all(dir, error);
    }
  }

  // `words` on our display.
  Launch OnDisplay(std::vector<std::string> words) const { return Program(std::move(words), env_); }

  // The screens of the headless run: the console when the program first asks for a key,
  // and the graphics screen after the start-up answers and `keys`.
  std::pair<RgbImage, RgbImage> HeadlessScreens(const std::string& keys) {
    auto [console, graphics] = HeadlessScreensAfterEach({keys});
    return {std::move(console), std::move(graphics).at(0)};
  }

  // The same, in one run, with the graphics screen after each group of `groups` in turn.
  std::pair<RgbImage, std::vector<RgbImage>> HeadlessScreensAfterEach(
      const std::vector<std::string>& groups) {
    const std::string console_shot = headless_dir_ + "/console.png";
    std::ofstream script(headless_dir_ + "/test.keys");
    script << "{shot=" << console_shot << "}" << kStartUpAnswersScript;
    for (size_t k = 0; k < groups.size(); ++k) {
      script << groups[k] << "{shot=" << headless_dir_ << "/graphics-" << k << ".png}";
    }
    script.close();
    RunCommand(OnDisplay({kKvor, "--headless", "--keys=test.keys"}).InFolder(headless_dir_));
    std::vector<RgbImage> screens;
    for (size_t k = 0; k < groups.size(); ++k) {
      screens.push_back(ReadShot(headless_dir_ + "/graphics-" + std::to_string(k) + ".png"));
    }
    return {ReadShot(console_shot), std::move(screens)};
  }

  // Starts a window manager (openbox, with a home folder of its own) on our display, and
  // waits until it manages windows: it starts its start-up command only then.
  void StartWindowManager() {
    ASSERT_TRUE(OnPath("openbox")) << "openbox is needed with Xvfb";
    const std::string ready = window_dir_ + "/window-manager-ready";
    window_manager_.emplace(OnDisplay({"openbox", "--startup", "touch " + ready})
                                .Set("HOME=" + headless_dir_)
                                .Set("XDG_CONFIG_HOME=" + headless_dir_)
                                .Set("XDG_CACHE_HOME=" + headless_dir_)
                                .Output(Stream::Null())
                                .Errors(Stream::Null()));
    ASSERT_TRUE(window_manager_->Started());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (access(ready.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(access(ready.c_str(), F_OK), 0) << "openbox did not start";
  }

  // The title of `window` once it is `wanted`, or the last one seen in 20 seconds.
  std::string WaitForTitle(const std::string& window, const std::string& wanted) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::string title;
    while (std::chrono::steady_clock::now() < deadline) {
      RunCommand(OnDisplay({"xdotool", "getwindowname", window}), &title);
      title = title.substr(0, title.find('\n'));
      if (title == wanted) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return title;
  }

  // The size of `window` as X has it ("1280x960").
  std::string WindowSize(const std::string& window) {
    std::string geometry;
    RunCommand(OnDisplay({"xdotool", "getwindowgeometry", window}), &geometry);
    const size_t at = geometry.find("Geometry: ");
    return at == std::string::npos ? geometry
                                   : geometry.substr(at + 10, geometry.find('\n', at) - at - 10);
  }

  // Starts the program in a window and gives the window's id once it is on the screen and
  // has the keyboard focus; empty if it never appeared.
  // `options` after the program's name; `title` matches the window's title (a pattern).
  // Its standard error goes to `errors`.
  std::string StartProgram(const std::vector<std::string>& options = {"--mute"},
                           const std::string& title = "^KVOR$",
                           Stream errors = Stream::Inherited()) {
    std::vector<std::string> args = {kKvor};
    args.insert(args.end(), options.begin(), options.end());
    kvor_.emplace(OnDisplay(args).InFolder(window_dir_).Output(Stream::Inherited()).Errors(errors));
    if (!kvor_->Started()) return {};
    std::string window;
    RunCommand(OnDisplay({"xdotool", "search", "--sync", "--onlyvisible", "--name", title}),
               &window);
    window = window.substr(0, window.find('\n'));
    if (window.empty() || !RunCommand(OnDisplay({"xdotool", "windowfocus", "--sync", window}))) {
      return {};
    }
    return window;
  }

  // Sets the X selection `selection` ("clipboard", "primary") to the text of `file` with
  // xclip, which keeps serving it from a process of its own; that ends when another client
  // takes the selection or the X server goes (and says so: hence /dev/null).
  void SetSelection(const char* selection, const std::string& file) {
    const ProgramRun xclip = RunToEnd(OnDisplay({"xclip", "-selection", selection, "-i", file})
                                          .Output(Stream::Null())
                                          .Errors(Stream::Null()),
                                      std::chrono::seconds(10));
    EXPECT_EQ(xclip.exit_status, 0) << "xclip -selection " << selection << ": " << xclip.Ending();
  }

  RgbImage ReadShot(const std::string& path) {
    RgbImage image;
    std::string error;
    EXPECT_TRUE(ReadPngRgb(path, image.width, image.height, image.pixels, error)) << error;
    return image;
  }

  // Types an xdotool command chain, with a short pause after each key.
  void Type(const std::string& chain) {
    std::vector<std::string> args = {"xdotool"};
    std::istringstream words(chain);
    std::string word;
    while (words >> word) {
      args.push_back(word);
      if (word == "key") args.insert(args.end(), {"--delay", "15"});
    }
    EXPECT_TRUE(RunCommand(OnDisplay(args))) << chain;
  }

  // Captures the window until it shows `screen` (the program may still be drawing), for
  // up to 20 seconds, since a machine busy with parallel builds and sanitized tests can hold
  // the program up for seconds; gives the last difference.
  std::string WaitForWindowToShow(const std::string& window, const RgbImage& screen, bool console) {
    // Kept after the test, for a look when it fails; one for each test, which may run at
    // the same time as the others (a parameterised test's name has a slash).
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    const std::string dump = std::string(::testing::TempDir()) + "real_window_" + name + ".xwd";
    std::string difference = "no capture";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      RgbImage captured;
      std::string error;
      if (RunCommand(OnDisplay({"xwd", "-silent", "-id", window, "-out", dump})) &&
          ReadXwd(dump, captured, error)) {
        difference = CompareWindow(captured, screen, console);
        if (difference.empty()) return {};
      } else {
        difference = "capture failed: " + error;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return difference;
  }

  Xvfb xvfb_;
  std::vector<std::string> env_;  // put over this process's environment for the display
  std::string headless_dir_, window_dir_, state_dir_;
  std::optional<Process> kvor_;  // the program in the window
  std::optional<Process> window_manager_;
};

TEST_F(RealWindow, TypedKeysShowAsInTheHeadlessRun) {
  // The headless run: the start-up dialogue on the console, then graphics and the keys, the
  // screen taken after each group of them.
  std::vector<std::string> groups;
  for (const TypedKeys& typed : kTyped) groups.push_back(typed.script);
  const auto [console, screens] = HeadlessScreensAfterEach(groups);
  const RgbImage& graphics = screens.back();
  ASSERT_EQ(console.width, 640);
  ASSERT_EQ(console.height, 400);
  ASSERT_EQ(graphics.width, 640);
  ASSERT_EQ(graphics.height, 200);

  const std::string window = StartProgram();
  ASSERT_FALSE(window.empty()) << "the window did not appear";
  EXPECT_EQ(WaitForWindowToShow(window, console, true), "") << "the start-up dialogue";

  // Each group of keys shown before the next is typed: the PC's keyboard buffer holds 15
  // keys, and a program held up by a busy machine would lose the keys beyond them, as a PC
  // does, were they all typed at once.
  Type(kStartUpAnswersXdotool);
  for (size_t k = 0; k < std::size(kTyped); ++k) {
    Type(kTyped[k].xdotool);
    EXPECT_EQ(WaitForWindowToShow(window, screens[k], false), "") << kTyped[k].what;
  }

  // Another size: the picture keeps its 4:3 between black bars, as sharp as before.
  ASSERT_TRUE(RunCommand(OnDisplay({"xdotool", "windowsize", "--sync", window, "800", "480"})));
  EXPECT_EQ(WaitForWindowToShow(window, graphics, false), "") << "a window of 800 x 480";

  Type("key Escape q");
  EXPECT_EQ(kvor_->Wait(std::chrono::seconds(10)).exit_status, 0);
}

// Caps Lock and Num Lock start as the host has them: both on before the program starts.
TEST_F(RealWindow, LockStatesStartAsTheHosts) {
  const auto [console, graphics] = HeadlessScreens("{scan=1E char=41}{Num1}{Home}");
  const RgbImage editor = HeadlessScreens("").second;
  Type("key Caps_Lock Num_Lock");
  const std::string window = StartProgram();
  ASSERT_FALSE(window.empty()) << "the window did not appear";
  Type(kStartUpAnswersXdotool);
  // SDL's X11 backend takes the window's focus, and the host's locks with it, a fifth of a
  // second after X gives it: the keys that the locks change come after the editor shows and
  // that moment has passed.
  ASSERT_EQ(WaitForWindowToShow(window, editor, false), "");
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  Type("key a KP_End shift+KP_Home");
  EXPECT_EQ(WaitForWindowToShow(window, graphics, false), "");
  Type("key Escape q");
  EXPECT_EQ(kvor_->Wait(std::chrono::seconds(10)).exit_status, 0);
}

// Fullscreen and back, with a window manager (which gives the window the whole screen) and
// without one (where X keeps the window's size while SDL takes the fullscreen size for its
// own): after each toggle the whole picture shows, fitted to the size the window really has.
class RealWindowFullscreen : public RealWindow, public ::testing::WithParamInterface<bool> {};

TEST_P(RealWindowFullscreen, OnAndOffShowsTheWholePicture) {
  const bool window_manager = GetParam();
  if (window_manager) StartWindowManager();
  // A letter typed after each toggle, so that the frame compared is one drawn after it.
  const std::string letters = "abcde";
  std::vector<RgbImage> screens;
  for (size_t typed = 1; typed <= letters.size(); ++typed) {
    screens.push_back(HeadlessScreens(letters.substr(0, typed)).second);
  }
  const std::string window = StartProgram();
  ASSERT_FALSE(window.empty()) << "the window did not appear";
  Type(kStartUpAnswersXdotool);
  Type("key a");
  ASSERT_EQ(WaitForWindowToShow(window, screens[0], false), "");
  const std::string windowed = WindowSize(window);
  size_t typed = 1;
  for (const char* toggle : {"F11", "alt+Return"}) {
    for (const char* times : {"once", "twice"}) {
      Type(std::string("key ") + toggle + " " + letters[typed]);
      EXPECT_EQ(WaitForWindowToShow(window, screens[typed], false), "") << toggle << " " << times;
      // Fullscreen is the whole screen of our X server with a window manager; without one the
      // window keeps its size.
      const bool fullscreen = window_manager && std::string(times) == "once";
      EXPECT_EQ(WindowSize(window), fullscreen ? "1600x1200" : windowed) << toggle << " " << times;
      ++typed;
    }
  }
  Type("key Escape q");
  EXPECT_EQ(kvor_->Wait(std::chrono::seconds(10)).exit_status, 0);
  EXPECT_EQ(ReadHostFile(state_dir_ + "/kvor/window-size"), std::nullopt)
      << "fullscreen is no size given";
}

INSTANTIATE_TEST_SUITE_P(WindowManager, RealWindowFullscreen, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "Openbox" : "None";
                         });

// The window opens at the largest whole multiple of its 640 x 480 picture that the screen
// takes (here 1280 x 960 on 1600 x 1200, 1920 x 1440 on 2000 x 1500), and at the next start
// at the size the user last gave it, kept in the state folder; a state file that holds no
// size, or a state folder that cannot be made, is no size and stops nothing.
TEST_F(RealWindow, OpensAsLargeAsTheScreenTakesAndComesBackAtTheSizeGiven) {
  std::ofstream(window_dir_ + "/kvor.cfg") << "\r\nA\r\n16\r\n";
  // The size a run opens at, after which it is given `width` x `height` (none for 0).
  const auto run = [this](const std::vector<std::string>& env, int width, int height) {
    const std::vector<std::string> kept = env_;
    env_.insert(env_.end(), env.begin(), env.end());
    const std::string window = StartProgram();
    const std::string size = window.empty() ? "no window" : WindowSize(window);
    if (!window.empty() && width != 0) {
      EXPECT_TRUE(RunCommand(OnDisplay({"xdotool", "windowsize", "--sync", window,
                                        std::to_string(width), std::to_string(height)})));
    }
    Type("key Escape q");
    EXPECT_EQ(kvor_->Wait(std::chrono::seconds(10)).exit_status, 0) << size;
    env_ = kept;
    return size;
  };
  const std::string state_file = state_dir_ + "/kvor/window-size";
  EXPECT_EQ(run({}, 0, 0), "1280x960");
  EXPECT_FALSE(ReadHostFile(state_file)) << "nothing given, nothing kept";
  EXPECT_EQ(run({}, 900, 700), "1280x960");
  EXPECT_EQ(ReadHostFile(state_file), "900x700\n");
  EXPECT_EQ(run({}, 0, 0), "900x700");

  std::ofstream(state_file) << "big\n";
  EXPECT_EQ(run({}, 0, 0), "1280x960") << "a state file without a size";
  std::ofstream(state_dir_ + "/file") << "";
  EXPECT_EQ(run({"XDG_STATE_HOME=" + state_dir_ + "/file"}, 900, 700), "1280x960")
      << "a state folder that cannot be made";

  Xvfb large;
  ASSERT_TRUE(large.Start("2000x1500"));
  EXPECT_EQ(run({large.DisplayVariable(), "XDG_STATE_HOME=" + state_dir_ + "/large"}, 0, 0),
            "1920x1440");
}

// Without sound (here --mute) each signal shows in the window: in the title of the window
// of 4:3 it opens at, which leaves no margin, and in the margin of a wider one. A line typed
// full in insert mode, then keys refused one after the other, keep signals sounding for
// eight seconds. The text typed is changed, which the title marks, bell or not.
TEST_F(RealWindow, TheVisualBellShowsTheSignalsInTheTitleOrTheMargin) {
  const std::string keys = "{Ins}" + std::string(49 + 40, 'a');
  const RgbImage graphics = HeadlessScreens(keys).second;
  std::ofstream(window_dir_ + "/kvor.cfg") << "\r\nA\r\n16\r\n";
  std::ofstream(window_dir_ + "/bell.keys") << keys;
  const std::string window = StartProgram({"--mute", "--keys=bell.keys"}, "KVOR");
  ASSERT_FALSE(window.empty()) << "the window did not appear";

  EXPECT_EQ(WaitForTitle(window, "\u266A KVOR \u2022 \u266A"), "\u266A KVOR \u2022 \u266A")
      << "in the title";

  // 800 x 480: bars of 80 pixels beside the picture.
  ASSERT_TRUE(RunCommand(OnDisplay({"xdotool", "windowsize", "--sync", window, "800", "480"})));
  const std::string dump = window_dir_ + "/bell.xwd";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::string title;
  Rgb margin{};
  while (margin != Rgb{0xAA, 0xAA, 0xAA} && std::chrono::steady_clock::now() < deadline) {
    RgbImage captured;
    std::string error;
    if (RunCommand(OnDisplay({"xwd", "-silent", "-id", window, "-out", dump})) &&
        ReadXwd(dump, captured, error) && captured.width == 800) {
      margin = captured.At(10, 240);
      RunCommand(OnDisplay({"xdotool", "getwindowname", window}), &title);
    }
  }
  EXPECT_EQ(margin, (Rgb{0xAA, 0xAA, 0xAA})) << "in the margin";
  EXPECT_EQ(title.substr(0, title.find('\n')), "KVOR \u2022")
      << "the title, with the bell in the margin";

  // Once the signals have ended, the margin is black again.
  EXPECT_EQ(WaitForWindowToShow(window, graphics, false), "");
  Type("key Escape q");
  EXPECT_EQ(kvor_->Wait(std::chrono::seconds(10)).exit_status, 0);
}

// The printer's refusal: the host's reason stands in the window's title, where a user
// started from the desktop menu sees it, until the key that ends "Printer not ready".
TEST_F(RealWindow, ThePrintersReasonStandsInTheTitleUntilTheNextKey) {
  std::ofstream(window_dir_ + "/kvor.cfg") << "\r\nA\r\n16\r\n";
  std::ofstream(window_dir_ + "/print.keys") << "abc{F6}";
  const std::string printer = window_dir_ + "/no-such-folder/out.prn";
  const std::string window =
      StartProgram({"--mute", "--keys=print.keys", "--printer=" + printer}, "KVOR");
  ASSERT_FALSE(window.empty()) << "the window did not appear";
  const std::string reason =
      "KVOR - the printer is not ready: the printer did not take the "
      "output (" +
      printer + ": No such file or directory)";
  EXPECT_EQ(WaitForTitle(window, reason), reason);
  Type("key space");
  EXPECT_EQ(WaitForTitle(window, "KVOR \u2022"), "KVOR \u2022") << "after the key";
  Type("key Escape q");
  EXPECT_EQ(kvor_->Wait(std::chrono::seconds(10)).exit_status, 1) << "the printout is incomplete";
}

// The X server goes away under the program (the desktop session ends, or the server is
// stopped): as after a hang-up, the text is saved in KVOR.SAV and the program ends with 129,
// at once, not stuck in putting away a window whose connection is gone.
TEST_F(RealWindow, TheDisplayLostSavesTheTextAndEnds) {
  std::ofstream(window_dir_ + "/kvor.cfg") << "\r\nA\r\n16\r\n";
  std::ofstream(window_dir_ + "/text.keys") << "da";
  const std::string errors = headless_dir_ + "/errors.txt";
  const std::string window =
      StartProgram({"--mute", "--keys=text.keys"}, "^KVOR", Stream::File(errors));
  ASSERT_FALSE(window.empty()) << "the window did not appear";
  ASSERT_EQ(WaitForTitle(window, "KVOR \u2022"), "KVOR \u2022") << "the text typed";
  const std::string display = xvfb_.DisplayVariable().substr(std::string("DISPLAY=").size());
  xvfb_.Stop();
  const ProgramRun end = kvor_->Wait(std::chrono::seconds(20));
  EXPECT_EQ(end.exit_status, 129) << end.Ending();
  EXPECT_EQ(ReadHostFile(errors), "kvor: ended by the loss of the display " + display +
                                      "\nkvor: the text is saved in KVOR.SAV in the current "
                                      "directory\n");
  EXPECT_EQ(ReadHostFile(window_dir_ + "/KVOR.SAV"), "cyrillic\r\n*\"\r\n");
}

// The desktop clipboard: a text set with xclip, pasted with Ctrl+Shift+V, then another from
// the primary selection with the middle button, must show as the same pastes of a key script
// show headless, and the title what the first left out; Ctrl+Shift+C puts on the clipboard
// what {copy=FILE} writes headless.
TEST_F(RealWindow, PasteAndCopyGoThroughTheDesktopClipboard) {
  ASSERT_TRUE(OnPath("xclip")) << "xclip is needed with Xvfb";
  const std::string clipboard_text = headless_dir_ + "/clipboard.txt";
  const std::string primary_text = headless_dir_ + "/primary.txt";
  // A line longer than a text line is wrapped; Latin letters have no glyph and are left out.
  std::ofstream(clipboard_text) << "Привет, мир!\n"
                                   "Ёжик в тумане — «сказка» 1975 года, Hello, авторы Юрий "
                                   "Норштейн и Сергей Козлов.\n";
  std::ofstream(primary_text) << "Щи да каша — пища наша";
  const std::string copy = headless_dir_ + "/copy.txt";
  const RgbImage pasted = HeadlessScreens("{paste=" + clipboard_text + "}").second;
  const RgbImage both = HeadlessScreens("{paste=" + clipboard_text + "}{paste=" + primary_text +
                                        "}{copy=" + copy + "}")
                            .second;
  const std::string copied = ReadHostFile(copy).value_or("(no copy)");
  ASSERT_NE(copied.find("Щи да каша"), std::string::npos) << copied;

  const std::string window = StartProgram();
  ASSERT_FALSE(window.empty()) << "the window did not appear";
  Type(kStartUpAnswersXdotool);
  SetSelection("clipboard", clipboard_text);
  Type("key ctrl+shift+v");
  EXPECT_EQ(WaitForWindowToShow(window, pasted, false), "") << "Ctrl+Shift+V";
  // What was left out stands in the title until the next key, or paste, is read.
  const std::string left_out =
      "KVOR - the paste left out 5 characters: no glyph for U+0048 \"H\", U+0065 \"e\", "
      "U+006C \"l\", U+006F \"o\"";
  EXPECT_EQ(WaitForTitle(window, left_out), left_out);

  SetSelection("primary", primary_text);
  ASSERT_TRUE(RunCommand(
      OnDisplay({"xdotool", "mousemove", "--window", window, "100", "100", "click", "2"})));
  EXPECT_EQ(WaitForWindowToShow(window, both, false), "") << "the middle button";

  // The window takes the clipboard when it has handled the keys: ask until it answers.
  Type("key ctrl+shift+c");
  std::string on_clipboard;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (on_clipboard != copied && std::chrono::steady_clock::now() < deadline) {
    RunCommand(OnDisplay({"xclip", "-selection", "clipboard", "-o"}), &on_clipboard);
    if (on_clipboard != copied) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(on_clipboard, copied) << "Ctrl+Shift+C";

  Type("key Escape q");
  EXPECT_EQ(kvor_->Wait(std::chrono::seconds(10)).exit_status, 0);
}

// Selections that X sends in pieces (its incremental transfer, which xclip takes from about
// 1 MiB on): one of 1 MiB, the most a paste takes, is received whole; a larger one is
// refused in the title and on standard error, and received to its end all the same, so
// that the program holding it is not left waiting: it gives the text to the next program
// that asks, at once.
TEST_F(RealWindow, LargePastesAreReceivedWholeOrRefusedInWords) {
  ASSERT_TRUE(OnPath("xclip")) << "xclip is needed with Xvfb";
  constexpr size_t kMostAPasteTakes = 1024 * 1024;
  // Two words with blanks between them, which the paste wraps to two lines.
  const std::string whole = headless_dir_ + "/whole.txt";
  const std::string first = "Начало";
  const std::string last = " конец\n";
  std::ofstream(whole) << first << std::string(kMostAPasteTakes - first.size() - last.size(), ' ')
                       << last;
  const std::string larger = headless_dir_ + "/larger.txt";
  std::ofstream(larger) << std::string(1'400'000, 'a');
  const RgbImage pasted = HeadlessScreens("{paste=" + whole + "}").second;

  const std::string errors = window_dir_ + "/errors.txt";
  const std::string window = StartProgram({"--mute"}, "^KVOR$", Stream::File(errors));
  ASSERT_FALSE(window.empty()) << "the window did not appear";
  Type(kStartUpAnswersXdotool);
  SetSelection("clipboard", larger);
  Type("key ctrl+shift+v");
  const std::string refusal =
      "nothing pasted: the clipboard holds 1400000 bytes, more than a paste takes (1048576)";
  EXPECT_EQ(WaitForTitle(window, "KVOR - " + refusal), "KVOR - " + refusal);
  const ProgramRun next =
      RunToEnd(OnDisplay({"xclip", "-selection", "clipboard", "-o"}), std::chrono::seconds(5));
  EXPECT_EQ(next.exit_status, 0) << "the next paste elsewhere: " << next.Ending();
  EXPECT_EQ(next.out.size(), 1'400'000u) << "the next paste elsewhere";

  SetSelection("clipboard", whole);
  Type("key ctrl+shift+v");
  EXPECT_EQ(WaitForWindowToShow(window, pasted, false), "") << "the paste of 1 MiB";
  Type("key Escape q");
  EXPECT_EQ(kvor_->Wait(std::chrono::seconds(10)).exit_status, 0);
  EXPECT_NE(ReadHostFile(errors).value_or("").find("kvor: " + refusal + "\n"), std::string::npos)
      << ReadHostFile(errors).value_or("");
}

// Sound through ALSA where there is no sound card: the library's own eight lines of
// complaint do not reach the terminal; the program's one-line notice does.
TEST_F(RealWindow, OnlyTheProgramsOwnNoticeTellsOfMissingSound) {
  std::ofstream(window_dir_ + "/kvor.cfg") << "\r\nA\r\n16\r\n";
  std::ofstream(window_dir_ + "/quit.keys") << "{Esc}q";
  std::string output;
  int status = -1;
  RunCommand(OnDisplay({kKvor, "--keys=quit.keys"})
                 .Set("SDL_AUDIODRIVER=alsa")
                 .Set("ALSA_CONFIG_PATH=" + window_dir_ + "/no-such-alsa.conf")
                 .InFolder(window_dir_),
             &output, &status);
  EXPECT_EQ(status, 0) << output;
  EXPECT_EQ(output.find("ALSA lib"), std::string::npos) << output;
  EXPECT_NE(output.find("kvor: no sound ("), std::string::npos) << output;
}

// A start that fails before its window opens, as from the desktop menu when the folder
// cannot be made, or on a key script that cannot be read, shows its reason in a message box
// (SDL's, which names its window only in UTF-8, so xwininfo finds it where xdotool does not)
// besides the line on standard error, and ends when the box is closed; so does one that
// stops on a kvor.cfg that the user must mend, with the window open. A headless run shows
// none.
TEST_F(RealWindow, AStartThatFailsShowsAMessageBox) {
  ASSERT_TRUE(OnPath("xwininfo")) << "xwininfo is needed with Xvfb";
  // A file where the documents folder should be.
  std::ofstream(window_dir_ + "/Documents") << "in the way";
  // The program with a home folder of the test's own.
  const auto with_home = [&](std::vector<std::string> words) {
    return OnDisplay(std::move(words))
        .Set("HOME=" + window_dir_)
        .Set("XDG_CONFIG_HOME=" + window_dir_ + "/.config")
        .InFolder(window_dir_);
  };
  const auto box_window = [&] {
    std::string tree;
    RunCommand(OnDisplay({"xwininfo", "-root", "-tree"}), &tree);
    const size_t at = tree.find("\"KVOR did not start\"");
    if (at == std::string::npos) return std::string();
    const size_t line = tree.rfind('\n', at) + 1;
    const size_t id = tree.find_first_not_of(' ', line);
    return tree.substr(id, tree.find(' ', id) - id);
  };
  const struct {
    std::vector<std::string> args;
    std::string configuration;  // kvor.cfg in the folder, if any
    int status;
    std::string said;
  } cases[] = {
      {{"--desktop"},
       "",
       73,
       "kvor: cannot create the folder " + window_dir_ + "/Documents/KVOR: " + window_dir_ +
           "/Documents is not a folder\n"},
      {{"--keys=missing.keys"},
       "",
       66,
       "kvor: cannot read the key script missing.keys: No such file or directory\n"},
      {{"--mute"},
       "\r\nA\r\nxx\r\n",
       106,
       "kvor: Runtime error 106: invalid numeric format. File kvor.cfg, line 3: \"xx\" is not a "
       "whole number.\nkvor: To start KVOR, delete kvor.cfg in " +
           window_dir_ +
           " (the next start asks for the layout again), or mend its line 3 to the page mode 16, "
           "32 or 0.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    std::filesystem::remove(window_dir_ + "/kvor.cfg");
    if (!c.configuration.empty()) std::ofstream(window_dir_ + "/kvor.cfg") << c.configuration;
    std::vector<std::string> args = {kKvor};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const std::string said_file = headless_dir_ + "/said.txt";
    kvor_.emplace(with_home(args).Output(Stream::File(said_file)).Errors(Stream::AsOutput()));
    ASSERT_TRUE(kvor_->Started());
    std::string box;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((box = box_window()).empty() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_FALSE(box.empty()) << "no message box; said: " << ReadHostFile(said_file).value_or("");
    EXPECT_FALSE(kvor_->Ended()) << "the program waits for the box";
    EXPECT_TRUE(RunCommand(OnDisplay({"xdotool", "windowfocus", "--sync", box, "key", "Return"})));
    EXPECT_EQ(kvor_->Wait(std::chrono::seconds(10)).exit_status, c.status);
    EXPECT_EQ(ReadHostFile(said_file), c.said);
  }

  // Headless: the line on standard error, no box, and the end at once.
  std::string output;
  int status = -1;
  RunCommand(with_home({kKvor, "--headless", "--desktop", "--keys=missing.keys"}), &output,
             &status);
  EXPECT_EQ(status, 73) << output;
  EXPECT_EQ(box_window(), "");
}

// Without a display the program says how to run it without one, and ends.
TEST(NoDisplay, TheMessageNamesHeadless) {
  std::string output;
  int status = 0;
  RunCommand(Program({kKvor}, {}, {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"}), &output,
             &status);
  EXPECT_EQ(status, 69);
  EXPECT_NE(output.find("--headless"), std::string::npos) << output;
  EXPECT_NE(output.find("no display (neither DISPLAY nor WAYLAND_DISPLAY is set"),
            std::string::npos)
      << output;
  // Nothing but the program's own lines: no library's complaints (Wayland's about
  // XDG_RUNTIME_DIR among them).
  EXPECT_EQ(output.find("XDG_RUNTIME_DIR"), std::string::npos) << output;

  // A display that does not answer is named.
  RunCommand(
      Program({kKvor},
              {"DISPLAY=:9999", "LSAN_OPTIONS=suppressions=" + std::string(KVOR_TEST_DATA_DIR) +
                                    "/lsan_suppressions.txt"},
              {"WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"}),
      &output, &status);
  EXPECT_EQ(status, 69);
  EXPECT_NE(output.find("no display (tried DISPLAY=:9999"), std::string::npos) << output;
  EXPECT_EQ(output.find("XDG_RUNTIME_DIR"), std::string::npos) << output;

  // A start that fails before its window can show no message box: standard error is the
  // message, alone.
  char pattern[] = "/tmp/kvor_no_display_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string home = pattern;
  std::ofstream(home + "/Documents") << "in the way";
  RunCommand(Program({kKvor, "--desktop"}, {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config"},
                     {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
                 .InFolder(home),
             &output, &status);
  EXPECT_EQ(status, 73);
  EXPECT_EQ(output, "kvor: cannot create the folder " + home + "/Documents/KVOR: " + home +
                        "/Documents is not a folder\n");
  std::error_code error;
  std::filesystem::remove_all(home, error);
}

}  // namespace
