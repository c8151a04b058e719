// The program's skin on a main window like the program's: start-up's four
// calls give it our frame, palette and title bar, the header strip keeps the
// system look, and the frame's buttons, title bar and edges work.
#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyle>
#include <QTest>
#include <QtGlobal>

#include "app/skin/qt_skin_host.hpp"
#include "skin/skin_data.hpp"

namespace jhc {
namespace {

struct TestWindow {
  QMainWindow window;
  QWidget* strip = nullptr;
  QLabel* stripLabel = nullptr;
  QMenuBar* bar = nullptr;

  TestWindow() {
    window.setWindowTitle(QStringLiteral(u"聚货仓淘宝店铺货品搬运台 V3.50"));
    bar = window.menuBar();
    bar->addMenu(QStringLiteral(u"功能菜单"))->addAction(QStringLiteral(u"单个采集"));
    auto* central = new QWidget(&window);
    window.setCentralWidget(central);
    strip = new QWidget(central);
    strip->setGeometry(0, 0, 896, 64);
    stripLabel = new QLabel(QStringLiteral("strip"), strip);
    window.resize(900, 700);
  }

  std::function<QWidget*(SkinTarget)> Resolver() {
    return [this](SkinTarget t) -> QWidget* { return t == SkinTarget::MainWindow ? &window : strip; };
  }
};

void RunStartUpCalls(SkinHost& host) {
  host.attachRes(EmbeddedSkinFileBytes(), 0, 0, 0);
  host.setTitleMenuBar(SkinTarget::MainWindow, 1, 22, 0, 15);
  host.adjustHsv(180, -14, 10);
  host.detachEx(SkinTarget::HeaderStrip);
}

bool Near(QColor a, QColor b, int tolerance) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

QColor Mix(QColor a, QColor b, double t) {
  return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                          a.blueF() + (b.blueF() - a.blueF()) * t);
}

// A title-bar pixel right of the menu bar, in the lower (sheen-free) half.
QColor TitlePixel(QWidget* titleBar) {
  const QImage image = titleBar->grab().toImage();
  return image.pixelColor(image.width() - 8, 30);
}

}  // namespace

class QtSkinHostTest : public QObject {
  Q_OBJECT

 private slots:
  void withoutALibraryTheWindowKeepsTheSystemLook() {
    const QPalette before = QApplication::palette();
    TestWindow w;
    QtSkinHost host(std::span<const std::uint8_t>{}, w.Resolver());
    QVERIFY(!host.skinned());
    RunStartUpCalls(host);
    QCOMPARE(host.lastCall().status, SkinCallStatus::NotMapped);
    QVERIFY(!(w.window.windowFlags() & Qt::FramelessWindowHint));
    QCOMPARE(w.window.menuWidget(), static_cast<QWidget*>(w.bar));
    QCOMPARE(QApplication::palette().color(QPalette::Window), before.color(QPalette::Window));
  }

  void startUpGivesTheWindowOurFrameAndTint() {
    if (EmbeddedSkinLibrary().empty()) QSKIP("built without the skin library");
    TestWindow w;
    QtSkinHost host(w.Resolver());
    QVERIFY(host.skinned());
    RunStartUpCalls(host);
    QCOMPARE(host.lastCall().status, SkinCallStatus::Done);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));

    QVERIFY(w.window.windowFlags() & Qt::FramelessWindowHint);
    SkinnedFrame* frame = host.looks().frameOf(&w.window);
    QVERIFY(frame != nullptr);
    QWidget* title = frame->titleBar();
    QCOMPARE(w.window.menuWidget(), title);
    QCOMPARE(title->height(), 42);
    // The window's own menu bar, inside the title bar at the given offsets.
    QCOMPARE(frame->menuBar(), w.bar);
    QCOMPARE(w.bar->parentWidget(), title);
    QCOMPARE(w.bar->geometry(), QRect(0, 22, title->width() - 15, 20));
    QCOMPARE(w.bar->actions().size(), 1);
    QCOMPARE(frame->frameButton(2)->geometry(), QRect(title->width() - 30, 0, 30, 22));
    // The frame buttons are buttons to screen readers and automation too.
    const QString names[] = {QStringLiteral(u"最小化"), QStringLiteral(u"最大化"), QStringLiteral(u"关闭")};
    for (int i = 0; i < 3; ++i) QCOMPARE(frame->frameButton(i)->accessibleName(), names[i]);

    // #EFE4D8 tinted by 180, -14, 10.
    QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0xDD, 0xE6, 0xF1));
    QCOMPARE(w.stripLabel->palette().color(QPalette::Window),
             w.strip->style()->standardPalette().color(QPalette::Window));
    QVERIFY(host.looks().isDetached(w.strip));

    // The title bar's gradient runs from #549FE3 to #317FBB (the tinted title colours).
    const QColor expected = Mix(QColor(0x54, 0x9F, 0xE3), QColor(0x31, 0x7F, 0xBB), 30.0 / 41.0);
    QVERIFY2(Near(TitlePixel(title), expected, 4), qPrintable(TitlePixel(title).name() + " vs " + expected.name()));

    // A slider release re-tints: without a tint the gradient is the skin file's own.
    host.adjustHsv(0, 0, 0);
    const QColor untinted = Mix(QColor(0xE0, 0x8A, 0x3C), QColor(0xB3, 0x5C, 0x1A), 30.0 / 41.0);
    QVERIFY2(Near(TitlePixel(title), untinted, 4), qPrintable(TitlePixel(title).name() + " vs " + untinted.name()));
    QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0xEF, 0xE4, 0xD8));
  }

  void theFrameMovesResizesAndCloses() {
    if (EmbeddedSkinLibrary().empty()) QSKIP("built without the skin library");
    TestWindow w;
    QtSkinHost host(w.Resolver());
    RunStartUpCalls(host);
    w.window.move(100, 100);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    SkinnedFrame* frame = host.looks().frameOf(&w.window);
    QVERIFY(frame != nullptr);

    // Dragging the caption row moves the window.
    QWidget* title = frame->titleBar();
    const QPoint start(title->width() / 2, 8);
    const QPoint before = w.window.pos();
    QTest::mousePress(title, Qt::LeftButton, {}, start);
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(40, 25)),
                     title->mapToGlobal(QPointF(start + QPoint(40, 25))), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(title, &move);
    QTest::mouseRelease(title, Qt::LeftButton, {}, start + QPoint(40, 25));
    QCOMPARE(w.window.pos(), before + QPoint(40, 25));

    // Dragging the right edge widens it.
    QWidget* right = w.window.childAt(w.window.width() - 2, w.window.height() / 2);
    QVERIFY(right != nullptr);
    QCOMPARE(right->cursor().shape(), Qt::SizeHorCursor);
    const int width = w.window.width();
    const QPoint at(1, right->height() / 2);
    QTest::mousePress(right, Qt::LeftButton, {}, at);
    QMouseEvent stretch(QEvent::MouseMove, QPointF(at + QPoint(50, 0)), right->mapToGlobal(QPointF(at + QPoint(50, 0))),
                        Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(right, &stretch);
    QTest::mouseRelease(right, Qt::LeftButton, {}, at + QPoint(50, 0));
    QCOMPARE(w.window.width(), width + 50);
    QTRY_COMPARE(frame->menuBar()->width(), title->width() - 15);

    // The close button closes it like the system's close box would.
    QTest::mouseClick(frame->frameButton(2), Qt::LeftButton);
    QTRY_VERIFY(!w.window.isVisible());
  }

  void aFixedSizeWindowHasNoMaximiseButton() {
    if (EmbeddedSkinLibrary().empty()) QSKIP("built without the skin library");
    TestWindow w;
    w.window.setFixedSize(900, 700);
    QtSkinHost host(w.Resolver());
    RunStartUpCalls(host);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    SkinnedFrame* frame = host.looks().frameOf(&w.window);
    QVERIFY(frame != nullptr);
    QWidget* title = frame->titleBar();
    QVERIFY(!frame->frameButton(1)->isVisible());
    QCOMPARE(frame->frameButton(2)->geometry(), QRect(title->width() - 30, 0, 30, 22));
    QCOMPARE(frame->frameButton(0)->geometry(), QRect(title->width() - 60, 0, 30, 22));
    // Neither the title bar nor an edge changes its size.
    QTest::mouseDClick(title, Qt::LeftButton, {}, QPoint(title->width() / 2, 8));
    QVERIFY(!w.window.isMaximized());
    QWidget* right = w.window.childAt(w.window.width() - 2, w.window.height() / 2);
    QVERIFY(right != nullptr);
    QCOMPARE(right->cursor().shape(), Qt::ArrowCursor);
    // Its height set at start-up moves nothing back.
    w.window.setFixedHeight(680);
    QVERIFY(!frame->frameButton(1)->isVisible());
  }
};

}  // namespace jhc

QTEST_MAIN(jhc::QtSkinHostTest)
#include "qt_skin_host_test.moc"
