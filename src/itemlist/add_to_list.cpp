/*
 * Turns one address into rows of the item list. addToList resets what belongs to a single click
 * and branches on the mode: a single item is fetched and recognised at once, while a shop or
 * category goes through a page count, a range question for large listings and a loop over the
 * result pages. These steps share m_state, so the host, list id and page numbers must be set
 * before the loop builds its addresses. The loop processes window events, so m_running turns away
 * a click that arrives meanwhile.
 */
#include "itemlist/add_to_list.hpp"

#include "itemlist/item_recognition.hpp"
#include "itemlist/listing_patterns.hpp"
#include "itemlist/page_range.hpp"
#include "text/gbk.hpp"

namespace jhc {
namespace {

// A source that is not set gives an empty page without a failure, so callers treat it as an answer
// with nothing in it.
PageRead Read(const std::function<PageRead(const std::string&)>& source, const std::string& address) {
  if (!source) return {};
  PageRead read = source(address);
  read.body = PageText(read.body);
  return read;
}

// An address inside a log line: no control byte, so the line stays one line.
std::string OneLine(std::string_view text) {
  // The cast matters where char is signed: GBK bytes from 0x80 up would be negative there and get
  // dropped as control bytes.
  std::string out;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x20) out += c;
  return out;
}

// Marks a click as listing; once it returns, however, the listing has ended.
class RunningFlag {
 public:
  RunningFlag(bool& flag, Signal<const ListingProgress&>& progress) : m_flag(flag), m_progress(progress) {
    m_flag = true;
  }
  ~RunningFlag() {
    // Cleared before the signal, so a listener that asks isRunning() already gets false and may
    // start the next listing.
    m_flag = false;
    m_progress.emit(ListingProgress{});
  }
  RunningFlag(const RunningFlag&) = delete;
  RunningFlag& operator=(const RunningFlag&) = delete;

 private:
  bool& m_flag;
  Signal<const ListingProgress&>& m_progress;
};

}  // namespace

ItemListing::ItemListing(ItemList& list, OperationLog& log, WindowThread& window, Dialogs& dialogs,
                         ItemPageSources sources, ItemListingHosts hosts)
    : m_list(list),
      m_log(log),
      m_window(window),
      m_dialogs(dialogs),
      m_sources(std::move(sources)),
      m_hosts(std::move(hosts)) {}

AddToListOutcome ItemListing::addToList(const std::string& addressBox, CollectionMode mode) {
  if (Trim(addressBox).empty()) return {AddToListResult::EmptyAddress};
  // Tested before anything is reset, so a refused click leaves the counters, ids and m_state of
  // the running listing alone.
  if (m_running) {
    log(kListingAlreadyRunning);
    return {AddToListResult::AlreadyListing};
  }
  RunningFlag running(m_running, m_progress);
  m_rangeNotTaken = false;
  m_skipped = 0;
  m_unread.clear();
  m_listedIds.reset();
  // An engaged m_listedIds is what switches skipping on in appendRow. It starts with the ids
  // already in the list, so each new row costs one lookup instead of a scan.
  if (m_skipDuplicates && m_skipDuplicates()) {
    m_listedIds.emplace();
    for (std::size_t r = 0; r < m_list.rowCount(); ++r) m_listedIds->insert(m_list.row(r).itemId);
  }
  const std::size_t before = m_list.rowCount();
  m_state.listId.clear();
  m_state.listKind = ListKind::None;
  switch (mode) {
    case CollectionMode::SingleItem:
      addSingleItem(addressBox);
      break;
    case CollectionMode::Shop:
      addShop(addressBox);
      break;
    case CollectionMode::List:
      addCategory(addressBox);
      break;
  }
  if (m_skipped > 0) log("  跳过重复宝贝：" + std::to_string(m_skipped) + " 个\r\n");
  // Disengaged again, so a later direct call of readListingPages does not compare against a stale
  // set of ids.
  m_listedIds.reset();
  // Rows are only ever appended while listing, so the growth is what came.
  const std::size_t after = m_list.rowCount();
  // Growing from 5 rows to 12 gives rowsAdded 7. The comparison keeps the unsigned subtraction
  // from wrapping should the list be shorter than before.
  return {m_rangeNotTaken ? AddToListResult::PageRangeNotTaken : AddToListResult::Listed,
          after > before ? after - before : 0, m_skipped, std::move(m_unread)};
}

// Only the log line gets the cleaned address; the outcome keeps it as given.
void ItemListing::notRead(const std::string& address, const std::string& reason) {
  log(kPageNotReadPrefix + OneLine(address) + "（" + reason + "）\r\n");
  m_unread.push_back({address, reason});
}

void ItemListing::addSingleItem(const std::string& address) {
  const PageRead page = Read(m_sources.fetchPage, address);
  const std::optional<SingleItemPage> item = RecognizeSingleItem(page.body);
  if (!item) {
    // A network fault is not a wrong address.
    if (!page.failure.empty())
      notRead(address, page.failure);
    else
      log(kAddressNotRecognised);
    return;
  }
  appendRow(ItemRow{item->title, "", address, item->itemId});
  m_list.updateCountText();
}

void ItemListing::appendRow(ItemRow row) {
  // insert also records a new id, so repeats within one listing are caught too: ids A, B, A on an
  // empty list give two rows and one skip.
  if (m_listedIds && !m_listedIds->insert(row.itemId).second) {
    ++m_skipped;
    return;
  }
  m_list.append(std::move(row));
}

std::string ItemListing::firstShopPageAddress() const {
  return "http://" + m_state.shopHost + "/" + m_state.shopHost + "/search.htm?search=y";
}

void ItemListing::addShop(const std::string& address) {
  m_state.shopHost = AddressHost(address);
  // An address on either item host points at an item, not a shop, so it is refused before any page
  // is read.
  if (m_state.shopHost.empty() || m_state.shopHost == m_hosts.marketplaceItemHost ||
      m_state.shopHost == m_hosts.mallItemHost) {
    log(kShopAddressNotRecognised);
    return;
  }
  const PageRead page = Read(m_sources.readPageInBrowser, firstShopPageAddress());
  if (!page.failure.empty()) {
    notRead(address, page.failure);
    return;
  }
  if (page.body.empty()) log(kShopAddressNotRecognised);
  countPagesAndList(page.body, kShopHasNoItems, CollectionMode::Shop);
}

void ItemListing::addCategory(const std::string& address) {
  const CategoryKey key = RecognizeCategory(address);
  m_state.listKind = key.listKind;
  m_state.listId = key.listId;
  if (m_state.listId.empty()) {
    log(kCategoryAddressNotRecognised);
    return;
  }
  const PageRead page = Read(m_sources.readPageInBrowser, address);
  if (!page.failure.empty()) {
    notRead(address, page.failure);
    return;
  }
  if (page.body.empty()) log(kShopAddressNotRecognised);
  // Needed before the listing starts, since listingPageAddress builds the category addresses from
  // this host.
  m_state.shopHost = AddressHost(address);
  countPagesAndList(page.body, kCategoryHasNoItems, CollectionMode::List);
}

// Takes the first result page only for its counts; its items are read when readListingPages
// fetches page 1 again. A page count of 0 ends the listing with failureMessage.
void ItemListing::countPagesAndList(const std::string& page, const char* failureMessage, CollectionMode mode) {
  log("  共搜索到：" + ResultCountText(page) + " 个商品\r\n");
  const std::string pageCount = PageCountText(page);
  if (LeadingNumber(pageCount) == 0) {
    log(failureMessage);
    return;
  }
  log("  宝贝页码从第 1 页到第  " + pageCount + "  页下载，总页码数是 " + pageCount + " 页！\r\n");
  m_state.lastPage = LeadingNumber(pageCount);
  // currentPage is the last page already read, so 0 makes the loop begin with page 1.
  m_state.currentPage = 0;
  if (m_state.lastPage > kPagesWithoutRange) {
    const int total = m_state.lastPage;
    PageRangeQuestion question;
    question.title = kPageRangeTitle;
    question.prompt = kPageRangePrompt;
    question.messageDesignText = kPageRangeMessageDesign;
    question.pageCount = total;
    // Returns the message for a refused range, or nullopt once the range is stored in m_state.
    // total is a copy because accepting overwrites m_state.lastPage, while the check needs the
    // full page count. An accepted currentPage of 4 with lastPage 6 reads pages 5 and 6.
    question.tryAccept = [this, total](const std::string& start, const std::string& end) -> std::optional<std::string> {
      const PageRangeCheck check = CheckPageRange(total, start, end);
      if (!check.range) return check.message;
      m_state.lastPage = check.range->lastPage;
      m_state.currentPage = check.range->currentPage;
      return std::nullopt;
    };
    // Reading every page of a large shop is what gets the address locked,
    // so without a range nothing is read.
    if (!m_dialogs.askPageRange(question)) {
      m_rangeNotTaken = true;
      return;
    }
  }
  readListingPages(1, mode);
}

// Shop mode ignores listKind. For WholeAddress, listId holds the address itself and only the page
// number is added, so page 3 appends "&pageNum=3". ListKind::None gives an empty address.
std::string ItemListing::listingPageAddress(CollectionMode mode, int page) const {
  const std::string n = std::to_string(page);
  if (mode == CollectionMode::Shop)
    return "http://" + m_state.shopHost + "/" + m_state.shopHost + "/search.htm?search=y&pageNum=" + n;
  switch (m_state.listKind) {
    case ListKind::ShopCategory:
      return "http://" + m_state.shopHost + "/search.htm?&search=y&scid=" + m_state.listId +
             "&viewType=grid&orderType=_hotsell&pageNum=" + n;
    case ListKind::Category:
      return "http://" + m_state.shopHost + "/search.htm?&search=y&catId=" + m_state.listId +
             "&viewType=grid&orderType=_hotsell&pageNum=" + n;
    case ListKind::WholeAddress:
      return m_state.listId + "&pageNum=" + n;
    case ListKind::None:
      break;
  }
  return {};
}

void ItemListing::readListingPages(int threadNumber, CollectionMode mode) {
  const std::string thread = std::to_string(threadNumber);
  while (m_state.currentPage < m_state.lastPage) {
    // Advanced before the read, so a page that yields nothing is passed over and the loop still
    // ends.
    const int n = ++m_state.currentPage;
    m_progress.emit(ListingProgress{true, n, m_state.lastPage});
    const std::string page = Read(m_sources.readPageInBrowser, listingPageAddress(mode, n)).body;
    // Handlers run inside this call and may start another click, which m_running refuses during
    // addToList.
    m_window.processPendingEvents();
    log("  线程：" + thread + "  正在读取宝贝列表 第：  " + std::to_string(n) + " /" +
        std::to_string(m_state.lastPage) + " 页\r\n");
    const ListingPageItems items = ExtractListingItems(CutItemArea(page), m_hosts.marketplaceItemHost);
    for (const std::string& error : items.matchErrors)
      log("  线程：" + thread + "  第 " + std::to_string(n) + " 页有宝贝未能匹配：" + error + "\r\n");
    // The rows belong to the local items, so events handled between two appends cannot disturb
    // this loop.
    for (const ItemRow& row : items.rows) {
      appendRow(row);
      m_window.processPendingEvents();
    }
    log("  线程：" + thread + "  读取成功，成功提取了：  " + std::to_string(m_list.rowCount()) + "  个宝贝\r\n");
    m_list.updateCountText();
    if (m_state.currentPage == m_state.lastPage)
      log("  宝贝下载完成 【共提取了：  " + std::to_string(m_list.rowCount()) + "  个宝贝】\r\n");
    m_window.processPendingEvents();
  }
}

}  // namespace jhc
