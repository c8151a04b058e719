#include "net/download_bytes.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "core/queue_window_thread.hpp"
#include "net/cookie_jar.hpp"
#include "support/net_clean_jar.hpp"
#include "support/net_test_server.hpp"

namespace jhc::test {
namespace {

using namespace std::chrono_literals;

constexpr auto* At = &WithAddress<DownloadOptions>;

class DownloadBytesTest : public CleanJarTest {
 protected:
  static Reply Ok(const ReceivedRequest&) { return {HttpResponse(200, "data")}; }
};

TEST_F(DownloadBytesTest, DefaultGetHeaders) {
  const std::string picture("\x89PNG\0\x01\x02", 7);
  NetTestServer server([&](const ReceivedRequest&) { return Reply{HttpResponse(200, picture, "", "image/png")}; });
  DownloadOptions o = At(server.url("/pic/1.png"));
  EXPECT_EQ(DownloadBytes(o), picture);
  ReceivedRequest r = server.lastRequest();
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(r.target, "/pic/1.png");
  EXPECT_EQ(r.header("Accept"),
            "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
            "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*");
  EXPECT_EQ(r.header("Referer"), o.address);
  EXPECT_EQ(r.header("Accept-Language"), "zh-cn");
  EXPECT_EQ(r.header("User-Agent"), "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)");
  EXPECT_FALSE(r.hasHeader("Cookie"));
  EXPECT_FALSE(r.hasHeader("Authorization"));
}

TEST_F(DownloadBytesTest, PostCarriesFormTypeAndTheTrueLengthWhateverTheCallerWrote) {
  NetTestServer server(&DownloadBytesTest::Ok);
  for (std::string method : {"POST", "post"}) {
    DownloadOptions o = At(server.url("/item_get"));
    o.method = method;
    o.body = "num_iid=42&x=y";
    o.extraHeaders = "Content-Length: 3\r\n";
    EXPECT_EQ(DownloadBytes(o), "data");
    ReceivedRequest r = server.lastRequest();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(r.headers("Content-Length"), std::vector<std::string>{"14"});
    EXPECT_EQ(r.body, "num_iid=42&x=y");
  }
}

TEST_F(DownloadBytesTest, CookiesOutOptionsAndTheJar) {
  NetTestServer server([](const ReceivedRequest&) {
    return Reply{HttpResponse(200, "c", "Set-Cookie: a=1; path=/\r\nSet-Cookie: b=2; path=/\r\n")};
  });
  ProcessCookieJar().setCookie(server.url("/"), "stored", "9; path=/");
  DownloadOptions o = At(server.url("/x"));
  o.cookies = "mine=5";
  std::string received = "old", headers = "old";
  o.receivedCookies = &received;
  o.responseHeaders = &headers;
  EXPECT_EQ(DownloadBytes(o), "c");
  EXPECT_EQ(server.lastRequest().headers("Cookie"), std::vector<std::string>{"mine=5"});
  EXPECT_EQ(received, "a=1; b=2");
  EXPECT_TRUE(headers.starts_with("HTTP/1.1 200")) << headers;
  // Explicit cookies without saveCookies leave the jar as it was.
  EXPECT_EQ(ProcessCookieJar().cookieHeaderFor(server.url("/")), "stored=9");

  o.saveCookies = true;
  o.receivedCookies = nullptr;
  DownloadBytes(o);
  EXPECT_EQ(ProcessCookieJar().cookieHeaderFor(server.url("/")), "stored=9; a=1; b=2");

  // Without explicit cookies the jar is sent.
  DownloadBytes(At(server.url("/y")));
  EXPECT_EQ(server.lastRequest().header("Cookie"), "stored=9; a=1; b=2");
}

TEST_F(DownloadBytesTest, StalledServerTimesOutAndTheTransferIsStopped) {
  NetTestServer server([](const ReceivedRequest&) { return Reply::Stall(); });
  DownloadOptions o = At(server.url("/stall"));
  std::string headers = "keep";
  o.responseHeaders = &headers;
  o.timeoutOverride = 100ms;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(DownloadBytes(o), "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
  EXPECT_EQ(headers, "keep");
  for (int i = 0; i < 500 && server.openConnections() > 0; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(server.openConnections(), 0u);
}

// The wait a download is given, as the download computes it: 0 seconds is
// the 90-second default, not "no wait" and not some other long wait.
TEST(DownloadTimeout, ZeroSecondsIsTheDefaultAndTheOverrideWins) {
  const struct {
    const char* name;
    int seconds;
    std::optional<std::chrono::milliseconds> override;
    std::chrono::milliseconds expected;
  } cases[] = {
      {"zero is the default", 0, std::nullopt, 90s},
      {"seconds as given", 5, std::nullopt, 5s},
      {"ninety-one is not the default", 91, std::nullopt, 91s},
      {"the override wins over seconds", 5, 100ms, 100ms},
      {"the override wins over zero", 0, 250ms, 250ms},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DownloadOptions o;
    o.timeoutSeconds = c.seconds;
    o.timeoutOverride = c.override;
    EXPECT_EQ(DownloadTimeout(o), c.expected);
  }
}

// A zero time-out does not give up at once: a slow answer still comes.
TEST_F(DownloadBytesTest, ZeroTimeOutStillWaitsForASlowAnswer) {
  NetTestServer server([](const ReceivedRequest&) {
    Reply r{HttpResponse(200, "slow but here")};
    r.delay = 50ms;
    return r;
  });
  DownloadOptions o = At(server.url("/"));
  o.timeoutSeconds = 0;
  EXPECT_EQ(DownloadBytes(o), "slow but here");
}

TEST_F(DownloadBytesTest, WaitingOnTheWindowThreadServesItAndStillEndsInTime) {
  QueueWindowThread window;
  NetTestServer server([](const ReceivedRequest&) { return Reply::Stall(); });
  int served = 0;
  // Steady traffic on the window must not stretch the wait.
  std::function<void()> repost = [&] {
    ++served;
    window.post(repost);
  };
  window.post(repost);
  DownloadOptions o = At(server.url("/"));
  o.processEvents = true;
  o.window = &window;
  o.timeoutOverride = 150ms;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(DownloadBytes(o), "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
  EXPECT_GT(served, 0);
  window.shutdown();
}

TEST_F(DownloadBytesTest, AddressRules) {
  NetTestServer server(&DownloadBytesTest::Ok);
  EXPECT_EQ(DownloadBytes(At("http://" + server.hostPort())), "data");
  EXPECT_EQ(server.lastRequest().target, "/");
  EXPECT_EQ(DownloadBytes(At(server.hostPort() + "/no/scheme")), "data");
  EXPECT_EQ(server.lastRequest().target, "/no/scheme");
  std::size_t before = server.requestCount();
  EXPECT_EQ(DownloadBytes(At("http://127.0.0.1:" + std::to_string(UnusedLoopbackPort()) + "/")), "");
  EXPECT_EQ(server.requestCount(), before);
}

TEST_F(DownloadBytesTest, OtherMethodsSendNothingAndTheCallerClosesNothing) {
  NetTestServer server(&DownloadBytesTest::Ok);
  DownloadOptions o = At(server.url("/"));
  o.method = "DELETE";
  EXPECT_EQ(DownloadBytes(o), "");
  EXPECT_EQ(server.requestCount(), 0u);

  DownloadRequest request;
  request.address = server.url("/");
  request.method = "PUT";
  DownloadExchange exchange;
  RunDownloadRequest(request, exchange);
  std::optional<DownloadResult> result = exchange.take();
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->completed);
  EXPECT_FALSE(result->request || result->connection || result->internet);
}

TEST_F(DownloadBytesTest, WorkerPublishesHandlesFirstAndGivesUpWhenTheCallerHasGone) {
  NetTestServer server(&DownloadBytesTest::Ok);
  DownloadRequest request;
  request.address = server.url("/");
  DownloadExchange exchange;
  RunDownloadRequest(request, exchange);
  std::optional<DownloadResult> done = exchange.take();
  ASSERT_TRUE(done);
  EXPECT_TRUE(done->completed);
  EXPECT_EQ(done->responseBody, "data");
  EXPECT_TRUE(done->request && done->connection && done->internet);

  DownloadExchange gone;
  EXPECT_FALSE(gone.take());
  RunDownloadRequest(request, gone);
  EXPECT_FALSE(gone.take());
  EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(DownloadBytesTest, ServerCredentialsAnswerAChallenge) {
  NetTestServer server([](const ReceivedRequest& r) {
    if (r.header("Authorization") != "Basic dXNlcjpzZWNyZXQ=")
      return Reply{HttpResponse(401, "who", "WWW-Authenticate: Basic realm=\"t\"\r\n")};
    return Reply{HttpResponse(200, "welcome")};
  });
  DownloadOptions o = At(server.url("/private"));
  o.userName = "user";
  o.password = "secret";
  EXPECT_EQ(DownloadBytes(o), "welcome");
  o.userName = "  ";
  o.password = "  ";
  EXPECT_EQ(DownloadBytes(o), "who");
}

}  // namespace
}  // namespace jhc::test
