#include "app/skin/skinned_frame.hpp"

#include <QAbstractButton>
#include <QEvent>
#include <QLayout>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "app/skin/painter_skin_canvas.hpp"
#include "peloader/skin_host_module.hpp"

namespace jhc {

namespace {

int WindowState(const QWidget& window) {
  int state = 0;
  if (window.isMaximized()) state |= JHC_SKIN_STATE_MAXIMIZED;
  if (!window.isActiveWindow()) state |= JHC_SKIN_STATE_INACTIVE;
  return state;
}

// A window whose least and greatest sizes are one is neither maximised nor resized.
bool FixedSize(const QWidget& window) { return window.minimumSize() == window.maximumSize(); }

void ToggleMaximized(QWidget& window) {
  if (FixedSize(window)) return;
  if (window.isMaximized()) {
    window.showNormal();
  } else {
    window.showMaximized();
  }
}

// Moves the window with the mouse where the window system cannot (no
// compositor protocol, offscreen).
class ManualDrag {
 public:
  void press(QWidget& window, const QPointF& global) {
    m_active = true;
    m_offset = global.toPoint() - window.pos();
  }
  void move(QWidget& window, const QPointF& global) {
    if (m_active) window.move(global.toPoint() - m_offset);
  }
  void release() { m_active = false; }

 private:
  bool m_active = false;
  QPoint m_offset;
};

class TitleBar final : public QWidget {
 public:
  TitleBar(SkinnedFrame& frame, QWidget* parent) : QWidget(parent), m_frame(frame) {
    setAccessibleName(QStringLiteral(u"标题栏"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    PainterSkinCanvas canvas(p, m_frame.window().windowTitle());
    PaintSkinPart(m_frame.painter(), &m_frame.window(), canvas, JHC_SKIN_PART_TITLE_BAR, width(), height(),
                  WindowState(m_frame.window()));
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    QWindow* handle = m_frame.window().windowHandle();
    if (handle == nullptr || !handle->startSystemMove()) m_drag.press(m_frame.window(), e->globalPosition());
  }
  void mouseMoveEvent(QMouseEvent* e) override { m_drag.move(m_frame.window(), e->globalPosition()); }
  void mouseReleaseEvent(QMouseEvent*) override { m_drag.release(); }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) ToggleMaximized(m_frame.window());
  }

 private:
  SkinnedFrame& m_frame;
  ManualDrag m_drag;
};

class FrameButton final : public QAbstractButton {
 public:
  FrameButton(SkinnedFrame& frame, JhcSkinPart part, QWidget* parent)
      : QAbstractButton(parent), m_frame(frame), m_part(part) {
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    PainterSkinCanvas canvas(p, QString());
    int state = WindowState(m_frame.window());
    if (underMouse()) state |= JHC_SKIN_STATE_HOVER;
    if (isDown()) state |= JHC_SKIN_STATE_PRESSED;
    PaintSkinPart(m_frame.painter(), &m_frame.window(), canvas, m_part, width(), height(), state);
  }
  bool event(QEvent* e) override {
    if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave) update();
    return QAbstractButton::event(e);
  }

 private:
  SkinnedFrame& m_frame;
  JhcSkinPart m_part;
};

// A resize handle along one edge or corner; it draws its share of the border.
class FrameEdge final : public QWidget {
 public:
  FrameEdge(SkinnedFrame& frame, Qt::Edges edges, QWidget* parent) : QWidget(parent), m_frame(frame), m_edges(edges) {
    setResizable(true);
  }
  // The resize cursor only where the edge resizes.
  void setResizable(bool resizable) {
    if (!resizable) {
      setCursor(Qt::ArrowCursor);
    } else if (m_edges == Qt::LeftEdge || m_edges == Qt::RightEdge) {
      setCursor(Qt::SizeHorCursor);
    } else if (m_edges == Qt::TopEdge || m_edges == Qt::BottomEdge) {
      setCursor(Qt::SizeVerCursor);
    } else if (m_edges == (Qt::TopEdge | Qt::LeftEdge) || m_edges == (Qt::BottomEdge | Qt::RightEdge)) {
      setCursor(Qt::SizeFDiagCursor);
    } else {
      setCursor(Qt::SizeBDiagCursor);
    }
  }
  Qt::Edges edges() const { return m_edges; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    PainterSkinCanvas canvas(p, QString(), -pos());
    const QWidget& w = m_frame.window();
    PaintSkinPart(m_frame.painter(), &m_frame.window(), canvas, JHC_SKIN_PART_BORDER, w.width(), w.height(),
                  WindowState(w));
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton || FixedSize(m_frame.window())) return QWidget::mousePressEvent(e);
    QWindow* handle = m_frame.window().windowHandle();
    if (handle != nullptr && handle->startSystemResize(m_edges)) return;
    m_start = e->globalPosition().toPoint();
    m_geometry = m_frame.window().geometry();
    m_resizing = true;
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!m_resizing) return;
    const QPoint d = e->globalPosition().toPoint() - m_start;
    QRect g = m_geometry;
    if (m_edges & Qt::LeftEdge) g.setLeft(g.left() + d.x());
    if (m_edges & Qt::RightEdge) g.setRight(g.right() + d.x());
    if (m_edges & Qt::TopEdge) g.setTop(g.top() + d.y());
    if (m_edges & Qt::BottomEdge) g.setBottom(g.bottom() + d.y());
    const QSize least = m_frame.window().minimumSizeHint().expandedTo(QSize(200, m_frame.frame().titleHeight + 20));
    if (g.width() >= least.width() && g.height() >= least.height()) m_frame.window().setGeometry(g);
  }
  void mouseReleaseEvent(QMouseEvent*) override { m_resizing = false; }

 private:
  SkinnedFrame& m_frame;
  Qt::Edges m_edges;
  bool m_resizing = false;
  QPoint m_start;
  QRect m_geometry;
};

}  // namespace

SkinnedFrame::SkinnedFrame(QMainWindow& window, const JhcSkinFrame& frame, const JhcSkinPainter& painter)
    : QObject(&window), m_window(window), m_frame(frame), m_painter(painter) {
  const bool wasVisible = window.isVisible();
  window.setWindowFlag(Qt::FramelessWindowHint, true);

  m_titleBar = new TitleBar(*this, &window);
  // Take the existing menu bar out of the window's layout without deleting it,
  // then put it inside the title bar.
  if (auto* bar = qobject_cast<QMenuBar*>(window.menuWidget())) {
    window.layout()->setMenuBar(nullptr);
    m_menuBar = bar;
    bar->setParent(m_titleBar);
    // The title bar shows through; the items keep the title's text colour.
    bar->setAutoFillBackground(false);
    bar->setStyleSheet(
        QStringLiteral("QMenuBar { background: transparent; border: none; }"
                       "QMenuBar::item { background: transparent; padding: 2px 8px; }"
                       "QMenuBar::item:selected { background: rgba(255, 255, 255, 70); }"));
    bar->show();
  }
  window.setMenuWidget(m_titleBar);

  const char* names[] = {"最小化", "最大化", "关闭"};
  const JhcSkinPart parts[] = {JHC_SKIN_PART_MINIMIZE, JHC_SKIN_PART_MAXIMIZE, JHC_SKIN_PART_CLOSE};
  for (int i = 0; i < 3; ++i) {
    auto* button = new FrameButton(*this, parts[i], m_titleBar);
    button->setAccessibleName(QString::fromUtf8(names[i]));
    m_buttons[static_cast<std::size_t>(i)] = button;
  }
  connect(m_buttons[0], &QAbstractButton::clicked, &window, [&window] { window.showMinimized(); });
  connect(m_buttons[1], &QAbstractButton::clicked, &window, [&window] { ToggleMaximized(window); });
  connect(m_buttons[2], &QAbstractButton::clicked, &window, [&window] { window.close(); });

  const Qt::Edges edges[] = {Qt::LeftEdge,
                             Qt::RightEdge,
                             Qt::TopEdge,
                             Qt::BottomEdge,
                             Qt::TopEdge | Qt::LeftEdge,
                             Qt::TopEdge | Qt::RightEdge,
                             Qt::BottomEdge | Qt::LeftEdge,
                             Qt::BottomEdge | Qt::RightEdge};
  for (std::size_t i = 0; i < m_edges.size(); ++i) m_edges[i] = new FrameEdge(*this, edges[i], &window);

  window.installEventFilter(this);
  layOut();
  if (wasVisible) window.show();
}

SkinnedFrame::~SkinnedFrame() = default;

void SkinnedFrame::setFrame(const JhcSkinFrame& frame) {
  m_frame = frame;
  layOut();
}

void SkinnedFrame::setTitleTextColour(const QColor& colour) {
  if (!m_menuBar) return;
  // The title bar shows through the menu bar.
  m_menuBar->setStyleSheet(QStringLiteral("QMenuBar { background: transparent; border: none; }"
                                          "QMenuBar::item { background: transparent; padding: 2px 8px; color: %1; }"
                                          "QMenuBar::item:selected { background: rgba(255, 255, 255, 70); }")
                               .arg(colour.name()));
}

void SkinnedFrame::repaint() {
  m_titleBar->update();
  for (QAbstractButton* b : m_buttons) b->update();
  for (QWidget* e : m_edges) e->update();
}

void SkinnedFrame::layOut() {
  const int w = m_window.width();
  const int h = m_window.height();
  const int border = m_frame.borderWidth;
  m_titleBar->setFixedHeight(m_frame.titleHeight);
  if (m_menuBar) {
    const int menuWidth = std::max(0, w - m_frame.menuLeft - m_frame.menuRight);
    m_menuBar->setGeometry(m_frame.menuLeft, m_frame.menuTop, menuWidth, m_frame.menuHeight);
  }
  // A fixed-size window has no maximise button: minimise moves up to close.
  const bool fixed = FixedSize(m_window);
  m_buttons[1]->setVisible(!fixed);
  int slot = 1;
  for (int i = 2; i >= 0; --i) {
    if (i == 1 && fixed) continue;
    m_buttons[static_cast<std::size_t>(i)]->setGeometry(w - slot * m_frame.buttonWidth, 0, m_frame.buttonWidth,
                                                        m_frame.buttonHeight);
    ++slot;
  }
  for (QWidget* edge : m_edges) static_cast<FrameEdge*>(edge)->setResizable(!fixed);
  const QRect rects[] = {{0, border, border, h - 2 * border},
                         {w - border, border, border, h - 2 * border},
                         {border, 0, w - 2 * border, border},
                         {border, h - border, w - 2 * border, border},
                         {0, 0, border, border},
                         {w - border, 0, border, border},
                         {0, h - border, border, border},
                         {w - border, h - border, border, border}};
  for (std::size_t i = 0; i < m_edges.size(); ++i) {
    m_edges[i]->setGeometry(rects[i]);
    m_edges[i]->raise();
  }
}

bool SkinnedFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &m_window) {
    switch (event->type()) {
      case QEvent::Resize:
        layOut();
        break;
      case QEvent::WindowTitleChange:
      case QEvent::ActivationChange:
      case QEvent::WindowStateChange:
        repaint();
        break;
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace jhc
