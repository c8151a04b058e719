// The main window over the core's models, offscreen: its title and places,
// the names every control carries, the run controls switching what may be
// pressed, the close box, the address box events and the bound texts.
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QStatusBar>
#include <QtTest>

#include "app/item_list_view.hpp"
#include "app/log_pane.hpp"
#include "app/main_window.hpp"
#include "app/seller_options_section.hpp"
#include "app/settings_page.hpp"
#include "app/widgets/pictures.hpp"
#include "core/queue_window_thread.hpp"
#include "qt/qt_text.hpp"
#include "shell/settings_page_texts.hpp"
#include "support/app_main_window_fixture.hpp"

namespace jhc {

using WindowFixture = test::MainWindowFixture;

class MainWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void titleSizeAndPages();
  void controlsCarryTheirNames();
  void runControlsSwitchTheButtons();
  void closeBoxHidesOnlyWhereATrayBringsItBack();
  void addressBoxReportsPressAndLeave();
  void boundTextsFollowTheModels();
  void pressesAreHandedOnAfterTheClick();
  void sellerOptionsSitOnTheSettingsPage();
  void keysPressTheButtonsTheyStandFor();
  void tabFollowsThePage();
  void pictureButtonsCarryTips();
  void nameAndPriceShowWithoutScrolling();
  void statusBarDrawsTheRunStatus();
  void statusBarLeavesTheRightColumnWhole();
};

void MainWindowTest::titleSizeAndPages() {
  WindowFixture f;
  QCOMPARE(f.main.windowTitle(), u"聚货仓淘宝店铺货品搬运台 V3.50"_qs);
  QCOMPARE(f.main.size(), QSize(900, 713));
  QCOMPARE(f.main.currentPage(), ShellPage::Collect);
  f.main.showPage(ShellPage::Help);
  QCOMPARE(f.main.currentPage(), ShellPage::Help);
  QCOMPARE(f.main.addressLabel()->text(), u"商品地址："_qs);
  QCOMPARE(f.main.addressBox()->geometry(), QRect(122, 2, 448, 30));
  QCOMPARE(f.main.itemListView()->geometry(), QRect(-1, -1, 564, 248));
  QCOMPARE(f.main.headerStrip()->geometry(), QRect(0, 0, 896, 64));
  const QList<QMenu*> menus = f.main.menuBar()->findChildren<QMenu*>();
  QCOMPARE(menus.size(), 1);
  QCOMPARE(menus.front()->title(), u"功能菜单"_qs);
  QStringList items;
  for (QAction* action : menus.front()->actions()) items << action->text();
  QCOMPARE(items, (QStringList{u"单个采集"_qs, u"列表采集"_qs, u"店铺采集"_qs, u"下载配置"_qs, u"帮助"_qs,
                               u"打开数据包…"_qs, u"退出"_qs}));
}

void MainWindowTest::controlsCarryTheirNames() {
  WindowFixture f;
  struct Named {
    QWidget* widget;
    QString name;
  };
  const Named named[] = {
      {f.main.addressBox(), u"地址"_qs},   {f.main.pathBox(), u"保存路径"_qs}, {f.main.itemListView(), u"宝贝列表"_qs},
      {f.main.countLabel(), u"宝贝数"_qs}, {f.main.logPane(), u"操作记录"_qs}, {f.main.bannerText(), u"横幅"_qs},
  };
  for (const Named& n : named) QCOMPARE(n.widget->accessibleName(), n.name);
  // Buttons are named by their captions.
  QStringList captions;
  for (QPushButton* button : f.main.findChildren<QPushButton*>())
    if (!button->text().isEmpty()) captions << button->text();
  for (const QString& caption : {u"添加到列表"_qs, u"更改"_qs, u"删除"_qs, u"清空"_qs, u"导入列表"_qs, u"导出列表"_qs,
                                 u"生成数据包"_qs, u"暂停"_qs, u"停止"_qs, u"保存配置"_qs})
    QVERIFY2(captions.contains(caption), qPrintable(caption));
  // Uncaptioned buttons still have a name.
  for (QPushButton* button : f.main.findChildren<QPushButton*>())
    QVERIFY(!button->text().isEmpty() || !button->accessibleName().isEmpty());
}

void MainWindowTest::runControlsSwitchTheButtons() {
  WindowFixture f;
  struct Expect {
    RunButton button;
    bool idle;
    bool running;
  };
  const Expect table[] = {
      {RunButton::Generate, true, false},  {RunButton::Pause, false, true},  {RunButton::Stop, false, true},
      {RunButton::AddToList, true, false}, {RunButton::Import, true, false}, {RunButton::Change, true, false},
      {RunButton::Delete, true, false},    {RunButton::Clear, true, false},  {RunButton::Export, true, true},
  };
  for (const Expect& e : table) QCOMPARE(f.main.runButton(e.button)->isEnabled(), e.idle);
  QVERIFY(f.main.itemListView()->isEnabled());

  f.controls.setRunning();
  for (const Expect& e : table) QCOMPARE(f.main.runButton(e.button)->isEnabled(), e.running);
  QVERIFY(!f.main.itemListView()->isEnabled());
  f.controls.setPause(PauseState::Paused);
  QCOMPARE(f.main.runButton(RunButton::Pause)->text(), u"继续"_qs);

  f.controls.setIdle();
  for (const Expect& e : table) QCOMPARE(f.main.runButton(e.button)->isEnabled(), e.idle);
  QVERIFY(f.main.itemListView()->isEnabled());
  QCOMPARE(f.main.runButton(RunButton::Pause)->text(), u"继续"_qs);
}

void MainWindowTest::closeBoxHidesOnlyWhereATrayBringsItBack() {
  for (const bool tray : {true, false}) {
    WindowFixture f;
    f.main.setTrayProbe([tray] { return tray; });
    QSignalSpy exit(&f.main, &MainWindow::exitRequested);
    f.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.main));
    QVERIFY(!f.main.close());  // the close is always refused
    QCOMPARE(f.main.isVisible(), !tray);
    QTRY_COMPARE(exit.count(), tray ? 0 : 1);
  }
}

void MainWindowTest::addressBoxReportsPressAndLeave() {
  WindowFixture f;
  f.main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f.main));
  QSignalSpy pressed(&f.main, &MainWindow::addressPressed);
  QSignalSpy left(&f.main, &MainWindow::addressLeft);
  QTest::mouseClick(f.main.addressBox(), Qt::RightButton);
  QCOMPARE(pressed.count(), 0);
  QTest::mouseClick(f.main.addressBox(), Qt::LeftButton);
  QCOMPARE(pressed.count(), 1);
  f.main.addressBox()->setFocus();
  f.main.pathBox()->setFocus();
  QCOMPARE(left.count(), 1);
}

void MainWindowTest::boundTextsFollowTheModels() {
  WindowFixture f;
  QCOMPARE(f.main.pathBox()->text(), u"点‘更改’可设置数据包保存位置，如不设置，默认保存在桌面！"_qs);
  f.output.setPathBoxText("/tmp/包.csv");
  QCOMPARE(f.main.pathBox()->text(), u"/tmp/包.csv"_qs);

  QCOMPARE(f.main.countLabel()->text(), u"0"_qs);
  f.list.append(ItemRow{"a", "", "u", "1"});
  f.list.append(ItemRow{"b", "", "u", "2"});
  QCOMPARE(f.main.countLabel()->text(), u"0"_qs);  // the label changes only when an operation sets it
  f.list.updateCountText();
  QCOMPARE(f.main.countLabel()->text(), u"2"_qs);

  const QString note = f.main.logPane()->toPlainText();
  QVERIFY(note.startsWith(u"1、聚货仓淘宝店铺货品搬运台能批量复制淘宝"_qs));
  f.log.appendRaw("  第一行\r\n");
  f.log.appendRaw("  第二行\r\n");
  f.main.logPane()->flushPending();
  QCOMPARE(f.main.logPane()->toPlainText(), note + u"  第一行\n  第二行\n"_qs);

  f.main.setBanner(QImage(), u"【店铺模式】"_qs);
  QCOMPARE(f.main.bannerText()->text(), u"【店铺模式】"_qs);
  QCOMPARE(f.main.bannerText()->accessibleDescription(), u"【店铺模式】"_qs);
}

void MainWindowTest::pressesAreHandedOnAfterTheClick() {
  WindowFixture f;
  QSignalSpy generate(&f.main, &MainWindow::generateRequested);
  std::vector<NavigationCommand> menu;
  connect(&f.main, &MainWindow::functionMenuCommand, this, [&menu](NavigationCommand c) { menu.push_back(c); });
  f.main.runButton(RunButton::Generate)->click();
  QCOMPARE(generate.count(), 0);
  QTRY_COMPARE(generate.count(), 1);
  f.main.menuBar()->findChildren<QMenu*>().front()->actions().at(2)->trigger();
  QTRY_COMPARE(menu.size(), std::size_t{1});
  QCOMPARE(menu.front(), NavigationCommand::Shop);
  QSignalSpy openPackage(&f.main, &MainWindow::openPackageRequested);
  f.main.menuBar()->findChildren<QMenu*>().front()->actions().at(5)->trigger();
  QTRY_COMPARE(openPackage.count(), 1);
  QCOMPARE(menu.size(), std::size_t{1});
}

void MainWindowTest::sellerOptionsSitOnTheSettingsPage() {
  WindowFixture f;
  SellerOptions seller;
  auto* section = new SellerOptionsSection(seller);
  f.main.addSettingsSection(section);
  f.main.showPage(ShellPage::Settings);
  f.main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f.main));
  // Below the four sections, on the same scrolling part of the page.
  QWidget* content = f.main.settingsPage()->scrollArea()->widget();
  QVERIFY(content->isAncestorOf(section));
  QVERIFY(section->isVisible());
  auto* ownFour = content->findChild<QGroupBox*>();
  QVERIFY(ownFour != nullptr && !ownFour->isAncestorOf(section));
  QVERIFY(section->mapTo(content, QPoint(0, 0)).y() > ownFour->geometry().bottom());
}

void MainWindowTest::keysPressTheButtonsTheyStandFor() {
  WindowFixture f;
  f.main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f.main));
  QSignalSpy add(&f.main, &MainWindow::addToListRequested);
  QSignalSpy remove(&f.main, &MainWindow::deleteRequested);

  // Enter in the address box presses "添加到列表".
  f.main.addressBox()->setFocus();
  QTest::keyClick(f.main.addressBox(), Qt::Key_Return);
  QTRY_COMPARE(add.count(), 1);

  // Ctrl+A on the list selects every row, in the list's model too; Delete
  // presses "删除".
  for (int i = 0; i < 3; ++i) f.list.append(ItemRow{"t" + std::to_string(i), "", "u", std::to_string(i)});
  ItemListView* view = f.main.itemListView();
  view->setFocus();
  QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
  for (std::size_t i = 0; i < 3; ++i) QVERIFY(f.list.isSelected(i));
  QTest::keyClick(view, Qt::Key_Delete);
  QTRY_COMPARE(remove.count(), 1);

  // Not while a run has "添加到列表" off.
  f.controls.setRunning();
  QTest::keyClick(f.main.addressBox(), Qt::Key_Return);
  QTest::qWait(20);
  QCOMPARE(add.count(), 1);
}

void MainWindowTest::tabFollowsThePage() {
  WindowFixture f;
  f.main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f.main));
  const std::vector<QWidget*> expected = {f.main.addressBox(),
                                          f.main.runButton(RunButton::AddToList),
                                          f.main.loginButton(),
                                          f.main.pathBox(),
                                          f.main.runButton(RunButton::Change),
                                          f.main.itemListView(),
                                          f.main.runButton(RunButton::Delete),
                                          f.main.runButton(RunButton::Clear),
                                          f.main.runButton(RunButton::Import),
                                          f.main.runButton(RunButton::Export),
                                          f.main.runButton(RunButton::Generate)};
  f.main.activateWindow();
  f.main.addressBox()->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.main.addressBox()));
  std::vector<QWidget*> seen = {QApplication::focusWidget()};
  while (seen.size() < expected.size()) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    seen.push_back(QApplication::focusWidget());
  }
  QCOMPARE(seen, expected);
}

void MainWindowTest::pictureButtonsCarryTips() {
  WindowFixture f;
  QCOMPARE(f.main.loginButton()->toolTip(), u"登录淘宝（店铺采集列不出宝贝时使用）"_qs);
  QVERIFY(!f.main.chatButton()->toolTip().isEmpty());
  // Our own picture, drawn at the button's icon size.
  const QImage picture = f.main.loginButton()->icon().pixmap(QSize(26, 24)).toImage();
  QCOMPARE(picture.size(), QSize(26, 24));
  QCOMPARE(picture, RenderPicture(Picture::LoginButton, QSize(26, 24)).convertToFormat(picture.format()));
  // The window keeps its size: it is not maximised or resized.
  QCOMPARE(f.main.minimumSize(), f.main.maximumSize());
  QVERIFY(!(f.main.windowFlags() & Qt::WindowMaximizeButtonHint));
  f.main.setWindowHeight(700);
  QCOMPARE(f.main.size(), QSize(900, 700));
  QCOMPARE(f.main.minimumSize(), f.main.maximumSize());
}

void MainWindowTest::nameAndPriceShowWithoutScrolling() {
  WindowFixture f;
  // Enough rows for the vertical scroll bar, titles longer than the column.
  for (int i = 0; i < 40; ++i)
    f.list.append(ItemRow{"2015夏季新款雪纺连衣裙 修身显瘦 韩版气质中长款 " + std::to_string(i), "128.00-168.00",
                          "http://item.taobao.com/item.htm?id=52000000010" + std::to_string(i), "5200000001"});
  f.main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f.main));
  ItemListView* view = f.main.itemListView();
  QTRY_VERIFY(view->verticalScrollBar()->isVisible());
  QVERIFY(!view->horizontalScrollBar()->isVisible());
  QHeaderView* header = view->horizontalHeader();
  const int viewport = view->viewport()->width();
  for (ItemColumn column : {ItemColumn::Title, ItemColumn::Price}) {
    const int c = static_cast<int>(column);
    QVERIFY2(header->sectionViewportPosition(c) >= 0, qPrintable(QString::number(c)));
    QVERIFY2(header->sectionViewportPosition(c) + header->sectionSize(c) <= viewport, qPrintable(QString::number(c)));
  }
  QVERIFY(header->sectionSize(static_cast<int>(ItemColumn::Title)) >= 250);
  QVERIFY(header->sectionSize(static_cast<int>(ItemColumn::Price)) >= 90);
}

void MainWindowTest::statusBarDrawsTheRunStatus() {
  WindowFixture f;
  f.main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f.main));
  QVERIFY(f.main.statusText()->text().isEmpty());
  QVERIFY(!f.main.progressBar()->isVisible());
  RunStatusState running;
  running.kind = RunStatusKind::Running;
  running.text = "已完成 3/8，失败 1，预计还需 25秒";
  running.value = 3;
  running.maximum = 8;
  f.main.showRunStatus(running);
  QCOMPARE(f.main.statusText()->text(), u"已完成 3/8，失败 1，预计还需 25秒"_qs);
  QCOMPARE(f.main.statusText()->accessibleDescription(), f.main.statusText()->text());
  QVERIFY(f.main.progressBar()->isVisible());
  QCOMPARE(f.main.progressBar()->maximum(), 8);
  QCOMPARE(f.main.progressBar()->value(), 3);
  // A run's totals stay without the bar.
  RunStatusState ended;
  ended.kind = RunStatusKind::Ended;
  ended.text = "采集结束：共 8 个，成功 7，失败 1，信息不全 0";
  ended.value = 8;
  ended.maximum = 8;
  f.main.showRunStatus(ended);
  QCOMPARE(f.main.statusText()->text(), u"采集结束：共 8 个，成功 7，失败 1，信息不全 0"_qs);
  QVERIFY(f.main.statusText()->isVisible());
  QVERIFY(!f.main.progressBar()->isVisible());
  f.main.showRunStatus(RunStatusState{});
  QVERIFY(f.main.statusText()->text().isEmpty());
  QVERIFY(!f.main.progressBar()->isVisible());
}

// At the design height, at the start-up height and with a status bar made
// taller by its font, the right column ends above the status bar and the
// collect page is not cut either.
void MainWindowTest::statusBarLeavesTheRightColumnWhole() {
  WindowFixture f;
  f.main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f.main));
  const auto bottomIn = [&](QWidget* w) { return w->mapTo(&f.main, QPoint(0, w->height())).y(); };
  struct Case {
    int height;
    int fontPixels;
  };
  for (const Case c : {Case{713, 0}, Case{700, 0}, Case{700, 24}}) {
    if (c.fontPixels > 0) {
      QFont font = f.main.statusText()->font();
      font.setPixelSize(c.fontPixels);
      f.main.statusText()->setFont(font);
      f.main.statusText()->setText(u"采集结束"_qs);
    }
    f.main.setWindowHeight(c.height);
    f.main.setPageControlHeight(466);
    QApplication::processEvents();
    const int barTop = f.main.statusBar()->geometry().top();
    const QString what = QStringLiteral("height %1, font %2: bar at %3").arg(c.height).arg(c.fontPixels).arg(barTop);
    QVERIFY2(bottomIn(f.main.rightColumn()) <= barTop, qPrintable(what));
    QVERIFY2(f.main.rightColumn()->height() > 450, qPrintable(what));
    QVERIFY2(bottomIn(f.main.logPane()) <= barTop, qPrintable(what));
  }
}

}  // namespace jhc

QTEST_MAIN(jhc::MainWindowTest)
#include "main_window_test.moc"
