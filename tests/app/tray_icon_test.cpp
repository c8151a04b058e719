// The tray icon's parts that live in widgets: its tip, "系统菜单" with its one
// item asking to end the program, and the double click's restore of a
// hidden or minimised window.
#include <QAction>
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

#include "app/tray_icon.hpp"
#include "shell/tray_tip.hpp"

namespace jhc {

class TrayIconTest : public QObject {
  Q_OBJECT
 private slots:
  void tipMenuAndExit();
  void restoreBringsTheWindowBackNormal_data();
  void restoreBringsTheWindowBackNormal();
};

void TrayIconTest::tipMenuAndExit() {
  QWidget window;
  TrayIcon tray(window, QIcon());
  tray.install(TrayTip("聚货仓淘宝店铺货品搬运台 V3.50"));
  QCOMPARE(tray.icon().toolTip(), u"聚货仓淘宝店铺货品搬运台 V3.50"_qs);
  QCOMPARE(tray.icon().contextMenu(), &tray.systemMenu());
  QCOMPARE(tray.systemMenu().title(), u"系统菜单"_qs);
  const QList<QAction*> items = tray.systemMenu().actions();
  QCOMPARE(items.size(), 1);
  QCOMPARE(items.front()->text(), u"退出程序"_qs);
  QSignalSpy exit(&tray, &TrayIcon::exitRequested);
  items.front()->trigger();
  QCOMPARE(exit.count(), 0);  // handed on once the menu has closed
  QTRY_COMPARE(exit.count(), 1);
}

void TrayIconTest::restoreBringsTheWindowBackNormal_data() {
  QTest::addColumn<bool>("minimised");
  QTest::newRow("hidden by the close box") << false;
  QTest::newRow("minimised") << true;
}

void TrayIconTest::restoreBringsTheWindowBackNormal() {
  QFETCH(bool, minimised);
  QWidget window;
  window.resize(300, 200);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  if (minimised)
    window.showMinimized();
  else
    window.hide();
  TrayIcon tray(window, QIcon());
  tray.restoreWindow();
  QVERIFY(window.isVisible());
  QVERIFY(!window.isMinimized());
}

}  // namespace jhc

QTEST_MAIN(jhc::TrayIconTest)
#include "tray_icon_test.moc"
