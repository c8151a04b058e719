// Shop and category listing through the real web engine, against the sample
// marketplace: every result-page layout lists the same rows and prices as the
// plain page fetch, and the same titles: the page's source and the engine's
// copy of it write character references differently.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>

#include "core/dialogs.hpp"
#include "core/operation_log.hpp"
#include "itemlist/add_to_list.hpp"
#include "itemlist/item_page_sources.hpp"
#include "net/fetch_page.hpp"
#include "net/read_page_in_browser.hpp"
#include "support/core_scripted_dialogs.hpp"
#include "support/market_sample_market.hpp"
#include "text/codepage.hpp"
#include "webengine/offscreen_browser.hpp"
#include "webengine/qt_window_thread.hpp"

namespace jhc::test {
namespace {

void Spin(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

struct LayoutCase {
  const char* name;
  const char* shopKey;
  CollectionMode mode;
  std::string path;                  // after "http://" + shop host
  const char* rangeStart = nullptr;  // the page range to answer, for a shop of many pages
  const char* rangeEnd = nullptr;
};

class BrowserListing : public testing::Test {
 protected:
  static void SetUpTestSuite() { s_market = new SampleMarket(); }
  static void TearDownTestSuite() {
    delete s_market;
    s_market = nullptr;
  }

  // The listing of one address through the given browser-read source.
  std::vector<ItemRow> list(const LayoutCase& c, const std::function<PageRead(const std::string&)>& read) {
    OperationLog log(m_window);
    ItemList rows;
    ScriptedDialogs dialogs;
    if (c.rangeStart) dialogs.answerPageRange(c.rangeStart, c.rangeEnd);
    ItemPageSources sources;
    sources.readPageInBrowser = read;
    ItemListing listing(rows, log, m_window, dialogs, sources,
                        ItemListingHosts{s_market->marketHost(), s_market->mallHost()});
    listing.addToList("http://" + s_market->shopHost(c.shopKey) + c.path, c.mode);
    std::vector<ItemRow> out;
    for (std::size_t i = 0; i < rows.rowCount(); ++i) out.push_back(rows.row(i));
    return out;
  }

  std::string fetch(const std::string& address) {
    FetchOptions options;
    options.address = address;
    options.window = &m_window;
    return FetchPage(options);
  }

  static SampleMarket* s_market;
  QtWindowThread m_window;
  OffscreenBrowser m_browser;
};

SampleMarket* BrowserListing::s_market = nullptr;

TEST_F(BrowserListing, EveryLayoutListsAsThePlainFetchDoes) {
  const LayoutCase cases[] = {
      {"layout 1: plain, a link without \"&\" and an entry without price", "shop-a", CollectionMode::List,
       "/search.htm?search=y&scid=1003&"},
      {"layout 2: shop builder", "shop-a", CollectionMode::List, "/search.htm?search=y&scid=1001&viewType=grid"},
      {"layout 3: shop street", "shop-a", CollectionMode::List, "/category-2001.htm?search=y"},
      {"layout 4: new mall", "shop-b", CollectionMode::Shop, "/", "1", "2"},
      {"layout 5: new mall, unquoted", "shop-b", CollectionMode::List, "/search.htm?search=y&scid=3001&x=1"},
      {"layout 6: plain permalink", "shop-c", CollectionMode::List, "/search.htm?search=y&catId=6001&x=1"},
  };
  OperationLog browserLog(m_window);
  // Each wait step lets the engine finish loading first, so a busy machine
  // does not end a read early.
  BrowserReadContext context{m_browser.browser(), m_window, &browserLog, s_market->securityHost(),
                             [this](std::chrono::milliseconds) {
                               for (int i = 0; i < 500 && m_browser.browser().busy(); ++i) Spin(10);
                               Spin(5);
                             }};
  const ItemPageSources engine = WebItemPageSources(m_window, context);
  // Titles the result pages write with named and numeric references, as the
  // list shows them: decoded, what GBK lacks as the engine's GBK copy writes it.
  const std::map<std::string, std::string> kDecodedTitles = {
      {"520000000112", "雪纺半身裙 百褶 &#9829;&#160;2件&包邮"},
      {"520000000111", "手工刺绣旗袍 \"苏绣\" &#8482; <定制>"},
      {"530000000204", "纯羊绒围巾 加厚 &#189;\x80 &#128512;"},
      {"530000000207", "<限量> 雪纺衬衫 · 通勤 & 休闲"},
      {"540000000305", "五常大米 新米5kg ×2 【新】 &#169;"},
  };
  int decodedSeen = 0;
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<ItemRow> fetched = list(c, [this](const std::string& a) { return fetch(a); });
    const std::vector<ItemRow> browsed = list(c, engine.readPageInBrowser);
    ASSERT_FALSE(fetched.empty());
    ASSERT_EQ(browsed.size(), fetched.size());
    bool anyPrice = false;
    for (std::size_t i = 0; i < fetched.size(); ++i) {
      SCOPED_TRACE(fetched[i].address);
      EXPECT_EQ(browsed[i].itemId, fetched[i].itemId);
      EXPECT_EQ(browsed[i].address, fetched[i].address);
      EXPECT_EQ(browsed[i].price, fetched[i].price);
      EXPECT_EQ(browsed[i].title, fetched[i].title)
          << GbkToUtf8(browsed[i].title) << " / " << GbkToUtf8(fetched[i].title);
      anyPrice = anyPrice || !fetched[i].price.empty();
      if (const auto known = kDecodedTitles.find(fetched[i].itemId); known != kDecodedTitles.end()) {
        EXPECT_EQ(fetched[i].title, known->second);
        ++decodedSeen;
      }
    }
    EXPECT_TRUE(anyPrice);
  }
  EXPECT_GE(decodedSeen, 5);
  EXPECT_EQ(browserLog.text().find(kBrowserLockMessage), std::string::npos);
}

}  // namespace
}  // namespace jhc::test
