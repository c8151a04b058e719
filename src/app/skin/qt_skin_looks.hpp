#pragma once
// What our skin library tells the program, applied to Qt widgets: the palette
// for the whole application, a skinned frame for a main window, and windows
// the skin leaves alone. Only windows the host registered are touched, whatever
// handle the library passes back.
#include <QMainWindow>
#include <QPalette>
#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

#include "app/skin/skinned_frame.hpp"
#include "peloader/skin_host_module.hpp"

namespace jhc {

class QtSkinLooks final : public SkinLooks {
 public:
  QtSkinLooks();
  ~QtSkinLooks() override;

  // The handle the library is given for this widget.
  void* registerWindow(QWidget* widget);

  void SetPalette(std::span<const std::uint32_t> argb) override;
  void SetFrame(void* window, const JhcSkinFrame& frame) override;
  void Detach(void* window) override;
  void SetPainter(JhcSkinPainter painter) override;
  void Repaint() override;

  // The frame given to a main window, or null.
  SkinnedFrame* frameOf(const QWidget* window) const;
  bool isDetached(const QWidget* widget) const;
  // The palette the skin gave the application; empty before the first one.
  const std::optional<QPalette>& palette() const { return m_palette; }

 private:
  QWidget* registered(void* handle) const;

  std::vector<QPointer<QWidget>> m_windows;
  std::vector<QPointer<QWidget>> m_detached;
  std::vector<QPointer<SkinnedFrame>> m_frames;
  std::optional<QPalette> m_palette;
  QColor m_titleText = Qt::white;
  JhcSkinPainter m_painter = nullptr;
};

// The palette of the skin's colours (opaque 0xAARRGGBB, in the roles of skin_abi.h).
QPalette SkinPalette(std::span<const std::uint32_t> argb);

}  // namespace jhc
