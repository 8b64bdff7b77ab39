// A refused driver or font registration ends the program with status 69, never with 0,
// and names what was refused on standard error. (No adapter: the start-up dialogue tests.)
#include <gtest/gtest.h>

#include "graphics_library/graph_internal.h"
#include "start_up_fixture.h"

namespace {

TEST(GraphicsFailure, ARefusedRegistrationNamesTheDriverOrFontAndEndsWith69) {
  const struct {
    const GraphicsModule* module;
    const char* said;
  } cases[] = {
      {&CGADriver, "the CGA driver (graphics error -4)"},
      {&EGAVGADriver, "the EGA/VGA driver"},
      {&HercDriver, "the Hercules driver"},
      {&GothicFontData, "the Gothic font (graphics error -13)"},
      {&SansSerifFontData, "the Sans Serif font"},
      {&SmallFontData, "the Small font"},
      {&TriplexFontData, "the Triplex font"},
  };
  for (const auto& c : cases) {
    ScratchDirectory scratch;
    RefuseGraphicsRegistration(c.module);
    ::testing::internal::CaptureStderr();
    const ProgramExit exit = ExpectProgramExit([] { StartUpToLegend(StartUpCase{}); });
    const std::string said = ::testing::internal::GetCapturedStderr();
    RefuseGraphicsRegistration(nullptr);
    EXPECT_EQ(exit.code, 69) << c.said;
    EXPECT_NE(said.find("kvor: the graphics library refused " + std::string(c.said)),
              std::string::npos)
        << said;
    EXPECT_FALSE(TheMachine().screen.active);
  }
}

}  // namespace
