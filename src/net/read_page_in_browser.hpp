#pragma once
// Reads a page through the embedded browser and watches for the
// marketplace's security-check page. Window thread only; two reads must not
// overlap (they drive the same browser).
#include <chrono>
#include <functional>
#include <string>

#include "core/operation_log.hpp"
#include "core/window_thread.hpp"
#include "net/page_browser.hpp"

namespace jhc {

struct BrowserReadContext {
  PageBrowser& browser;
  WindowThread& window;           // its pending events are processed around every step
  OperationLog* log = nullptr;    // receives the lock lines; none when null
  std::string securityCheckHost;  // the check page is "http://" + this
  // One 200 ms step of the one-second pass. The default sleeps for real while
  // it keeps processing the window's events; tests put a fake here.
  std::function<void(std::chrono::milliseconds)> waitStep;
};

// The log text of a lock (after the time stamp).
extern const std::string kBrowserLockMessage;

// Navigates, then waits in one-second passes (five steps, window events
// processed before and after each) until the document is complete, the browser
// is not busy and at least three passes went by, or sixteen passes went by.
// Each pass whose title holds "http://" + securityCheckHost logs the lock
// line. Returns the document's HTML as it stands then. Never fails.
std::string ReadPageInBrowser(const std::string& address, BrowserReadContext& context);

}  // namespace jhc
