/*
 * Paints a row of navigation buttons, passes mouse input to the NavigationBar model and presents
 * the buttons to assistive tools. The widget keeps no hover or press state of its own: mouse
 * events go to the model, the model's change callback asks for a repaint, and each button is then
 * drawn from the look the model gives it. The buttons are not child widgets, so accessible objects
 * stand in for them, and their press action takes the same way through the model as a mouse click.
 */
#include "app/widgets/navigation_bar_widget.hpp"

#include <QPointer>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <memory>

#include "app/widgets/pictures.hpp"
#include "qt/qt_text.hpp"

namespace jhc {

namespace {

using G = NavigationBarGeometry;

QColor ToQColor(const Rgba& c) { return QColor(c.red, c.green, c.blue, c.alpha); }
QRectF ToQRect(const RectF& r) { return QRectF(r.x, r.y, r.width, r.height); }

// Paints from the back forward: shade, glow, outer outline, inner outline, so the lines stay crisp
// over the fills. A style without an outline draws nothing at all, even if it names a shade or a
// glow.
void DrawLook(QPainter& p, const QRectF& button, const ButtonLookStyle& style) {
  if (!style.outlined) return;
  QPainterPath shape;
  // Moving the edge in by half a pixel puts the 1-pixel pen on whole pixels. The inner outline
  // lies one pixel further in, with its radius one smaller to keep the corners parallel.
  shape.addRoundedRect(button.adjusted(0.5, 0.5, -0.5, -0.5), G::kCornerRadius, G::kCornerRadius);
  const double middle = button.top() + button.height() / 2;
  if (style.shade != ButtonShade::None) {
    const double bottom = style.shade == ButtonShade::UpperHalf ? middle : button.bottom();
    QLinearGradient gradient(button.left(), button.top(), button.left(), bottom);
    gradient.setColorAt(0, ToQColor(style.shadeFrom));
    gradient.setColorAt(1, ToQColor(style.shadeTo));
    p.save();
    // A gradient goes on with its last colour past its end, so the clip is what stops an
    // upper-half shade: for a button with top 0 and height 60 it ends at 30.
    p.setClipRect(QRectF(button.left(), button.top(), button.width(), bottom - button.top()));
    p.fillPath(shape, gradient);
    p.restore();
  }
  if (style.glow) {
    const QPointF centre(button.center().x(), button.bottom());
    QRadialGradient glow(centre, button.width() * 0.6);
    glow.setColorAt(0, ToQColor(style.glowCentre));
    // The same colour at alpha 0, so the glow fades out without changing its hue.
    glow.setColorAt(1, QColor(style.glowCentre.red, style.glowCentre.green, style.glowCentre.blue, 0));
    p.save();
    p.setClipRect(QRectF(button.left(), middle, button.width(), button.bottom() - middle));
    p.fillPath(shape, glow);
    p.restore();
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(ToQColor(style.outerOutline), 1));
  p.drawPath(shape);
  QPainterPath inner;
  inner.addRoundedRect(button.adjusted(1.5, 1.5, -1.5, -1.5), G::kCornerRadius - 1, G::kCornerRadius - 1);
  p.setPen(QPen(ToQColor(style.innerOutline), 1));
  p.drawPath(inner);
}

// One navigation button as an accessible push button of the bar.
class NavigationButtonAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  NavigationButtonAccessible(NavigationBarWidget* bar, int index) : m_bar(bar), m_index(index) {}

  bool isValid() const override { return m_bar != nullptr; }
  // No QObject stands behind a button, so Qt cannot find this interface through one; the bar's
  // accessible registers it by hand instead.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return m_bar->window()->windowHandle(); }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_bar); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return QtText(NavigationCaptions()[m_index]);
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}
  // In screen coordinates, which childAt() of the bar relies on for its hit test. Rounding outward
  // keeps a button with fractional edges wholly covered.
  QRect rect() const override {
    const QRect local = ToQRect(G::button(m_index)).toAlignedRect();
    return QRect(m_bar->mapToGlobal(local.topLeft()), local.size());
  }
  QAccessible::Role role() const override { return QAccessible::PushButton; }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.selectable = true;
    s.selected = m_bar->model().selected() == m_index;
    s.invisible = !m_bar->isVisible();
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    // Queued, so the assistive tool's call returns before a command that
    // opens a modal window (the exit question) starts waiting.
    if (name == pressAction())
      QMetaObject::invokeMethod(
          m_bar,
          [bar = QPointer<NavigationBarWidget>(m_bar), index = m_index] {
            // The bar may be destroyed while the call waits in the queue; the QPointer is null
            // then and the press is dropped.
            if (bar) bar->pressButton(index);
          },
          Qt::QueuedConnection);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  NavigationBarWidget* m_bar;
  int m_index;
};

// Registering hands the button interfaces to Qt's accessible cache, so the destructor removes them
// by id and must not delete the pointers as well.
class NavigationBarAccessible final : public QAccessibleWidget {
 public:
  explicit NavigationBarAccessible(NavigationBarWidget* bar) : QAccessibleWidget(bar, QAccessible::ToolBar) {
    for (int i = 0; i < kNavigationButtonCount; ++i) {
      m_buttons[i] = new NavigationButtonAccessible(bar, i);
      m_ids[i] = QAccessible::registerAccessibleInterface(m_buttons[i]);
    }
  }
  ~NavigationBarAccessible() override {
    for (QAccessible::Id id : m_ids) QAccessible::deleteAccessibleInterface(id);
  }
  int childCount() const override { return kNavigationButtonCount; }
  QAccessibleInterface* child(int index) const override {
    return index >= 0 && index < kNavigationButtonCount ? m_buttons[index] : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (int i = 0; i < kNavigationButtonCount; ++i)
      if (m_buttons[i] == child) return i;
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    for (QAccessibleInterface* b : m_buttons)
      if (b->rect().contains(x, y)) return b;
    return nullptr;
  }

 private:
  std::array<NavigationButtonAccessible*, kNavigationButtonCount> m_buttons{};
  std::array<QAccessible::Id, kNavigationButtonCount> m_ids{};
};

// Null for other classes lets Qt go on to its other factories.
QAccessibleInterface* NavigationBarAccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String(NavigationBarWidget::staticMetaObject.className()))
    if (auto* bar = qobject_cast<NavigationBarWidget*>(object)) return new NavigationBarAccessible(bar);
  return nullptr;
}

}  // namespace

NavigationBarWidget::NavigationBarWidget(NavigationBar& model, QWidget* parent) : QWidget(parent), m_model(model) {
  // The factory is global to the process, so the static installs it once however many bars are
  // made.
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(NavigationBarAccessibleFactory);
    return true;
  }();
  (void)factoryInstalled;
  // The bar paints every pixel itself; nothing erases beneath it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
  setMouseTracking(true);
  setFixedSize(G::kStripWidth, G::kStripHeight);
  setAccessibleName(QtText("导航栏"));
  const int iconSide = static_cast<int>(G::kIconSize);
  for (int i = 0; i < kNavigationButtonCount; ++i) {
    m_icons[i] = RenderPicture(NavigationIconPath(i), QSize(iconSide, iconSide));
    m_captions[i] = QtText(NavigationCaptions()[i]);
  }
  // Set before subscribing, so that the first change is compared with the selection the bar began
  // with.
  m_announcedSelection = m_model.selected();
  m_changed = m_model.subscribeChanged([this] { modelChanged(); });
}

QSize NavigationBarWidget::sizeHint() const { return QSize(G::kStripWidth, G::kStripHeight); }

// Plays a whole click at the button's middle, so the model applies the same rules as for the
// mouse. A button at x 10 and 60 wide is pressed at 40. The model's hover position moves there
// too.
void NavigationBarWidget::pressButton(int index) {
  const double x = G::button(index).x + G::button(index).width / 2;
  m_model.mouseMove(x);
  m_model.leftButtonDown();
  m_model.leftButtonUp(x);
}

QImage NavigationBarWidget::renderBar() const {
  const qreal ratio = devicePixelRatioF();
  // The image has device pixels, while the ratio set on it lets drawBar() go on in logical ones:
  // at ratio 1.5, a width of 100 becomes 150 pixels and stays sharp.
  QImage image(size() * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  drawBar(image);
  return image;
}

void NavigationBarWidget::drawBar(QImage& target) const {
  ++m_passes;
  QPainter p(&target);
  p.fillRect(QRect(QPoint(0, 0), size()), ToQColor(NavigationBarColours::kBackground));
  p.setPen(QPen(ToQColor(NavigationBarColours::kSeparator), 1));
  p.drawLine(QPointF(G::kSeparatorX + 0.5, G::kSeparatorTop), QPointF(G::kSeparatorX + 0.5, G::kSeparatorBottom));
  p.setRenderHint(QPainter::Antialiasing);
  QFont font(QtText(NavigationCaptionFont()));
  font.setPixelSize(G::kCaptionPixelSize);
  font.setWeight(QFont::Normal);
  p.setFont(font);
  for (int i = 0; i < kNavigationButtonCount; ++i) {
    const QRectF button = ToQRect(G::button(i));
    // The look goes first, as its fills would otherwise cover the icon and caption.
    DrawLook(p, button, StyleOf(m_model.look(i)));
    if (!m_icons[i].isNull()) p.drawImage(ToQRect(G::icon(i)), m_icons[i]);
    p.setPen(ToQColor(NavigationBarColours::kCaption));
    p.drawText(ToQRect(G::caption(i)), Qt::AlignHCenter | Qt::AlignTop, m_captions[i]);
  }
}

void NavigationBarWidget::paintEvent(QPaintEvent*) {
  const QImage frame = renderBar();
  QPainter p(this);
  p.drawImage(0, 0, frame);
}

void NavigationBarWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  update();
}

void NavigationBarWidget::mouseMoveEvent(QMouseEvent* event) { m_model.mouseMove(event->position().x()); }

void NavigationBarWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_model.leftButtonDown();
}

void NavigationBarWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_model.leftButtonUp(event->position().x());
}

void NavigationBarWidget::leaveEvent(QEvent*) { m_model.mouseLeave(); }

// The window being activated or losing the focus redraws the bar.
void NavigationBarWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange) update();
}

void NavigationBarWidget::modelChanged() {
  update();
  const int selected = m_model.selected();
  // The selection is remembered even when no assistive tool listens, so one that starts later is
  // not told of an old change.
  if (selected == m_announcedSelection || !QAccessible::isActive()) {
    m_announcedSelection = selected;
    return;
  }
  QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(this);
  QAccessible::State changed;
  changed.selected = true;
  // The event says which state flag changed, not its new value, so the button losing the selection
  // and the one gaining it get the same event. An index outside the bar has a null child and is
  // skipped.
  for (int index : {m_announcedSelection, selected}) {
    if (QAccessibleInterface* button = bar ? bar->child(index) : nullptr) {
      QAccessibleStateChangeEvent event(button, changed);
      QAccessible::updateAccessibility(&event);
    }
  }
  m_announcedSelection = selected;
}

}  // namespace jhc
