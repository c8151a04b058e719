#include "app/skin/painter_skin_canvas.hpp"

#include <QColor>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <utility>

namespace jhc {

namespace {

// The library's line widths are a few pixels; anything else is clamped.
int LineWidth(int width) { return std::clamp(width, 1, 8); }

}  // namespace

PainterSkinCanvas::PainterSkinCanvas(QPainter& painter, QString caption, QPoint offset)
    : m_painter(painter), m_caption(std::move(caption)), m_offset(offset) {}

void PainterSkinCanvas::FillRect(int x, int y, int w, int h, std::uint32_t argb) {
  m_painter.fillRect(QRect(x, y, w, h).translated(m_offset), QColor::fromRgba(argb));
}

void PainterSkinCanvas::FillGradient(int x, int y, int w, int h, std::uint32_t topArgb, std::uint32_t bottomArgb) {
  const QRect rect = QRect(x, y, w, h).translated(m_offset);
  QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
  gradient.setColorAt(0, QColor::fromRgba(topArgb));
  gradient.setColorAt(1, QColor::fromRgba(bottomArgb));
  m_painter.fillRect(rect, gradient);
}

void PainterSkinCanvas::DrawLine(int x1, int y1, int x2, int y2, std::uint32_t argb, int width) {
  m_painter.save();
  // Slanted lines (the close glyph) look right smoothed; straight ones stay crisp.
  m_painter.setRenderHint(QPainter::Antialiasing, x1 != x2 && y1 != y2);
  QPen pen(QColor::fromRgba(argb));
  pen.setWidth(LineWidth(width));
  pen.setCapStyle(Qt::FlatCap);
  m_painter.setPen(pen);
  m_painter.drawLine(QPoint(x1, y1) + m_offset, QPoint(x2, y2) + m_offset);
  m_painter.restore();
}

void PainterSkinCanvas::DrawCaption(int x, int y, int w, int h, std::uint32_t argb) {
  const QRect rect = QRect(x, y, w, h).translated(m_offset);
  m_painter.save();
  m_painter.setPen(QColor::fromRgba(argb));
  const QString text = m_painter.fontMetrics().elidedText(m_caption, Qt::ElideRight, rect.width());
  m_painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, text);
  m_painter.restore();
}

}  // namespace jhc
