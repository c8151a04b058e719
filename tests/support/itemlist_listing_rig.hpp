#pragma once
// An item listing with all it needs around it: a queue window thread, a
// fixed clock, the operation log, the list, scripted dialogs and a scripted
// browser whose waits take no time. For the listing tests.
#include <chrono>
#include <string>
#include <utility>

#include "core/queue_window_thread.hpp"
#include "itemlist/add_to_list.hpp"
#include "itemlist/item_page_sources.hpp"
#include "support/core_scripted_dialogs.hpp"
#include "support/itemlist_loopback_browser.hpp"
#include "support/text_fixed_clock.hpp"

namespace jhc::test {

struct ListingRig {
  ListingRig(std::string securityCheckHost, ItemListingHosts hosts)
      : context{browser, window, &log, std::move(securityCheckHost), [](std::chrono::milliseconds) {}},
        listing(list, log, window, dialogs, WebItemPageSources(window, context), std::move(hosts)) {}

  QueueWindowThread window;
  FixedClock clock{LocalDateTime{2026, 12, 31, 0, 0, 0, 0}};
  OperationLog log{window, clock};
  ItemList list;
  ScriptedDialogs dialogs;
  LoopbackPageBrowser browser;
  BrowserReadContext context;
  ItemListing listing;
};

}  // namespace jhc::test
