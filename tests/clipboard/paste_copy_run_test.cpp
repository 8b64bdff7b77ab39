// Whole runs of the program: a Russian and a Ukrainian text pasted under each layout, then
// copied out again. What comes back is the text less what the layout and the reading have
// no key for.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "main/startup.h"
#include "support/headless_machine.h"
#include "support/host_files.h"

namespace {

// Every letter of each alphabet, in both cases, with the signs that all layouts type; the
// last line has the signs that only some layouts type.
const std::string kRussian =
    "Съешь же ещё этих мягких\n"
    "французских булок, да выпей чаю!\n"
    "ЁЛКА, ЙОД, ЪЫЬЭ ЮЯ: \"1\" (2)+3=4-5;\n"
    "«№ 6 — 7% / 8_9 §»?\n";
const std::string kUkrainian =
    "Ґедзь, їжак і Єва\n"
    "ґава ЇЖА ІРИС єнот\n"
    "п’ять «м'ят» — так!\n";

struct RunCase {
  char layout;
  bool ukrainian;
  const std::string* text;
  std::string copied;  // what the copy gives back
  bool left_out;       // and so the left-out signal sounds
};

void PrintTo(const RunCase& c, std::ostream* out) {
  *out << c.layout << (c.ukrainian ? " Ukrainian" : " Russian");
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

// The paste ends with a line end, which types Enter: the copy has an empty last line more.
const std::string kRussianOnA = Replaced(kRussian, "«№ 6 — 7% / 8_9 §»?", "« 6 — 7  89 »?") + "\n";
const std::string kRussianOnBCD =
    Replaced(kRussian, "«№ 6 — 7% / 8_9 §»?", "№ 6  7% / 8_9 §?") + "\n";
// The ASCII apostrophe comes back as the font's, ’.
const std::string kUkrainianOnA = Replaced(kUkrainian, "м'ят", "м’ят") + "\n";
const std::string kUkrainianOnBCD =
    Replaced(kUkrainian, "п’ять «м'ят» — так!", "пять мят  так!") + "\n";

class PasteCopyRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(PasteCopyRun, GivesBackThePastedTextLessWhatHasNoKey) {
  const RunCase& c = GetParam();
  ScratchDirectory scratch;
  std::ofstream("kvor.cfg", std::ios::binary) << "\r\n" << c.layout << "\r\n16\r\n";
  std::ofstream("text.txt", std::ios::binary) << *c.text;
  std::ofstream("keys") << "{paste=text.txt}{copy=copy.txt}{Esc}q";
  LoadedKeyScript script = LoadKeyScript("keys");
  ASSERT_EQ(script.outcome, LoadedKeyScript::Outcome::Loaded) << script.error.message;
  MachineOptions options;
  options.headless = true;
  options.tones_path = "tones";
  if (c.ukrainian) options.system_args = {"u"};
  std::ostringstream console;
  EXPECT_EQ(RunSystem(std::move(options), std::make_unique<HeadlessFrontend>(console),
                      std::move(script.script)),
            0);
  EXPECT_EQ(ReadHostFile("copy.txt").value_or("(none)"), c.copied);
  // The left-out signal, the falling fifth, comes before the quit question's chord.
  EXPECT_EQ(ReadHostFile("tones").value_or("").starts_with("0 392 100\n100 262 100\n"), c.left_out);
}

INSTANTIATE_TEST_SUITE_P(EachLayoutAndReading, PasteCopyRun,
                         ::testing::Values(RunCase{'A', false, &kRussian, kRussianOnA, true},
                                           RunCase{'B', false, &kRussian, kRussianOnBCD, true},
                                           RunCase{'C', false, &kRussian, kRussianOnBCD, true},
                                           RunCase{'D', false, &kRussian, kRussianOnBCD, true},
                                           RunCase{'A', true, &kUkrainian, kUkrainianOnA, false},
                                           RunCase{'B', true, &kUkrainian, kUkrainianOnBCD, true},
                                           RunCase{'C', true, &kUkrainian, kUkrainianOnBCD, true},
                                           RunCase{'D', true, &kUkrainian, kUkrainianOnBCD, true}));

}  // namespace
