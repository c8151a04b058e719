// The window "复制完成！" over its model offscreen: labels and buttons, the
// failure-help button only when something failed, where each button leads,
// and closing it closes the model.
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "app/widgets/completion_window_widget.hpp"
#include "support/core_recording_desktop.hpp"

namespace jhc {

class CompletionWindowWidgetTest : public QObject {
  Q_OBJECT

 private slots:
  void showsTheModelsTotalsAndButtons() {
    struct Case {
      CompletionSummary summary;
      QString total, done, failed;
      bool whyFailed;
      QString partial;  // empty: the line is not shown
    };
    const std::vector<Case> cases{
        {{5, 3, 2, "/tmp/out/", ""}, u"下载总数： 5"_qs, u"成功下载： 3"_qs, u"下载失败： 2"_qs, true, {}},
        {{4, 4, 0, "/tmp/out/", "", 2},
         u"下载总数： 4"_qs,
         u"成功下载： 4"_qs,
         u"下载失败： 0"_qs,
         false,
         u"信息不全： 2"_qs},
        {{0, 0, 0, "/tmp/out/", ""}, u"下载总数： 0"_qs, u"成功下载： 0"_qs, u"下载失败： 0"_qs, false, {}},
    };
    CompletionWindow model;
    RecordingDesktop desktop;
    CompletionWindowWidget window(model, desktop);
    QVERIFY(!window.isVisible());
    QCOMPARE(window.windowTitle(), u"复制完成！"_qs);
    QCOMPARE(window.size(), QSize(390, 182));
    QCOMPARE(window.headingLabel()->text(), u"复制已经完成："_qs);
    QCOMPARE(window.whyFailedButton()->text(), u"点击查看为什么会失败！"_qs);
    QCOMPARE(window.openFolderButton()->text(), u"打开生成数据包的文件夹"_qs);
    QCOMPARE(window.uploadHelpButton()->text(), u"查看上传教程及解决上传中的问题"_qs);
    for (const Case& c : cases) {
      model.open(c.summary);
      QVERIFY(window.isVisible());
      QCOMPARE(window.totalLabel()->text(), c.total);
      QCOMPARE(window.doneLabel()->text(), c.done);
      QCOMPARE(window.failedLabel()->text(), c.failed);
      QCOMPARE(window.failedLabel()->accessibleDescription(), c.failed);
      QCOMPARE(window.whyFailedButton()->isVisible(), c.whyFailed);
      QCOMPARE(window.partialLabel()->isVisible(), !c.partial.isEmpty());
      if (!c.partial.isEmpty()) {
        QCOMPARE(window.partialLabel()->text(), c.partial);
        // The extra line stays clear of the button below it.
        QVERIFY(window.partialLabel()->geometry().bottom() < window.uploadHelpButton()->geometry().top());
      }
      QVERIFY(window.openFolderButton()->isVisible());
      QVERIFY(window.uploadHelpButton()->isVisible());
    }
  }

  // A package that could not be written names its rescue file, below the
  // buttons in a taller window; the next written run hides it again.
  void aRescuedPackageNamesItsFile() {
    CompletionWindow model;
    RecordingDesktop desktop;
    CompletionWindowWidget window(model, desktop);
    model.open({2, 2, 0, "/tmp/out/", "/home/u/options/rescue/csv1.csv"});
    QVERIFY(window.rescuedLabel()->isVisible());
    QCOMPARE(window.rescuedLabel()->text(), u"数据包未能写入，已另存到：/home/u/options/rescue/csv1.csv"_qs);
    QCOMPARE(window.rescuedLabel()->accessibleDescription(), window.rescuedLabel()->text());
    QVERIFY(window.rescuedLabel()->geometry().top() >= window.uploadHelpButton()->geometry().bottom());
    QVERIFY(window.rect().contains(window.rescuedLabel()->geometry()));
    model.open({2, 2, 0, "/tmp/out/", ""});
    QVERIFY(!window.rescuedLabel()->isVisible());
    QCOMPARE(window.size(), QSize(390, 182));
  }

  void buttonsOpenTheirPagesAndTheFolderAndClosingClosesTheModel() {
    CompletionWindow model;
    // A configured page opens at its address, our own page as a local file.
    QTemporaryDir pages;
    const QString folder = QDir::tempPath();
    const std::filesystem::path ownPage = std::filesystem::path(pages.path().toStdString()) / "upload-help.htm";
    std::ofstream(ownPage) << "<!DOCTYPE html>";
    model.setHelpPages({"http://127.0.0.1:9/why.htm", {}}, {"", ownPage});
    RecordingDesktop desktop;
    CompletionWindowWidget window(model, desktop);
    model.open({3, 1, 2, folder.toStdString(), ""});
    QTest::mouseClick(window.whyFailedButton(), Qt::LeftButton);
    QTest::mouseClick(window.uploadHelpButton(), Qt::LeftButton);
    QTest::mouseClick(window.openFolderButton(), Qt::LeftButton);
    QCOMPARE(desktop.openedAddresses(), std::vector<std::string>{"http://127.0.0.1:9/why.htm"});
    QCOMPARE(desktop.openedFiles(), (std::vector<std::string>{ownPage.string(), folder.toStdString()}));

    QVERIFY(window.close());
    QVERIFY(!model.isOpen());
    // A later run opens it again.
    model.open({1, 1, 0, folder.toStdString(), ""});
    QVERIFY(window.isVisible());
    QVERIFY(!window.whyFailedButton()->isVisible());
    QCOMPARE(model.timesOpened(), 2);
  }

  void aDialogOfTheMainWindowCentredOverItThatEscapeCloses() {
    QWidget main;
    main.setGeometry(200, 150, 900, 700);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    CompletionWindow model;
    RecordingDesktop desktop;
    CompletionWindowWidget window(model, desktop, &main);
    QVERIFY(window.isWindow());
    QCOMPARE(window.parentWidget(), &main);
    QVERIFY(!window.isModal());
    for (int round = 0; round < 2; ++round) {
      model.open({2, 2, 0, "/tmp/out/", ""});
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      QVERIFY(main.frameGeometry().contains(window.frameGeometry()));
      QVERIFY((window.frameGeometry().center() - main.frameGeometry().center()).manhattanLength() <= 8);
      QTest::keyClick(&window, Qt::Key_Escape);
      QTRY_VERIFY(!window.isVisible());
      QVERIFY(!model.isOpen());
      // Moved away, it comes back over the window the next time.
      window.move(0, 0);
    }
  }

  void theViewButtonHandsOnThePackageWritten() {
    CompletionWindow model;
    RecordingDesktop desktop;
    CompletionWindowWidget window(model, desktop);
    std::vector<std::string> asked;
    connect(&window, &CompletionWindowWidget::viewPackageRequested, this,
            [&asked](const std::string& csv) { asked.push_back(csv); });
    model.open({2, 2, 0, "/tmp/out/", "", 0, "/tmp/out/csv1.csv"});
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QPushButton* view = window.viewPackageButton();
    QVERIFY(view->isVisible());
    QCOMPARE(view->text(), u"查看数据包"_qs);
    QVERIFY(!view->geometry().intersects(window.openFolderButton()->geometry()));
    QVERIFY(!view->geometry().intersects(window.uploadHelpButton()->geometry()));
    view->click();
    QCOMPARE(asked, std::vector<std::string>{"/tmp/out/csv1.csv"});
    // A package that was not written has nothing to look at.
    model.open({2, 2, 0, "/tmp/out/", "/home/u/options/rescue/csv1.csv"});
    QVERIFY(!view->isVisible());
  }
};

}  // namespace jhc

QTEST_MAIN(jhc::CompletionWindowWidgetTest)
#include "completion_window_widget_test.moc"
