// The command-line rule for the Ukrainian glyph variants.
#include <gtest/gtest.h>

#include "main/startup.h"
#include "support/headless_machine.h"

namespace {

struct RuleCase {
  std::vector<std::string> args;  // the system's words, as the host passes them
  bool ukrainian;
};

// GoogleTest finds this by argument-dependent lookup, so a failing case is reported by its words
// and not by the raw bytes of the struct.
void PrintTo(const RuleCase& c, std::ostream* out) {
  *out << ::testing::PrintToString(c.args);
}

class UkrainianSwitchTest : public ::testing::TestWithParam<RuleCase> {};

// The key script stays empty because the rule needs only the machine's arguments, not a running
// program.
TEST_P(UkrainianSwitchTest, OnlyTheSingleWordUOrUCounts) {
  MachineOptions options;
  options.system_args = GetParam().args;
  StartHeadless("", options);
  EXPECT_EQ(UkrainianSwitchGiven(), GetParam().ukrainian)
      << ::testing::PrintToString(GetParam().args);
}

// Two words and one word with a blank inside both fail, while blanks around the letter and an
// empty word beside it do not count: {"", "u"} gives true.
INSTANTIATE_TEST_SUITE_P(CommandLines, UkrainianSwitchTest,
                         ::testing::Values(RuleCase{{"u"}, true}, RuleCase{{"U"}, true},
                                           RuleCase{{}, false}, RuleCase{{"u", "u"}, false},
                                           RuleCase{{"u u"}, false}, RuleCase{{"-u"}, false},
                                           RuleCase{{"/u"}, false}, RuleCase{{"uk"}, false},
                                           RuleCase{{"Ukr"}, false}, RuleCase{{"  u  "}, true},
                                           RuleCase{{"\tU"}, true}, RuleCase{{"", "u"}, true}));

}  // namespace
