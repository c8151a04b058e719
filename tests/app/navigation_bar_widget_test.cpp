// The navigation bar widget offscreen: its colours sampled at known pixels,
// the looks following the real mouse events, one off-screen pass per paint,
// and the six accessible push buttons with their selected state.
#include <QAccessible>
#include <QtTest>

#include "app/widgets/navigation_bar_widget.hpp"
#include "shell/shell_model.hpp"
#include "support/shell_fake_startup_window.hpp"

namespace jhc {

namespace {

using G = NavigationBarGeometry;

QColor PixelAt(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

// Compares channel by channel and ignores alpha. The default tolerance of 0 demands an exact
// match, while blended colours need a little slack for rounding.
bool SameRgb(const QColor& a, const QColor& b, int tolerance = 0) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

// Sum of the three channels, 0 to 765. The bar's background gives 179 + 71 + 24 = 274, so a check
// for more than 30 above it needs at least 305.
int Brightness(const QColor& c) { return c.red() + c.green() + c.blue(); }

// A point of button index in its left margin, clear of the icon and caption.
QPoint MarginPoint(int index, int y) { return QPoint(static_cast<int>(G::button(index).x) + 6, y); }
// The target for mouse events, well inside the button, unlike MarginPoint, which picks a spot for
// reading colours.
QPoint Centre(int index) {
  return QPoint(static_cast<int>(G::button(index).x + G::button(index).width / 2), G::kButtonHeight / 2);
}

}  // namespace

class NavigationBarWidgetTest : public QObject {
  Q_OBJECT

 private slots:
  void backgroundAndSeparatorAreTheBarsColours() {
    NavigationBar model;
    NavigationBarWidget bar(model);
    // grab() paints the widget into a pixmap without showing it, so this test needs no exposed
    // window.
    const QImage image = bar.grab().toImage();
    QCOMPARE(image.size(), QSize(896, 64));
    const QColor background(179, 71, 24);
    for (QPoint p : {QPoint(1, 30), QPoint(72, 30), QPoint(350, 2), QPoint(600, 30), QPoint(895, 63), QPoint(40, 61)})
      QVERIFY2(SameRgb(PixelAt(image, p.x(), p.y()), background),
               qPrintable(QString("at %1,%2").arg(p.x()).arg(p.y())));
    // Black at alpha 80 over the background, from y 4 to 58 at x 352.
    const QColor separator(179 * 175 / 255, 71 * 175 / 255, 24 * 175 / 255);
    // 175 is 255 - 80, the share of the background left under the black: 179 * 175 / 255 gives
    // 122, then 48 and 16. The tolerance of 2 absorbs the difference between this integer division
    // and the painter's rounding.
    for (int y : {4, 30, 57}) QVERIFY(SameRgb(PixelAt(image, 352, y), separator, 2));
    QVERIFY(SameRgb(PixelAt(image, 352, 2), background));
    // The columns on both sides are plain background, which pins the line to a width of one pixel.
    QVERIFY(SameRgb(PixelAt(image, 351, 30), background));
    QVERIFY(SameRgb(PixelAt(image, 353, 30), background));
  }

  // Follows one button through hover, press and release. Mouse events go to the widget, the model
  // is asked for the resulting state, and a new grab shows whether the painting agrees. The steps
  // build on each other, so their order matters.
  void looksFollowTheMouse() {
    NavigationBar model;
    NavigationBarWidget bar(model);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    const QColor background(179, 71, 24);
    // Grabs anew on every call, so a sample shows the state at that moment. Colours to be compared
    // across a state change must be stored first.
    auto sample = [&bar](int index, int y) { return PixelAt(bar.grab().toImage(), MarginPoint(index, y).x(), y); };

    // Button 1 starts selected: its upper half is shaded lighter, the others are plain.
    QVERIFY(Brightness(sample(0, 8)) > Brightness(background) + 30);
    // Indices count from 0: index 0 is the selected first button, index 1 the still untouched
    // second one.
    QVERIFY(SameRgb(sample(1, 8), background));
    QVERIFY(SameRgb(sample(1, 50), background));

    QTest::mouseMove(&bar, Centre(1));
    QCOMPARE(model.hovered(), std::optional<int>(1));
    const QColor hoveredTop = sample(1, 8);
    const QColor hoveredBottom = sample(1, 52);
    QVERIFY(Brightness(hoveredTop) > Brightness(background) + 30);
    // The lower half has no margin of 30 here, because the glow may be fainter than the shading at
    // the top.
    QVERIFY(Brightness(hoveredBottom) > Brightness(background));  // the glow

    QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, Centre(1));
    QCOMPARE(model.look(1), ButtonLook::Pressed);
    // Pressed shades from transparent at the top to white at the bottom.
    QVERIFY(Brightness(sample(1, 52)) > Brightness(sample(1, 8)));

    QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, Centre(1));
    QCOMPARE(model.selected(), 1);
    // Selection moved as a whole: the old button is back to the exact background, and the new one
    // is light at the top again.
    QVERIFY(SameRgb(sample(0, 8), background));
    QVERIFY(Brightness(sample(1, 8)) > Brightness(background) + 30);

    QEvent leave(QEvent::Leave);
    // sendEvent delivers before it returns, so the model can be checked on the next line. An empty
    // optional means that no button is hovered.
    QApplication::sendEvent(&bar, &leave);
    QCOMPARE(model.hovered(), std::optional<int>());
  }

  void aReleaseInAGapRunsNothing() {
    // Declared before the shell, so it is destroyed after it and can still be asked for its count
    // at the end.
    ScriptedExitQuestionHolder holder;
    ShellModel shell(holder.exit);
    NavigationBarWidget bar(shell.navigationBar());
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // All three points lie between buttons in x but at a height where buttons are, so only the
    // horizontal hit test can reject them.
    for (QPoint p : {QPoint(72, 20), QPoint(420, 20), QPoint(700, 20)}) {
      QTest::mouseMove(&bar, p);
      QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, p);
      QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, p);
    }
    QCOMPARE(shell.navigationBar().selected(), 0);
    QCOMPARE(holder.exit.timesAsked(), 0);
    // The counter-check: a click on a real button does change the mode, so the silence above is
    // not due to events failing to arrive.
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, Centre(2));
    QCOMPARE(shell.mode(), CollectionMode::Shop);
  }

  void eachPaintIsOneOffscreenPassWithoutErasing() {
    NavigationBar model;
    NavigationBarWidget bar(model);
    // These attributes tell Qt that the widget fills all its pixels itself, so nothing is erased
    // before a paint and no flicker arises.
    QVERIFY(bar.testAttribute(Qt::WA_OpaquePaintEvent));
    QVERIFY(bar.testAttribute(Qt::WA_NoSystemBackground));
    QVERIFY(!bar.autoFillBackground());
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    for (int i = 0; i < 3; ++i) {
      const int before = bar.offscreenPasses();
      // repaint() paints at once, whereas update() would merge requests and paint later. That
      // makes an increase of exactly one per call testable, provided the widget is visible.
      bar.repaint();
      QCOMPARE(bar.offscreenPasses(), before + 1);
    }
    // The window being activated or losing the focus repaints the bar.
    const int beforeActivation = bar.offscreenPasses();
    QEvent activation(QEvent::ActivationChange);
    QApplication::sendEvent(&bar, &activation);
    // The repaint may only be scheduled by the event, so this runs the event loop until the
    // counter moves. It asks for more than before, not for an exact number.
    QTRY_VERIFY(bar.offscreenPasses() > beforeActivation);
    // What reaches the screen is the off-screen frame, pixel for pixel.
    const QImage frame = bar.renderBar().convertToFormat(QImage::Format_RGB32);
    // Both images are converted to RGB32 because QImage treats images of different formats as
    // unequal, even when their colours agree.
    QCOMPARE(bar.grab().toImage().convertToFormat(QImage::Format_RGB32), frame);
  }

  void screenReadersSeeSixPushButtonsAndCanPressThem() {
    ScriptedExitQuestionHolder holder;
    ShellModel shell(holder.exit);
    NavigationBarWidget bar(shell.navigationBar());
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // The interface belongs to Qt's accessibility cache and must not be deleted here.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&bar);
    QVERIFY(iface);
    QCOMPARE(iface->childCount(), 6);
    const QStringList names{u"单个采集"_qs, u"列表采集"_qs, u"店铺采集"_qs,
                            u"下载配置"_qs, u"使用帮助"_qs, u"退出系统"_qs};
    for (int i = 0; i < 6; ++i) {
      QAccessibleInterface* button = iface->child(i);
      QVERIFY(button && button->isValid());
      QCOMPARE(button->role(), QAccessible::PushButton);
      QCOMPARE(button->text(QAccessible::Name), names[i]);
      QCOMPARE(button->state().selected, i == 0);
      // Child and parent links must agree in both directions, since a screen reader walks the tree
      // either way.
      QCOMPARE(iface->indexOfChild(button), i);
      QCOMPARE(button->parent(), iface);
      QVERIFY(button->rect().width() == 65 && button->rect().height() == 58);
    }
    QAccessibleActionInterface* action = iface->child(2)->actionInterface();
    QVERIFY(action);
    QVERIFY(action->actionNames().contains(QAccessibleActionInterface::pressAction()));
    action->doAction(QAccessibleActionInterface::pressAction());
    // The press is queued: the caller is back before the command runs.
    QCOMPARE(shell.mode(), CollectionMode::SingleItem);
    // Runs the event loop until the queued press has been carried out. Child 2 is the shop button,
    // hence the Shop mode.
    QTRY_COMPARE(shell.mode(), CollectionMode::Shop);
    QVERIFY(iface->child(2)->state().selected);
    QVERIFY(!iface->child(0)->state().selected);
  }

 private:
  // Its place at the end of the class is fine, since member function bodies see the whole class.
  // Plain private keeps it out of the test slots.
  struct ScriptedExitQuestionHolder {
    test::ScriptedExitQuestion exit;
  };
};

}  // namespace jhc

// The class with Q_OBJECT sits in a .cpp file, so the generated .moc has to be included below it.
QTEST_MAIN(jhc::NavigationBarWidgetTest)
#include "navigation_bar_widget_test.moc"
