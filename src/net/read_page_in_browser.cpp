#include "net/read_page_in_browser.hpp"

#include <thread>

#include "text/gbk.hpp"

namespace jhc {

const std::string kBrowserLockMessage = "  线程：1  淘宝锁定，请换账号登陆或换IP或稍后再试！\r\n";

namespace {

constexpr auto kStep = std::chrono::milliseconds(200);
constexpr int kStepsPerPass = 5;
constexpr int kMaxPasses = 15;
constexpr int kMinPasses = 2;

// A real step: the time passes while the window keeps being served.
void SleepServingWindow(WindowThread& window, std::chrono::milliseconds length) {
  auto end = std::chrono::steady_clock::now() + length;
  while (true) {
    auto now = std::chrono::steady_clock::now();
    if (now >= end) break;
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(end - now, std::chrono::milliseconds(10)));
    window.processPendingEvents();
  }
}

}  // namespace

std::string ReadPageInBrowser(const std::string& address, BrowserReadContext& context) {
  context.browser.navigate(address);
  std::string lockMarker = "http://" + context.securityCheckHost;
  int passes = 0;
  while (true) {
    for (int step = 0; step < kStepsPerPass; ++step) {
      context.window.processPendingEvents();
      if (context.waitStep)
        context.waitStep(kStep);
      else
        SleepServingWindow(context.window, kStep);
      context.window.processPendingEvents();
    }
    ++passes;
    if (passes > kMaxPasses) break;
    context.window.processPendingEvents();
    if (!context.securityCheckHost.empty() && context.log &&
        FindGbk(context.browser.title(), lockMarker) != std::string::npos)
      context.log->appendLog(kBrowserLockMessage);
    if (context.browser.readyState() == kReadyStateComplete && !context.browser.busy() && passes > kMinPasses) break;
  }
  return context.browser.documentHtml();
}

}  // namespace jhc
