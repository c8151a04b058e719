#pragma once
// The three skin sliders of the right column: their ranges and start
// positions, the value a release gives, and the colour values the skin is
// tinted with. The values live for one run of the program and are not saved.
#include <array>

#include "shell/skin_host.hpp"

namespace jhc {

enum class SkinSlider { Hue, Saturation, Brightness };

struct SkinSliderSetting {
  SkinSlider slider;
  int minimum;
  int maximum;
  int start;                   // the position when the window opens
  int zero;                    // value on release = position - zero
  const char* accessibleName;  // GBK
};

// Hue, saturation, brightness, in that order.
const std::array<SkinSliderSetting, 3>& SkinSliderTable();
const SkinSliderSetting& SkinSliderSettingOf(SkinSlider slider);

struct SkinColours {
  int hue = 0;
  int saturation = 0;
  int brightness = 0;
  bool operator==(const SkinColours&) const = default;
};

class SkinSliders {
 public:
  explicit SkinSliders(SkinHost& skin) : m_skin(skin) {}

  // The left mouse button was released on a slider at position: its value
  // replaces that slider's colour value and the skin is re-tinted with all
  // three stored values.
  void release(SkinSlider slider, int position);
  const SkinColours& colours() const { return m_colours; }

 private:
  SkinHost& m_skin;
  SkinColours m_colours;
};

}  // namespace jhc
