/*
 * Runs the page reader against a scripted browser without real waiting: the wait callback adds one
 * step, and the browser works out its ready and busy states from the step count. The expected
 * counts show a pass of five 200 ms steps, at least three passes per read, and an end after
 * sixteen passes if the page never gets ready. The reader also handles window events as it waits
 * and logs a line per pass when the title shows the lock page.
 */
#include "net/read_page_in_browser.hpp"

#include <gtest/gtest.h>

#include "core/queue_window_thread.hpp"
#include "support/text_fixed_clock.hpp"
#include "text/clock.hpp"

namespace jhc::test {
namespace {

using namespace std::chrono_literals;

// A browser whose state follows the number of 200 ms steps that went by.
class StepBrowser final : public PageBrowser {
 public:
  int completeAtStep = 0;  // -1: never
  int busyUntilStep = 0;
  std::string pageTitle = "page";
  int steps = 0;
  std::vector<std::string> navigations;

  // Starts the count afresh, since one browser serves several reads in a test.
  void navigate(const std::string& address) override {
    navigations.push_back(address);
    steps = 0;
  }
  std::string title() override { return pageTitle; }
  // With completeAtStep at 12, steps 0 to 11 report 1 and step 12 onwards reports complete.
  int readyState() override { return completeAtStep >= 0 && steps >= completeAtStep ? kReadyStateComplete : 1; }
  bool busy() override { return steps < busyUntilStep; }
  // Carries the step count, so the returned page shows at which step it was taken.
  std::string documentHtml() override { return "<html>" + std::to_string(steps) + "</html>"; }
};

class ReadPageInBrowserTest : public ::testing::Test {
 protected:
  // The order of these members matters: log is built from window and clock, and context from
  // browser, window and log.
  QueueWindowThread window;
  FixedClock clock{LocalDateTime{2026, 12, 31, 4, 5, 9, 0}};
  OperationLog log{window, clock};
  StepBrowser browser;
  std::vector<std::chrono::milliseconds> waits;
  BrowserReadContext context{browser, window, &log, "sec.example", [this](std::chrono::milliseconds d) {
                               waits.push_back(d);
                               ++browser.steps;
                             }};
};

// The state counts at the end of a pass, so the totals are multiples of five: ready at step 12
// ends the read at 15, ready at 16 ends it at 20, and busy until 33 ends it at 35.
TEST_F(ReadPageInBrowserTest, PassCounting) {
  struct Case {
    int completeAt;
    int busyUntil;
    int expectedSteps;
  };
  for (const Case& c : {Case{0, 0, 15},      // ready at once: still three passes
                        Case{12, 0, 15},     // ready within the third pass
                        Case{16, 0, 20},     // ready in the fourth
                        Case{0, 33, 35},     // busy keeps it going
                        Case{-1, 0, 80}}) {  // never ready: sixteen passes
    browser.completeAtStep = c.completeAt;
    browser.busyUntilStep = c.busyUntil;
    waits.clear();
    std::string html = ReadPageInBrowser("http://shop.example/list", context);
    EXPECT_EQ(static_cast<int>(waits.size()), c.expectedSteps) << c.completeAt << "/" << c.busyUntil;
    EXPECT_EQ(html, "<html>" + std::to_string(c.expectedSteps) + "</html>");
  }
  EXPECT_EQ(waits.front(), 200ms);
  EXPECT_EQ(browser.navigations.back(), "http://shop.example/list");
}

TEST_F(ReadPageInBrowserTest, LockPageLogsOneLinePerPass) {
  browser.completeAtStep = 0;
  // The title contains the host given to the context, sec.example, which makes all three passes
  // log the lock line.
  browser.pageTitle = "http://sec.example/query.htm?x=1";
  ReadPageInBrowser("http://shop.example/", context);
  window.processPendingEvents();
  const std::string line = "2026年12月31日4时5分9秒  线程：1  淘宝锁定，请换账号登陆或换IP或稍后再试！\r\n";
  EXPECT_EQ(log.text(), line + line + line);

  browser.pageTitle = "an ordinary page";
  ReadPageInBrowser("http://shop.example/", context);
  window.processPendingEvents();
  // Still the three lines of the first read: an ordinary title adds none.
  EXPECT_EQ(log.text(), line + line + line);
}

TEST_F(ReadPageInBrowserTest, WindowEventsRunDuringTheRead) {
  browser.completeAtStep = 0;
  int ran = 0;
  context.waitStep = [&](std::chrono::milliseconds) {
    ++browser.steps;
    window.post([&] { ++ran; });
  };
  ReadPageInBrowser("http://shop.example/", context);
  // One event is posted per wait and nothing here runs the queue afterwards, so the reader itself
  // must have handled all fifteen, the one from the last step included.
  EXPECT_EQ(ran, 15);
}

}  // namespace
}  // namespace jhc::test
