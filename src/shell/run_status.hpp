#pragma once
// What the status bar and the tray tip say about the work going on: during
// a run the count of items done and failed with the time left, "已暂停"
// while it is paused, its totals once it has ended; during a listing the
// result page being read; nothing before the first run. Fed by the
// session's run events, run controls, outcomes and listing progress; the
// window only draws it. Window thread only.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collect/batch_run.hpp"
#include "collect/run_controls.hpp"
#include "core/signal.hpp"
#include "itemlist/add_to_list.hpp"
#include "text/clock.hpp"

namespace jhc {

class AppSession;

enum class RunStatusKind {
  Idle,     // nothing shown
  Listing,  // a listing reads result pages
  Running,  // a run collects items
  Paused,   // a run waits for "继续"
  Ended,    // the last run's totals
};

inline constexpr const char* kPausedStatus = "已暂停";

struct RunStatusState {
  RunStatusKind kind = RunStatusKind::Idle;
  std::string text;  // GBK; empty when idle
  // The progress bar: value of maximum (items finished, or the page being read).
  long value = 0;
  long maximum = 0;
  // Seconds a run has still to go at its pace so far (time paused left
  // out); none before its first item has finished, while paused, and
  // outside a run.
  std::optional<long> secondsLeft;

  bool operator==(const RunStatusState&) const = default;
};

// "已完成 n/N，失败 f".
std::string RunCountText(long finished, long total, long failed);
// "2分30秒" and the like: hours, minutes and seconds, the leading zero parts left out.
std::string DurationText(long seconds);
// The totals of a run that has ended, with how it ended and whether its
// package could not be written: "采集结束：共 6 个，成功 5，失败 1，信息不全 2".
std::string RunEndedText(const RunOutcome& outcome);

class RunStatus {
 public:
  explicit RunStatus(const Clock& clock) : m_clock(clock) {}
  RunStatus(const RunStatus&) = delete;
  RunStatus& operator=(const RunStatus&) = delete;

  const RunStatusState& state() const { return m_state; }
  [[nodiscard]] Subscription subscribe(std::function<void(const RunStatusState&)> fn) {
    return m_changed.connect(std::move(fn));
  }

  // Listens to the session's run events, run controls, run outcomes and listings.
  void watch(AppSession& session);

  // The run controls changed: a run began (pause and stop enabled) or its
  // pause state changed.
  void controlsChanged(const RunControlState& controls);
  void runProgress(const RunProgressEvent& event);
  // The run has ended (its outcome came): its totals stay shown.
  void runEnded(const RunOutcome& outcome);
  void listingProgress(const ListingProgress& progress);

  // The tray tip: the window title, and during a run the status text on a
  // line after it, cut as the notification record is.
  std::string trayTip(std::string_view title) const;

 private:
  void set(RunStatusState state);
  void beginRun(long long now);
  // The state of the run under way, from its last event and its pause.
  void showRun();

  const Clock& m_clock;
  RunStatusState m_state;
  // The run under way: whether there is one, its last event, whether it is
  // paused and since when, and the seconds it spent paused before.
  bool m_inRun = false;
  std::optional<RunProgressEvent> m_lastEvent;
  bool m_paused = false;
  long long m_pausedSince = 0;
  long long m_pausedSeconds = 0;
  bool m_controlsRunning = false;
  PauseState m_controlsPause = PauseState::NotPaused;
  // Seconds since 1970 by the local clock when the run began.
  long long m_runStart = 0;
  // What a listing's end goes back to: the last run's totals, or nothing.
  RunStatusState m_afterListing;
  Signal<const RunStatusState&> m_changed;
  std::vector<Subscription> m_subscriptions;
};

}  // namespace jhc
