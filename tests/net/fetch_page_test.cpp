#include "net/fetch_page.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ostream>

#include "core/queue_window_thread.hpp"
#include "net/cookie_jar.hpp"
#include "support/net_clean_jar.hpp"
#include "support/net_test_server.hpp"

namespace jhc::test {
namespace {

using namespace std::chrono_literals;

constexpr auto* At = &WithAddress<FetchOptions>;

class FetchPageTest : public CleanJarTest {
 protected:
  static Reply Ok(const ReceivedRequest&) { return {HttpResponse(200, "page")}; }
};

TEST_F(FetchPageTest, DefaultGetCarriesTheThreeDefaultLinesAndReturnsEveryByte) {
  const std::string body("a\0b\0c", 5);
  NetTestServer server([&](const ReceivedRequest&) { return Reply{HttpResponse(200, body)}; });
  FetchOptions o;
  o.address = server.url("/item.htm?id=7");
  EXPECT_EQ(FetchPage(o), body);
  ReceivedRequest r = server.lastRequest();
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(r.target, "/item.htm?id=7");
  EXPECT_EQ(r.header("Accept"),
            "image/gif, image/bmp, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
            "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*");
  EXPECT_EQ(r.header("Referer"), o.address);
  EXPECT_EQ(r.header("Accept-Language"), "zh-cn");
  EXPECT_EQ(r.header("User-Agent"),
            "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 2.0.50727; .NET CLR 3.0.04506.648; "
            ".NET CLR 3.5.21022)");
  EXPECT_FALSE(r.hasHeader("Cookie"));
  EXPECT_FALSE(r.hasHeader("Content-Type"));
  EXPECT_EQ(r.headers("Host").size(), 1u);
}

struct HeaderCase {
  const char* name;
  std::string extra;
  std::vector<std::pair<std::string, std::string>> present;  // name, value
  std::vector<std::string> absent;
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class FetchHeaderRules : public FetchPageTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(FetchHeaderRules, HeaderTextAsTheServerSeesIt) {
  NetTestServer server(&FetchPageTest::Ok);
  FetchOptions o;
  o.address = server.url("/p");
  o.extraHeaders = GetParam().extra;
  EXPECT_EQ(FetchPage(o), "page");
  ReceivedRequest r = server.lastRequest();
  for (auto& [name, value] : GetParam().present) {
    EXPECT_EQ(r.headers(name).size(), 1u) << name << "\n" << r.raw;
    EXPECT_EQ(r.header(name), value) << name;
  }
  for (auto& name : GetParam().absent) EXPECT_FALSE(r.hasHeader(name)) << name << "\n" << r.raw;
  EXPECT_EQ(r.raw.find("RefererNo"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, FetchHeaderRules,
    ::testing::Values(
        HeaderCase{"RefererNoDropsTheReferer",
                   "X-A: 1\r\nRefererNo\r\n",
                   {{"X-A", "1"}, {"Accept-Language", "zh-cn"}},
                   {"Referer"}},
        HeaderCase{"CallerRefererKept", "Referer: http://a.example/\r\n", {{"Referer", "http://a.example/"}}, {}},
        HeaderCase{"UserAgentFromTheHeaderText", "User-Agent:  Tester/2 \r\n", {{"User-Agent", "Tester/2"}}, {}},
        HeaderCase{"AcceptLanguageCountsAsAccept", "Accept-Language: en\r\n", {{"Accept-Language", "en"}}, {"Accept"}},
        HeaderCase{"CallerAcceptKept", "accept: text/plain\r\n", {{"Accept", "text/plain"}}, {}},
        HeaderCase{"HostLineOverridesTheHost", "Host: stock.example\r\n", {{"Host", "stock.example"}}, {}}),
    [](const auto& info) { return info.param.name; });

TEST_F(FetchPageTest, PostWithBodyGetsFormTypeAndLength) {
  NetTestServer server(&FetchPageTest::Ok);
  FetchOptions o;
  o.address = server.url("/post");
  o.method = RequestMethod::Post;
  o.body = "a=1&b=2";
  o.cookies = "sid=9";
  EXPECT_EQ(FetchPage(o), "page");
  ReceivedRequest r = server.lastRequest();
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(r.headers("Content-Length"), std::vector<std::string>{"7"});
  EXPECT_EQ(r.header("Cookie"), "sid=9");
  EXPECT_EQ(r.body, "a=1&b=2");
}

TEST_F(FetchPageTest, PostKeepsTheCallersContentTypeAndEmptyPostSendsNoFormLines) {
  NetTestServer server(&FetchPageTest::Ok);
  FetchOptions o;
  o.address = server.url("/post");
  o.method = RequestMethod::Post;
  o.body = "{}";
  o.extraHeaders = "Content-Type: application/json\r\n";
  FetchPage(o);
  EXPECT_EQ(server.lastRequest().headers("Content-Type"), std::vector<std::string>{"application/json"});

  o.body.clear();
  o.extraHeaders.clear();
  o.cookies = "sid=9";
  FetchPage(o);
  ReceivedRequest r = server.lastRequest();
  EXPECT_EQ(r.method, "POST");
  EXPECT_FALSE(r.hasHeader("Content-Type"));
  EXPECT_FALSE(r.hasHeader("Cookie"));
  EXPECT_TRUE(r.body.empty());
}

TEST_F(FetchPageTest, ExplicitCookiesWithTheirTwoLineBreaksReplaceTheJar) {
  NetTestServer server(&FetchPageTest::Ok);
  ProcessCookieJar().setCookie(server.url("/"), "stored", "1; path=/");
  FetchOptions o;
  o.address = server.url("/c");
  o.cookies = "a=1; b=2";
  o.extraHeaders = "X-After: yes\r\n";
  EXPECT_EQ(FetchPage(o), "page");
  ReceivedRequest r = server.lastRequest();
  EXPECT_EQ(r.headers("Cookie"), std::vector<std::string>{"a=1; b=2"});
  EXPECT_EQ(r.header("X-After"), "yes");
  // The blank line inside the header text does not end the request early.
  EXPECT_EQ(r.header("Accept-Language"), "zh-cn");
  EXPECT_TRUE(r.body.empty());
}

TEST_F(FetchPageTest, SetCookieLinesFillReceivedCookiesAndTheJarForLaterRequests) {
  NetTestServer server([](const ReceivedRequest& r) {
    if (r.target == "/login")
      return Reply{HttpResponse(200, "in", "Set-Cookie: s1=v1; path=/\r\nSet-Cookie: s2=v2; path=/\r\n")};
    return Reply{HttpResponse(200, "again")};
  });
  FetchOptions o;
  o.address = server.url("/login");
  std::string received = "old";
  std::string headers;
  o.receivedCookies = &received;
  o.responseHeaders = &headers;
  EXPECT_EQ(FetchPage(o), "in");
  EXPECT_EQ(received, "s1=v1;s2=v2;");
  EXPECT_NE(headers.find("HTTP/1.1 200"), std::string::npos);
  EXPECT_NE(headers.find("Set-Cookie: s2=v2; path=/\r\n"), std::string::npos);
  EXPECT_EQ(ProcessCookieJar().cookieHeaderFor("http://127.0.0.1/"), "s1=v1; s2=v2");

  FetchOptions next;
  next.address = server.url("/next");
  EXPECT_EQ(FetchPage(next), "again");
  EXPECT_EQ(server.lastRequest().header("Cookie"), "s1=v1; s2=v2");
}

TEST_F(FetchPageTest, AddressSplitting) {
  NetTestServer server(&FetchPageTest::Ok);
  struct Case {
    std::string address;
    std::string target;
  };
  const std::string hp = server.hostPort();
  for (const Case& c : std::vector<Case>{
           {hp, "/"},                                                                  // no scheme, no path
           {hp + "/a/b?c=d", "/a/b?c=d"},                                              // no scheme
           {"http://" + hp + "?q=1", "/"},                                             // no slash before the query
           {"http://" + hp + "/go?u=https://x.example/", "/go?u=https://x.example/"},  // plain despite "https://"
       }) {
    EXPECT_EQ(FetchPage(At(c.address)), "page") << c.address;
    EXPECT_EQ(server.lastRequest().target, c.target) << c.address;
  }
}

TEST_F(FetchPageTest, BlankAddressMakesNoRequest) {
  NetTestServer server(&FetchPageTest::Ok);
  EXPECT_EQ(FetchPage(At("  ")), "");
  EXPECT_EQ(FetchPage(FetchOptions()), "");
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(FetchPageTest, RedirectsFollowedOrHandedBack) {
  NetTestServer server([](const ReceivedRequest& r) {
    if (r.target == "/old") return Reply{HttpResponse(302, "moved", "Location: /new\r\n")};
    return Reply{HttpResponse(200, "new page")};
  });
  FetchOptions o;
  o.address = server.url("/old");
  EXPECT_EQ(FetchPage(o), "new page");
  EXPECT_EQ(server.lastRequest().target, "/new");

  std::string headers;
  o.followRedirects = false;
  o.responseHeaders = &headers;
  EXPECT_EQ(FetchPage(o), "moved");
  EXPECT_TRUE(headers.starts_with("HTTP/1.1 302")) << headers;
}

TEST_F(FetchPageTest, TimeOutsReturnTheTextAndLeaveOutOptionsAlone) {
  NetTestServer server([](const ReceivedRequest&) { return Reply::Stall(); });
  std::string headers = "keep", cookies = "keep";
  FetchOptions o;
  o.address = server.url("/slow");
  o.responseHeaders = &headers;
  o.receivedCookies = &cookies;
  o.timeoutSeconds = 0;
  EXPECT_EQ(FetchPage(o), kFetchTimeoutText);

  o.timeoutOverride = 150ms;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(FetchPage(o), kFetchTimeoutText);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_EQ(headers, "keep");
  EXPECT_EQ(cookies, "keep");
  // The abandoned transfer lets go of its connection.
  for (int i = 0; i < 500 && server.openConnections() > 0; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(server.openConnections(), 0u);
}

TEST_F(FetchPageTest, ALateAnswerIsNotReturned) {
  NetTestServer server([](const ReceivedRequest&) {
    Reply r{HttpResponse(200, "late")};
    r.delay = 400ms;
    return r;
  });
  FetchOptions o;
  o.address = server.url("/");
  o.timeoutOverride = 100ms;
  EXPECT_EQ(FetchPage(o), kFetchTimeoutText);
}

TEST_F(FetchPageTest, Conversions) {
  const std::string utf8 = "\xe4\xb8\xad\xe6\x96\x87";
  const std::string big5 = "\xc1\x63\xc5\xe9\xa4\xa4\xa4\xe5";
  std::string answer;
  NetTestServer server([&](const ReceivedRequest&) { return Reply{HttpResponse(200, answer)}; });
  FetchOptions o;
  o.address = server.url("/");
  answer = utf8 + std::string("\0tail", 5);
  o.conversion = CodePageConversion::Utf8ToGbk;
  EXPECT_EQ(FetchPage(o), "中文");
  answer = big5;
  o.conversion = CodePageConversion::Big5ToSimplifiedGbk;
  EXPECT_EQ(FetchPage(o), "繁体中文");
  o.conversion = CodePageConversion::None;
  EXPECT_EQ(FetchPage(o), big5);
}

TEST_F(FetchPageTest, UnreachableHostGivesEmptyResults) {
  FetchRecord record;
  record.address = "http://127.0.0.1:" + std::to_string(UnusedLoopbackPort()) + "/";
  record.method = "GET";
  RunPageRequest(record);
  EXPECT_EQ(record.responseBody, "");
  EXPECT_EQ(record.responseHeaders, "");
  EXPECT_EQ(record.receivedCookies, "");
  EXPECT_EQ(FetchPage(At(record.address)), "");
}

TEST_F(FetchPageTest, OtherMethodsSendNothing) {
  NetTestServer server(&FetchPageTest::Ok);
  FetchRecord record;
  record.address = server.url("/");
  record.method = "PUT";
  RunPageRequest(record);
  EXPECT_EQ(record.responseBody, "");
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(FetchPageTest, TheWindowThreadKeepsRunningWhileItWaits) {
  QueueWindowThread window;
  std::atomic<bool> returned{false};
  bool ranDuringWait = false;
  NetTestServer server([&](const ReceivedRequest&) {
    window.post([&] { ranDuringWait = !returned; });
    Reply r{HttpResponse(200, "ok")};
    r.delay = 50ms;
    return r;
  });
  FetchOptions o;
  o.address = server.url("/");
  o.window = &window;
  EXPECT_EQ(FetchPage(o), "ok");
  returned = true;
  window.processPendingEvents();
  EXPECT_TRUE(ranDuringWait);
}

}  // namespace
}  // namespace jhc::test
