// The start-up screen compared pixel for pixel with reference pictures kept beside the
// tests. After a deliberate change of the font or the layout, look at the new screens and
// run the suite once with KVOR_UPDATE_REFERENCES=1 to write them as the new references.
#include <gtest/gtest.h>

#include <cstdlib>

#include "emulated_pc/screen_image.h"
#include "start_up_fixture.h"
#include "support/output_compare.h"

namespace {

struct ReferenceCase {
  const char* file;
  StartUpCase start;
};

void PrintTo(const ReferenceCase& c, std::ostream* out) {
  *out << c.file;
}

class ReferenceScreenTest : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(ReferenceScreenTest, TheStartUpScreenIsThePicture) {
  ScratchDirectory scratch;
  StartUpToLegend(GetParam().start);
  const IndexedImage screen = ScreenImage();
  const std::string reference = std::string(KVOR_TEST_DATA_DIR) + "/" + GetParam().file;
  if (std::getenv("KVOR_UPDATE_REFERENCES") != nullptr) {
    std::string error;
    ASSERT_TRUE(WritePng(reference, screen, error)) << error;
  }
  EXPECT_EQ(PictureDifference(reference, screen), "");
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ReferenceScreenTest,
    ::testing::Values(ReferenceCase{"start_vga16_layout_a.png", {"vga", 16, 'A'}},
                      ReferenceCase{"start_vga32_layout_b.png", {"vga", 32, 'B'}},
                      ReferenceCase{"start_ega32_layout_d.png", {"ega", 32, 'D'}},
                      ReferenceCase{"start_cga_layout_c_ukrainian.png", {"cga", 16, 'C', true}},
                      ReferenceCase{"start_herc_layout_a_ukrainian.png", {"herc", 16, 'A', true}}),
    [](const auto& param_info) {
      std::string name = param_info.param.file;
      return name.substr(0, name.find('.'));
    });

}  // namespace
