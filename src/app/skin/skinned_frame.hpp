#pragma once
// The skinned frame our skin library gives a main window: the window goes
// frameless and gets a title bar of the library's drawing, with the window's
// own menu bar inside it at the library's offsets, the three frame buttons,
// dragging by the title bar and resizing by the edges.
//
// The window's QMenuBar moves into the title bar (the same object, so its
// menus, actions and accessible names stay); afterwards QMainWindow::menuBar()
// must not be called on the window again, as it would make a new empty bar.
#include <QColor>
#include <QMainWindow>
#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <array>

#include "skin/skin_abi.h"

class QAbstractButton;

namespace jhc {

class SkinnedFrame final : public QObject {
  Q_OBJECT
 public:
  // `painter` is where the library's painter is kept; it may change later.
  SkinnedFrame(QMainWindow& window, const JhcSkinFrame& frame, const JhcSkinPainter& painter);
  ~SkinnedFrame() override;

  void setFrame(const JhcSkinFrame& frame);
  // The menu bar's items are written in the title's text colour.
  void setTitleTextColour(const QColor& colour);
  void repaint();

  QWidget* titleBar() const { return m_titleBar; }
  QMenuBar* menuBar() const { return m_menuBar; }
  // Minimize, maximize, close.
  QAbstractButton* frameButton(int index) const { return m_buttons.at(static_cast<std::size_t>(index)); }
  const JhcSkinFrame& frame() const { return m_frame; }
  // What the painter is drawing with now, for the widgets of the frame.
  JhcSkinPainter painter() const { return m_painter; }
  QMainWindow& window() const { return m_window; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void layOut();

  QMainWindow& m_window;
  JhcSkinFrame m_frame;
  const JhcSkinPainter& m_painter;
  QWidget* m_titleBar = nullptr;
  QPointer<QMenuBar> m_menuBar;
  std::array<QAbstractButton*, 3> m_buttons{};
  std::array<QWidget*, 8> m_edges{};
};

}  // namespace jhc
