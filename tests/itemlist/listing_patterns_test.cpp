#include "itemlist/listing_patterns.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "itemlist/page_range.hpp"

namespace jhc::test {
namespace {

constexpr const char* kHost = "item.example";

// A result page around an item area, as the shops write them.
std::string Page(const std::string& items) { return "<div>排序</div>" + items + "<span>到第</span>页"; }

std::string Address(const std::string& id) { return std::string("http://") + kHost + "/item.htm?id=" + id; }

struct LayoutCase {
  const char* name;
  std::string area;
  PageStyle style;
  std::vector<ItemRow> rows;
};

TEST(ExtractListingItems, EachOfTheSixLayouts) {
  const LayoutCase cases[] = {
      {"1 plain",
       "<a target=\"_blank\" href=\"http://item.example/item.htm?id=11&ns=1\" class=\"permalink\" style=\"\">\n"
       "连衣裙\n   </a>&yen;</s><strong>99.00</strong>\n",
       PageStyle::Plain,
       {{"连衣裙", "99.00", Address("11"), "11"}}},
      {"2 shop builder",
       "<a class=\"item-name\" href=\"http://item.example/item.htm?id=22\" target=\"_blank\">T恤</a>"
       "<span class=\"c-price\">35.50</span>",
       PageStyle::ShopBuilder,
       {{"T恤", "35.50", Address("22"), "22"}}},
      {"3 shop street",
       "<a title=\"外套\"  href=\"http://item.example/item.htm?id=33\" target=\"_blank\"><strong>120 元</strong>",
       PageStyle::ShopStreet,
       {{"外套", "120", Address("33"), "33"}}},
      {"4 new mall",
       "<a class=\"item-name\" data-x=\"1\"\n href=\"http://detail.mall.example/item.htm?id=44&rn=abc\" "
       "target=\"_blank\">裤子</a><span class=\"c-price\">59.00</span>",
       PageStyle::NewMall,
       {{"裤子", "59.00", Address("44"), "44"}}},
      {"5 new mall unquoted",
       "<A CLASS=item-name\n href=\"//detail.mall.example/item.htm?id=55\" data-a=\"b\">帽子</A>"
       "<span class=c-price>19.90</span>",
       PageStyle::NewMall,
       {{"帽子", "19.90", Address("55"), "55"}}},
      {"6 plain permalink",
       "<a class=\"permalink\" href=\"http://item.example/item.htm?id=66&x=1\" target=\"_blank\">鞋</a>"
       "<strong>88 元</strong>",
       PageStyle::Plain,
       {{"鞋", "88", Address("66"), "66"}}},
      {"unknown layout", "<a href=\"x\">y</a>", PageStyle::None, {}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ListingPageItems items = ExtractListingItems(c.area, kHost);
    EXPECT_EQ(items.style, c.style);
    EXPECT_EQ(items.rows, c.rows);
  }
}

TEST(ExtractListingItems, TheFirstMatchingRowWinsEvenWhenALaterOneMatchesToo) {
  const std::string area =
      "<a class=\"item-name\" href=\"http://a/item.htm?id=2\" target=\"_blank\">旺铺</a>"
      "<a target=\"_blank\" href=\"http://a/item.htm?id=1&a\" class=\"permalink\" style=\"\">\n普通\n</a>";
  const ListingPageItems items = ExtractListingItems(area, kHost);
  EXPECT_EQ(items.style, PageStyle::Plain);
  ASSERT_EQ(items.rows.size(), 1u);
  EXPECT_EQ(items.rows[0].itemId, "1");
  EXPECT_EQ(PageStyleName(items.style), "普通");
}

TEST(ExtractListingItems, AmpersandRulesOfPlainAndNewMall) {
  // A plain link ending with the item number, no "&" after it, gives no row.
  const std::string plain =
      "<a class=\"permalink\" href=\"http://a/item.htm?id=7\" target=\"_blank\">无</a>"
      "<a class=\"permalink\" href=\"http://a/item.htm?ID=8&b=1\" target=\"_blank\">有</a>";
  const ListingPageItems p = ExtractListingItems(plain, kHost);
  ASSERT_EQ(p.rows.size(), 1u);
  EXPECT_EQ(p.rows[0].itemId, "8");
  EXPECT_EQ(p.rows[0].title, "有");

  // A new-mall number followed by "&" keeps only the number; without "&" the whole group.
  const std::string mall =
      "<a class=\"item-name\" x href=\"http://a/item.htm?id=123&skuId=4&r=5\" target=\"_blank\">甲</a>"
      "<a class=\"item-name\" x href=\"http://a/item.htm?id=456\" target=\"_blank\">乙</a>";
  const ListingPageItems m = ExtractListingItems(mall, kHost);
  EXPECT_EQ(m.style, PageStyle::NewMall);
  ASSERT_EQ(m.rows.size(), 2u);
  EXPECT_EQ(m.rows[0].itemId, "123");
  EXPECT_EQ(m.rows[0].address, Address("123"));
  EXPECT_EQ(m.rows[1].itemId, "456");
}

TEST(ExtractListingItems, PricesPairByOrderAndMissingOnesStayEmpty) {
  std::string area;
  for (const char* id : {"1", "2", "3"})
    area += std::string("<a class=\"item-name\" href=\"http://a/item.htm?id=") + id + "\" target=\"_blank\">t" + id +
            "</a>";
  area += "<span class=\"c-price\">10</span><span class=\"c-price\">20</span>";
  const ListingPageItems items = ExtractListingItems(area, kHost);
  ASSERT_EQ(items.rows.size(), 3u);
  EXPECT_EQ(items.rows[0].price, "10");
  EXPECT_EQ(items.rows[1].price, "20");
  EXPECT_EQ(items.rows[2].price, "");
}

TEST(ExtractListingItems, ShopStreetTakesTitleFromTheAttributeAndNumberFromTheLink) {
  const std::string area =
      "<a title=\"标题一\"  href=\"http://a/item.htm?spm=1&id=900\" target=\"_blank\">图</a><strong>5 元</strong>";
  const ListingPageItems items = ExtractListingItems(area, kHost);
  ASSERT_EQ(items.rows.size(), 1u);
  EXPECT_EQ(items.style, PageStyle::ShopStreet);
  EXPECT_EQ(items.rows[0].title, "标题一");
  EXPECT_EQ(items.rows[0].itemId, "900");
  EXPECT_EQ(items.rows[0].price, "5");
}

// A new-mall entry as the shops write it, and one the patterns must pass over
// (a shop link: no item number, another target).
std::string GoodEntry(int i) {
  return "<div class=\"product\">\n<a class=\"item-name\" data-spm-anchor-id=\"a1z10.3\" "
         "href=\"//127.0.1.2:9/item.htm?id=" +
         std::to_string(530000001000 + i) + "&rn=4f5e\" target=\"_blank\">宝贝 " + std::to_string(i) +
         "</a>\n<p class=\"productPrice\"><span class=\"c-price\">" + std::to_string(10 + i) +
         ".00</span></p>\n</div>\n";
}
std::string OddEntry(int i) {
  return "<div class=\"product\">\n<a class=\"item-name\" data-spm-anchor-id=\"a1z10.3\" "
         "href=\"//127.0.1.2:9/shop/view.htm?spm=" +
         std::to_string(i) + "\" target=\"_self\">广告 " + std::to_string(i) + "</a>\n</div>\n";
}

TEST(ExtractListingItems, OddEntriesDoNotCostTheGoodOnes) {
  struct MixCase {
    const char* name;
    std::function<bool(int)> isGood;  // over 140 entries
  };
  const MixCase cases[] = {
      {"40 good, then 100 odd", [](int i) { return i < 40; }},
      {"100 odd, then 40 good", [](int i) { return i >= 100; }},
      {"mixed", [](int i) { return i % 7 < 2; }},
  };
  for (const MixCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string area;
    std::vector<std::string> ids;
    for (int i = 0; i < 140; ++i) {
      area += c.isGood(i) ? GoodEntry(i) : OddEntry(i);
      if (c.isGood(i)) ids.push_back(std::to_string(530000001000 + i));
    }
    const ListingPageItems items = ExtractListingItems(area, kHost);
    EXPECT_EQ(items.style, PageStyle::NewMall);
    EXPECT_TRUE(items.matchErrors.empty());
    ASSERT_EQ(items.rows.size(), 40u);
    for (std::size_t j = 0; j < ids.size(); ++j) {
      EXPECT_EQ(items.rows[j].itemId, ids[j]);
      EXPECT_EQ(items.rows[j].title, "宝贝 " + std::to_string(std::stol(ids[j]) - 530000001000));
    }
    // Prices pair by order: the j-th price shown belongs to the j-th good entry.
    EXPECT_EQ(items.rows[0].price, std::to_string(10 + std::stol(ids[0]) - 530000001000) + ".00");
  }
}

TEST(ExtractListingItems, AHostileEntryCostsOnlyItself) {
  // An entry full of addresses that never end as the pattern wants makes its
  // three lazy stretches try every combination of them.
  std::string hostile = "<a class=\"item-name\" data-spm-anchor-id=\"a1z10.3\" ";
  for (int i = 0; i < 300; ++i) hostile += "href=\"id=\" target=\"_blank\">";
  const std::string area = GoodEntry(1) + hostile + "\n" + GoodEntry(2);
  const ListingPageItems items = ExtractListingItems(area, kHost);
  ASSERT_EQ(items.rows.size(), 2u);
  EXPECT_EQ(items.rows[0].itemId, "530000001001");
  EXPECT_EQ(items.rows[1].itemId, "530000001002");
  EXPECT_EQ(items.rows[1].price, "12.00");
}

TEST(ExtractListingItems, AGiveUpIsReportedAndTheSeriesGoesOn) {
  // A row whose pattern the engine gives up on, then a row that reads the page.
  const ListingPattern series[] = {
      {PageStyle::ShopBuilder, "<a (x+x+)+$", "<span>(.*?)</span>"},
      {PageStyle::ShopBuilder, "<a (x+)>(.*?)</a>", "<span>(.*?)</span>"},
  };
  const std::string area = "<a " + std::string(40, 'x') + ">甲</a><span>3.00</span>";
  const ListingPageItems items = ExtractListingItems(area, kHost, series);
  ASSERT_EQ(items.rows.size(), 1u);
  EXPECT_EQ(items.rows[0].title, "甲");
  EXPECT_EQ(items.rows[0].price, "3.00");
  ASSERT_EQ(items.matchErrors.size(), 1u);
  EXPECT_NE(items.matchErrors[0].find("limit"), std::string::npos) << items.matchErrors[0];
}

TEST(ExtractListingItems, EngineSerializationVariantsComeAfterTheLayoutsOwnPattern) {
  struct VariantCase {
    const char* name;
    std::string area;
    PageStyle style;
    std::vector<ItemRow> rows;
  };
  const VariantCase cases[] = {
      // One space before href, as an engine writes the shop-street layout.
      {"shop street, one space",
       "<a title=\"外套\" href=\"http://item.example/item.htm?id=33\" target=\"_blank\"><strong>120 元</strong>",
       PageStyle::ShopStreet,
       {{"外套", "120", Address("33"), "33"}}},
      // The layout's own two-space form still wins when both are on the page.
      {"shop street, both forms",
       "<a title=\"甲\" href=\"http://a/item.htm?id=1\" target=\"_blank\">"
       "<a title=\"乙\"  href=\"http://a/item.htm?id=2\" target=\"_blank\">",
       PageStyle::ShopStreet,
       {{"乙", "", Address("2"), "2"}}},
      // Quoted class values with more attributes after href than pattern 4 allows.
      {"new mall quoted, extra attributes",
       "<a class=\"item-name\" data-spm=\"d5\" href=\"//m/item.htm?id=55&amp;skuId=1\" data-x=\"y\" "
       "target=\"_blank\">帽子</a><span class=\"c-price\">19.90</span>",
       PageStyle::NewMall,
       {{"帽子", "19.90", Address("55"), "55"}}},
  };
  for (const VariantCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ListingPageItems items = ExtractListingItems(c.area, kHost);
    EXPECT_EQ(items.style, c.style);
    EXPECT_EQ(items.rows, c.rows);
  }
}

TEST(CutItemArea, KeepsFromInsideSortUpToGoToPage) {
  EXPECT_EQ(CutItemArea("head排序items到第tail"), std::string("\xC5") + "序items" + "\xB5");
  EXPECT_EQ(CutItemArea("items到第tail"), std::string("items\xB5"));
  EXPECT_EQ(CutItemArea("排序items"), "");
  EXPECT_EQ(CutItemArea("到第 before 排序 after"), "");
  // Links outside the cut are not read: no "到第" gives no rows.
  const std::string links = "<a class=\"item-name\" href=\"http://a/item.htm?id=1\" target=\"_blank\">x</a>";
  EXPECT_TRUE(ExtractListingItems(CutItemArea("排序" + links), kHost).rows.empty());
  EXPECT_EQ(ExtractListingItems(CutItemArea(Page(links)), kHost).rows.size(), 1u);
  EXPECT_TRUE(ExtractListingItems(CutItemArea(links + "到第" + links), kHost).rows.size() == 1u);
}

struct RangeCase {
  int pages;
  const char* start;
  const char* end;
  const char* message;  // nullptr when accepted
  int lastPage, currentPage;
};

TEST(CheckPageRange, AcceptsAtMostThirtySixPagesBelowTheLast) {
  const RangeCase cases[] = {
      {80, "1", "36", nullptr, 36, 0},
      {80, "10", "45", nullptr, 45, 9},
      {80, "79", "80", nullptr, 80, 78},
      {80, "1", "37", kPageRangeIntervalMessage, 0, 0},
      {80, "80", "80", kPageRangeBoundsMessage, 0, 0},
      {80, "10", "5", kPageRangeIntervalMessage, 0, 0},
      {80, "", "", kPageRangeBoundsMessage, 0, 0},
      {80, "1", "81", kPageRangeBoundsMessage, 0, 0},
      {80, "0", "5", kPageRangeBoundsMessage, 0, 0},
      {80, "abc", "5", kPageRangeBoundsMessage, 0, 0},
      {40, "5", "5", nullptr, 5, 4},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << "-" << c.end << " of " << c.pages);
    const PageRangeCheck check = CheckPageRange(c.pages, c.start, c.end);
    if (c.message) {
      EXPECT_FALSE(check.range.has_value());
      EXPECT_EQ(check.message, c.message);
    } else {
      ASSERT_TRUE(check.range.has_value()) << check.message;
      EXPECT_EQ(check.range->lastPage, c.lastPage);
      EXPECT_EQ(check.range->currentPage, c.currentPage);
    }
  }
}

}  // namespace
}  // namespace jhc::test
