#pragma once
// The navigation bar in the header strip: paints the NavigationBar model in
// one off-screen pass per paint (no background erase, so hovering does not
// flicker) and forwards the mouse to it. Screen readers see six push buttons
// with their selected state, and can press them.
#include <QImage>
#include <QWidget>
#include <array>

#include "core/signal.hpp"
#include "shell/navigation_bar.hpp"

namespace jhc {

class NavigationBarWidget final : public QWidget {
  Q_OBJECT
 public:
  explicit NavigationBarWidget(NavigationBar& model, QWidget* parent = nullptr);

  NavigationBar& model() { return m_model; }
  // The whole bar as the next paint draws it.
  QImage renderBar() const;
  // Off-screen passes so far (one per paint).
  int offscreenPasses() const { return m_passes; }
  // A click on button index as the mouse would make it (accessibility).
  void pressButton(int index);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void drawBar(QImage& target) const;
  void modelChanged();

  NavigationBar& m_model;
  std::array<QImage, kNavigationButtonCount> m_icons;
  std::array<QString, kNavigationButtonCount> m_captions;
  mutable int m_passes = 0;
  int m_announcedSelection = 0;
  Subscription m_changed;
};

}  // namespace jhc
