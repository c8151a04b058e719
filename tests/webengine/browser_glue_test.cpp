// The Qt glue under the browser: the window thread over the Qt event loop and
// the cookie conversions of the sync.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <thread>
#include <vector>

#include "webengine/browser_cookie_sync.hpp"
#include "webengine/qt_window_thread.hpp"

namespace jhc::test {
namespace {

TEST(QtWindowThread, TasksRunOnTheQtThreadInPostOrder) {
  QtWindowThread window;
  EXPECT_TRUE(window.isCurrent());
  std::vector<int> order;
  std::atomic<bool> otherIsCurrent{true};
  std::thread other([&] {
    otherIsCurrent = window.isCurrent();
    for (int i = 0; i < 3; ++i) window.post([&order, i] { order.push_back(i); });
    // call() returns only once the task ran, after the posts before it.
    int seen = -1;
    EXPECT_TRUE(window.call([&] { seen = static_cast<int>(order.size()); }));
    EXPECT_EQ(seen, 3);
  });
  bool joined = false;
  std::thread joiner([&] {
    other.join();
    joined = true;
  });
  window.runUntil([&] { return joined; }, 5);
  joiner.join();
  EXPECT_FALSE(otherIsCurrent);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));

  // On the window thread itself call() runs at once.
  bool ran = false;
  EXPECT_TRUE(window.call([&] { ran = true; }));
  EXPECT_TRUE(ran);
}

TEST(QtWindowThread, ShutdownReleasesWaitingCallersAndDropsQueuedTasks) {
  QtWindowThread window;
  std::atomic<bool> callReturned{false};
  std::atomic<bool> callResult{true};
  bool taskRan = false;
  std::thread caller([&] {
    callResult = window.call([&] { taskRan = true; });
    callReturned = true;
  });
  // The call is queued; the window thread never gets to it before the shutdown.
  while (window.waitingCalls() == 0) std::this_thread::yield();
  window.shutdown();
  caller.join();
  EXPECT_TRUE(callReturned);
  EXPECT_FALSE(callResult);
  window.processPendingEvents();
  EXPECT_FALSE(taskRan);
  bool posted = false;
  window.post([&] { posted = true; });
  window.processPendingEvents();
  EXPECT_FALSE(posted);
  bool late = true;
  std::thread after([&] { late = window.call([] {}); });
  after.join();
  EXPECT_FALSE(late);
}

TEST(BrowserCookieConversion, DomainFormsAndExpiryRoundTrip) {
  struct Case {
    Cookie cookie;
    QString qtDomain;  // what Qt's form carries
  };
  Cookie hostOnly;
  hostOnly.domain = "127.0.0.1";
  hostOnly.name = "a";
  hostOnly.value = "1";
  Cookie subdomains;
  subdomains.domain = "shop.test";  // the jar keeps no leading dot
  subdomains.includeSubdomains = true;
  subdomains.path = "/p";
  subdomains.secure = true;
  subdomains.httpOnly = true;
  subdomains.expires = 1893456000;
  subdomains.name = "b";
  subdomains.value = "x=y";
  for (const Case& c : {Case{hostOnly, QString()}, Case{subdomains, QStringLiteral(".shop.test")}}) {
    SCOPED_TRACE(c.cookie.name);
    const QNetworkCookie qc = CookieToQt(c.cookie);
    EXPECT_EQ(qc.domain(), c.qtDomain);
    EXPECT_EQ(qc.path().toStdString(), c.cookie.path);
    EXPECT_EQ(qc.isSecure(), c.cookie.secure);
    EXPECT_EQ(qc.isHttpOnly(), c.cookie.httpOnly);
    EXPECT_EQ(qc.isSessionCookie(), c.cookie.expires == 0);
    // Back from the engine, a host-only cookie carries its host as domain.
    QNetworkCookie fromEngine = qc;
    if (!c.cookie.includeSubdomains) fromEngine.setDomain(QString::fromStdString(c.cookie.domain));
    EXPECT_EQ(CookieFromQt(fromEngine), c.cookie);
  }
}

}  // namespace
}  // namespace jhc::test
