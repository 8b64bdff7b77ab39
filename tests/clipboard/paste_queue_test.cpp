// The machine's side of pastes and copies, with hooks of the test's own in place of the
// system's: where pasted keys stand among the others, when the left-out signal sounds, what
// happens before the system takes pastes, and when the program ends in the middle of one.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "beyond_pc/clipboard.h"
#include "beyond_pc/clipboard_hooks.h"
#include "emulated_pc/machine.h"
#include "host/host_message.h"
#include "run/key_wait.h"
#include "run/machine_run.h"
#include "support/headless_machine.h"
#include "support/host_files.h"

namespace {

// Each letter is the key that types it; '#' has none and is left out.
PastedKeys LetterKeys(std::string_view text) {
  PastedKeys pasted;
  for (const char ch : text) {
    if (ch == '#') {
      pasted.left_out = true;
      pasted.left_out_words = "the paste left out #";
    } else {
      pasted.keys.push_back(*BiosKeyForCharacter(ch));
    }
  }
  return pasted;
}

int signals_sounded = 0;
void CountSignal() {
  ++signals_sounded;
}

std::string copied_text;
std::string CopyText() {
  return copied_text;
}

BiosKey Key(char ch) {
  return *BiosKeyForCharacter(ch);
}

// Standard error while it lives.
class CapturedErrors {
 public:
  CapturedErrors() : saved_(std::cerr.rdbuf(text_.rdbuf())) {}
  ~CapturedErrors() { std::cerr.rdbuf(saved_); }
  std::string Text() const { return text_.str(); }

 private:
  std::ostringstream text_;
  std::streambuf* saved_;
};

// A headless machine with `script`, whose {paste=FILE} items paste `pasted`, and the test's
// paste hook registered unless `hooked` is false.
void Start(const std::string& script, const std::string& pasted = "", bool hooked = true) {
  KeyScript items = ParseTestScript(script);
  for (auto& [path, file] : items.pasted) file.text = pasted;
  MachineOptions options;
  options.headless = true;
  ResetSystem(std::move(options), std::make_unique<HeadlessFrontend>(std::cout), std::move(items));
  signals_sounded = 0;
  if (hooked) SetPasteHook(LetterKeys, CountSignal);
}

TEST(PasteQueue, AHostPasteStandsBetweenTheKeysTypedBeforeAndAfterIt) {
  Start("");
  Machine& machine = TheMachine();
  machine.keys.Push(Key('x'));
  PasteHostText("ab#");
  machine.keys.Push(Key('y'));
  EXPECT_TRUE(TypedKeyWaiting());
  for (const char ch : std::string("xab")) EXPECT_EQ(NextMachineKey(), Key(ch));
  // Not yet: the program has not asked for the key after the paste.
  EXPECT_EQ(signals_sounded, 0);
  EXPECT_EQ(NextMachineKey(), Key('y'));
  EXPECT_EQ(signals_sounded, 1);
  EXPECT_FALSE(TypedKeyWaiting());
}

// The keys of a host's paste are made as the program comes to read them, once the keys
// before it have been read, so that they are made for where the text stands then.
int pastes_made = 0;
PastedKeys CountedLetterKeys(std::string_view text) {
  ++pastes_made;
  return LetterKeys(text);
}

TEST(PasteQueue, AHostPastesKeysAreMadeWhenItsTurnComes) {
  Start("");
  SetPasteHook(CountedLetterKeys, CountSignal);
  pastes_made = 0;
  TheMachine().keys.Push(Key('x'));
  PasteHostText("ab");
  PasteHostText("c");
  EXPECT_EQ(pastes_made, 0);
  EXPECT_EQ(NextMachineKey(), Key('x'));
  EXPECT_EQ(pastes_made, 0);
  EXPECT_EQ(NextMachineKey(), Key('a'));
  EXPECT_EQ(pastes_made, 1);
  EXPECT_EQ(NextMachineKey(), Key('b'));
  EXPECT_EQ(pastes_made, 1);
  EXPECT_EQ(NextMachineKey(), Key('c'));
  EXPECT_EQ(pastes_made, 2);
  EXPECT_FALSE(TypedKeyWaiting());
}

TEST(PasteQueue, APasteLongerThanTheKeyBufferIsReadWhole) {
  Start("");
  const std::string text(1000, 'q');
  PasteHostText(text);
  EXPECT_EQ(TheMachine().keys.Size(), 0);
  for (size_t i = 0; i < text.size(); ++i) ASSERT_EQ(NextMachineKey(), Key('q')) << i;
  EXPECT_FALSE(TypedKeyWaiting());
}

// What a paste left out is said where its signal sounds, once its keys have been read: on
// standard error, and for the window's title until the next key is read.
TEST(PasteQueue, WhatAPasteLeftOutIsSaidWithItsSignal) {
  for (const bool from_script : {false, true}) {
    SCOPED_TRACE(from_script ? "{paste=FILE}" : "the host's paste");
    Start(from_script ? "{paste=p}" : "", "a#");
    if (!from_script) PasteHostText("a#");
    CapturedErrors errors;
    EXPECT_EQ(NextMachineKey(), Key('a'));
    EXPECT_EQ(HostMessage(), "");
    // The program asks for the next key: the signal, the words, and the wait for a key,
    // which the used-up script ends.
    ExpectProgramExit([] { NextMachineKey(); });
    EXPECT_EQ(signals_sounded, 1);
    EXPECT_EQ(HostMessage(), "the paste left out #");
    EXPECT_TRUE(errors.Text().starts_with("kvor: the paste left out #\n")) << errors.Text();
  }
}

TEST(PasteQueue, AScriptPasteIsTypedWhereItStandsBeforeTheKeyboard) {
  Start("1{paste=p}2", "ab#");
  TheMachine().keys.Push(Key('k'));
  PasteHostText("h");
  std::string read;
  std::vector<int> signals;
  for (int i = 0; i < 6; ++i) {
    read += static_cast<char>(NextMachineKey().character);
    signals.push_back(signals_sounded);
  }
  EXPECT_EQ(read, "1ab2kh");
  EXPECT_EQ(signals, (std::vector<int>{0, 0, 0, 1, 1, 1}));
}

TEST(PasteQueue, APasteThatTypesNothingStillSoundsItsSignal) {
  Start("{paste=p}z", "##");
  EXPECT_EQ(NextMachineKey(), Key('z'));
  EXPECT_EQ(signals_sounded, 1);
}

TEST(PasteQueue, BeforeTheSystemTakesPastesNothingIsPasted) {
  Start("{paste=p}z", "ab", false);
  CapturedErrors errors;
  PasteHostText("cd");
  EXPECT_FALSE(TypedKeyWaiting());
  // The host's paste is refused for the window too, until the next key is read.
  EXPECT_EQ(HostMessage(),
            "nothing pasted: the program takes pastes once its keyboard layout is set");
  EXPECT_EQ(NextMachineKey(), Key('z'));
  EXPECT_EQ(HostMessage(), "");
  EXPECT_EQ(errors.Text(),
            "kvor: nothing pasted: the program takes pastes once its keyboard layout is set\n"
            "kvor: 1:1: nothing pasted: the program takes pastes once its keyboard layout is "
            "set\n");
}

TEST(PasteQueue, AClipboardTooLargeIsRefusedWholeWithTheSignal) {
  Start("");
  CapturedErrors errors;
  TheMachine().keys.Push(Key('x'));
  PasteHostText(std::string(kPasteMaxBytes + 1, 'a'));
  EXPECT_EQ(HostMessage(),
            "nothing pasted: the clipboard holds 1048577 bytes, more than a paste takes "
            "(1048576)");
  EXPECT_EQ(NextMachineKey(), Key('x'));
  EXPECT_EQ(HostMessage(), "");
  EXPECT_EQ(signals_sounded, 1);
  EXPECT_FALSE(TypedKeyWaiting());
  EXPECT_NE(errors.Text().find("nothing pasted: the clipboard holds 1048577 bytes"),
            std::string::npos)
      << errors.Text();
}

// The keys of a paste that the program did not read are counted with the script's, from
// the paste's place; its signal never sounds.
TEST(PasteQueue, AProgramEndingInAPasteCountsItsKeysLeft) {
  Start("a\n\t{paste=p}z{shot=x.png}{paste=q}{copy=c}", "bcd#");
  for (const char ch : std::string("abc")) EXPECT_EQ(NextMachineKey(), Key(ch));
  CapturedErrors errors;
  FinishMachine(ProgramExit{0, false});
  EXPECT_EQ(errors.Text(),
            "kvor: the program ended with 2 keys and 1 screenshot and 1 paste and 1 copy of "
            "the key script left, from line 2, column 2\n");
  EXPECT_EQ(signals_sounded, 0);
}

TEST(Copy, TakesTheSystemsTextOnceItIsThere) {
  ScratchDirectory scratch;
  std::ofstream("kept.txt") << "as it was";
  Start("{copy=kept.txt}{copy=new.txt}a{copy=kept.txt}{copy=new.txt}b");
  EXPECT_FALSE(CopiedText().has_value());
  {
    CapturedErrors errors;
    EXPECT_EQ(NextMachineKey(), Key('a'));
    EXPECT_EQ(errors.Text(),
              "kvor: copy kept.txt: nothing to copy before the editor runs; the file is left "
              "as it was\n"
              "kvor: copy new.txt: nothing to copy before the editor runs; the file is left as "
              "it was\n");
  }
  EXPECT_EQ(ReadHostFile("kept.txt"), "as it was");
  EXPECT_FALSE(std::filesystem::exists("new.txt"));

  copied_text = "\xD0\xB0\n";
  SetCopyHook(CopyText);
  EXPECT_EQ(CopiedText(), copied_text);
  EXPECT_EQ(NextMachineKey(), Key('b'));
  EXPECT_EQ(ReadHostFile("kept.txt"), copied_text);
  EXPECT_EQ(ReadHostFile("new.txt"), copied_text);
}

TEST(Copy, AFileThatCannotBeWrittenFailsTheRun) {
  ScratchDirectory scratch;
  std::filesystem::create_directory("folder");
  Start("{copy=folder}a");
  SetCopyHook(CopyText);
  CapturedErrors errors;
  EXPECT_EQ(NextMachineKey(), Key('a'));
  EXPECT_EQ(FinishMachine(ProgramExit{0, false}), 1);
  EXPECT_EQ(errors.Text(), "kvor: copy folder: " + std::string(std::strerror(EISDIR)) + "\n");
}

}  // namespace
