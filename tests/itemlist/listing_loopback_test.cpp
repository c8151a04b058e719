// Listing of result pages of each layout, served from a loopback server and
// read through the browser read with a scripted browser.
#include <gtest/gtest.h>

#include "support/itemlist_listing_rig.hpp"
#include "support/itemlist_page_server.hpp"

namespace jhc::test {
namespace {

constexpr const char* kItemHost = "item.example";

std::string Page(const std::string& items, int page = 1, int pages = 1) {
  return "<html><title>店</title>共搜索到<span>9</span>个符合条件的商品。<b class=\"ui-page-s-len\">" +
         std::to_string(page) + "/" + std::to_string(pages) + "</b><div>排序</div>" + items + "<span>到第</span>";
}

std::string Address(const std::string& id) { return std::string("http://") + kItemHost + "/item.htm?id=" + id; }

struct Listed {
  std::vector<ItemRow> rows;
  std::vector<std::string> targets;
  std::string log;
};

// Lists a shop whose pages are given by number (1-based), the first read
// seeing page 1.
Listed ListShop(const std::vector<std::string>& pages) {
  std::map<std::string, std::string> served;
  served["/{host}/search.htm?search=y"] = pages.at(0);
  for (std::size_t n = 0; n < pages.size(); ++n)
    served["/{host}/search.htm?search=y&pageNum=" + std::to_string(n + 1)] = pages[n];
  ItemListPageServer server(served);
  ListingRig rig("security.example", ItemListingHosts{kItemHost, "mall.example"});
  rig.listing.addToList("http://" + server.host() + "/", CollectionMode::Shop);
  return Listed{rig.list.rows(), server.targets(), rig.log.text()};
}

struct LayoutCase {
  const char* name;
  std::string area;
  std::vector<ItemRow> rows;
};

TEST(ListingOverLoopback, EachLayoutGivesItsRows) {
  const LayoutCase cases[] = {
      {"普通",
       "<a target=\"_blank\" href=\"http://m/item.htm?id=11&ns=1\" class=\"permalink\" style=\"\">\n连衣裙\n   </a>"
       "<s>&yen;</s><strong>99.00</strong>\n"
       "<a target=\"_blank\" href=\"http://m/item.htm?id=12\" class=\"permalink\" style=\"\">\n无号\n</a>",
       {{"连衣裙", "99.00", Address("11"), "11"}}},
      {"旺铺",
       "<a class=\"item-name\" href=\"//m/item.htm?id=21\" target=\"_blank\">T恤</a><span class=\"c-price\">35 </span>"
       "<a class=\"item-name\" href=\"//m/item.htm?id=22\" target=\"_blank\">衬衫</a>",
       {{"T恤", "35 ", Address("21"), "21"}, {"衬衫", "", Address("22"), "22"}}},
      {"店铺街",
       "<a title=\"外套\"  href=\"//m/item.htm?id=31\" target=\"_blank\"><img></a><strong>120 元</strong>",
       {{"外套", "120", Address("31"), "31"}}},
      {"新天猫 quoted",
       "<a class=\"item-name\" data-x=\"1\" href=\"//mall/item.htm?id=41&rn=4f&b=3\" target=\"_blank\">裤子</a>"
       "<span class=\"c-price\">59.00</span>",
       {{"裤子", "59.00", Address("41"), "41"}}},
      {"新天猫 unquoted",
       "<a class=item-name data-spm=d5 href=\"//mall/item.htm?id=51&skuId=1\" target=_blank>帽子</a>"
       "<span class=c-price>19.90</span>",
       {{"帽子", "19.90", Address("51"), "51"}}},
      {"普通 permalink",
       "<a class=\"permalink\" href=\"http://m/item.htm?id=61&ns=6\" target=\"_blank\">鞋</a><strong>88 元</strong>"
       "<a class=\"permalink\" href=\"http://m/item.htm?id=62&ns=6\" target=\"_blank\">袜</a><strong>5 元</strong>"
       "<a class=\"permalink\" href=\"http://m/item.htm?id=63&ns=6\" target=\"_blank\">帽</a>",
       {{"鞋", "88", Address("61"), "61"}, {"袜", "5", Address("62"), "62"}, {"帽", "", Address("63"), "63"}}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Listed listed = ListShop({Page(c.area)});
    EXPECT_EQ(listed.rows, c.rows);
    EXPECT_EQ(listed.targets.size(), 2u);
  }
}

TEST(ListingOverLoopback, AShopOfTwelvePagesIsReadPageByPage) {
  std::vector<std::string> pages;
  for (int n = 1; n <= 12; ++n)
    pages.push_back(Page("<a class=\"item-name\" href=\"//m/item.htm?id=" + std::to_string(n) +
                             "\" target=\"_blank\">第" + std::to_string(n) + "件</a>",
                         n, 12));
  // Page 5 lost its pager: no "到第", so no rows there.
  pages[4] = pages[4].substr(0, pages[4].find("<span>到第"));
  const Listed listed = ListShop(pages);
  ASSERT_EQ(listed.targets.size(), 13u);
  for (int n = 1; n <= 12; ++n)
    EXPECT_EQ(listed.targets[n].substr(listed.targets[n].find("/search.htm")),
              "/search.htm?search=y&pageNum=" + std::to_string(n));
  EXPECT_EQ(listed.rows.size(), 11u);
  EXPECT_NE(listed.log.find("  线程：1  正在读取宝贝列表 第：  5 /12 页\r\n2026年12月31日  线程：1  "
                            "读取成功，成功提取了：  4  个宝贝\r\n"),
            std::string::npos);
  EXPECT_NE(listed.log.find(
                "  线程：1  正在读取宝贝列表 第：  12 /12 页\r\n2026年12月31日  线程：1  读取成功，成功提取了：  11  "
                "个宝贝\r\n2026年12月31日  宝贝下载完成 【共提取了：  11  个宝贝】\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace jhc::test
