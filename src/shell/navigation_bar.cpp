/*
 * Mouse events update three pieces of state, the hovered, pressed and selected button, and look()
 * derives each button's appearance from them on request. ButtonAt finds a button from the same
 * geometry that button() gives out, so a changed width or gap moves the hit spans too.
 * leftButtonDown takes no position and relies on the hover left by the last mouseMove. State is
 * updated before a signal goes out, so a listener that repaints at once reads the new looks.
 */
#include "shell/navigation_bar.hpp"

namespace jhc {

using G = NavigationBarGeometry;

RectF NavigationBarGeometry::button(int index) {
  // A gap precedes each button: index 0 starts at 5, index 1 at 65 + 10 = 75, index 5 at 325 + 30
  // = 355.
  const int m = index + 1;
  return RectF{static_cast<double>((m - 1) * kButtonWidth + m * kGap), 0, kButtonWidth, kButtonHeight};
}

RectF NavigationBarGeometry::icon(int index) {
  const RectF b = button(index);
  // Centred across the button: (65 - 36) / 2 = 14.5, so the first icon starts at 19.5.
  return RectF{b.x + (b.width - kIconSize) / 2, b.y + kIconTop, kIconSize, kIconSize};
}

RectF NavigationBarGeometry::caption(int index) {
  const RectF b = button(index);
  const double top = kIconTop + kIconSize + kCaptionGap;
  return RectF{b.x, b.y + top, b.width, b.height - top};
}

const ButtonLookStyle& StyleOf(ButtonLook look) {
  static const ButtonLookStyle plain{};
  static const ButtonLookStyle selected{
      true, {0, 0, 0, 60}, {255, 255, 255, 80}, ButtonShade::UpperHalf, {255, 255, 255, 100}, {255, 255, 255, 0}, false,
      {}};
  static const ButtonLookStyle hovered{true,
                                       {0, 0, 0, 60},
                                       {255, 255, 255, 170},
                                       ButtonShade::UpperHalf,
                                       {255, 255, 255, 120},
                                       {255, 255, 255, 40},
                                       true,
                                       {255, 255, 255, 150}};
  static const ButtonLookStyle pressed{
      true, {0, 0, 0, 60}, {255, 255, 255, 80}, ButtonShade::Whole, {255, 255, 255, 0}, {255, 255, 255, 100}, false,
      {}};
  switch (look) {
    case ButtonLook::Selected:
      return selected;
    case ButtonLook::Hovered:
      return hovered;
    case ButtonLook::Pressed:
      return pressed;
    case ButtonLook::Plain:
      break;
  }
  return plain;
}

const char* NavigationCaptionFont() { return "宋体"; }

const std::array<const char*, kNavigationButtonCount>& NavigationCaptions() {
  static const std::array<const char*, kNavigationButtonCount> captions{"单个采集", "列表采集", "店铺采集",
                                                                        "下载配置", "使用帮助", "退出系统"};
  return captions;
}

std::optional<int> NavigationBar::ButtonAt(double x) {
  for (int i = 0; i < kNavigationButtonCount; ++i) {
    const RectF b = G::button(i);
    // Both edges are excluded: x = 5 and x = 70 miss the first button.
    if (x - b.x > G::kHitTolerance && b.x + b.width - x > G::kHitTolerance) return i;
  }
  return std::nullopt;
}

void NavigationBar::mouseMove(double x) {
  const std::optional<int> under = ButtonAt(x);
  if (under == m_hovered) return;
  m_hovered = under;
  // A press belongs to the button it started on; leaving it ends the look.
  if (m_pressed != m_hovered) m_pressed.reset();
  m_changed.emit();
}

void NavigationBar::leftButtonDown() {
  if (!m_hovered || m_pressed == m_hovered) return;
  m_pressed = m_hovered;
  m_changed.emit();
}

void NavigationBar::leftButtonUp(double x) {
  const bool wasPressed = m_pressed.has_value();
  m_pressed.reset();
  const std::optional<int> under = ButtonAt(x);
  if (!under) {
    if (wasPressed) m_changed.emit();
    return;
  }
  // Compared before m_selected is overwritten; otherwise every release would count as a repeat and
  // no click would be sent.
  const bool wasSelected = m_selected == *under;
  m_selected = *under;
  m_changed.emit();
  if (wasSelected) return;
  m_clicked.emit(*under + 1);
}

void NavigationBar::mouseLeave() {
  if (!m_hovered && !m_pressed) return;
  m_hovered.reset();
  m_pressed.reset();
  m_changed.emit();
}

ButtonLook NavigationBar::look(int index) const {
  // The order sets the priority: a selected button under the mouse still looks Selected, and shows
  // Pressed only while held.
  if (m_pressed == index && m_hovered == index) return ButtonLook::Pressed;
  if (m_selected == index) return ButtonLook::Selected;
  if (m_hovered == index) return ButtonLook::Hovered;
  return ButtonLook::Plain;
}

}  // namespace jhc
