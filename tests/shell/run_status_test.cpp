// The status bar's model: the run's count and time left from the run's
// events and the clock, "已暂停" while paused, the totals after the run,
// the page a listing reads, and nothing before the first run; fed by hand
// and by a session on the sample marketplace.
#include "shell/run_status.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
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

  RunOutcome outcome;
  outcome.totalItems = 4;
  outcome.doneItems = 3;
  outcome.failedItems = 1;
  outcome.written = true;
  status.runEnded(outcome);
  EXPECT_EQ(status.state().kind, RunStatusKind::Ended);
  EXPECT_EQ(status.state().text, "采集结束：共 4 个，成功 3，失败 1，信息不全 0");
  EXPECT_EQ(status.state().secondsLeft, std::nullopt);
  EXPECT_EQ(status.trayTip("聚货仓"), "聚货仓");
  EXPECT_EQ(told.size(), 5u);

  // The next run measures its own pace from its own start.
  clock.set({2027, 1, 1, 1, 0, 0, 0});
  status.runProgress(Event(ItemProgress::Started, 2, 0, 0));
  clock.set({2027, 1, 1, 1, 0, 5, 0});
  status.runProgress(Event(ItemProgress::Finished, 2, 1, 0));
  EXPECT_EQ(status.state().secondsLeft, 5);
}

// The pause as the run controls tell it: "已暂停" with the count, no
// estimate while paused, and the time paused left out of the pace after.
TEST(RunStatus, APausedRunSaysSoAndItsPaceLeavesThePauseOut) {
  FixedClock clock({2027, 1, 1, 8, 0, 0, 0});
  RunControls controls;
  RunStatus status(clock);
  const Subscription c = controls.subscribe([&](const RunControlState& s) { status.controlsChanged(s); });
  const auto at = [&](int minute, int second) { clock.set({2027, 1, 1, 8, minute, second, 0}); };
  const auto pause = [&] {
    controls.setPause(controls.state().pause == PauseState::Paused ? PauseState::NotPaused : PauseState::Paused);
  };

  controls.setRunning();
  EXPECT_EQ(status.state().kind, RunStatusKind::Running);
  struct Step {
    int minute, second;
    std::function<void()> act;
    RunStatusKind kind;
    const char* text;
  };
  const Step steps[] = {
      // Paused before any item came: nothing to count yet.
      {0, 1, pause, RunStatusKind::Paused, "已暂停"},
      {0, 5, pause, RunStatusKind::Running, ""},
      {0, 5, [&] { status.runProgress(Event(ItemProgress::Started, 4, 0, 0)); }, RunStatusKind::Running,
       "已完成 0/4，失败 0"},
      // 14 s of running for one item (4 s paused left out): 42 s for three.
      {0, 18, [&] { status.runProgress(Event(ItemProgress::Finished, 4, 1, 0)); }, RunStatusKind::Running,
       "已完成 1/4，失败 0，预计还需 42秒"},
      {0, 20, pause, RunStatusKind::Paused, "已暂停，已完成 1/4，失败 0"},
      // An item under way finishes while the others wait.
      {1, 0, [&] { status.runProgress(Event(ItemProgress::Failed, 4, 1, 1)); }, RunStatusKind::Paused,
       "已暂停，已完成 2/4，失败 1"},
      // 10 minutes paused: 16 s of running for two items, 16 s for two more.
      {10, 20, pause, RunStatusKind::Running, "已完成 2/4，失败 1，预计还需 16秒"},
      {10, 21, pause, RunStatusKind::Paused, "已暂停，已完成 2/4，失败 1"},
  };
  for (const Step& step : steps) {
    at(step.minute, step.second);
    step.act();
    EXPECT_EQ(status.state().kind, step.kind) << step.text;
    EXPECT_EQ(status.state().text, step.text);
    EXPECT_EQ(status.state().secondsLeft.has_value(), step.kind == RunStatusKind::Running && *step.text != 0 &&
                                                          std::string(step.text).find("预计") != std::string::npos);
  }
  EXPECT_EQ(status.trayTip("聚货仓"), "聚货仓\n已暂停，已完成 2/4，失败 1");

  // Stopped while paused: the caption stays "继续", the status tells the end.
  controls.setIdle();
  RunOutcome stopped;
  stopped.end = RunEnd::Stopped;
  stopped.totalItems = 4;
  stopped.doneItems = 1;
  stopped.failedItems = 1;
  stopped.written = true;
  status.runEnded(stopped);
  EXPECT_EQ(status.state().text, "采集已停止：共 4 个，成功 1，失败 1，信息不全 0");
  ASSERT_EQ(controls.state().pause, PauseState::Paused);

  // The next run starts unpaused whatever the caption says; "继续" pressed
  // then leaves it running, and the press after pauses it.
  at(20, 0);
  controls.setRunning();
  EXPECT_EQ(status.state().kind, RunStatusKind::Running);
  status.runProgress(Event(ItemProgress::Started, 2, 0, 0));
  EXPECT_EQ(status.state().text, "已完成 0/2，失败 0");
  pause();
  EXPECT_EQ(status.state().kind, RunStatusKind::Running);
  pause();
  EXPECT_EQ(status.state().kind, RunStatusKind::Paused);
  EXPECT_EQ(status.state().text, "已暂停，已完成 0/2，失败 0");
}

TEST(RunStatus, TheTotalsSayHowTheRunEnded) {
  struct Case {
    RunEnd end;
    bool written;
    const char* error;
    const char* text;
  };
  const Case cases[] = {
      {RunEnd::Completed, true, "", "采集结束：共 7 个，成功 5，失败 2，信息不全 1"},
      {RunEnd::Stopped, true, "", "采集已停止：共 7 个，成功 5，失败 2，信息不全 1"},
      {RunEnd::StoppedWithoutWriting, false, "", "采集已停止，未生成数据包：共 7 个，成功 5，失败 2，信息不全 1"},
      {RunEnd::Completed, false, "磁盘已满", "采集结束：共 7 个，成功 5，失败 2，信息不全 1，数据包写入失败"},
  };
  for (const Case& c : cases) {
    RunOutcome outcome;
    outcome.end = c.end;
    outcome.written = c.written;
    outcome.error = c.error;
    outcome.totalItems = 7;
    outcome.doneItems = 5;
    outcome.failedItems = 2;
    outcome.partials.resize(1);
    EXPECT_EQ(RunEndedText(outcome), c.text);
  }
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

  // After a run, a listing's end brings the run's totals back.
  RunOutcome outcome;
  outcome.totalItems = 2;
  outcome.doneItems = 2;
  outcome.written = true;
  status.runEnded(outcome);
  status.listingProgress(ListingProgress{true, 1, 2});
  EXPECT_EQ(status.state().kind, RunStatusKind::Listing);
  status.listingProgress(ListingProgress{});
  EXPECT_EQ(status.state().kind, RunStatusKind::Ended);
  EXPECT_EQ(status.state().text, "采集结束：共 2 个，成功 2，失败 0，信息不全 0");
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
  // The run begins with the controls, before its first event.
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.front().kind, RunStatusKind::Running);
  // "暂停" and "继续" as the buttons press them.
  session.pauseResume();
  EXPECT_EQ(status.state().kind, RunStatusKind::Paused);
  EXPECT_EQ(status.state().text.rfind(kPausedStatus, 0), 0u) << status.state().text;
  session.pauseResume();
  EXPECT_EQ(status.state().kind, RunStatusKind::Running);
  told.clear();
  ASSERT_TRUE(
      window.runUntil([&] { return !session.isRunning() && !told.empty() && told.back().kind == RunStatusKind::Ended; },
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
  EXPECT_EQ(status.state().text, "采集结束：共 2 个，成功 2，失败 0，信息不全 0");
}

}  // namespace
}  // namespace jhc
