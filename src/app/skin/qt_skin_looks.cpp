#include "app/skin/qt_skin_looks.hpp"

#include <QApplication>
#include <QStyle>
#include <algorithm>

namespace jhc {

QPalette SkinPalette(std::span<const std::uint32_t> argb) {
  QPalette palette;
  if (argb.size() < JHC_SKIN_COLOUR_COUNT) return palette;
  const auto colour = [&](int role) { return QColor::fromRgba(argb[static_cast<std::size_t>(role)]); };
  const struct {
    QPalette::ColorRole role;
    int skin;
  } roles[] = {
      {QPalette::Window, JHC_SKIN_WINDOW},
      {QPalette::WindowText, JHC_SKIN_WINDOW_TEXT},
      {QPalette::Base, JHC_SKIN_BASE},
      {QPalette::AlternateBase, JHC_SKIN_ALTERNATE_BASE},
      {QPalette::Text, JHC_SKIN_TEXT},
      {QPalette::Button, JHC_SKIN_BUTTON},
      {QPalette::ButtonText, JHC_SKIN_BUTTON_TEXT},
      {QPalette::Highlight, JHC_SKIN_HIGHLIGHT},
      {QPalette::HighlightedText, JHC_SKIN_HIGHLIGHTED_TEXT},
      {QPalette::Light, JHC_SKIN_LIGHT},
      {QPalette::Midlight, JHC_SKIN_MIDLIGHT},
      {QPalette::Mid, JHC_SKIN_MID},
      {QPalette::Dark, JHC_SKIN_DARK},
      {QPalette::Shadow, JHC_SKIN_SHADOW},
      {QPalette::ToolTipBase, JHC_SKIN_TOOLTIP_BASE},
      {QPalette::ToolTipText, JHC_SKIN_TOOLTIP_TEXT},
      {QPalette::Link, JHC_SKIN_LINK},
      {QPalette::PlaceholderText, JHC_SKIN_PLACEHOLDER_TEXT},
  };
  for (const auto& r : roles) palette.setColor(r.role, colour(r.skin));
  // Disabled text is drawn in the skin's mid tone.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role, colour(JHC_SKIN_MID));
  }
  return palette;
}

QtSkinLooks::QtSkinLooks() = default;

QtSkinLooks::~QtSkinLooks() = default;

void* QtSkinLooks::registerWindow(QWidget* widget) {
  if (widget == nullptr) return nullptr;
  if (registered(widget) == nullptr) m_windows.emplace_back(widget);
  return widget;
}

QWidget* QtSkinLooks::registered(void* handle) const {
  const auto it = std::find_if(m_windows.begin(), m_windows.end(),
                               [&](const QPointer<QWidget>& w) { return w && static_cast<void*>(w.data()) == handle; });
  return it == m_windows.end() ? nullptr : it->data();
}

void QtSkinLooks::SetPalette(std::span<const std::uint32_t> argb) {
  if (argb.size() < JHC_SKIN_COLOUR_COUNT) return;
  m_palette = SkinPalette(argb);
  m_titleText = QColor::fromRgba(argb[JHC_SKIN_TITLE_TEXT]);
  QApplication::setPalette(*m_palette);
  Repaint();
}

void QtSkinLooks::SetFrame(void* handle, const JhcSkinFrame& frame) {
  auto* window = qobject_cast<QMainWindow*>(registered(handle));
  // A frame that is not enabled leaves the window with the system frame.
  if (window == nullptr || frame.enabled == 0) return;
  if (SkinnedFrame* existing = frameOf(window)) {
    existing->setFrame(frame);
    return;
  }
  auto* skinned = new SkinnedFrame(*window, frame, m_painter);
  skinned->setTitleTextColour(m_titleText);
  m_frames.emplace_back(skinned);
}

void QtSkinLooks::Detach(void* handle) {
  QWidget* widget = registered(handle);
  if (widget == nullptr || isDetached(widget)) return;
  // An explicit palette stops the application's from reaching the widget and
  // its children: they keep the system look and paint themselves.
  widget->setPalette(widget->style()->standardPalette());
  m_detached.emplace_back(widget);
}

void QtSkinLooks::SetPainter(JhcSkinPainter painter) {
  m_painter = painter;
  Repaint();
}

void QtSkinLooks::Repaint() {
  for (const QPointer<SkinnedFrame>& f : m_frames) {
    if (!f) continue;
    f->setTitleTextColour(m_titleText);
    f->repaint();
  }
}

SkinnedFrame* QtSkinLooks::frameOf(const QWidget* window) const {
  for (const QPointer<SkinnedFrame>& f : m_frames) {
    if (f && &f->window() == window) return f.data();
  }
  return nullptr;
}

bool QtSkinLooks::isDetached(const QWidget* widget) const {
  return std::any_of(m_detached.begin(), m_detached.end(),
                     [&](const QPointer<QWidget>& w) { return w.data() == widget; });
}

}  // namespace jhc
