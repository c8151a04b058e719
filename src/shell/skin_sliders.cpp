/*
 * Turns a released slider's position into a signed colour offset, stores it beside the other two
 * and passes all three to the skin host.
 */
#include "shell/skin_sliders.hpp"

namespace jhc {

const std::array<SkinSliderSetting, 3>& SkinSliderTable() {
  static const std::array<SkinSliderSetting, 3> table{{
      {SkinSlider::Hue, 0, 361, 180, 181, "色调"},
      {SkinSlider::Saturation, 0, 201, 101, 101, "饱和度"},
      {SkinSlider::Brightness, 0, 201, 101, 101, "亮度"},
  }};
  return table;
}

// The enum value is the row index, so the table must keep the enum's order.
const SkinSliderSetting& SkinSliderSettingOf(SkinSlider slider) { return SkinSliderTable()[static_cast<int>(slider)]; }

void SkinSliders::release(SkinSlider slider, int position) {
  // Positions below the slider's zero give negative offsets.
  const int value = position - SkinSliderSettingOf(slider).zero;
  switch (slider) {
    case SkinSlider::Hue:
      m_colours.hue = value;
      break;
    case SkinSlider::Saturation:
      m_colours.saturation = value;
      break;
    case SkinSlider::Brightness:
      m_colours.brightness = value;
      break;
  }
  m_skin.adjustHsv(m_colours.hue, m_colours.saturation, m_colours.brightness);
}

}  // namespace jhc
