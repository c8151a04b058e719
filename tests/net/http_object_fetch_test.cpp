#include "net/http_object_fetch.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "net/cookie_jar.hpp"
#include "support/net_test_server.hpp"

namespace jhc::test {
namespace {

using namespace std::chrono_literals;

TEST(HttpObjectFetch, AddressOnlyIsAGetWithTheObjectHeaders) {
  NetTestServer server([](const ReceivedRequest&) { return Reply{HttpResponse(200, "jpg", "", "image/jpeg")}; });
  HttpObjectOptions o;
  o.address = server.url("/desc/1.jpg");
  EXPECT_EQ(FetchWithHttpObject(o), "jpg");
  ReceivedRequest r = server.lastRequest();
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(r.target, "/desc/1.jpg");
  EXPECT_EQ(r.header("Referrer"), o.address);
  EXPECT_FALSE(r.hasHeader("Referer"));
  EXPECT_EQ(r.header("Accept"),
            "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
            "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*");
  EXPECT_EQ(r.header("Accept-Language"), "zh-cn");
  EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_FALSE(r.hasHeader("Cookie"));
}

TEST(HttpObjectFetch, InOutOptionsAreFilledAndAppended) {
  NetTestServer server([](const ReceivedRequest&) {
    return Reply{HttpResponse(200, "ok", "Set-Cookie: a=1; path=/\r\nSet-Cookie: b=2; path=/\r\nSet-Cookie: c=\r\n")};
  });
  std::string method, referrer, cookies = "x=0";
  HttpObjectOptions o;
  o.address = server.url("/p");
  o.method = &method;
  o.referrer = &referrer;
  o.receivedCookies = &cookies;
  o.cookies = "sid=1";
  EXPECT_EQ(FetchWithHttpObject(o), "ok");
  EXPECT_EQ(method, "GET");
  EXPECT_EQ(referrer, o.address);
  EXPECT_EQ(cookies, "x=0; a=1; b=2");
  EXPECT_EQ(server.lastRequest().header("Cookie"), "sid=1");

  std::string post = "POST", ref = "http://from.example/";
  o.method = &post;
  o.referrer = &ref;
  o.body = "k=v";
  o.receivedCookies = nullptr;
  FetchWithHttpObject(o);
  ReceivedRequest r = server.lastRequest();
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.body, "k=v");
  EXPECT_EQ(r.header("Referrer"), "http://from.example/");
  EXPECT_EQ(ref, "http://from.example/");
}

TEST(HttpObjectFetch, UsesNoStoredCookiesAndStoresNone) {
  ProcessCookieJar().clear();
  NetTestServer server(
      [](const ReceivedRequest&) { return Reply{HttpResponse(200, "ok", "Set-Cookie: n=1; path=/\r\n")}; });
  ProcessCookieJar().setCookie(server.url("/"), "stored", "1");
  HttpObjectOptions o;
  o.address = server.url("/");
  FetchWithHttpObject(o);
  EXPECT_FALSE(server.lastRequest().hasHeader("Cookie"));
  EXPECT_EQ(ProcessCookieJar().cookieHeaderFor(server.url("/")), "stored=1");
  ProcessCookieJar().clear();
}

TEST(HttpObjectFetch, EachPhaseIsBounded) {
  NetTestServer stalled([](const ReceivedRequest&) { return Reply::Stall(); });
  HttpObjectOptions o;
  o.address = stalled.url("/");
  o.timeoutOverride = 150ms;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(FetchWithHttpObject(o), "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);

  o.address = "http://127.0.0.1:" + std::to_string(UnusedLoopbackPort()) + "/";
  EXPECT_EQ(FetchWithHttpObject(o), "");
  o.address = "http:///no-host";
  EXPECT_EQ(FetchWithHttpObject(o), "");
}

}  // namespace
}  // namespace jhc::test
