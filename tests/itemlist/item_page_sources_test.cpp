#include "itemlist/item_page_sources.hpp"

#include <gtest/gtest.h>

#include "core/queue_window_thread.hpp"
#include "io/read_limits.hpp"
#include "support/net_test_server.hpp"
#include "support/text_fixed_clock.hpp"

namespace jhc::test {
namespace {

// A page over the page limit reads as no page, and the log names its address.
TEST(ItemPageSources, APageOverItsLimitIsLoggedWithItsAddress) {
  const ReadLimits saved = CurrentReadLimits();
  ReadLimits small = saved;
  small.pageBytes = 1024;
  SetReadLimits(small);
  NetTestServer server([](const ReceivedRequest& r) {
    if (r.target == "/big") return Reply::Endless("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
    return Reply{HttpResponse(200, "<title>ok</title>")};
  });
  QueueWindowThread window;
  FixedClock clock{{2015, 8, 13, 9, 5, 7, 0}};
  OperationLog log(window, clock);
  const ItemPageSources sources = FetchItemPageSources(window, log, "");
  const PageRead big = sources.fetchPage(server.url("/big"));
  EXPECT_EQ(big.body, "");
  EXPECT_EQ(big.failure, "应答超过大小上限");
  const PageRead fits = sources.readPageInBrowser(server.url("/small"));
  EXPECT_EQ(fits.body, "<title>ok</title>");
  EXPECT_EQ(fits.failure, "");
  window.processPendingEvents();
  EXPECT_EQ(log.text(), "2015年8月13日9时5分7秒  应答超过大小上限，已作失败处理：" + server.url("/big") + "\r\n");
  SetReadLimits(saved);
}

// A transfer that failed says why; an answer that came is a page read
// whatever its status code.
TEST(ItemPageSources, AFailedTransferSaysWhyAnAnswerOfAnyStatusDoesNot) {
  NetTestServer server([](const ReceivedRequest& r) {
    if (r.target == "/drop") return Reply::Drop();
    if (r.target == "/cut") return Reply{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nshort"};
    return Reply{HttpResponse(404, "<title>404</title>")};
  });
  QueueWindowThread window;
  FixedClock clock{{2015, 8, 13, 9, 5, 7, 0}};
  OperationLog log(window, clock);
  const ItemPageSources sources = FetchItemPageSources(window, log, "");
  struct Case {
    const char* target;
    std::string failure;
  };
  for (const Case& c : {Case{"/drop", "连接失败"}, Case{"/cut", "传输中断"}, Case{"/missing", ""}}) {
    SCOPED_TRACE(c.target);
    EXPECT_EQ(sources.fetchPage(server.url(c.target)).failure, c.failure);
    EXPECT_EQ(sources.readPageInBrowser(server.url(c.target)).failure, c.failure);
  }
}

}  // namespace
}  // namespace jhc::test
