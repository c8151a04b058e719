#include "session/failed_list.hpp"

#include <gtest/gtest.h>

namespace jhc {
namespace {

// The rows left in the list come first, then the partial items only when the
// run removed them from the list (a run that wrote nothing left them there,
// and they would be named twice), then the unread addresses as address rows.
TEST(FailedListRows, PartialItemsOnlyWhenTheRunRemovedThemAndUnreadAddressesLast) {
  const std::vector<ItemRow> remaining{{"failed", "1.00", "http://m/item.htm?id=3", "3"}};
  const ItemRow partialRow{"partial", "", "http://m/item.htm?id=2", "2"};
  RunOutcome written;
  written.written = true;
  written.partials.push_back({2, partialRow, {}});
  RunOutcome notWritten = written;
  notWritten.written = false;
  const std::vector<UnreadAddress> unread{{"http://m/item.htm?id=9", "超时"}};
  const ItemRow unreadRow{"", "", "http://m/item.htm?id=9", ""};

  struct Case {
    const char* name;
    const RunOutcome* outcome;
    PartialItems partial;
    std::vector<ItemRow> rows;
  };
  const Case cases[] = {
      {"partial items left out", &written, PartialItems::Leave, {remaining[0], unreadRow}},
      {"partial items asked for", &written, PartialItems::Include, {remaining[0], partialRow, unreadRow}},
      {"a run that wrote nothing", &notWritten, PartialItems::Include, {remaining[0], unreadRow}},
      {"no run", nullptr, PartialItems::Include, {remaining[0], unreadRow}},
  };
  for (const Case& c : cases) EXPECT_EQ(FailedListRows(remaining, c.outcome, unread, c.partial), c.rows) << c.name;
}

}  // namespace
}  // namespace jhc
