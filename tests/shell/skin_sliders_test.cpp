/*
 * Checks the slider table, then plays releases into one SkinSliders and reads the tint calls from
 * the trace its recording host writes. The expected call text is built from the expected stored
 * colours, so storage and tint must agree.
 */
#include "shell/skin_sliders.hpp"

#include <gtest/gtest.h>

#include "support/shell_recording_skin_host.hpp"

namespace jhc {
namespace {

TEST(SkinSlidersTest, TableGivesRangesStartsAndNames) {
  struct Row {
    SkinSlider slider;
    int minimum, maximum, start;
    std::string name;
  };
  const std::vector<Row> rows{{SkinSlider::Hue, 0, 361, 180, "色调"},
                              {SkinSlider::Saturation, 0, 201, 101, "饱和度"},
                              {SkinSlider::Brightness, 0, 201, 101, "亮度"}};
  for (const Row& r : rows) {
    const SkinSliderSetting& row = SkinSliderSettingOf(r.slider);
    EXPECT_EQ(row.slider, r.slider);
    EXPECT_EQ(row.minimum, r.minimum);
    EXPECT_EQ(row.maximum, r.maximum);
    EXPECT_EQ(row.start, r.start);
    EXPECT_EQ(row.accessibleName, r.name);
  }
}

TEST(SkinSlidersTest, ReleaseStoresItsValueAndTintsWithAllThreeStoredValues) {
  std::vector<std::string> trace;
  test::RecordingSkinHost skin(trace);
  SkinSliders sliders(skin);
  // Start-up tinted the skin with 180, -14, 10 directly; the stored values are 0.
  EXPECT_EQ(sliders.colours(), (SkinColours{0, 0, 0}));
  struct Step {
    SkinSlider slider;
    int position;
    SkinColours after;
  };
  // A stored value is the position less 181 for hue and less 101 for the other two: saturation 150
  // gives 49, hue 361 gives 180. Steps build on one another, so each row repeats the values the
  // earlier ones stored.
  const std::vector<Step> steps{
      {SkinSlider::Saturation, 150, {0, 49, 0}}, {SkinSlider::Hue, 180, {-1, 49, 0}},
      {SkinSlider::Hue, 361, {180, 49, 0}},      {SkinSlider::Brightness, 0, {180, 49, -101}},
      {SkinSlider::Hue, 0, {-181, 49, -101}},    {SkinSlider::Saturation, 201, {-181, 100, -101}},
  };
  std::vector<std::string> expected;
  for (const Step& s : steps) {
    sliders.release(s.slider, s.position);
    EXPECT_EQ(sliders.colours(), s.after);
    expected.push_back("skin.adjustHsv(" + std::to_string(s.after.hue) + "," + std::to_string(s.after.saturation) +
                       "," + std::to_string(s.after.brightness) + ")");
  }
  // One tint call per release, and none from construction.
  EXPECT_EQ(trace, expected);
}

}  // namespace
}  // namespace jhc
