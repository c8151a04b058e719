// The desktop services over Qt: GBK text reaches the clipboard as the
// characters it stands for, and only what the core's checks let through
// reaches the default handler.
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QtTest>

#include "app/widgets/qt_desktop.hpp"
#include "support/temp_dir.hpp"
#include "text/fs_path.hpp"

namespace jhc {

// Stands in for the default browser and file manager.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  void open(const QUrl& url) { urls << url; }
};

class QtDesktopTest : public QObject {
  Q_OBJECT

 private slots:
  void clipboardGetsTheCharacters() {
    QtDesktop desktop;
    desktop.setClipboardText("韩版女装 http://127.0.0.1/item.htm?id=1");
    QCOMPARE(QGuiApplication::clipboard()->text(), u"韩版女装 http://127.0.0.1/item.htm?id=1"_qs);
  }

  void onlyCheckedAddressesAndExistingFilesAreOpened() {
    UrlCatcher catcher;
    for (const char* scheme : {"http", "https", "file", "javascript"})
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
    test::TempDir dir;
    // Literals here are GBK: the name reaches the disk through the core's edge.
    const std::string file = PathToGbk(dir.path()) + "/数据包.csv";
    test::WriteFileBytes(GbkToPath(file), "x");
    QtDesktop desktop;
    QVERIFY(desktop.openAddress("  https://127.0.0.1:9/help.htm "));
    QVERIFY(!desktop.openAddress("javascript:alert(1)"));
    QVERIFY(desktop.openAddress("http://127.0.0.1:9/search.htm?q=连衣裙 新款"));
    QVERIFY(desktop.openFile(file));
    QVERIFY(!desktop.openFile(PathToGbk(dir.path() / "nothing.csv")));
    QCOMPARE(catcher.urls.size(), 3);
    QCOMPARE(catcher.urls[0], QUrl(QStringLiteral("https://127.0.0.1:9/help.htm")));
    QCOMPARE(catcher.urls[1].toEncoded(),
             QByteArray("http://127.0.0.1:9/search.htm?q=%E8%BF%9E%E8%A1%A3%E8%A3%99%20%E6%96%B0%E6%AC%BE"));
    QCOMPARE(catcher.urls[2], QUrl::fromLocalFile(QString::fromStdString(GbkToPath(file).string())));
    for (const char* scheme : {"http", "https", "file", "javascript"})
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  }
};

}  // namespace jhc

QTEST_MAIN(jhc::QtDesktopTest)
#include "qt_desktop_test.moc"
