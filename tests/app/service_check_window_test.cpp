// The "检查服务" window offscreen: the check runs off the window thread (the
// window keeps answering while it runs), and its lines fill the table.
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/widgets/service_check_window.hpp"
#include "qt/qt_text.hpp"
#include "shell/settings_page_texts.hpp"

namespace jhc {

class ServiceCheckWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void runsOffTheWindowThreadAndShowsEveryLine() {
    std::mutex mutex;
    std::condition_variable released;
    bool go = false;
    std::atomic<bool> ranOnWindowThread{false};
    const std::thread::id windowThread = std::this_thread::get_id();
    ServiceCheckWindow window([&] {
      ranOnWindowThread = std::this_thread::get_id() == windowThread;
      std::unique_lock lock(mutex);
      released.wait(lock, [&] { return go; });
      ServiceCheckReport report;
      report.lines.push_back({"库存服务", "127.0.0.1:8443", "证书不受信任", true, false});
      report.lines.push_back({"安全检查页", "127.0.0.4:8001", "不发请求（只在页面标题中查找）", false, true});
      return report;
    });
    window.start();
    auto* table = window.findChild<QTableWidget*>();
    auto* again = window.findChild<QPushButton*>();
    QVERIFY(table && again);
    // The check is held: the window is up and its events turn meanwhile.
    QVERIFY(window.isVisible());
    QCoreApplication::processEvents();
    QCOMPARE(table->rowCount(), 0);
    QVERIFY(!again->isEnabled());
    {
      std::lock_guard lock(mutex);
      go = true;
    }
    released.notify_all();
    QTRY_COMPARE(table->rowCount(), 2);
    QVERIFY(!ranOnWindowThread);
    QCOMPARE(table->item(0, 0)->text(), QtText("库存服务"));
    QCOMPARE(table->item(0, 1)->text(), QtText("127.0.0.1:8443"));
    QCOMPARE(table->item(0, 2)->text(), QtText("证书不受信任"));
    QCOMPARE(table->item(1, 2)->text(), QtText("不发请求（只在页面标题中查找）"));
    QVERIFY(again->isEnabled());
    QVERIFY(window.findChild<QLabel*>()->text() == QtText(kServiceCheckFailed));
  }
};

}  // namespace jhc

QTEST_MAIN(jhc::ServiceCheckWindowTest)
#include "service_check_window_test.moc"
