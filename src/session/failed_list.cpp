#include "session/failed_list.hpp"

namespace jhc {

std::vector<ItemRow> FailedListRows(const std::vector<ItemRow>& remaining, const RunOutcome* outcome,
                                    const std::vector<UnreadAddress>& unread, PartialItems partial) {
  std::vector<ItemRow> rows = remaining;
  // A run that wrote nothing left its partial items in the list.
  if (partial == PartialItems::Include && outcome && outcome->written)
    for (const PartialItem& item : outcome->partials) rows.push_back(item.row);
  for (const UnreadAddress& u : unread) rows.push_back(ItemRow{"", "", u.address, ""});
  return rows;
}

}  // namespace jhc
