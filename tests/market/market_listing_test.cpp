// Shop and category result pages, read the way the listing reads them: the
// result count, the page indicator, the item area between "排序" and "到第"
// and the first of the six link patterns that finds anything.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "market_fetch.hpp"
#include "support/market_sample_market.hpp"
#include "support/market_suite.hpp"
#include "text/gbk.hpp"
#include "text/pattern_matcher.hpp"
#include "text/text_between.hpp"

namespace jhc::test {
namespace {

struct LinkLayout {
  const char* style;
  const char* link;
  const char* price;
};
const LinkLayout kLayouts[] = {
    {"普通", "<a target=\"_blank\" href=\"(.*?)\" class=\"permalink\" style=\"\">\n(.*?)\n\\s*</a>",
     "&yen;</s><strong>(.*?)</strong>\n"},
    {"旺铺", "<a class=\"item-name\" href=\".*?id=(.*?)\" target=\"_blank\">(.*?)</a>",
     "<span class=\"c-price\">(.*?)</span>"},
    {"店铺街", "<a title=\"(.*?)\"  href=\".*?id=(.*?)\" target=\"_blank\">", "<strong>(.*?) 元</strong>"},
    {"新天猫", "<a class=\"item-name\"[\\s\\S]*?href=\".*?id=(.*?)\" target=\"_blank\">(.*?)</a>",
     "<span class=\"c-price\">(.*?)</span>"},
    {"新天猫", "<a class=item-name[\\s\\S]*?href=\".*?id=(.*?)\" .*?>(.*?)</a>", "<span class=c-price>(.*?)</span>"},
    {"普通", "<a class=\"permalink\" href=\"(.*?)\" target=\"_blank\">(.*?)</a>", "<strong>(.*?) 元</strong>"},
};
const char* const kIndicators[][2] = {{"<span class=\"page-info\">", "</span>"},
                                      {"<span class=page-info>", "</span>"},
                                      {"<b class=\"ui-page-s-len\">", "</b>"},
                                      {"<b class=ui-page-s-len>", "</b>"}};

struct Row {
  std::string id;
  std::string title;
  std::string price;
};

struct Reading {
  std::string count;
  int indicatorForm = 0;  // 1-based, 0 when none
  std::string indicator;
  int layout = 0;  // 1-based, 0 when no pattern matched
  std::vector<Row> rows;
  int links = 0;
};

// The item area: after the first byte of "排序", up to and including "到第".
std::string ItemArea(const std::string& page) {
  const long p = InStr(page, "排序");
  std::string text = p > 0 ? page.substr(static_cast<std::size_t>(p)) : page;
  const long q = InStr(text, "到第");
  return q > 0 ? text.substr(0, static_cast<std::size_t>(q)) : std::string();
}

Reading Read(const std::string& page) {
  Reading r;
  r.count = Trim(TextBetween(page, "共搜索到<span>", "</span>个符合条件的商品。"));
  for (int i = 0; i < 4 && r.indicatorForm == 0; ++i) {
    r.indicator = TextBetween(page, kIndicators[i][0], kIndicators[i][1]);
    if (!r.indicator.empty()) r.indicatorForm = i + 1;
  }
  const std::string area = ItemArea(page);
  PatternOptions options;
  options.dotMatchesNewline = true;
  options.syntax = PatternSyntax::Perl;
  for (int i = 0; i < 6 && r.layout == 0; ++i) {
    const auto links = MatchAll(area, kLayouts[i].link, options);
    if (links.empty()) continue;
    r.layout = i + 1;
    r.links = static_cast<int>(links.size());
    const auto prices = MatchAll(area, kLayouts[i].price, options);
    const std::string style = kLayouts[i].style;
    for (std::size_t j = 0; j < links.size(); ++j) {
      const std::string g1 = MatchGroupText(area, links[j], 1), g2 = MatchGroupText(area, links[j], 2);
      Row row;
      if (style == "普通")
        row = {TextBetween(g1, "id=", "&"), g2, ""};
      else if (style == "旺铺")
        row = {g1, g2, ""};
      else if (style == "店铺街")
        row = {g2, g1, ""};
      else
        row = {g1.substr(0, g1.find('&')), g2, ""};
      if (j < prices.size()) row.price = MatchGroupText(area, prices[j], 1);
      if (!row.id.empty()) r.rows.push_back(row);
    }
  }
  return r;
}

class MarketListing : public test::MarketSuite {
 protected:
  static std::string ShopPage(const std::string& shop, const std::string& target) {
    const std::string host = s_market->shopHost(shop);
    const MarketAnswer answer = MarketGet(host, ReplaceHost(target, host));
    EXPECT_EQ(answer.status, 200) << target;
    return answer.body;
  }
  static std::string ReplaceHost(std::string target, const std::string& host) {
    const auto at = target.find("HOST");
    if (at != std::string::npos) target.replace(at, 4, host);
    return target;
  }
};
TEST_F(MarketListing, EachListingUsesItsLayoutIndicatorAndCount) {
  const struct {
    const char* shop;
    const char* target;  // HOST stands for the shop host
    int layout;
    int indicatorForm;
    const char* indicator;
    const char* count;
    int links;
  } cases[] = {
      {"shop-a", "/HOST/search.htm?search=y", 1, 1, "1/12", "9", 3},
      {"shop-a", "/HOST/search.htm?search=y&pageNum=12", 1, 1, "12/12", "9", 3},
      {"shop-a", "/search.htm?&search=y&scid=1004&viewType=grid&orderType=_hotsell&pageNum=1", 2, 1, "1/1", "1", 1},
      {"shop-a", "/search.htm?&search=y&scid=1003&viewType=grid&orderType=_hotsell&pageNum=1", 1, 1, "1/1", "4", 4},
      {"shop-a", "/search.htm?&search=y&scid=1001&viewType=grid&orderType=_hotsell&pageNum=1", 2, 2, "1/2", "5", 3},
      {"shop-a", "/search.htm?spm=a1z10.1&search=y&scid=1002&viewType=grid", 6, 3, "1/1", "4", 4},
      {"shop-a", "/category-2001-3.htm?search=y&orderType=hotsell_desc", 3, 4, "1/3", "4", 2},
      {"shop-a", "/search.htm?&search=y&catId=2001&viewType=grid&orderType=_hotsell&pageNum=3", 3, 4, "3/3", "4", 2},
      {"shop-b", "/HOST/search.htm?search=y", 4, 3, "1/80", "10", 2},
      {"shop-b", "/HOST/search.htm?search=y&pageNum=80", 4, 3, "80/80", "10", 2},
      {"shop-b", "/search.htm?&search=y&scid=3001&viewType=grid&orderType=_hotsell&pageNum=2", 5, 4, "2/2", "6", 3},
      {"shop-b", "/search.htm?&search=y&catId=4001&viewType=grid&orderType=_hotsell&pageNum=1", 4, 1, "1/35", "7", 2},
      {"shop-c", "/HOST/search.htm?search=y", 3, 2, "1/36", "10", 2},
      {"shop-c", "/search.htm?&search=y&scid=5001&viewType=grid&orderType=_hotsell&pageNum=1", 1, 1, "1/2", "3", 2},
      {"shop-c", "/search.htm?&search=y&catId=6001&viewType=grid&orderType=_hotsell&pageNum=2", 6, 3, "2/2", "8", 3},
      {"shop-c", "/search.htm?searcy_type=item&s_from=newHeader&keyword=x&pageNum=2", 3, 2, "2/36", "10", 2},
      {"shop-c", "/categoryp-0.htm?search=y&pageNum=5", 3, 2, "5/36", "10", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.shop) + " " + c.target);
    const Reading r = Read(ShopPage(c.shop, c.target));
    EXPECT_EQ(r.layout, c.layout);
    EXPECT_EQ(r.indicatorForm, c.indicatorForm);
    EXPECT_EQ(r.indicator, c.indicator);
    EXPECT_EQ(TextAfterLast(r.indicator, "/"), TextAfterLast(c.indicator, "/"));
    EXPECT_EQ(r.count, c.count);
    EXPECT_EQ(r.links, c.links);
    for (const Row& row : r.rows) {
      EXPECT_EQ(row.id.size(), 12u) << row.id;
      EXPECT_EQ(row.id.find_first_not_of("0123456789"), std::string::npos) << row.id;
      EXPECT_FALSE(row.title.empty());
    }
  }
}

TEST_F(MarketListing, RowsNameTheItemsOfTheShopWithTheirPrices) {
  const Reading first =
      Read(ShopPage("shop-b", "/search.htm?&search=y&scid=3001&viewType=grid&orderType=_hotsell&pageNum=1"));
  ASSERT_EQ(first.rows.size(), 3u);
  EXPECT_EQ(first.rows[0].id, "530000000201");
  EXPECT_EQ(first.rows[0].title, "天猫正品 真丝连衣裙 &lt;新款&gt;");
  EXPECT_EQ(first.rows[0].price, "399.00");
  EXPECT_EQ(first.rows[2].id, "530000000204");
  // A shop street page: titles from the title attribute, numbers from the link.
  const Reading street = Read(ShopPage("shop-c", "/HOST/search.htm?search=y&pageNum=1"));
  ASSERT_EQ(street.rows.size(), 2u);
  EXPECT_EQ(street.rows[0].id, "540000000301");
  EXPECT_EQ(street.rows[0].title, "农家手工桃酥 散装500g");
  EXPECT_EQ(street.rows[0].price, "25.80");
}

TEST_F(MarketListing, PlainPageWithALinkEndingInTheIdAndAMissingPrice) {
  // Shop category 1003: a01, a04 (link without "&" after the id), a05 (no price), a12.
  const Reading r =
      Read(ShopPage("shop-a", "/search.htm?&search=y&scid=1003&viewType=grid&orderType=_hotsell&pageNum=1"));
  EXPECT_EQ(r.layout, 1);
  EXPECT_EQ(r.links, 4);
  ASSERT_EQ(r.rows.size(), 3u);
  EXPECT_EQ(r.rows[0].id, "520000000101");
  EXPECT_EQ(r.rows[1].id, "520000000105");
  EXPECT_EQ(r.rows[2].id, "520000000112");
  // Three prices for four links: paired by order, so they slip and the last link has none.
  EXPECT_EQ(r.rows[0].price, "128.00");
  EXPECT_EQ(r.rows[1].price, "79.00-89.00");
  EXPECT_EQ(r.rows[2].price, "");
}

TEST_F(MarketListing, ShopPagesOfTheFirstShopAllGiveWholeRows) {
  for (int page = 1; page <= 12; ++page) {
    SCOPED_TRACE(page);
    const Reading r = Read(ShopPage("shop-a", "/HOST/search.htm?search=y&pageNum=" + std::to_string(page)));
    ASSERT_EQ(r.rows.size(), 3u);
    for (const Row& row : r.rows) EXPECT_FALSE(row.price.empty());
  }
}

TEST_F(MarketListing, PagesBeyondTheShopAndUnknownPathsGiveNoRows) {
  const Reading beyond = Read(ShopPage("shop-a", "/HOST/search.htm?search=y&pageNum=13"));
  EXPECT_EQ(beyond.layout, 0);
  EXPECT_EQ(beyond.indicator, "13/12");
  const MarketAnswer unknown = MarketGet(s_market->shopHost("shop-a"), "/no-such-page.htm");
  EXPECT_EQ(unknown.status, 404);
  EXPECT_EQ(Read(unknown.body).layout, 0);
  // The marketplace host is no shop: its search is not served.
  EXPECT_EQ(MarketGet(s_market->marketHost(), "/search.htm?search=y").status, 404);
}

TEST(MarketSecurityCheck, ConfiguredShareOfShopReadsShowsTheCheckPage) {
  SampleMarket market({"--security-share", "0.5"});
  const std::string host = market.shopHost("shop-a");
  std::vector<bool> locked;
  for (int i = 0; i < 4; ++i) {
    const std::string page = MarketGet(host, "/" + host + "/search.htm?search=y").body;
    const bool check =
        TextBetween(page, "<title>", "</title>").find("http://" + market.securityHost()) != std::string::npos;
    locked.push_back(check);
    EXPECT_EQ(check, Read(page).layout == 0);
  }
  EXPECT_EQ(locked, (std::vector<bool>{false, true, false, true}));
  // Item pages are never locked.
  EXPECT_EQ(MarketGet(market.marketHost(), "/item.htm?id=520000000101").status, 200);
  int logged = 0;
  for (const MarketRequest& r : market.requests()) logged += r.fault == "security";
  EXPECT_EQ(logged, 2);
  // The check host itself answers the check page on any path.
  EXPECT_NE(MarketGet(market.securityHost(), "/query.htm").body.find("http://" + market.securityHost()),
            std::string::npos);
}

}  // namespace
}  // namespace jhc::test
