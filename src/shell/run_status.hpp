#pragma once
// What the status bar and the tray tip say about the work going on: during
// a run the count of items done and failed with the time left, during a
// listing the result page being read, nothing when idle. Fed by the
// session's run events and listing progress; the window only draws it.
// Window thread only.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collect/batch_run.hpp"
#include "core/signal.hpp"
#include "itemlist/add_to_list.hpp"
#include "text/clock.hpp"

namespace jhc {

class AppSession;

enum class RunStatusKind {
  Idle,     // nothing shown
  Listing,  // a listing reads result pages
  Running,  // a run collects items
};

struct RunStatusState {
  RunStatusKind kind = RunStatusKind::Idle;
  std::string text;  // GBK; empty when idle
  // The progress bar: value of maximum (items finished, or the page being read).
  long value = 0;
  long maximum = 0;
  // Seconds a run has still to go at its pace so far; none before its first
  // item has finished, and outside a run.
  std::optional<long> secondsLeft;

  bool operator==(const RunStatusState&) const = default;
};

// "已完成 n/N，失败 f".
std::string RunCountText(long finished, long total, long failed);
// "2分30秒" and the like: hours, minutes and seconds, the leading zero parts left out.
std::string DurationText(long seconds);

class RunStatus {
 public:
  explicit RunStatus(const Clock& clock) : m_clock(clock) {}
  RunStatus(const RunStatus&) = delete;
  RunStatus& operator=(const RunStatus&) = delete;

  const RunStatusState& state() const { return m_state; }
  [[nodiscard]] Subscription subscribe(std::function<void(const RunStatusState&)> fn) {
    return m_changed.connect(std::move(fn));
  }

  // Listens to the session's run events, its run outcomes and its listings.
  void watch(AppSession& session);

  void runProgress(const RunProgressEvent& event);
  // The run has ended (its outcome came): the status is idle again.
  void runEnded();
  void listingProgress(const ListingProgress& progress);

  // The tray tip: the window title, and during a run the status text on a
  // line after it, cut as the notification record is.
  std::string trayTip(std::string_view title) const;

 private:
  void set(RunStatusState state);

  const Clock& m_clock;
  RunStatusState m_state;
  // Seconds since 1970 by the local clock when the run's first event came.
  long long m_runStart = 0;
  Signal<const RunStatusState&> m_changed;
  std::vector<Subscription> m_subscriptions;
};

}  // namespace jhc
