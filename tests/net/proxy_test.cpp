// Both engines through a real HTTP proxy (Debian's tinyproxy) on loopback.
#include <gtest/gtest.h>

#include "net/download_bytes.hpp"
#include "net/fetch_page.hpp"
#include "net/http_object_fetch.hpp"
#include "net/net_config.hpp"
#include "support/net_test_server.hpp"
#include "support/net_tinyproxy.hpp"

namespace jhc::test {
namespace {

// The server answers "via " and the target it saw, with or without a proxy in between. The body
// therefore only shows that the right path arrived; it is the Via header that tells the two routes
// apart.
class ProxyTest : public ::testing::Test {
 protected:
  void SetUp() override { JHC_NEED_TINYPROXY(proxy); }
  Tinyproxy proxy;
  NetTestServer server{[](const ReceivedRequest& r) { return Reply{HttpResponse(200, "via " + r.target)}; }};
};

TEST_F(ProxyTest, PageFetchGoesThroughTheProxy) {
  FetchOptions o;
  o.address = server.url("/page?id=1");
  o.proxy = proxy.hostPort();
  EXPECT_EQ(FetchPage(o), "via /page?id=1");
  ReceivedRequest r = server.lastRequest();
  EXPECT_NE(r.header("Via").find("tinyproxy"), std::string::npos) << r.raw;
  EXPECT_EQ(r.header("Accept-Language"), "zh-cn");
}

TEST_F(ProxyTest, DownloadGoesThroughTheProxy) {
  DownloadOptions o;
  o.address = server.url("/pic.jpg");
  o.proxy = " " + proxy.hostPort() + " ";  // spaces are ignored
  EXPECT_EQ(DownloadBytes(o), "via /pic.jpg");
  EXPECT_NE(server.lastRequest().header("Via").find("tinyproxy"), std::string::npos);
}

TEST_F(ProxyTest, HttpObjectGoesThroughTheProxy) {
  HttpObjectOptions o;
  o.address = server.url("/d.gif");
  o.proxy = proxy.hostPort();
  EXPECT_EQ(FetchWithHttpObject(o), "via /d.gif");
  EXPECT_NE(server.lastRequest().header("Via").find("tinyproxy"), std::string::npos);
}

// The proxy of the start-up configuration: every engine takes it without a
// proxy of its own, and a request with its own keeps that one.
TEST_F(ProxyTest, TheConfiguredProxyCarriesEveryEngine) {
  SetProxy(proxy.hostPort());
  FetchOptions page;
  page.address = server.url("/page");
  EXPECT_EQ(FetchPage(page), "via /page");
  EXPECT_NE(server.lastRequest().header("Via").find("tinyproxy"), std::string::npos);
  DownloadOptions download;
  download.address = server.url("/pic.jpg");
  EXPECT_EQ(DownloadBytes(download), "via /pic.jpg");
  EXPECT_NE(server.lastRequest().header("Via").find("tinyproxy"), std::string::npos);
  HttpObjectOptions object;
  object.address = server.url("/d.gif");
  EXPECT_EQ(FetchWithHttpObject(object), "via /d.gif");
  EXPECT_NE(server.lastRequest().header("Via").find("tinyproxy"), std::string::npos);
  // Sends the next request direct and keeps the setting from reaching later tests. The checks
  // above are EXPECTs, so this reset is reached even when one of them fails.
  SetProxy("");
  FetchOptions direct;
  direct.address = server.url("/direct");
  EXPECT_EQ(FetchPage(direct), "via /direct");
  EXPECT_FALSE(server.lastRequest().hasHeader("Via"));
  const std::vector<std::string> taken = proxy.requestLines();
  // Each test has a proxy of its own, so the count starts at zero: one line per engine, and none
  // for the direct request.
  ASSERT_EQ(taken.size(), 3u);
  // A request line sent to a proxy names the full address, not just the path. rfind from position
  // 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(taken[0].rfind("GET " + server.url("/page"), 0), 0u) << taken[0];
}

// The control for the tests above: if the server saw a Via header without a proxy, finding one
// there would prove nothing.
TEST_F(ProxyTest, WithoutAProxyNothingPassesIt) {
  FetchOptions o;
  o.address = server.url("/direct");
  EXPECT_EQ(FetchPage(o), "via /direct");
  EXPECT_FALSE(server.lastRequest().hasHeader("Via"));
}

}  // namespace
}  // namespace jhc::test
