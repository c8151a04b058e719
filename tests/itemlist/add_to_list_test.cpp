/*
 * Tests adding items to a list from an item page, a shop or a category, with pages kept in maps
 * instead of a network. Both page sources go through serve(), which records the address and
 * returns the stored body, with a failure reason where one is set. Single items use the fetching
 * source, shops and categories the browsing one. For those, the first page is read to learn the
 * page count, a range is asked for when there are many pages, and then the pages of the range are
 * read in turn.
 */
#include "itemlist/add_to_list.hpp"

#include <gtest/gtest.h>

#include <map>

#include "core/queue_window_thread.hpp"
#include "itemlist/page_range.hpp"
#include "support/core_scripted_dialogs.hpp"
#include "support/text_fixed_clock.hpp"

namespace jhc::test {
namespace {

constexpr const char* kItemHost = "item.example";
constexpr const char* kMallHost = "detail.mall.example";
constexpr const char* kShop = "shop7.example";

// Builds a shop page with the marks the listing looks for: items between 排序 and 到第, and page/pages
// in the page-info span. Item numbers are page * 100 + i, so page 2 starts at 201; above 100 items
// a page they would collide with the next page's. The 24 found is fixed and does not follow the
// arguments.
std::string ShopPage(int page, int pages, int itemsPerPage) {
  std::string text = "<html>共搜索到<span> 24 </span>个符合条件的商品。<div>排序</div>";
  for (int i = 1; i <= itemsPerPage; ++i) {
    const std::string id = std::to_string(page * 100 + i);
    text += "<a class=\"item-name\" href=\"http://" + std::string(kItemHost) + "/item.htm?id=" + id +
            "\" target=\"_blank\">宝贝" + id + "</a><span class=\"c-price\">" + id + ".00</span>";
  }
  text += "<span class=\"page-info\">" + std::to_string(page) + "/" + std::to_string(pages) + "</span>到第";
  return text;
}

// m_listing holds callbacks into this object and is built from other members, so it is declared
// last: constructed after them and destroyed before them.
class AddToListTest : public testing::Test {
 protected:
  // The clock stands at midnight, for which the log stamp is the date alone; logLines() relies on
  // that.
  AddToListTest()
      : m_clock(LocalDateTime{2026, 12, 31, 0, 0, 0, 0}),
        m_log(m_window, m_clock),
        m_listing(m_list, m_log, m_window, m_dialogs,
                  ItemPageSources{[this](const std::string& a) { return serve(m_fetched, a); },
                                  [this](const std::string& a) { return serve(m_browsed, a); }},
                  ItemListingHosts{kItemHost, kMallHost}) {}

  // The address is recorded before the hook runs, so a hook sees the current read counted. An
  // unknown address gives an empty body without a failure, and an address with a failure still
  // hands over whatever body is stored, like a transfer cut off late.
  PageRead serve(std::vector<std::string>& record, const std::string& address) {
    record.push_back(address);
    if (m_duringRead) m_duringRead();
    const auto it = m_pages.find(address);
    std::string body = it == m_pages.end() ? std::string() : it->second;
    const auto failed = m_failures.find(address);
    return failed == m_failures.end() ? PageRead(std::move(body)) : PageRead(std::move(body), failed->second);
  }

  // Log messages without their time stamps.
  std::vector<std::string> logLines() const {
    const std::string stamp = "2026年12月31日";
    std::vector<std::string> lines;
    const std::string& text = m_log.text();
    std::size_t at = 0;
    // Each message runs from behind one stamp to the start of the next, or to the end of the text
    // for the last. With no stamp the result is empty.
    while ((at = text.find(stamp, at)) != std::string::npos) {
      const std::size_t next = text.find(stamp, at + stamp.size());
      lines.push_back(
          text.substr(at + stamp.size(), next == std::string::npos ? std::string::npos : next - at - stamp.size()));
      at = next;
    }
    return lines;
  }

  // The plain search address and its pageNum=1 form hold the same page, because a listing reads
  // the first page once for the count and again as page 1.
  void serveShop(int pages, int itemsPerPage = 2) {
    const std::string base = std::string("http://") + kShop + "/" + kShop + "/search.htm?search=y";
    m_pages[base] = ShopPage(1, pages, itemsPerPage);
    for (int n = 1; n <= pages; ++n) m_pages[base + "&pageNum=" + std::to_string(n)] = ShopPage(n, pages, itemsPerPage);
  }

  QueueWindowThread m_window;
  FixedClock m_clock;
  OperationLog m_log;
  ItemList m_list;
  ScriptedDialogs m_dialogs;
  std::map<std::string, std::string> m_pages;
  std::map<std::string, std::string> m_failures;  // address -> why its transfer failed
  std::vector<std::string> m_fetched;
  std::vector<std::string> m_browsed;
  std::function<void()> m_duringRead;
  ItemListing m_listing;
};

TEST_F(AddToListTest, BlankAddressDoesNothing) {
  for (CollectionMode mode : {CollectionMode::SingleItem, CollectionMode::Shop, CollectionMode::List}) {
    // Set beforehand to show that a blank address is turned away before the state is touched.
    // Plain spaces and the byte pair A1 A1 both count as blank.
    m_listing.state().listKind = ListKind::Category;
    EXPECT_EQ(m_listing.addToList("  \xA1\xA1 ", mode).result, AddToListResult::EmptyAddress);
    EXPECT_EQ(m_listing.state().listKind, ListKind::Category);
  }
  EXPECT_TRUE(m_log.text().empty());
  EXPECT_TRUE(m_fetched.empty());
  EXPECT_TRUE(m_browsed.empty());
}

TEST_F(AddToListTest, SingleItemAppendsTheAddressAsTyped) {
  const std::string address = " http://item.example/item.htm?id=5 ";
  using namespace std::string_literals;
  // The s suffix keeps the zero byte in the string; without it the page would end after 宝贝. The
  // title is expected with a space in that place.
  m_pages[address] = "<title >宝贝\0名称</title>var g={itemId:\"5\",};"s;
  m_listing.addToList(address, CollectionMode::SingleItem);
  ASSERT_EQ(m_list.rowCount(), 1u);
  // The address keeps its outer blanks both in the row and in the request.
  EXPECT_EQ(m_list.row(0), (ItemRow{"宝贝 名称", "", address, "5"}));
  EXPECT_EQ(m_list.countText(), "1");
  EXPECT_EQ(m_fetched, std::vector<std::string>{address});
  EXPECT_TRUE(m_log.text().empty());
}

TEST_F(AddToListTest, SingleItemWithoutNumberOrTitleIsRefused) {
  m_pages["http://a/1"] = "itemId:\"5\",";
  m_pages["http://a/2"] = "<title>x</title>";
  // The first page has a number but no title, the second a title but no number, and the third
  // address has no page stored; each gets the same log line.
  m_listing.addToList("http://a/1", CollectionMode::SingleItem);
  m_listing.addToList("http://a/2", CollectionMode::SingleItem);
  m_listing.addToList("请输入宝贝地址", CollectionMode::SingleItem);
  EXPECT_TRUE(m_list.empty());
  EXPECT_EQ(logLines(), std::vector<std::string>(3, kAddressNotRecognised));
}

// A page read whose transfer failed is not a wrong address: the line says
// so with the reason, and the outcome carries the address. An answer that
// came keeps the wrong-address line; what a failed read still brought in is
// used when it names the item.
TEST_F(AddToListTest, APageReadThatFailedIsNamedWithItsReason) {
  const std::string shopFirst = std::string("http://") + kShop + "/" + kShop + "/search.htm?search=y";
  const std::string category = "http://shop7.example/search.htm?&scid=77&x";
  m_failures["http://a/dropped"] = "连接失败";
  // A shop's failure is stored under the search address that is really read, while the log line
  // and the outcome name the address as typed.
  m_failures[shopFirst] = "超时";
  m_failures[category] = "传输中断";
  m_pages["http://a/answered"] = "<title>404 Not Found</title>";
  m_pages["http://a/cut-late"] = "<title>宝贝</title>itemId:\"9\",";
  m_failures["http://a/cut-late"] = "传输中断";
  struct Case {
    std::string address;
    CollectionMode mode;
    std::string line;  // the one log line
    std::vector<UnreadAddress> unread;
    std::size_t rows;
  };
  const Case cases[] = {
      {"http://a/dropped",
       CollectionMode::SingleItem,
       "  读取页面失败，未加入列表：http://a/dropped（连接失败）\r\n",
       {{"http://a/dropped", "连接失败"}},
       0},
      {"http://a/answered", CollectionMode::SingleItem, kAddressNotRecognised, {}, 0},
      {"http://a/cut-late", CollectionMode::SingleItem, "", {}, 1},
      {"http://shop7.example/",
       CollectionMode::Shop,
       "  读取页面失败，未加入列表：http://shop7.example/（超时）\r\n",
       {{"http://shop7.example/", "超时"}},
       0},
      {category,
       CollectionMode::List,
       "  读取页面失败，未加入列表：" + category + "（传输中断）\r\n",
       {{category, "传输中断"}},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    m_list.clear();
    // The log keeps growing over the cases, so only the lines added by this one are compared.
    const std::size_t linesBefore = logLines().size();
    const AddToListOutcome outcome = m_listing.addToList(c.address, c.mode);
    EXPECT_EQ(outcome.unread, c.unread);
    EXPECT_EQ(outcome.rowsAdded, c.rows);
    EXPECT_EQ(m_list.rowCount(), c.rows);
    const std::vector<std::string> lines = logLines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(linesBefore), lines.end()),
              c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line});
  }
}

TEST_F(AddToListTest, ShopHostRules) {
  // The host is recognised only with a slash after it, and the item and mall hosts given to the
  // listing are not taken as shops. The one accepted address causes a single read, since the empty
  // page it gets holds no page count to go on with.
  const std::pair<std::string, bool> cases[] = {
      {"http://shop7.example/", true},
      {"http://shop7.example", false},
      {"http://item.example/item.htm", false},
      {"https://detail.mall.example/x", false},
      {"请输入店铺地址", false},
  };
  for (const auto& [address, read] : cases) {
    const std::size_t before = m_browsed.size();
    m_listing.addToList(address, CollectionMode::Shop);
    EXPECT_EQ(m_browsed.size() - before, read ? 1u : 0u) << address;
  }
  EXPECT_EQ(m_browsed, std::vector<std::string>{"http://shop7.example/shop7.example/search.htm?search=y"});
  // A refused host is stored all the same.
  EXPECT_EQ(m_listing.state().shopHost, "");
  m_listing.addToList("http://item.example/", CollectionMode::Shop);
  EXPECT_EQ(m_listing.state().shopHost, "item.example");
  EXPECT_EQ(logLines().back(), kShopAddressNotRecognised);
}

TEST_F(AddToListTest, ShopOfTwelvePagesReadsEachPageInOrderWithItsLogLines) {
  serveShop(12);
  m_list.append(ItemRow{"earlier", "", "", "1"});
  const AddToListOutcome outcome = m_listing.addToList("http://shop7.example/", CollectionMode::Shop);
  EXPECT_EQ(outcome.result, AddToListResult::Listed);
  EXPECT_EQ(outcome.rowsAdded, 24u) << "the row there before is not counted";

  ASSERT_EQ(m_browsed.size(), 13u);  // the first page twice
  for (int n = 1; n <= 12; ++n)
    EXPECT_EQ(m_browsed[n], "http://shop7.example/shop7.example/search.htm?search=y&pageNum=" + std::to_string(n));
  std::vector<std::string> expected = {"  共搜索到：24 个商品\r\n",
                                       "  宝贝页码从第 1 页到第  12  页下载，总页码数是 12 页！\r\n"};
  for (int n = 1; n <= 12; ++n) {
    expected.push_back("  线程：1  正在读取宝贝列表 第：  " + std::to_string(n) + " /12 页\r\n");
    // The figure is the list's row count, including the earlier row: 1 + 2 * 1 = 3 after page 1
    // and 1 + 2 * 12 = 25 after page 12, while rowsAdded is 24.
    expected.push_back("  线程：1  读取成功，成功提取了：  " + std::to_string(1 + 2 * n) + "  个宝贝\r\n");
  }
  expected.push_back("  宝贝下载完成 【共提取了：  25  个宝贝】\r\n");
  EXPECT_EQ(logLines(), expected);
  EXPECT_EQ(m_list.rowCount(), 25u);
  EXPECT_EQ(m_list.countText(), "25");
  EXPECT_EQ(m_list.row(1), (ItemRow{"宝贝101", "101.00", "http://item.example/item.htm?id=101", "101"}));
  EXPECT_EQ(m_listing.state().currentPage, 12);
  EXPECT_EQ(m_listing.state().lastPage, 12);
  EXPECT_TRUE(m_dialogs.pageRangeQuestions().empty());
}

TEST_F(AddToListTest, ThirtyFivePagesAskNoRange) {
  serveShop(35, 1);
  m_listing.addToList("http://shop7.example/", CollectionMode::Shop);
  EXPECT_TRUE(m_dialogs.pageRangeQuestions().empty());
  EXPECT_EQ(m_browsed.size(), 36u);
  EXPECT_EQ(m_list.rowCount(), 35u);
}

TEST_F(AddToListTest, EightyPagesAskARangeUntilOneIsTaken) {
  serveShop(80, 1);
  // Only the last answer is taken. 1 to 37 spans 37 pages, one over the most allowed, and 10 to 5
  // runs backwards, so both get the interval message; 80 to 80 and the empty pair get the bounds
  // message.
  for (auto [s, e] : {std::pair{"1", "37"}, {"80", "80"}, {"10", "5"}, {"", ""}, {"1", "36"}})
    m_dialogs.answerPageRange(s, e);
  m_listing.addToList("http://shop7.example/", CollectionMode::Shop);
  ASSERT_EQ(m_dialogs.pageRangeQuestions().size(), 1u);
  EXPECT_EQ(m_dialogs.pageRangeQuestions()[0].title, "待列出宝贝数量太多！");
  EXPECT_EQ(m_dialogs.pageRangeQuestions()[0].pageCount, 80);
  EXPECT_EQ(m_dialogs.pageRangeMessages(),
            (std::vector<std::string>{kPageRangeIntervalMessage, kPageRangeBoundsMessage, kPageRangeIntervalMessage,
                                      kPageRangeBoundsMessage}));
  EXPECT_EQ(m_browsed.size(), 37u);
  EXPECT_EQ(m_list.rowCount(), 36u);
  EXPECT_EQ(logLines()[2], "  线程：1  正在读取宝贝列表 第：  1 /36 页\r\n");
}

TEST_F(AddToListTest, ARangeFromTheMiddleReadsThosePages) {
  serveShop(40, 1);
  m_dialogs.answerPageRange("38", "39");
  const AddToListOutcome outcome = m_listing.addToList("http://shop7.example/", CollectionMode::Shop);
  EXPECT_EQ(outcome.result, AddToListResult::Listed);
  EXPECT_EQ(outcome.rowsAdded, 2u);
  EXPECT_EQ(m_browsed.size(), 3u);
  EXPECT_EQ(m_browsed.back(), "http://shop7.example/shop7.example/search.htm?search=y&pageNum=39");
  EXPECT_EQ(m_listing.state().currentPage, 39);
}

TEST_F(AddToListTest, WithoutARangeNothingIsRead) {
  serveShop(40, 1);
  // No answer is scripted, so the question is asked once and goes untaken; only the read that gave
  // the page count has happened by then.
  const AddToListOutcome outcome = m_listing.addToList("http://shop7.example/", CollectionMode::Shop);
  EXPECT_EQ(outcome.result, AddToListResult::PageRangeNotTaken);
  EXPECT_EQ(outcome.rowsAdded, 0u);
  EXPECT_EQ(m_dialogs.pageRangeQuestions().size(), 1u);
  EXPECT_EQ(m_browsed.size(), 1u);
  EXPECT_TRUE(m_list.empty());
}

TEST_F(AddToListTest, PageCountFailuresOfEachMode) {
  // The page-info text lacks the slash between page and count, so 40 is not taken as a page count.
  m_pages["http://shop7.example/shop7.example/search.htm?search=y"] = "<span class=\"page-info\">40</span>";
  m_listing.addToList("http://shop7.example/", CollectionMode::Shop);
  EXPECT_EQ(logLines(), (std::vector<std::string>{"  共搜索到： 个商品\r\n", kShopHasNoItems}));

  m_listing.addToList("http://other.example/x", CollectionMode::Shop);  // empty page
  m_listing.addToList("http://s.example/search.htm?a&catId=5&", CollectionMode::List);
  const auto lines = logLines();
  // The first two lines were compared above. An empty page adds the not-recognised line before the
  // count line and the no-items line, which differs by mode.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()),
            (std::vector<std::string>{kShopAddressNotRecognised, "  共搜索到： 个商品\r\n", kShopHasNoItems,
                                      kShopAddressNotRecognised, "  共搜索到： 个商品\r\n", kCategoryHasNoItems}));
}

struct CategoryPagesCase {
  std::string address;
  std::string secondPage;
};

TEST_F(AddToListTest, CategoryPageAddressesOfEachKind) {
  // scid or catId is carried over into a freshly built address, and category-77-1.htm becomes
  // catId=77. The searcy_type address is kept instead, trimmed, and gets a second pageNum behind
  // its own. The https address is first read as typed, but its second page is asked for over http.
  const CategoryPagesCase cases[] = {
      {"http://s.example/search.htm?x=1&scid=55&y",
       "http://s.example/search.htm?&search=y&scid=55&viewType=grid&orderType=_hotsell&pageNum=2"},
      {"https://s.example/search.htm?x=1&catId=66&y",
       "http://s.example/search.htm?&search=y&catId=66&viewType=grid&orderType=_hotsell&pageNum=2"},
      {"http://s.example/category-77-1.htm",
       "http://s.example/search.htm?&search=y&catId=77&viewType=grid&orderType=_hotsell&pageNum=2"},
      {" http://s.example/search.htm?searcy_type=1&pageNum=9 ",
       "http://s.example/search.htm?searcy_type=1&pageNum=9&pageNum=2"},
  };
  for (const CategoryPagesCase& c : cases) {
    SCOPED_TRACE(c.address);
    m_browsed.clear();
    m_pages[c.address] = ShopPage(1, 2, 1);
    m_listing.addToList(c.address, CollectionMode::List);
    ASSERT_EQ(m_browsed.size(), 3u);
    EXPECT_EQ(m_browsed[0], c.address);
    EXPECT_EQ(m_browsed[2], c.secondPage);
    EXPECT_EQ(m_listing.state().shopHost, "s.example");
  }
}

TEST_F(AddToListTest, CategoryWithoutAKeyIsRefusedBeforeAnyRead) {
  // Here scid follows the question mark, while the accepted address in the cases above has it
  // after an ampersand.
  m_listing.addToList("http://s.example/search.htm?scid=55&y", CollectionMode::List);
  EXPECT_TRUE(m_browsed.empty());
  EXPECT_EQ(logLines(), std::vector<std::string>{kCategoryAddressNotRecognised});
}

TEST_F(AddToListTest, PagesWithoutTheItemAreaOrUnknownLayoutsYieldNothingButAreAllRead) {
  serveShop(3);
  const std::string base = "http://shop7.example/shop7.example/search.htm?search=y&pageNum=";
  std::string noEnd = ShopPage(2, 3, 2);
  // Without the end mark the item area of page 2 is not found, and page 3 has both marks but a
  // link in another form. Neither adds rows, so the count stays at the 2 of page 1.
  noEnd.erase(noEnd.find("到第"));
  m_pages[base + "2"] = noEnd;
  m_pages[base + "3"] = "排序<a href=\"x\">y</a>到第";
  m_listing.addToList("http://shop7.example/", CollectionMode::Shop);
  EXPECT_EQ(m_list.rowCount(), 2u);
  const auto lines = logLines();
  EXPECT_EQ(lines[5], "  线程：1  读取成功，成功提取了：  2  个宝贝\r\n");
  EXPECT_EQ(lines.back(), "  宝贝下载完成 【共提取了：  2  个宝贝】\r\n");
}

TEST_F(AddToListTest, ASecondClickDuringAListingIsRefusedAndTheStateStays) {
  serveShop(3);
  bool tried = false;
  m_duringRead = [&] {
    // The third read is page 2, in the middle of the listing. The tried flag keeps the hook from
    // trying again.
    if (tried || m_browsed.size() != 3) return;
    tried = true;
    EXPECT_TRUE(m_listing.isRunning());
    EXPECT_FALSE(m_listing.addToList("http://s.example/search.htm?a&catId=5&", CollectionMode::List).accepted());
    EXPECT_FALSE(m_listing.addToList("http://x/", CollectionMode::SingleItem).accepted());
  };
  m_listing.addToList("http://shop7.example/", CollectionMode::Shop);
  EXPECT_TRUE(tried);
  EXPECT_FALSE(m_listing.isRunning());
  EXPECT_EQ(m_list.rowCount(), 6u);
  EXPECT_EQ(m_listing.state().shopHost, kShop);
  EXPECT_EQ(m_listing.state().listKind, ListKind::None);
  EXPECT_EQ(m_browsed.size(), 4u);
  EXPECT_TRUE(m_fetched.empty());
  const auto lines = logLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(kListingAlreadyRunning)), 2);
}

}  // namespace
}  // namespace jhc::test
