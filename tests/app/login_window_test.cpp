// The log-in window offscreen: title, size, note, and a browser on the
// profile it is given, pointed at "https://" + MarketplaceLoginHost + "/".
#include <QApplication>
#include <QLabel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QtTest>

#include "app/browser/web_engine_setup.hpp"
#include "app/widgets/login_window.hpp"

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
};

}  // namespace jhc

int main(int argc, char** argv) {
  jhc::PrepareWebEngineProcess(true);
  QApplication app(argc, argv);
  jhc::LoginWindowTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "login_window_test.moc"
