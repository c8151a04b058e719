#include "itemlist/item_page_sources.hpp"

#include "net/fetch_page.hpp"
#include "text/codepage.hpp"
#include "text/gbk.hpp"
#include "text/text_between.hpp"

namespace jhc {
namespace {

std::function<PageRead(const std::string&)> PlainFetch(WindowThread& window, OperationLog* log) {
  return [&window, log](const std::string& address) {
    FetchOptions options;  // every option at its default
    options.address = address;
    options.window = &window;
    TransferOutcome outcome = FetchPageOutcome(options);
    if (outcome.failure == TransferFailure::TooLarge && log) log->appendLog(AnswerTooLargeLogLine(address));
    std::string why = outcome.ok() ? std::string() : TransferFailureText(outcome.failure);
    return PageRead(PageText(std::move(outcome)), std::move(why));
  };
}

}  // namespace

ItemPageSources WebItemPageSources(WindowThread& window, BrowserReadContext& browser) {
  ItemPageSources sources;
  sources.fetchPage = PlainFetch(window, browser.log);
  sources.readPageInBrowser = [&browser](const std::string& address) {
    std::string html = ReadPageInBrowser(address, browser);
    return PageRead(std::move(html), browser.browser.loadFailure());
  };
  return sources;
}

ItemPageSources FetchItemPageSources(WindowThread& window, OperationLog& log, std::string securityCheckHost) {
  ItemPageSources sources;
  auto fetch = PlainFetch(window, &log);
  sources.fetchPage = fetch;
  sources.readPageInBrowser = [fetch, &log, host = std::move(securityCheckHost)](const std::string& address) {
    PageRead page = fetch(address);
    if (!host.empty()) {
      const std::string title = TextBetween(ZeroBytesToSpaces(page.body), "<title>", "</title>");
      if (FindGbk(title, "http://" + host) != std::string::npos) log.appendLog(kBrowserLockMessage);
    }
    return page;
  };
  return sources;
}

}  // namespace jhc
