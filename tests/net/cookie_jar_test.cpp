#include "net/cookie_jar.hpp"

#include <gtest/gtest.h>

namespace jhc::test {
namespace {

TEST(CookieJar, DomainAndPathRules) {
  CookieJar jar;
  EXPECT_TRUE(jar.setCookie("http://www.shop.example/a/b.htm", "host", "1"));
  EXPECT_TRUE(jar.setCookie("http://www.shop.example/", "wide", "2; domain=.shop.example; path=/"));
  EXPECT_TRUE(jar.setCookie("http://www.shop.example/", "deep", "3; path=/cart"));
  EXPECT_TRUE(jar.setCookie("https://www.shop.example/", "safe", "4; path=/; secure; HttpOnly"));
  EXPECT_FALSE(jar.setCookie("http://www.shop.example/", "evil", "5; domain=other.example"));
  EXPECT_FALSE(jar.setCookie("http://www.shop.example/", "", "6"));
  EXPECT_FALSE(jar.setCookie("", "n", "7"));

  struct Case {
    const char* url;
    const char* header;
  };
  for (const Case& c :
       {Case{"http://www.shop.example/a/x", "host=1; wide=2"},
        Case{"http://www.shop.example/cart/1?x=/", "deep=3; wide=2"}, Case{"http://www.shop.example/carts", "wide=2"},
        Case{"https://www.shop.example/", "wide=2; safe=4"}, Case{"http://img.shop.example/", "wide=2"},
        Case{"http://shop.example/", "wide=2"}, Case{"http://notshop.example/", ""},
        Case{"http://other.example/", ""}}) {
    EXPECT_EQ(jar.cookieHeaderFor(c.url), c.header) << c.url;
  }
  EXPECT_EQ(jar.allCookies().size(), 4u);
}

TEST(CookieJar, ReplacingExpiringAndListening) {
  CookieJar jar;
  std::vector<std::pair<std::string, CookieChange>> seen;
  Subscription subscription =
      jar.subscribe([&](const Cookie& c, CookieChange change) { seen.emplace_back(c.name + "=" + c.value, change); });
  jar.setCookieHeader("http://a.example/", "k=1; path=/");
  jar.setCookieHeader("http://a.example/", "k=1; path=/");  // no change, no notice
  jar.setCookieHeader("http://a.example/", "k=2; path=/; Max-Age=3600");
  EXPECT_EQ(jar.cookieHeaderFor("http://a.example/"), "k=2");
  jar.setCookieHeader("http://a.example/", "k=gone; path=/; expires=Thu, 01 Jan 1998 00:00:00 GMT");
  EXPECT_EQ(jar.cookieHeaderFor("http://a.example/"), "");
  jar.setCookieHeader("http://a.example/", "m=1; path=/");
  jar.setCookieHeader("http://a.example/", "m=1; path=/; Max-Age=0");
  subscription.reset();
  jar.setCookieHeader("http://a.example/", "quiet=1");
  std::vector<std::pair<std::string, CookieChange>> expected{{"k=1", CookieChange::Added},
                                                             {"k=2", CookieChange::Changed},
                                                             {"k=2", CookieChange::Removed},
                                                             {"m=1", CookieChange::Added},
                                                             {"m=1", CookieChange::Removed}};
  EXPECT_EQ(seen, expected);
}

TEST(CookieJar, BrowserSidePutAndRemove) {
  CookieJar jar;
  Cookie c;
  c.domain = "b.example";
  c.name = "sid";
  c.value = "x";
  jar.put(c);
  EXPECT_EQ(jar.cookieHeaderFor("http://b.example/any"), "sid=x");
  EXPECT_EQ(jar.cookieHeaderFor("http://sub.b.example/"), "");
  jar.remove(c);
  EXPECT_TRUE(jar.allCookies().empty());

  // The browser writes domain cookies with a leading dot.
  c.domain = ".B.example";
  jar.put(c);
  ASSERT_EQ(jar.allCookies().size(), 1u);
  EXPECT_EQ(jar.allCookies()[0].domain, "b.example");
  EXPECT_TRUE(jar.allCookies()[0].includeSubdomains);
  EXPECT_TRUE(jar.allCookies()[0].sameSlot(c));
  EXPECT_EQ(jar.cookieHeaderFor("http://sub.b.example/"), "sid=x");
  jar.remove(c);
  EXPECT_TRUE(jar.allCookies().empty());
}

}  // namespace
}  // namespace jhc::test
