#pragma once
// Add-to-list's page sources over the web layer: the page fetch for single
// items, the browser read for shops and categories. Both keep the window
// thread's events flowing while they wait.
#include <string>

#include "core/operation_log.hpp"
#include "core/window_thread.hpp"
#include "itemlist/add_to_list.hpp"
#include "net/read_page_in_browser.hpp"

namespace jhc {

// browser must outlive the sources.
ItemPageSources WebItemPageSources(WindowThread& window, BrowserReadContext& browser);

// Without a browser: shop and list pages come from the plain page fetch too.
// The lock check of the browser read still applies, on the page's title;
// log must outlive the sources.
ItemPageSources FetchItemPageSources(WindowThread& window, OperationLog& log, std::string securityCheckHost);

}  // namespace jhc
