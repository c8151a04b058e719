/*
 * Tests a window thread built on a task queue, the operation log that writes through it, and
 * scripted dialogs. The thread that creates the window acts as its window thread: posted tasks
 * wait there until run() or runUntil() works them off, while call() from another thread blocks
 * until its task has run or shutdown refuses it. The log is used from several threads, so its full
 * text is compared only after the queue has been worked.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/dialogs.hpp"
#include "core/operation_log.hpp"
#include "core/queue_window_thread.hpp"
#include "support/core_scripted_dialogs.hpp"
#include "support/text_fixed_clock.hpp"

namespace jhc {
namespace {

TEST(QueueWindowThread, PostKeepsOrderAndCallWaitsForTheTask) {
  QueueWindowThread window;
  std::vector<int> seen;
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i) window.post([&seen, i] { seen.push_back(i); });
    bool inWindow = false;
    EXPECT_TRUE(window.call([&] { inWindow = window.isCurrent(); }));
    EXPECT_TRUE(inWindow);
    // Queued behind the other tasks, so run() returns only after all 100 numbers are in.
    window.post([&] { window.quit(); });
  });
  window.run();
  worker.join();
  ASSERT_EQ(seen.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], i);
}

TEST(QueueWindowThread, CallOnTheWindowThreadRunsAtOnce) {
  QueueWindowThread window;
  int n = 0;
  // Nothing is working the queue here, so a call that queued its task and waited would never
  // return.
  EXPECT_TRUE(window.call([&] { ++n; }));
  EXPECT_EQ(n, 1);
}

TEST(QueueWindowThread, ShutdownReleasesBlockedCallers) {
  QueueWindowThread window;
  std::atomic<int> result{-1};
  bool ran = false;
  std::thread worker([&] { result = window.call([&] { ran = true; }) ? 1 : 0; });
  while (window.pendingTasks() == 0) std::this_thread::yield();
  // Shutdown comes once the call is queued, so the blocked caller is released with false and its
  // task is dropped without running.
  window.shutdown();
  worker.join();
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(ran);
  // After shutdown a call from another thread is refused at once.
  std::thread late([&] { result = window.call([] {}) ? 1 : 0; });
  late.join();
  EXPECT_EQ(result, 0);
}

TEST(OperationLog, AppendsStampedLinesInRequestOrderFromAnyThread) {
  QueueWindowThread window;
  FixedClock clock({2026, 12, 31, 9, 5, 0});
  OperationLog log(window, clock);
  std::vector<std::string> notified;
  const Subscription subscription = log.subscribe([&](std::string_view line) { notified.emplace_back(line); });

  log.appendLog("  开始\r\n");
  // Hour and minute are written without leading zeros, 9:05 as 9时5分, and seconds are left out.
  EXPECT_EQ(log.text(), "2026年12月31日9时5分  开始\r\n") << "on the window thread it shows at once";

  std::vector<std::thread> threads;
  std::atomic<int> sequence{0};
  std::mutex orderMutex;
  std::vector<int> requestOrder;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 50; ++i) {
        std::lock_guard lock(orderMutex);  // makes the request order observable
        int n = sequence++;
        requestOrder.push_back(n);
        log.appendLog(std::to_string(n) + "\r\n");
      }
    });
  }
  for (auto& t : threads) t.join();
  // 201 is the one line from this thread plus 4 threads times 50.
  EXPECT_TRUE(window.runUntil([&] { return notified.size() == 201; }));
  std::string expected = "2026年12月31日9时5分  开始\r\n";
  for (int n : requestOrder) expected += "2026年12月31日9时5分" + std::to_string(n) + "\r\n";
  EXPECT_EQ(log.text(), expected);
}

TEST(ScriptedDialogs, AnswersInOrderAndRecordsQuestions) {
  ScriptedDialogs dialogs;
  dialogs.answerMessage(MessageAnswer::No);
  dialogs.answerSave(std::string("/tmp/a.csv"));
  EXPECT_EQ(dialogs.messageBox("要停止吗？", "提示", MessageButtons::YesNoCancel, MessageIcon::Question),
            MessageAnswer::No);
  // No scripted answer is left, so a yes/no box gets Yes and a plain box Ok.
  EXPECT_EQ(dialogs.messageBox("第二个", "提示", MessageButtons::YesNo), MessageAnswer::Yes);
  EXPECT_EQ(dialogs.messageBox("好"), MessageAnswer::Ok);
  EXPECT_EQ(dialogs.chooseSaveFile({"保存", "CSV(*.csv)|*.csv", "csv", ""}), std::optional<std::string>("/tmp/a.csv"));
  EXPECT_EQ(dialogs.chooseOpenFile({}), std::nullopt);
  ASSERT_EQ(dialogs.messages().size(), 3u);
  EXPECT_EQ(dialogs.messages()[2].title, "信息：");
  EXPECT_EQ(dialogs.fileChoices()[0].defaultExtension, "csv");
}

}  // namespace
}  // namespace jhc
