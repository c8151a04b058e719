#include "app/widgets/window_placement.hpp"

#include <QEvent>
#include <QObject>
#include <QRect>
#include <QWidget>

namespace jhc {
namespace {

class CentreOnShow final : public QObject {
 public:
  explicit CentreOnShow(QWidget& window) : QObject(&window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Show comes before the window is mapped, so it never appears elsewhere first.
    if (event->type() == QEvent::Show && watched == parent()) CentreOverOwner(*static_cast<QWidget*>(watched));
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

bool CentreOverOwner(QWidget& window) {
  QWidget* owner = window.parentWidget() != nullptr ? window.parentWidget()->window() : nullptr;
  if (owner == nullptr || !owner->isVisible()) return false;
  QRect place = window.frameGeometry();
  place.moveCenter(owner->frameGeometry().center());
  window.move(place.topLeft());
  return true;
}

void CentreOverOwnerWhenShown(QWidget& window) { window.installEventFilter(new CentreOnShow(window)); }

}  // namespace jhc
