// The status bar's model: the run's count and time left from the run's
// events and the clock, the page a listing reads, and nothing when idle;
// fed by hand and by a session on the sample marketplace.
#include "shell/run_status.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "core/queue_window_thread.hpp"
#include "session/app_session.hpp"
#include "support/core_recording_desktop.hpp"
#include "support/core_scripted_dialogs.hpp"
#include "support/market_sample_market.hpp"
#include "support/temp_dir.hpp"
#include "support/text_fixed_clock.hpp"
#include "text/fs_path.hpp"

namespace jhc {
namespace {

RunProgressEvent Event(ItemProgress progress, long total, long done, long failed) {
  RunProgressEvent e;
  e.progress = progress;
  e.totalItems = total;
  e.doneItems = done;
  e.failedItems = failed;
  e.finishedItems = done + failed;
  return e;
}

TEST(RunStatus, ARunShowsItsCountAndTheTimeLeftAtItsPace) {
  FixedClock clock({2026, 12, 31, 23, 59, 50, 0});
  RunStatus status(clock);
  std::vector<RunStatusState> told;
  const Subscription s = status.subscribe([&](const RunStatusState& st) { told.push_back(st); });
  EXPECT_EQ(status.state().kind, RunStatusKind::Idle);
  EXPECT_EQ(status.trayTip("聚货仓"), "聚货仓");

  struct Step {
    LocalDateTime at;
    RunProgressEvent event;
    const char* text;
    long value;
  };
  // Across midnight and the year's end: 10 s for the first item, 20 s for two.
  const Step steps[] = {
      {{2026, 12, 31, 23, 59, 50, 0}, Event(ItemProgress::Started, 4, 0, 0), "已完成 0/4，失败 0", 0},
      {{2027, 1, 1, 0, 0, 0, 0}, Event(ItemProgress::Finished, 4, 1, 0), "已完成 1/4，失败 0，预计还需 30秒", 1},
      {{2027, 1, 1, 0, 0, 10, 0}, Event(ItemProgress::Failed, 4, 1, 1), "已完成 2/4，失败 1，预计还需 20秒", 2},
      {{2027, 1, 1, 0, 0, 11, 0}, Event(ItemProgress::Started, 4, 1, 1), "已完成 2/4，失败 1，预计还需 21秒", 2},
  };
  for (const Step& step : steps) {
    clock.set(step.at);
    status.runProgress(step.event);
    EXPECT_EQ(status.state().kind, RunStatusKind::Running);
    EXPECT_EQ(status.state().text, step.text);
    EXPECT_EQ(status.state().value, step.value);
    EXPECT_EQ(status.state().maximum, 4);
  }
  EXPECT_EQ(status.trayTip("聚货仓"), std::string("聚货仓\n") + steps[3].text);

  status.runEnded();
  EXPECT_EQ(status.state(), RunStatusState{});
  EXPECT_EQ(status.trayTip("聚货仓"), "聚货仓");
  EXPECT_EQ(told.size(), 5u);

  // The next run measures its own pace from its own start.
  clock.set({2027, 1, 1, 1, 0, 0, 0});
  status.runProgress(Event(ItemProgress::Started, 2, 0, 0));
  clock.set({2027, 1, 1, 1, 0, 5, 0});
  status.runProgress(Event(ItemProgress::Finished, 2, 1, 0));
  EXPECT_EQ(status.state().secondsLeft, 5);
}

TEST(RunStatus, AListingShowsThePageItReads) {
  FixedClock clock({2027, 1, 1, 8, 0, 0, 0});
  RunStatus status(clock);
  status.listingProgress(ListingProgress{true, 3, 7});
  EXPECT_EQ(status.state().kind, RunStatusKind::Listing);
  EXPECT_EQ(status.state().text, "正在读取第 3/7 页");
  EXPECT_EQ(status.state().value, 3);
  EXPECT_EQ(status.state().maximum, 7);
  // A listing is not a run: the tray tip stays the title.
  EXPECT_EQ(status.trayTip("聚货仓"), "聚货仓");
  status.listingProgress(ListingProgress{});
  EXPECT_EQ(status.state(), RunStatusState{});

  // The end of a click that listed nothing leaves a run's count alone.
  status.runProgress(Event(ItemProgress::Started, 2, 0, 0));
  status.listingProgress(ListingProgress{});
  EXPECT_EQ(status.state().kind, RunStatusKind::Running);
}

TEST(RunStatus, DurationsReadAsHoursMinutesAndSeconds) {
  const std::pair<long, const char*> cases[] = {
      {0, "0秒"}, {59, "59秒"}, {60, "1分0秒"}, {3599, "59分59秒"}, {3600, "1小时0分"}, {7325, "2小时2分"}, {-3, "0秒"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(DurationText(seconds), text) << seconds;
}

// The model watching a real session: a category of two result pages, then
// a run of two items, every state the status bar would draw recorded.
TEST(RunStatus, FollowsASessionThroughAListingAndARun) {
  test::SampleMarket market;
  test::TempDir dir;
  QueueWindowThread window;
  ScriptedDialogs dialogs;
  RecordingDesktop desktop;
  FixedClock clock({2027, 1, 1, 9, 0, 0, 0});
  StartupConfigLoad load = LoadStartupConfig(market.startupIni());
  ASSERT_TRUE(load.ok()) << load.error.message;
  AppSession session(SessionSeams{window, dialogs, desktop, clock, nullptr, [](std::chrono::milliseconds) {},
                                  [&dir] { return PathToGbk(dir.path() / "desktop"); },
                                  [&dir] { return PathToGbk(dir.path() / "program"); }, dir.path() / "options"},
                     std::move(*load.config));
  RunStatus status(clock);
  status.watch(session);
  std::vector<RunStatusState> told;
  const Subscription s = status.subscribe([&](const RunStatusState& st) { told.push_back(st); });

  session.addToList("http://" + market.shopHost("shop-c") + "/search.htm?search=y&catId=6001&x=1",
                    CollectionMode::List);
  ASSERT_GE(told.size(), 3u);
  EXPECT_EQ(told[0].text, "正在读取第 1/2 页");
  EXPECT_EQ(told[1].text, "正在读取第 2/2 页");
  EXPECT_EQ(told.back(), RunStatusState{});

  while (session.itemList().rowCount() > 2) {
    session.itemList().setSelected(0, true);
    session.deleteSelected();
  }
  told.clear();
  ASSERT_EQ(session.generatePackage(), GenerateResult::Started);
  ASSERT_TRUE(
      window.runUntil([&] { return !session.isRunning() && !told.empty() && told.back().kind == RunStatusKind::Idle; },
                      std::chrono::seconds(60)));
  long last = 0;
  bool sawEveryItem = false;
  for (std::size_t i = 0; i + 1 < told.size(); ++i) {
    EXPECT_EQ(told[i].kind, RunStatusKind::Running);
    EXPECT_EQ(told[i].maximum, 2);
    EXPECT_GE(told[i].value, last);
    last = told[i].value;
    sawEveryItem = sawEveryItem || told[i].text.rfind("已完成 2/2，失败 0", 0) == 0;
  }
  EXPECT_TRUE(sawEveryItem);
  EXPECT_TRUE(status.state().text.empty());
}

}  // namespace
}  // namespace jhc
