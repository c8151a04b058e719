// The splash, exit confirmation and page-range windows offscreen: their
// sizes, places and texts, where they open, and how each one may be
// answered or closed.
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include "app/widgets/exit_confirmation_window.hpp"
#include "app/widgets/page_range_window.hpp"
#include "app/widgets/qt_dialogs.hpp"
#include "app/widgets/splash_window.hpp"
#include "itemlist/page_range.hpp"
#include "support/app_modal_driver.hpp"

namespace jhc {

namespace {

// The question as the listing asks it, checked by the core's own rule.
PageRangeQuestion ListingQuestion(int pageCount, std::optional<PageRange>& taken) {
  PageRangeQuestion q;
  q.title = kPageRangeTitle;
  q.prompt = kPageRangePrompt;
  q.messageDesignText = kPageRangeMessageDesign;
  q.pageCount = pageCount;
  // Returns the refusal's text, or nullopt once the range is accepted. The accepted range leaves
  // through the caller's variable, held by reference, so that variable must outlive the question;
  // pageCount is copied.
  q.tryAccept = [pageCount, &taken](const std::string& s, const std::string& e) -> std::optional<std::string> {
    const PageRangeCheck check = CheckPageRange(pageCount, s, e);
    // On a refusal this returns before the assignment, so the caller's variable keeps what it
    // held.
    if (!check.range) return check.message;
    taken = check.range;
    return std::nullopt;
  };
  return q;
}

}  // namespace

class StandAloneWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void splashShowsLabelAndProgressAtTheirPlaces() {
    SplashWindow splash;
    QCOMPARE(splash.size(), QSize(460, 334));
    QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(splash.label()->geometry(), QRect(70, 285, 320, 16));
    QCOMPARE(splash.progressBar()->geometry(), QRect(16, 304, 427, 24));
    QCOMPARE(splash.progressBar()->maximum(), 100);
    splash.setLabel("正在加载预定信息--");
    splash.setProgress(65);
    QCOMPARE(splash.label()->text(), u"正在加载预定信息--"_qs);
    // The accessible description has to follow the label's text, so that a screen reader hears the
    // same progress message.
    QCOMPARE(splash.label()->accessibleDescription(), u"正在加载预定信息--"_qs);
    QCOMPARE(splash.progressBar()->value(), 65);
    // The picture fills the top 460x280 with something drawn.
    const QImage shot = splash.grab().toImage();
    // Compares a point in the picture with one on the progress bar, which covers rows 304 to 327.
    // Equal colours would suggest that the picture was not drawn.
    QVERIFY(shot.pixelColor(230, 20) != shot.pixelColor(230, 320));
  }

  void exitConfirmationIsLaidOutAndAnsweredByItsButtons() {
    // This window is never shown: sizes and places must already be right after construction.
    ExitConfirmationWindow window;
    QCOMPARE(window.windowTitle(), u"退出程序？"_qs);
    QCOMPARE(window.size(), QSize(273, 163));
    QCOMPARE(window.confirmButton()->text(), u"确 定"_qs);
    QCOMPARE(window.confirmButton()->geometry(), QRect(88, 89, 72, 26));
    QCOMPARE(window.cancelButton()->text(), u"取 消"_qs);
    QCOMPARE(window.cancelButton()->geometry(), QRect(168, 90, 72, 26));
    auto* question = window.findChild<QLabel*>(QStringLiteral("question"));
    QVERIFY(question);
    QCOMPARE(question->text(), u"你是否确定退出程序！"_qs);
    QCOMPARE(question->geometry(), QRect(68, 20, 168, 40));

    struct Case {
      const char* name;
      std::function<void(ExitConfirmationWindow*)> act;
      ExitAnswer answer;
    };
    // Just one of the four ways out confirms. The close box and Escape count as Cancel, so
    // dismissing the window cannot end the program.
    const std::vector<Case> cases{
        {"confirm", [](ExitConfirmationWindow* w) { QTest::mouseClick(w->confirmButton(), Qt::LeftButton); },
         ExitAnswer::Confirm},
        {"cancel", [](ExitConfirmationWindow* w) { QTest::mouseClick(w->cancelButton(), Qt::LeftButton); },
         ExitAnswer::Cancel},
        {"close box", [](ExitConfirmationWindow* w) { w->close(); }, ExitAnswer::Cancel},
        {"escape", [](ExitConfirmationWindow* w) { QTest::keyClick(w, Qt::Key_Escape); }, ExitAnswer::Cancel},
    };
    for (const Case& c : cases) {
      // A new window for each case, so no answer carries over from the one before.
      ExitConfirmationWindow asked;
      // Set up before ask(), which does not return until the window is answered. Holding c by
      // reference is fine because the action runs within this turn of the loop.
      test::WhenModalShows([&c](QWidget* modal) { c.act(qobject_cast<ExitConfirmationWindow*>(modal)); });
      QVERIFY2(asked.ask() == c.answer, c.name);
    }
  }

  void pageRangeWindowRefusesToCloseAndShowsRefusals() {
    std::optional<PageRange> taken;
    const PageRangeQuestion question = ListingQuestion(80, taken);
    PageRangeWindow window(question);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), u"待列出宝贝数量太多！"_qs);
    QVERIFY(window.startBox()->text().isEmpty());
    QVERIFY(window.endBox()->text().isEmpty());
    QCOMPARE(window.startBox()->accessibleName(), u"起始页"_qs);
    QCOMPARE(window.endBox()->accessibleName(), u"结尾页"_qs);
    QCOMPARE(window.okButton()->text(), u"确定"_qs);
    QVERIFY(window.messageLabel()->isHidden());
    // The label already holds its design text while hidden, so hidden and empty have to be told
    // apart.
    QCOMPARE(window.messageLabel()->text(), u"间隔超过35页！请修改！"_qs);

    // close() returns false when the window turns the close event down. Escape takes another path
    // in a dialog, through reject(), so it is tried separately.
    QVERIFY(!window.close());
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(window.isVisible());

    struct Case {
      QString start, end;
      QString message;
    };
    // Empty boxes and a start on the last of the 80 pages are refused as wrong entries. The other
    // message covers a reversed range, 10 to 5, and one too wide: 37 - 1 = 36 is over the limit of
    // 35.
    const std::vector<Case> cases{
        {"", "", u"起始页或结束页输入有误！请修改！"_qs},
        {"80", "80", u"起始页或结束页输入有误！请修改！"_qs},
        {"1", "37", u"超始页大于结束页或间隔大于35页！请修改！"_qs},
        {"10", "5", u"超始页大于结束页或间隔大于35页！请修改！"_qs},
    };
    // The same window takes all the cases in turn, so each refusal must leave it open and usable
    // for another try.
    for (const Case& c : cases) {
      window.startBox()->setText(c.start);
      window.endBox()->setText(c.end);
      QTest::mouseClick(window.okButton(), Qt::LeftButton);
      QVERIFY(window.isVisible());
      QVERIFY(!window.messageLabel()->isHidden());
      QCOMPARE(window.messageLabel()->text(), c.message);
      QVERIFY(!taken);
    }
    window.startBox()->setText(QStringLiteral("1"));
    // The widest range allowed from page 1: 36 - 1 = 35.
    window.endBox()->setText(QStringLiteral("36"));
    QTest::mouseClick(window.okButton(), Qt::LeftButton);
    QVERIFY(!window.isVisible());
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QVERIFY(window.messageLabel()->isHidden());
    QVERIFY(taken);
    // The start is stored one lower than typed, 1 becoming 0, while the end stays as typed. Their
    // difference, 36 - 0, is thus the number of pages in the range.
    QCOMPARE(taken->currentPage, 0);
    QCOMPARE(taken->lastPage, 36);
  }

  void dialogsAskThePageRangeThroughTheWindow() {
    std::optional<PageRange> taken;
    const PageRangeQuestion question = ListingQuestion(50, taken);
    QtDialogs dialogs;
    // askPageRange() blocks while its window is open, so the answer has to be arranged beforehand.
    test::WhenModalShows([](QWidget* modal) {
      auto* window = qobject_cast<PageRangeWindow*>(modal);
      QVERIFY(window);
      window->startBox()->setText(QStringLiteral("15"));
      window->endBox()->setText(QStringLiteral("40"));
      QTest::mouseClick(window->okButton(), Qt::LeftButton);
    });
    QVERIFY(dialogs.askPageRange(question));
    QVERIFY(taken);
    // The same shift by one as above: 15 is stored as 14, and 40 is kept.
    QCOMPARE(taken->currentPage, 14);
    QCOMPARE(taken->lastPage, 40);
  }
  // Each asked over the main window opens centred over it, its owner.
  void windowsOpenOverTheWindowTheyBelongTo() {
    QWidget main;
    // Larger than either dialog, so a centred one can lie wholly inside its frame.
    main.setGeometry(150, 120, 900, 700);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    const auto centredOverMain = [&main](QWidget* w) {
      QVERIFY(w->isWindow());
      QCOMPARE(w->parentWidget(), &main);
      QVERIFY(main.frameGeometry().contains(w->frameGeometry()));
      // Adds the horizontal and vertical offsets, leaving a little room for rounding and frames: 3
      // across and 5 down passes, 5 and 4 does not.
      QVERIFY((w->frameGeometry().center() - main.frameGeometry().center()).manhattanLength() <= 8);
    };
    test::WhenModalShows([&](QWidget* modal) {
      centredOverMain(modal);
      QTest::keyClick(modal, Qt::Key_Escape);
    });
    // The temporary question object lives until the end of the full expression, so it is there for
    // the whole of askExit().
    QCOMPARE(QtExitQuestion(&main).askExit(), ExitAnswer::Cancel);

    std::optional<PageRange> taken;
    QtDialogs dialogs(&main);
    test::WhenModalShows([&](QWidget* modal) {
      centredOverMain(modal);
      auto* window = qobject_cast<PageRangeWindow*>(modal);
      // Escape does not close this window, so it needs a valid range to let askPageRange() return.
      window->startBox()->setText(QStringLiteral("1"));
      window->endBox()->setText(QStringLiteral("2"));
      QTest::mouseClick(window->okButton(), Qt::LeftButton);
    });
    QVERIFY(dialogs.askPageRange(ListingQuestion(50, taken)));
  }
};

}  // namespace jhc

QTEST_MAIN(jhc::StandAloneWindowsTest)
#include "stand_alone_windows_test.moc"
