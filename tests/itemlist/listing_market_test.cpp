// Shop and category listing against the sample marketplace: every result-page
// layout, served from loopback and read through a scripted browser.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "core/queue_window_thread.hpp"
#include "itemlist/add_to_list.hpp"
#include "itemlist/item_page_sources.hpp"
#include "support/core_scripted_dialogs.hpp"
#include "support/itemlist_listing_rig.hpp"
#include "support/itemlist_loopback_browser.hpp"
#include "support/market_sample_market.hpp"
#include "support/market_suite.hpp"
#include "support/text_fixed_clock.hpp"

namespace jhc::test {
namespace {

class ListingOnMarket : public test::MarketSuite {
 protected:
  ListingOnMarket()
      : m_clock(LocalDateTime{2026, 12, 31, 0, 0, 0, 0}),
        m_log(m_window, m_clock),
        m_browserContext{m_browser, m_window, &m_log, s_market->securityHost(),
                         [this](std::chrono::milliseconds) { ++m_waitSteps; }},
        m_listing(m_list, m_log, m_window, m_dialogs, WebItemPageSources(m_window, m_browserContext),
                  ItemListingHosts{s_market->marketHost(), s_market->mallHost()}) {}

  std::string shop(const std::string& key) { return s_market->shopHost(key); }

  std::size_t logCount(const std::string& part) const {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = m_log.text().find(part, at)) != std::string::npos; at += part.size()) ++n;
    return n;
  }

  // Every row points at the marketplace's item page, mall items too.
  void expectWellFormedRows() {
    ASSERT_FALSE(m_list.empty());
    for (std::size_t i = 0; i < m_list.rowCount(); ++i) {
      const ItemRow& row = m_list.row(i);
      SCOPED_TRACE(row.address);
      EXPECT_FALSE(row.itemId.empty());
      EXPECT_TRUE(std::all_of(row.itemId.begin(), row.itemId.end(), [](char c) { return c >= '0' && c <= '9'; }));
      EXPECT_EQ(row.address, "http://" + s_market->marketHost() + "/item.htm?id=" + row.itemId);
      EXPECT_FALSE(row.title.empty());
      // No markup of the entry came along (a decoded "&lt;" may stand in a title).
      EXPECT_EQ(row.title.find("</"), std::string::npos);
      EXPECT_EQ(row.title.find("<a"), std::string::npos);
      EXPECT_EQ(row.title.find("<img"), std::string::npos);
      EXPECT_EQ(row.title.find('\n'), std::string::npos);
    }
  }

  QueueWindowThread m_window;
  FixedClock m_clock;
  OperationLog m_log;
  ItemList m_list;
  ScriptedDialogs m_dialogs;
  LoopbackPageBrowser m_browser;
  int m_waitSteps = 0;
  BrowserReadContext m_browserContext;
  ItemListing m_listing;
};

struct MarketListingCase {
  const char* name;
  const char* shopKey;
  CollectionMode mode;
  std::string path;  // after "http://" + shop host
  int pages;         // pages read by the loop
  std::string secondPageTail;
};

TEST_F(ListingOnMarket, EachLayoutYieldsRowsOnEveryPage) {
  const MarketListingCase cases[] = {
      {"layout 1, shop", "shop-a", CollectionMode::Shop, "/", 12, "/search.htm?search=y&pageNum=2"},
      {"layout 2, scid", "shop-a", CollectionMode::List, "/search.htm?search=y&scid=1001&viewType=grid", 2,
       "/search.htm?&search=y&scid=1001&viewType=grid&orderType=_hotsell&pageNum=2"},
      {"layout 3, category page", "shop-a", CollectionMode::List, "/category-2001.htm?search=y", 3,
       "/search.htm?&search=y&catId=2001&viewType=grid&orderType=_hotsell&pageNum=2"},
      {"layout 4, catId", "shop-b", CollectionMode::List, "/search.htm?search=y&catId=4001&orderType=x", 35,
       "/search.htm?&search=y&catId=4001&viewType=grid&orderType=_hotsell&pageNum=2"},
      {"layout 5, scid", "shop-b", CollectionMode::List, "/search.htm?search=y&scid=3001&x=1", 2,
       "/search.htm?&search=y&scid=3001&viewType=grid&orderType=_hotsell&pageNum=2"},
      {"layout 6, catId", "shop-c", CollectionMode::List, "/search.htm?search=y&catId=6001&x=1", 2,
       "/search.htm?&search=y&catId=6001&viewType=grid&orderType=_hotsell&pageNum=2"},
  };
  for (const MarketListingCase& c : cases) {
    SCOPED_TRACE(c.name);
    m_list.clear();
    const std::size_t readBefore = m_browser.navigations().size();
    const std::size_t linesBefore = logCount("正在读取宝贝列表");
    const std::string host = shop(c.shopKey);
    ASSERT_FALSE(host.empty());
    m_listing.addToList("http://" + host + c.path, c.mode);
    const auto& reads = m_browser.navigations();
    ASSERT_EQ(reads.size() - readBefore, static_cast<std::size_t>(c.pages) + 1);
    if (c.mode == CollectionMode::Shop)
      EXPECT_EQ(reads[readBefore + 2], "http://" + host + "/" + host + c.secondPageTail);
    else
      EXPECT_EQ(reads[readBefore + 2], "http://" + host + c.secondPageTail);
    EXPECT_EQ(logCount("正在读取宝贝列表") - linesBefore, static_cast<std::size_t>(c.pages));
    expectWellFormedRows();
    // The catalogue's item of the shop is among the rows, with its title.
    const std::map<std::string, std::pair<std::string, std::string>> knownItems = {
        {"shop-a", {"520000000101", "2015夏季新款雪纺连衣裙 修身显瘦"}},
        {"shop-b", {"530000000201", "天猫正品 真丝连衣裙 <新款>"}},
        {"shop-c", {"540000000301", "农家手工桃酥 散装500g"}}};
    const auto& [knownId, knownTitle] = knownItems.at(c.shopKey);
    const ItemRow* known = nullptr;
    for (std::size_t i = 0; i < m_list.rowCount(); ++i)
      if (m_list.row(i).itemId == knownId) known = &m_list.row(i);
    ASSERT_NE(known, nullptr);
    EXPECT_EQ(known->title, knownTitle);
    EXPECT_EQ(m_list.countText(), std::to_string(m_list.rowCount()));
    EXPECT_EQ(m_listing.state().currentPage, c.pages);
  }
  EXPECT_TRUE(m_dialogs.pageRangeQuestions().empty());
  EXPECT_EQ(logCount("宝贝下载完成"), 6u);
}

TEST_F(ListingOnMarket, LinksWithoutAmpersandAndMissingPricesOnAPlainPage) {
  // The entries: 101 (priced), 104 (link ends with its number, no row), 105
  // (no price shown), 112 (a price range). Prices pair by order, so 105
  // takes the third price and 112 finds none.
  m_listing.addToList("http://" + shop("shop-a") + "/search.htm?search=y&scid=1003&", CollectionMode::List);
  ASSERT_EQ(m_list.rowCount(), 3u);
  const std::pair<const char*, const char*> expected[] = {
      {"520000000101", "128.00"}, {"520000000105", "79.00-89.00"}, {"520000000112", ""}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(m_list.row(i).itemId, expected[i].first);
    EXPECT_EQ(m_list.row(i).price, expected[i].second);
  }
}

TEST_F(ListingOnMarket, EightyPageShopAsksARangeAndReadsIt) {
  m_dialogs.answerPageRange("1", "37");
  m_dialogs.answerPageRange("79", "80");
  const std::string host = shop("shop-b");
  m_listing.addToList("http://" + host + "/", CollectionMode::Shop);
  ASSERT_EQ(m_dialogs.pageRangeQuestions().size(), 1u);
  EXPECT_EQ(m_dialogs.pageRangeQuestions()[0].pageCount, 80);
  ASSERT_EQ(m_browser.navigations().size(), 3u);
  EXPECT_EQ(m_browser.navigations()[2], "http://" + host + "/" + host + "/search.htm?search=y&pageNum=80");
  EXPECT_EQ(logCount("宝贝页码从第 1 页到第  80  页下载，总页码数是 80 页！"), 1u);
  expectWellFormedRows();
}

TEST_F(ListingOnMarket, ThirtySixPagesAskARangeThatMayNotStartOnTheLastPage) {
  m_dialogs.answerPageRange("36", "36");
  m_dialogs.answerPageRange("1", "36");
  m_listing.addToList("http://" + shop("shop-c") + "/", CollectionMode::Shop);
  EXPECT_EQ(m_dialogs.pageRangeMessages(), std::vector<std::string>{"起始页或结束页输入有误！请修改！"});
  EXPECT_EQ(m_browser.navigations().size(), 37u);
  EXPECT_EQ(logCount("正在读取宝贝列表"), 36u);
  EXPECT_EQ(m_listing.state().currentPage, 36);
}

TEST_F(ListingOnMarket, SingleItemsComeFromTheItemPage) {
  const std::string address = "http://" + s_market->marketHost() + "/item.htm?id=520000000101";
  m_listing.addToList(address, CollectionMode::SingleItem);
  ASSERT_EQ(m_list.rowCount(), 1u) << m_log.text();
  EXPECT_EQ(m_list.row(0).itemId, "520000000101");
  EXPECT_NE(m_list.row(0).title.find("2015夏季新款雪纺连衣裙"), std::string::npos);
  EXPECT_EQ(m_list.row(0).price, "");
  EXPECT_EQ(m_list.row(0).address, address);
  EXPECT_TRUE(m_browser.navigations().empty());
  EXPECT_EQ(s_market->requestsTo("/item.htm?id=520000000101").size(), 1u);
}

TEST_F(ListingOnMarket, BrowserReadsWaitThroughInjectedSteps) {
  m_listing.addToList("http://" + shop("shop-a") + "/search.htm?search=y&scid=1001&viewType=grid",
                      CollectionMode::List);
  EXPECT_EQ(m_browser.navigations().size(), 3u);
  // Three passes of five steps per page: the read never ends early.
  EXPECT_EQ(m_waitSteps, 3 * 5 * 3);
}

TEST_F(ListingOnMarket, ItemAddressesAreRefusedInShopMode) {
  m_listing.addToList("http://" + s_market->marketHost() + "/item.htm?id=1", CollectionMode::Shop);
  m_listing.addToList("http://" + s_market->mallHost() + "/item.htm?id=1", CollectionMode::Shop);
  EXPECT_TRUE(m_browser.navigations().empty());
  EXPECT_EQ(logCount(kShopAddressNotRecognised), 2u);
}

}  // namespace
}  // namespace jhc::test

namespace jhc::test {
namespace {

TEST_F(ListingOnMarket, DuplicatesAreSkippedAcrossPagesAndClicksWhenAsked) {
  // The shop's twelve pages of three walk its items again and again.
  const std::string address = "http://" + shop("shop-a") + "/";
  ItemList all;
  {
    ItemListing plain(all, m_log, m_window, m_dialogs, WebItemPageSources(m_window, m_browserContext),
                      ItemListingHosts{s_market->marketHost(), s_market->mallHost()});
    const AddToListOutcome outcome = plain.addToList(address, CollectionMode::Shop);
    EXPECT_EQ(outcome.rowsSkipped, 0u);
    EXPECT_EQ(m_log.text().find("跳过重复宝贝"), std::string::npos) << "off, nothing changes";
  }
  std::set<std::string> unique;
  for (std::size_t i = 0; i < all.rowCount(); ++i) unique.insert(all.row(i).itemId);
  ASSERT_LT(unique.size(), all.rowCount()) << "the fixture repeats items";

  bool skip = true;
  m_listing.setSkipDuplicates([&skip] { return skip; });
  const AddToListOutcome first = m_listing.addToList(address, CollectionMode::Shop);
  EXPECT_EQ(first.rowsAdded, unique.size());
  EXPECT_EQ(first.rowsSkipped, all.rowCount() - unique.size());
  EXPECT_NE(m_log.text().find("  跳过重复宝贝：" + std::to_string(first.rowsSkipped) + " 个\r\n"), std::string::npos);
  // In list order: the first of each id stays.
  std::vector<std::string> firstSeen;
  for (std::size_t i = 0; i < all.rowCount(); ++i)
    if (std::find(firstSeen.begin(), firstSeen.end(), all.row(i).itemId) == firstSeen.end())
      firstSeen.push_back(all.row(i).itemId);
  ASSERT_EQ(m_list.rowCount(), firstSeen.size());
  for (std::size_t i = 0; i < m_list.rowCount(); ++i) EXPECT_EQ(m_list.row(i).itemId, firstSeen[i]);

  // A second click on the same shop adds nothing; switched off, all again.
  const AddToListOutcome again = m_listing.addToList(address, CollectionMode::Shop);
  EXPECT_EQ(again.rowsAdded, 0u);
  EXPECT_EQ(again.rowsSkipped, all.rowCount());
  skip = false;
  EXPECT_EQ(m_listing.addToList(address, CollectionMode::Shop).rowsAdded, all.rowCount());
}

TEST(ListingOnLockedMarket, LockedPagesYieldNothingAndTheLoopGoesOn) {
  // Every second shop search answers the security-check page: the counting
  // read and pages 2, 4, ... 12 get through.
  SampleMarket market({"--security-share", "0.5"});
  ListingRig rig(market.securityHost(), ItemListingHosts{market.marketHost(), market.mallHost()});
  const LoopbackPageBrowser& browser = rig.browser;
  const OperationLog& log = rig.log;
  const ItemList& list = rig.list;
  rig.listing.addToList("http://" + market.shopHost("shop-a") + "/", CollectionMode::Shop);
  EXPECT_EQ(browser.navigations().size(), 13u);
  EXPECT_EQ(market.requestsTo("search.htm").size(), 13u);
  std::size_t locked = 0;
  for (const MarketRequest& r : market.requestsTo("search.htm")) locked += r.fault == "security";
  EXPECT_EQ(locked, 6u);
  EXPECT_NE(log.text().find(kBrowserLockMessage), std::string::npos);
  EXPECT_NE(log.text().find("宝贝下载完成 【共提取了：  " + std::to_string(list.rowCount()) + "  个宝贝】"),
            std::string::npos);
  EXPECT_EQ(list.rowCount(), 6u * 3u);
}

}  // namespace
}  // namespace jhc::test
