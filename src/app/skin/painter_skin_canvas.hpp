#pragma once
// The skin library's canvas over a QPainter: what the library's painter draws
// lands in the widget being painted, shifted by an offset so a part of a larger
// picture (one edge of the window border) can be painted on its own.
#include <QPoint>
#include <QString>

#include "peloader/skin_host_module.hpp"

class QPainter;

namespace jhc {

class PainterSkinCanvas final : public SkinCanvas {
 public:
  PainterSkinCanvas(QPainter& painter, QString caption, QPoint offset = {});

  void FillRect(int x, int y, int w, int h, std::uint32_t argb) override;
  void FillGradient(int x, int y, int w, int h, std::uint32_t topArgb, std::uint32_t bottomArgb) override;
  void DrawLine(int x1, int y1, int x2, int y2, std::uint32_t argb, int width) override;
  void DrawCaption(int x, int y, int w, int h, std::uint32_t argb) override;

 private:
  QPainter& m_painter;
  QString m_caption;
  QPoint m_offset;
};

}  // namespace jhc
