#include "itemlist/item_page_sources.hpp"

#include "net/fetch_page.hpp"

namespace jhc {

ItemPageSources WebItemPageSources(WindowThread& window, BrowserReadContext& browser) {
  ItemPageSources sources;
  sources.fetchPage = [&window](const std::string& address) {
    FetchOptions options;  // every option at its default
    options.address = address;
    options.window = &window;
    return FetchPage(options);
  };
  sources.readPageInBrowser = [&browser](const std::string& address) { return ReadPageInBrowser(address, browser); };
  return sources;
}

}  // namespace jhc
