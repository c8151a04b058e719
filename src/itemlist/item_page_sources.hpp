#pragma once
// Add-to-list's page sources over the web layer: the page fetch for single
// items, the browser read for shops and categories. Both keep the window
// thread's events flowing while they wait.
#include "core/window_thread.hpp"
#include "itemlist/add_to_list.hpp"
#include "net/read_page_in_browser.hpp"

namespace jhc {

// browser must outlive the sources.
ItemPageSources WebItemPageSources(WindowThread& window, BrowserReadContext& browser);

}  // namespace jhc
