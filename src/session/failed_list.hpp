#pragma once
// The failed list: what a later run needs to pick up everything this one
// did not bring in whole, as list rows.
#include <vector>

#include "collect/batch_run.hpp"
#include "itemlist/add_to_list.hpp"
#include "itemlist/item_list.hpp"

namespace jhc {

// Whether the collected items that lack parts go into the failed list too.
enum class PartialItems { Leave, Include };

// The rows still in the list (failed or never started), then with Include
// the partial items of a run that removed them from the list, then every
// address whose page could not be read (the address in its column, nothing
// else), so that resuming from the file loses nothing.
std::vector<ItemRow> FailedListRows(const std::vector<ItemRow>& remaining, const RunOutcome* outcome,
                                    const std::vector<UnreadAddress>& unread, PartialItems partial);

}  // namespace jhc
