// Shop and category listing through the real web engine, against the sample
// marketplace: every result-page layout lists the same rows and prices as the
// plain page fetch, and titles that read the same once character references
// are decoded.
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

// HTML character references of a GBK text decoded, as UTF-8.
std::string DecodedUtf8(const std::string& gbk) {
  static const std::map<std::string, std::string> kNamed = {
      {"amp", "&"},  {"lt", "<"},          {"gt", ">"},         {"quot", "\""},
      {"apos", "'"}, {"nbsp", "\xC2\xA0"}, {"yen", "\xC2\xA5"}, {"middot", "\xC2\xB7"},
  };
  const std::string text = GbkToUtf8(gbk);
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t semicolon = text.find(';', i);
    if (text[i] != '&' || semicolon == std::string::npos || semicolon - i > 10) {
      out += text[i];
      continue;
    }
    const std::string name = text.substr(i + 1, semicolon - i - 1);
    std::string decoded;
    if (name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      const char32_t code = static_cast<char32_t>(std::stoul(name.substr(hex ? 2 : 1), nullptr, hex ? 16 : 10));
      std::u32string one(1, code);
      decoded = GbkToUtf8(EncodeGbkLossless(std::wstring(one.begin(), one.end())));
      if (code > 0x7F && decoded == "?") {
        // GBK lacks it: write the UTF-8 form directly.
        decoded.clear();
        if (code < 0x800) {
          decoded += static_cast<char>(0xC0 | (code >> 6));
        } else if (code < 0x10000) {
          decoded += static_cast<char>(0xE0 | (code >> 12));
          decoded += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        } else {
          decoded += static_cast<char>(0xF0 | (code >> 18));
          decoded += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
          decoded += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        }
        decoded += static_cast<char>(0x80 | (code & 0x3F));
      }
    } else if (auto it = kNamed.find(name); it != kNamed.end()) {
      decoded = it->second;
    } else {
      out += text[i];
      continue;
    }
    out += decoded;
    i = semicolon;
  }
  return out;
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
  std::vector<ItemRow> list(const LayoutCase& c, const std::function<std::string(const std::string&)>& read) {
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
      EXPECT_EQ(DecodedUtf8(browsed[i].title), DecodedUtf8(fetched[i].title))
          << GbkToUtf8(browsed[i].title) << " / " << GbkToUtf8(fetched[i].title);
      anyPrice = anyPrice || !fetched[i].price.empty();
    }
    EXPECT_TRUE(anyPrice);
  }
  EXPECT_EQ(browserLog.text().find(kBrowserLockMessage), std::string::npos);
}

}  // namespace
}  // namespace jhc::test
