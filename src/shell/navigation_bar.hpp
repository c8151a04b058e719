#pragma once
// The navigation bar of the header strip as a model: button geometry, the
// looks and colours the widget paints, hit-testing by x alone, and the
// hover, press and selection rules. The widget paints what this says and
// forwards the mouse; it decides nothing.
#include <array>
#include <functional>
#include <optional>
#include <utility>

#include "core/signal.hpp"

namespace jhc {

inline constexpr int kNavigationButtonCount = 6;

struct RectF {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool operator==(const RectF&) const = default;
};

struct Rgba {
  int red = 0;
  int green = 0;
  int blue = 0;
  int alpha = 255;
  bool operator==(const Rgba&) const = default;
};

struct NavigationBarGeometry {
  static constexpr int kStripWidth = 896;
  static constexpr int kStripHeight = 64;
  static constexpr int kButtonWidth = 65;
  static constexpr int kButtonHeight = 58;
  static constexpr int kGap = 5;
  static constexpr int kSeparatorX = 352;  // after the fifth button
  static constexpr int kSeparatorTop = 4;
  static constexpr int kSeparatorBottom = 58;
  static constexpr double kIconSize = (kButtonHeight - 13) * 0.8;  // 36
  static constexpr double kIconTop = kButtonHeight * 0.05;
  static constexpr double kCaptionGap = 2;  // between the icon and the caption box
  static constexpr int kCaptionPixelSize = 12;
  static constexpr double kCornerRadius = 5;
  static constexpr double kHitTolerance = 0.0000001;

  // Index 0 to 5 (button number minus one).
  static RectF button(int index);
  static RectF icon(int index);
  static RectF caption(int index);
};

enum class ButtonLook { Plain, Selected, Hovered, Pressed };

enum class ButtonShade { None, UpperHalf, Whole };

// How a look is painted over the background, icon and caption.
struct ButtonLookStyle {
  bool outlined = false;
  Rgba outerOutline;
  Rgba innerOutline;
  ButtonShade shade = ButtonShade::None;
  Rgba shadeFrom;  // at the top of the shaded part
  Rgba shadeTo;    // at its bottom
  bool glow = false;
  Rgba glowCentre;  // fading to transparent, over the lower part
};

struct NavigationBarColours {
  static constexpr Rgba kBackground{179, 71, 24, 255};
  static constexpr Rgba kCaption{255, 255, 255, 255};
  static constexpr Rgba kSeparator{0, 0, 0, 80};
};

const ButtonLookStyle& StyleOf(ButtonLook look);

// "宋体", GBK.
const char* NavigationCaptionFont();
// The captions of buttons 1 to 6, GBK.
const std::array<const char*, kNavigationButtonCount>& NavigationCaptions();

class NavigationBar {
 public:
  using ChangeListener = std::function<void()>;
  // Receives the button number, 1 to 6.
  using ClickListener = std::function<void(int number)>;

  // The 0-based index of the button whose span holds x strictly inside;
  // nothing in a gap, left of the first or right of the last button.
  static std::optional<int> ButtonAt(double x);

  void mouseMove(double x);
  void leftButtonDown();
  void leftButtonUp(double x);
  void mouseLeave();

  ButtonLook look(int index) const;
  int selected() const { return m_selected; }
  std::optional<int> hovered() const { return m_hovered; }

  // Any look changed: the widget repaints the bar.
  [[nodiscard]] Subscription subscribeChanged(ChangeListener listener) {
    return m_changed.connect(std::move(listener));
  }
  // A button that was not selected was clicked.
  [[nodiscard]] Subscription subscribeClicked(ClickListener listener) { return m_clicked.connect(std::move(listener)); }

 private:
  int m_selected = 0;  // button 1 at creation
  std::optional<int> m_hovered;
  std::optional<int> m_pressed;
  Signal<> m_changed;
  Signal<int> m_clicked;
};

}  // namespace jhc
