// The WebEngine PageBrowser against a small loopback server of the test's own:
// navigation, title, ready state, busy flag, the document as GBK, the browser
// read with its lock detection, and the cookie sync with the process jar.
#include <gtest/gtest.h>
#include <httplib.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWebEnginePage>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "core/operation_log.hpp"
#include "net/cookie_jar.hpp"
#include "net/download_bytes.hpp"
#include "net/fetch_page.hpp"
#include "net/read_page_in_browser.hpp"
#include "text/codepage.hpp"
#include "text/gbk.hpp"
#include "webengine/offscreen_browser.hpp"
#include "webengine/qt_window_thread.hpp"
#include "webengine/web_engine_setup.hpp"

namespace jhc::test {
namespace {

// Turns the Qt event loop for a while: the engine works in other processes
// and answers through events.
void Spin(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

// Spins until done() or about five seconds went by.
bool SpinUntil(const std::function<bool()>& done) {
  for (int i = 0; i < 250; ++i) {
    if (done()) return true;
    Spin(20);
  }
  return done();
}

class PageServer {
 public:
  PageServer() {
    m_server.Get("/utf8", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(
          GbkToUtf8("<!DOCTYPE html><html><head><title>测试页</title></head><body><p>货品搬运</p></body></html>"),
          "text/html; charset=utf-8");
    });
    m_server.Get("/gbk", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html><head><meta charset=\"gbk\"><title>店铺</title></head><body>宝贝列表</body></html>",
                      "text/html; charset=gbk");
    });
    m_server.Get("/script", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(
          "<html><head><title>before</title></head><body><script>"
          "document.title='after';document.body.appendChild(document.createElement('b')).textContent='made';"
          "</script></body></html>",
          "text/html");
    });
    m_server.Get("/set-cookie", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Set-Cookie", "fromHeader=h1; Path=/");
      res.set_content(
          "<html><head><title>c</title></head><body><script>document.cookie='fromScript=s1; path=/';"
          "</script></body></html>",
          "text/html");
    });
    m_server.Get("/echo", [this](const httplib::Request& req, httplib::Response& res) {
      const std::string cookie = req.get_header_value("Cookie");
      {
        std::lock_guard lock(m_mutex);
        m_cookieHeaders.push_back(cookie);
      }
      res.set_content("<html><head><title>echo</title></head><body><pre id=c>" + cookie + "</pre></body></html>",
                      "text/html");
    });
    m_server.Get("/security", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(
          GbkToUtf8(
              "<html><head><title>http://sec.check.test/query.htm - 安全验证</title></head><body>x</body></html>"),
          "text/html; charset=utf-8");
    });
    // Answers after a while, so the page before it stays on show meanwhile.
    m_server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      res.set_content("<html><head><title>slow</title></head><body>late</body></html>", "text/html");
    });
    m_port = m_server.bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~PageServer() {
    m_server.stop();
    m_thread.join();
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
  std::string lastCookieHeader() {
    std::lock_guard lock(m_mutex);
    return m_cookieHeaders.empty() ? std::string() : m_cookieHeaders.back();
  }
  std::size_t echoCount() {
    std::lock_guard lock(m_mutex);
    return m_cookieHeaders.size();
  }

 private:
  httplib::Server m_server;
  int m_port = 0;
  std::thread m_thread;
  std::mutex m_mutex;
  std::vector<std::string> m_cookieHeaders;
};

class BrowserPage : public ::testing::Test {
 protected:
  void SetUp() override { ProcessCookieJar().clear(); }
  void TearDown() override { ProcessCookieJar().clear(); }

  // Navigates and spins until the page says it is complete and idle.
  void Load(const std::string& address) {
    m_browser.browser().navigate(address);
    ASSERT_TRUE(SpinUntil([&] {
      return !m_browser.browser().busy() && m_browser.browser().readyState() == kReadyStateComplete;
    })) << address;
  }

  PageServer m_server;
  QtWindowThread m_window;
  OffscreenBrowser m_browser;
};

TEST_F(BrowserPage, DocumentComesBackAsGbkWithTitleAndReadyState) {
  WebEngineBrowser& b = m_browser.browser();
  b.navigate(m_server.url("/utf8"));
  // Busy from the moment the address is written, and the old document does not pass for complete.
  EXPECT_TRUE(b.busy());
  EXPECT_NE(b.readyState(), kReadyStateComplete);
  ASSERT_TRUE(SpinUntil([&] { return !b.busy() && b.readyState() == kReadyStateComplete; }));
  EXPECT_EQ(b.title(), "测试页");
  const std::string html = b.documentHtml();
  EXPECT_EQ(html.rfind("<html>", 0), 0u) << html;  // the root element's outer HTML, no doctype
  EXPECT_NE(FindGbk(html, "<p>货品搬运</p>"), std::string::npos) << html;

  Load(m_server.url("/gbk"));
  EXPECT_EQ(b.title(), "店铺");
  EXPECT_NE(FindGbk(b.documentHtml(), "宝贝列表"), std::string::npos);
}

TEST_F(BrowserPage, DocumentIsTheRenderingNotTheBytesSent) {
  Load(m_server.url("/script"));
  EXPECT_EQ(m_browser.browser().title(), "after");
  const std::string html = m_browser.browser().documentHtml();
  EXPECT_NE(html.find("<b>made</b>"), std::string::npos) << html;
}

TEST_F(BrowserPage, ReadInBrowserLogsTheLockOncePerPass) {
  OperationLog log(m_window);
  int steps = 0;
  BrowserReadContext context{m_browser.browser(), m_window, &log, "sec.check.test", [&](std::chrono::milliseconds) {
                               // The page is in place within the first step, so every
                               // pass sees the check page, however loaded the machine is.
                               if (++steps == 1) SpinUntil([&] { return !m_browser.browser().busy(); });
                               Spin(10);
                             }};
  const std::string html = ReadPageInBrowser(m_server.url("/security"), context);
  EXPECT_NE(FindGbk(html, "x"), std::string::npos);
  ASSERT_EQ(steps % 5, 0);
  const int passes = steps / 5;
  EXPECT_GE(passes, 3);
  std::size_t lines = 0;
  for (std::size_t at = log.text().find(kBrowserLockMessage); at != std::string::npos;
       at = log.text().find(kBrowserLockMessage, at + 1))
    ++lines;
  EXPECT_EQ(lines, static_cast<std::size_t>(passes)) << GbkToUtf8(log.text());

  // An ordinary page logs nothing.
  OperationLog quiet(m_window);
  BrowserReadContext plain{m_browser.browser(), m_window, &quiet, "sec.check.test",
                           [](std::chrono::milliseconds) { Spin(10); }};
  EXPECT_NE(FindGbk(ReadPageInBrowser(m_server.url("/utf8"), plain), "货品搬运"), std::string::npos);
  EXPECT_EQ(quiet.text(), "");
}

TEST_F(BrowserPage, TheTitleOfThePageBeforeIsNotTakenForTheNewOne) {
  // After a locked page, the next read must not see the lock in the old
  // page's title while its own answer is still on the way.
  Load(m_server.url("/security"));
  ASSERT_NE(FindGbk(m_browser.browser().title(), "http://sec.check.test"), std::string::npos);
  m_browser.browser().navigate(m_server.url("/slow"));
  Spin(100);
  EXPECT_EQ(m_browser.browser().title(), "");
  ASSERT_TRUE(SpinUntil([&] { return m_browser.browser().title() == "slow"; }));
}

TEST_F(BrowserPage, CookiesOfThePageAreSentByLaterRequests) {
  Load(m_server.url("/set-cookie"));
  const std::string echo = m_server.url("/echo");
  ASSERT_TRUE(SpinUntil([&] {
    const std::string header = ProcessCookieJar().cookieHeaderFor(echo);
    return header.find("fromHeader=h1") != std::string::npos && header.find("fromScript=s1") != std::string::npos;
  })) << ProcessCookieJar().cookieHeaderFor(echo);

  FetchOptions fetch;
  fetch.address = echo;
  fetch.window = &m_window;
  FetchPage(fetch);
  EXPECT_NE(m_server.lastCookieHeader().find("fromHeader=h1"), std::string::npos) << m_server.lastCookieHeader();
  EXPECT_NE(m_server.lastCookieHeader().find("fromScript=s1"), std::string::npos);

  DownloadOptions download;
  download.address = echo;
  DownloadBytes(download);
  EXPECT_NE(m_server.lastCookieHeader().find("fromHeader=h1"), std::string::npos) << m_server.lastCookieHeader();
}

TEST_F(BrowserPage, CookiesOfTheJarAreSeenByThePage) {
  Load(m_server.url("/utf8"));
  ASSERT_TRUE(ProcessCookieJar().setCookie(m_server.url("/"), "fromJar", "j1; path=/"));
  // The store is written on the window thread after the jar's notification.
  ASSERT_TRUE(SpinUntil([&] {
    QString cookies;
    bool answered = false;
    m_browser.page().runJavaScript(QStringLiteral("document.cookie"), [&](const QVariant& v) {
      cookies = v.toString();
      answered = true;
    });
    SpinUntil([&] { return answered; });
    return cookies.contains(QStringLiteral("fromJar=j1"));
  }));
  Load(m_server.url("/echo"));
  EXPECT_NE(m_server.lastCookieHeader().find("fromJar=j1"), std::string::npos) << m_server.lastCookieHeader();

  // A removal in the jar reaches the page too.
  ASSERT_TRUE(ProcessCookieJar().setCookie(m_server.url("/"), "fromJar",
                                           "gone; path=/; expires=Thu, 01 Jan 1970 00:00:01 GMT"));
  Spin(200);
  Load(m_server.url("/echo"));
  EXPECT_EQ(m_server.lastCookieHeader().find("fromJar"), std::string::npos) << m_server.lastCookieHeader();
}

TEST(WebEngineSetup, SandboxOffOnlyForRoot) {
  auto has = [](const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  };
  EXPECT_TRUE(has(WebEngineSwitches(true), "--no-sandbox"));
  EXPECT_FALSE(has(WebEngineSwitches(false), "--no-sandbox"));
  EXPECT_TRUE(has(WebEngineSwitches(false), "--disable-background-networking"));
}

}  // namespace
}  // namespace jhc::test
