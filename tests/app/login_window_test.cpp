// The log-in window offscreen: title, size, note, and a browser on the
// profile it is given, pointed at "https://" + MarketplaceLoginHost + "/".
#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QtTest>

#include "app/widgets/login_window.hpp"
#include "net/net_config.hpp"
#include "support/market_sample_market.hpp"
#include "webengine/web_engine_setup.hpp"

namespace jhc {

class LoginWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void opensTheLoginPageOnTheSharedProfile() {
    QWebEngineProfile profile;
    struct Case {
      std::string host;
      QUrl address;
    };
    for (const Case& c : {Case{"127.0.0.11:8443", QUrl(QStringLiteral("https://127.0.0.11:8443/"))},
                          Case{"127.0.0.12", QUrl(QStringLiteral("https://127.0.0.12/"))}}) {
      LoginWindow window(&profile, c.host);
      QCOMPARE(window.windowTitle(), u"浏览器（在店铺采集不能列出宝贝的情况下，登陆一下淘宝即可列出）"_qs);
      QCOMPARE(window.size(), QSize(596, 471));
      QVERIFY(window.isModal());
      QCOMPARE(window.browser()->geometry(), QRect(0, 0, 596, 384));
      QCOMPARE(window.browser()->page()->profile(), &profile);
      QCOMPARE(window.browser()->url(), c.address);
      QCOMPARE(window.note()->pos(), QPoint(8, 396));
      QCOMPARE(
          window.note()->text(),
          u"1.请勿担心安全问题，本页面是淘宝官网网页！\n2.如果担心安全问题，建议使用小号或子账号登陆。\n3.登陆成功后，关闭该窗口即可！"_qs);
    }
  }

  // The sample marketplace's log-in page comes over TLS from an authority
  // only the configuration names: trusted with it, refused without it.
  void theConfiguredAuthorityIsTrustedAndNoOther() {
    test::SampleMarket market;
    struct Case {
      const char* name;
      std::string caFile;
      bool loads;
    };
    const std::vector<Case> cases{{"not configured", "", false},
                                  {"another authority", market.folder().string() + "/none.pem", false},
                                  {"configured", market.caFile().string(), true}};
    for (const Case& c : cases) {
      SetCaFile(c.caFile);
      QWebEngineProfile profile;
      LoginWindow window(&profile, market.stockHost());
      QSignalSpy finished(window.browser(), &QWebEngineView::loadFinished);
      QVERIFY2(finished.wait(30000), c.name);
      QVERIFY2(finished.first().first().toBool() == c.loads, c.name);
    }
    SetCaFile("");
    bool served = false;
    for (const test::MarketRequest& r : market.requests())
      if (r.scheme == "https" && r.target == "/" && r.status == 200) served = true;
    QVERIFY(served);
  }

  // Escape closes the window as its close box does, also while the page
  // has the focus (a browser keeps the keys it is given).
  void escapeClosesTheWindowWhereverTheFocusIs() {
    QWebEngineProfile profile;
    for (const bool inPage : {true, false}) {
      LoginWindow window(&profile, "127.0.0.1:1");
      QSignalSpy loaded(window.browser(), &QWebEngineView::loadFinished);
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      QVERIFY(loaded.wait(30000));
      loaded.clear();
      window.browser()->setHtml(QStringLiteral("<input id=q autofocus>"));
      QVERIFY(loaded.wait(30000));
      QWidget* target = window.note();
      if (inPage) {
        window.browser()->setFocus();
        QTRY_VERIFY(QApplication::focusWidget() != nullptr && QApplication::focusWidget() != &window);
        target = QApplication::focusWidget();
        QVERIFY(window.isAncestorOf(target));
      }
      QSignalSpy rejected(&window, &QDialog::rejected);
      QTest::keyClick(target, Qt::Key_Escape);
      QTRY_COMPARE(rejected.count(), 1);
      QVERIFY(!window.isVisible());
    }
  }
};

}  // namespace jhc

int main(int argc, char** argv) {
  jhc::PrepareWebEngineProcess(true);
  QApplication app(argc, argv);
  jhc::LoginWindowTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "login_window_test.moc"
