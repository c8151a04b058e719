// fuzz-runs: 1500
// Add-to-list over hostile addresses and pages, in each mode: whatever the
// pages hold, the rows it adds carry an item number and the marketplace
// address made from it, the page-range window keeps its bounds, and no more
// pages are read than the range allows.
#include <cstdint>
#include <string>

#include "core/operation_log.hpp"
#include "core/queue_window_thread.hpp"
#include "itemlist/add_to_list.hpp"
#include "itemlist/item_recognition.hpp"
#include "itemlist/listing_patterns.hpp"
#include "itemlist/page_range.hpp"
#include "support/fuzz_support.hpp"
#include "support/text_fixed_clock.hpp"
#include "text/clock.hpp"

using namespace jhc;

namespace {

constexpr std::string_view kItemHost = "item.example.test";
constexpr std::string_view kMallHost = "detail.example.test";

// The page-range window: the harness's own box texts first, then the range a
// front end without the window takes.
class RangeDialogs final : public Dialogs {
 public:
  RangeDialogs(std::string start, std::string end) : m_start(std::move(start)), m_end(std::move(end)) {}
  using Dialogs::messageBox;
  MessageAnswer messageBox(const MessageRequest&) override { return MessageAnswer::Ok; }
  std::optional<std::string> chooseOpenFile(const FileChoice&) override { return std::nullopt; }
  std::optional<std::string> chooseSaveFile(const FileChoice&) override { return std::nullopt; }
  bool askPageRange(const PageRangeQuestion& question) override {
    ++asked;
    pageCount = question.pageCount;
    if (!question.tryAccept(m_start, m_end)) return true;
    return Dialogs::askPageRange(question);
  }
  int asked = 0;
  int pageCount = 0;

 private:
  std::string m_start;
  std::string m_end;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> parts = fuzz::SplitParts(data, size, 6);
  const std::string& flags = parts[0];
  const std::string& address = parts[1];
  const std::string& rangeStart = parts[2];
  const std::string& rangeEnd = parts[3];
  // Pages: the first result page, then the later ones in turn.
  const std::vector<std::string> pages(parts.begin() + 4, parts.end());

  const unsigned bits = flags.empty() ? 0u : static_cast<unsigned char>(flags[0]);
  const CollectionMode mode = bits % 3 == 0   ? CollectionMode::SingleItem
                              : bits % 3 == 1 ? CollectionMode::Shop
                                              : CollectionMode::List;

  // The readers on their own.
  const std::string text = PageText(pages[0]);
  fuzz::Check(text.size() == pages[0].size() && text.find('\0') == std::string::npos, "PageText kept a zero byte");
  (void)RecognizeSingleItem(text);
  (void)RecognizeCategory(address);
  fuzz::Check(LeadingNumber(PageCountText(text)) >= 0, "a negative page count");
  (void)ResultCountText(text);
  (void)CheckPageRange(LeadingNumber(rangeEnd) + 1, rangeStart, rangeEnd);

  QueueWindowThread window;
  FixedClock clock({2026, 12, 31, 9, 30, 0, 0});
  OperationLog log(window, clock);
  ItemList list;
  RangeDialogs dialogs(rangeStart, rangeEnd);
  std::size_t reads = 0;
  auto page = [&](const std::string&) { return pages[reads++ % pages.size()]; };
  ItemListing listing(list, log, window, dialogs, ItemPageSources{page, page},
                      ItemListingHosts{std::string(kItemHost), std::string(kMallHost)});
  const AddToListOutcome outcome = listing.addToList(address, mode);
  fuzz::Check(outcome.accepted(), "a first click was refused");
  window.processPendingEvents();
  fuzz::Check(!listing.isRunning(), "the listing still runs after its click");

  const ListingState& state = listing.state();
  if (dialogs.asked > 0) {
    fuzz::Check(dialogs.pageCount > kPagesWithoutRange, "the range was asked for a small listing");
    fuzz::Check(state.lastPage <= dialogs.pageCount, "the range ends past the last page");
  }
  // One first page, then at most the pages of one range.
  fuzz::Check(reads <= 1 + static_cast<std::size_t>(kPagesWithoutRange) + 1, "more pages read than a range holds");
  for (std::size_t i = 0; i < list.rowCount(); ++i) {
    const ItemRow& row = list.row(i);
    fuzz::Check(!row.itemId.empty(), "a row without an item number", row.title);
    if (mode != CollectionMode::SingleItem) {
      const std::string expected = "http://" + std::string(kItemHost) + "/item.htm?id=" + row.itemId;
      fuzz::Check(row.address == expected, "a listed row's address is not its item's", row.address);
    }
  }
  fuzz::Check(outcome.rowsAdded == list.rowCount(), "the outcome miscounts the rows added");
  if (outcome.result != AddToListResult::Listed) fuzz::Check(list.empty(), "rows from a listing that read nothing");
  if (list.rowCount() > 0) fuzz::Check(list.countText() == std::to_string(list.rowCount()), "the count label lags");
  return 0;
}
