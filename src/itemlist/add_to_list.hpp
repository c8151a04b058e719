#pragma once
// Add-to-list: the "添加到列表" button. Recognises a single item, or reads a
// shop's or category's result pages and appends one row per item.
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/dialogs.hpp"
#include "core/operation_log.hpp"
#include "core/signal.hpp"
#include "core/window_thread.hpp"
#include "itemlist/collection_mode.hpp"
#include "itemlist/item_list.hpp"
#include "itemlist/listing_state.hpp"

namespace jhc {

// Log lines of Add-to-list and the listing (after the time stamp).
inline constexpr const char* kAddressNotRecognised = "  地址输入不正确，未识别到宝贝！\r\n";
inline constexpr const char* kShopAddressNotRecognised = "  店铺地址输入不正确，未识别到宝贝！\r\n";
inline constexpr const char* kCategoryAddressNotRecognised = "  分类地址输入不正确，未识别到宝贝！\r\n";
inline constexpr const char* kShopHasNoItems = "  该店铺未识别到宝贝！\r\n";
inline constexpr const char* kCategoryHasNoItems = "  该分类未识别到宝贝！\r\n";
inline constexpr const char* kListingAlreadyRunning = "  正在列出宝贝，请等本次列出完成后再添加！\r\n";

inline constexpr const char* kPageNotReadPrefix = "  读取页面失败，未加入列表：";

// A page as a source read it: the body, and why the transfer itself failed
// (no connection, a time-out, a cut answer, one over its cap). An answer
// that came, whatever its status code, is a page read.
struct PageRead {
  PageRead() = default;
  // A source that tells no failure gives bytes.
  PageRead(std::string bytes) : body(std::move(bytes)) {}  // NOLINT(google-explicit-constructor)
  PageRead(std::string bytes, std::string why) : body(std::move(bytes)), failure(std::move(why)) {}
  std::string body;
  std::string failure;  // GBK; empty when an answer came
};

// Where Add-to-list gets its pages: bodies as bytes, empty on failure.
struct ItemPageSources {
  // Single item: the page fetch with every option at its default.
  std::function<PageRead(const std::string& address)> fetchPage;
  // Shop and category list: the page read through the browser, which logs
  // the marketplace's lock message itself.
  std::function<PageRead(const std::string& address)> readPageInBrowser;
};

// An address that was not added because its page could not be read.
struct UnreadAddress {
  std::string address;  // as given (GBK)
  std::string reason;   // GBK
  bool operator==(const UnreadAddress&) const = default;
};

struct ItemListingHosts {
  std::string marketplaceItemHost;
  std::string mallItemHost;
};

enum class AddToListResult {
  Listed,             // the address was read; rowsAdded says how many rows came of it
  EmptyAddress,       // the box held only spaces: nothing was read
  AlreadyListing,     // a listing was still reading pages: refused with a log line
  PageRangeNotTaken,  // a large listing whose page range was not taken: nothing read
};

struct AddToListOutcome {
  AddToListResult result = AddToListResult::Listed;
  std::size_t rowsAdded = 0;
  // Rows left out because their item id was already in the list (only with
  // duplicates skipped).
  std::size_t rowsSkipped = 0;
  // The address whose page could not be read, when that is why nothing came.
  std::vector<UnreadAddress> unread{};
  // False only for a click refused because a listing is still running.
  bool accepted() const { return result != AddToListResult::AlreadyListing; }
};

// Where a listing is: a result page being read, or no listing going.
struct ListingProgress {
  bool reading = false;  // false: the listing has ended (or none runs)
  int page = 0;          // the result page being read, 1-based
  int lastPage = 0;      // the last page the listing reads
};

// One per program: it holds the program-wide listing state. Window thread only.
class ItemListing {
 public:
  ItemListing(ItemList& list, OperationLog& log, WindowThread& window, Dialogs& dialogs, ItemPageSources sources,
              ItemListingHosts hosts);

  // The click on "添加到列表" with the address box text and the mode word at
  // that moment. The page reads keep the window alive, so the button can be
  // pressed again meanwhile: that second click is refused with a log line
  // (AlreadyListing), and the listing state in use stays as it is.
  AddToListOutcome addToList(const std::string& addressBox, CollectionMode mode);
  bool isRunning() const { return m_running; }

  // Asked at every click: true leaves out rows whose item id is already in
  // the list, and the log says how many were left out.
  void setSkipDuplicates(std::function<bool()> skip) { m_skipDuplicates = std::move(skip); }

  // Reads pages currentPage + 1 to lastPage of the listing state; the thread
  // number only shows in the log lines.
  void readListingPages(int threadNumber, CollectionMode mode);

  const ListingState& state() const { return m_state; }
  ListingState& state() { return m_state; }

  // Told before each result page is read, and once when the click that
  // listed them returns.
  [[nodiscard]] Subscription subscribeProgress(std::function<void(const ListingProgress&)> fn) {
    return m_progress.connect(std::move(fn));
  }

  // The result page addresses of the listing.
  std::string firstShopPageAddress() const;
  std::string listingPageAddress(CollectionMode mode, int page) const;

 private:
  void addSingleItem(const std::string& address);
  void addShop(const std::string& address);
  void addCategory(const std::string& address);
  void countPagesAndList(const std::string& pageText, const char* failureMessage, CollectionMode mode);
  void log(const std::string& message) { m_log.appendLog(message); }
  // The line and the outcome's entry for an address whose page read failed.
  void notRead(const std::string& address, const std::string& reason);
  // Appends the row unless duplicates are skipped and its id is listed.
  void appendRow(ItemRow row);

  ItemList& m_list;
  OperationLog& m_log;
  WindowThread& m_window;
  Dialogs& m_dialogs;
  ItemPageSources m_sources;
  ItemListingHosts m_hosts;
  ListingState m_state;
  bool m_running = false;
  bool m_rangeNotTaken = false;
  std::function<bool()> m_skipDuplicates;
  // During one click with duplicates skipped: the ids in the list.
  std::optional<std::unordered_set<std::string>> m_listedIds;
  std::size_t m_skipped = 0;
  std::vector<UnreadAddress> m_unread;  // during one click
  Signal<const ListingProgress&> m_progress;
};

}  // namespace jhc
