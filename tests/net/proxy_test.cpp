// Both engines through a real HTTP proxy (Debian's tinyproxy) on loopback.
#include <gtest/gtest.h>

#include "net/download_bytes.hpp"
#include "net/fetch_page.hpp"
#include "net/http_object_fetch.hpp"
#include "support/net_test_server.hpp"
#include "support/net_tinyproxy.hpp"

namespace jhc::test {
namespace {

class ProxyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!proxy.running()) GTEST_SKIP() << proxy.error();
  }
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

TEST_F(ProxyTest, WithoutAProxyNothingPassesIt) {
  FetchOptions o;
  o.address = server.url("/direct");
  EXPECT_EQ(FetchPage(o), "via /direct");
  EXPECT_FALSE(server.lastRequest().hasHeader("Via"));
}

}  // namespace
}  // namespace jhc::test
