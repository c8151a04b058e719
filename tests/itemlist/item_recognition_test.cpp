#include "itemlist/item_recognition.hpp"

#include <gtest/gtest.h>

namespace jhc::test {
namespace {

struct SingleCase {
  const char* name;
  std::string page;
  std::optional<std::string> itemId;
  std::string title;
};

TEST(RecognizeSingleItem, MarkerPairsInOrderAndBothTitleForms) {
  const SingleCase cases[] = {
      {"first pair", "itemId:\"123\",<title>A</title>", "123", "A"},
      {"second pair", "itemId:'456',<title>B</title>", "456", "B"},
      {"third pair", "<input name=\"item_id\" value=\"789\"/><title>C</title>", "789", "C"},
      {"fourth pair only", "<input id=\"J_itemId\" value='42'/><title>D</title>", "42", "D"},
      {"blank first pair falls through", "itemId:\"  \",itemId:'77',<title>E</title>", "77", "E"},
      {"full-width blank falls through", "itemId:\"\xA1\xA1\",J_itemId\" value='8'/><title>F</title>", "8", "F"},
      {"kept untrimmed", "itemId:\" 5 \",<title> 宝贝 </title>", " 5 ", " 宝贝 "},
      {"markers ignore case", "ITEMID:\"9\",<TITLE>G</TITLE>", "9", "G"},
      {"title with a space", "itemId:\"1\",<title >H</title>", "1", "H"},
      {"references read as the listing reads them",
       "itemId:\"3\",<title>女士&apos;印花&apos;T恤 &middot; 韩版 &amp; 宽松-淘宝网</title>", "3",
       "女士'印花'T恤 · 韩版 & 宽松-淘宝网"},
      {"first pair wins over later", "J_itemId\" value='2'/>itemId:\"1\",<title>I</title>", "1", "I"},
      {"no item number", "<title>J</title>", std::nullopt, ""},
      {"no title", "itemId:\"1\",", std::nullopt, ""},
      {"blank title", "itemId:\"1\",<title> \xA1\xA1 </title>", std::nullopt, ""},
      {"time-out text", "time out", std::nullopt, ""},
  };
  for (const SingleCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto item = RecognizeSingleItem(c.page);
    ASSERT_EQ(item.has_value(), c.itemId.has_value());
    if (!item) continue;
    EXPECT_EQ(item->itemId, *c.itemId);
    EXPECT_EQ(item->title, c.title);
  }
}

TEST(PageText, ZeroBytesBecomeSpaces) { EXPECT_EQ(PageText(std::string("a\0b\0", 4)), "a b "); }

TEST(AddressHost, TakesTheHostBeforeTheFirstSlash) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://shop1.example.com/", "shop1.example.com"},
      {"http://shop1.example.com/search.htm", "shop1.example.com"},
      {"https://shop2.example.com/x", "shop2.example.com"},
      {"  http:// shop3 /", "shop3"},
      {"http://shop1.example.com", ""},
      {"shop1.example.com/", ""},
      {"", ""},
  };
  for (const auto& [address, host] : cases) EXPECT_EQ(AddressHost(address), host) << address;
}

struct CategoryCase {
  const char* address;
  ListKind kind;
  std::string listId;
};

TEST(RecognizeCategory, EveryRuleAndTheirOverwriteOrder) {
  const CategoryCase cases[] = {
      {"http://s.example/search.htm?a=1&scid=555&x=1", ListKind::ShopCategory, "555"},
      {"http://s.example/search.htm?scid=555&x=1", ListKind::ShopCategory, ""},
      {"http://s.example/search.htm?a=1&scid=555", ListKind::ShopCategory, ""},
      {"http://s.example/search.htm?a=1&catId=77&x", ListKind::Category, "77"},
      {"http://s.example/search.htm?a=1&scid=5&catId=77&x", ListKind::Category, "77"},
      {"http://s.example/category-123.htm", ListKind::Category, "123"},
      {"http://s.example/category-123-456.htm", ListKind::Category, "123"},
      {"http://s.example/category-123", ListKind::Category, ""},
      {"http://s.example/category-123.htm?&scid=9&", ListKind::WholeAddress,
       "http://s.example/category-123.htm?&scid=9&"},
      {" http://s.example/search.htm?searcy_type=item&scid=1& ", ListKind::WholeAddress,
       "http://s.example/search.htm?searcy_type=item&scid=1&"},
      {"http://s.example/categoryp.htm?a", ListKind::WholeAddress, "http://s.example/categoryp.htm?a"},
      {"http://s.example/search.htm?SCID=1&", ListKind::None, ""},
      {"http://s.example/", ListKind::None, ""},
      {"请输入列表地址", ListKind::None, ""},
  };
  for (const CategoryCase& c : cases) {
    const CategoryKey key = RecognizeCategory(c.address);
    EXPECT_EQ(key.listKind, c.kind) << c.address;
    EXPECT_EQ(key.listId, c.listId) << c.address;
  }
}

struct CountCase {
  std::string page;
  std::string indicator;
  std::string countText;
  int pages;
};

TEST(PageCount, IndicatorFormsAndMissingCounts) {
  const CountCase cases[] = {
      {"<span class=\"page-info\">3/25</span>", "3/25", "25", 25},
      {"<span class=page-info>1/35</span>", "1/35", "35", 35},
      {"<b class=\"ui-page-s-len\">1/40</b>", "1/40", "40", 40},
      {"<b class=ui-page-s-len>2/12</b>", "2/12", "12", 12},
      {"<span class=\"page-info\">40</span>", "40", "", 0},
      {"<span class=\"page-info\"></span><b class=ui-page-s-len>1/7</b>", "1/7", "7", 7},
      {"<span class=\"page-info\">1/x</span>", "1/x", "x", 0},
      {"<span class=\"page-info\">1/0</span>", "1/0", "0", 0},
      {"no indicator", "", "", 0},
  };
  for (const CountCase& c : cases) {
    EXPECT_EQ(PageIndicator(c.page), c.indicator) << c.page;
    EXPECT_EQ(PageCountText(c.page), c.countText) << c.page;
    EXPECT_EQ(LeadingNumber(PageCountText(c.page)), c.pages) << c.page;
  }
}

TEST(PageCount, ResultCountIsTrimmedAndEmptyWhenMissing) {
  EXPECT_EQ(ResultCountText("共搜索到<span> 120 </span>个符合条件的商品。"), "120");
  EXPECT_EQ(ResultCountText("共搜索到<span>120</span>个商品"), "");
}

TEST(LeadingNumber, TakesLeadingDigitsOnly) {
  const std::pair<const char*, int> cases[] = {
      {"25", 25}, {" 7页", 7}, {"12abc", 12}, {"", 0}, {"abc", 0}, {"-3", 0}, {"99999999999999", 1'000'000'000}};
  for (const auto& [text, value] : cases) EXPECT_EQ(LeadingNumber(text), value) << text;
}

}  // namespace
}  // namespace jhc::test
