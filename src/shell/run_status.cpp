/*
 * Session events are folded into one RunStatusState, which set() publishes only when it differs
 * from the last. A run begins when the pause control becomes enabled, or with the first progress
 * event if that comes earlier; showRun then rebuilds the whole state from the last event and the
 * pause bookkeeping. runEnded closes the run and keeps its totals, which listingProgress restores
 * once a listing is over. Times are whole seconds of the local clock, and only differences between
 * them are used.
 */
#include "shell/run_status.hpp"

#include <algorithm>

#include "session/app_session.hpp"
#include "shell/tray_tip.hpp"

namespace jhc {
namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
long long DaysFromCivil(int year, int month, int day) {
  // Years are counted from March, which puts the leap day last. For 1970-01-01, y is 1969, era 4,
  // yoe 369, doy 306 and doe 135080, so 584388 + 135080 - 719468 = 0.
  const int y = year - (month <= 2 ? 1 : 0);
  // Division truncates towards zero, so the shift by 399 makes negative years round down and keeps
  // yoe in 0 to 399.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<long long>(era) * 146097 + doe - 719468;
}

long long Seconds(const LocalDateTime& t) {
  return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600LL + t.minute * 60LL + t.second;
}

}  // namespace

std::string RunCountText(long finished, long total, long failed) {
  return "已完成 " + std::to_string(finished) + "/" + std::to_string(total) + "，失败 " + std::to_string(failed);
}

std::string DurationText(long seconds) {
  // A negative count is shown as "0秒". By the rules below 45 gives "45秒", 3600 gives "1小时0分" and
  // 3725 gives "1小时2分".
  if (seconds < 0) seconds = 0;
  const long hours = seconds / 3600;
  const long minutes = seconds % 3600 / 60;
  const long rest = seconds % 60;
  std::string out;
  if (hours > 0) out += std::to_string(hours) + "小时";
  if (hours > 0 || minutes > 0) out += std::to_string(minutes) + "分";
  // Past an hour the seconds say nothing an estimate can keep.
  if (hours == 0) out += std::to_string(rest) + "秒";
  return out;
}

std::string RunEndedText(const RunOutcome& outcome) {
  std::string text;
  switch (outcome.end) {
    case RunEnd::Completed:
      text = "采集结束";
      break;
    case RunEnd::Stopped:
      text = "采集已停止";
      break;
    case RunEnd::StoppedWithoutWriting:
      text = "采集已停止，未生成数据包";
      break;
  }
  text += "：共 " + std::to_string(outcome.totalItems) + " 个，成功 " + std::to_string(outcome.doneItems) + "，失败 " +
          std::to_string(outcome.failedItems) + "，信息不全 " + std::to_string(outcome.partialItems());
  // An unwritten package is reported as a failure only when an error came with it, so a run
  // stopped without writing and without an error gets no such suffix.
  if (!outcome.written && !outcome.error.empty()) text += "，数据包写入失败";
  return text;
}

void RunStatus::watch(AppSession& session) {
  // The callbacks capture this, so the subscriptions are kept in the object. Each further call to
  // watch would add another set.
  m_subscriptions.push_back(session.runControls().subscribe([this](const RunControlState& c) { controlsChanged(c); }));
  m_subscriptions.push_back(session.subscribeProgress([this](const RunProgressEvent& e) { runProgress(e); }));
  m_subscriptions.push_back(session.subscribeOutcome([this](const RunOutcome& o) { runEnded(o); }));
  m_subscriptions.push_back(session.subscribeListing([this](const ListingProgress& p) { listingProgress(p); }));
}

void RunStatus::beginRun(long long now) {
  m_inRun = true;
  m_runStart = now;
  // m_pausedSince needs no reset: it is read only on resuming, after the pause has set it.
  m_lastEvent.reset();
  m_paused = false;
  m_pausedSeconds = 0;
}

void RunStatus::controlsChanged(const RunControlState& controls) {
  const long long now = Seconds(m_clock.now());
  // Pause and stop are usable only while a run goes.
  const bool running = controls.pauseEnabled;
  // Only the change from disabled to enabled starts a run; later events with pause still enabled
  // must not reset its clock.
  const bool began = running && !m_controlsRunning;
  m_controlsRunning = running;
  const PauseState before = m_controlsPause;
  m_controlsPause = controls.pause;
  if (began) {
    // A new run starts unpaused whatever caption the last one left.
    beginRun(now);
    showRun();
    return;
  }
  // After the outcome m_inRun is false, so late control changes cannot replace the totals.
  if (!m_inRun || controls.pause == before) return;
  const bool paused = controls.pause == PauseState::Paused;
  if (paused == m_paused) return;
  if (paused)
    m_pausedSince = now;
  else
    m_pausedSeconds += now > m_pausedSince ? now - m_pausedSince : 0;
  m_paused = paused;
  showRun();
}

void RunStatus::runProgress(const RunProgressEvent& event) {
  if (!m_inRun) beginRun(Seconds(m_clock.now()));
  m_lastEvent = event;
  showRun();
}

void RunStatus::showRun() {
  RunStatusState next;
  next.kind = m_paused ? RunStatusKind::Paused : RunStatusKind::Running;
  if (m_lastEvent) {
    const RunProgressEvent& event = *m_lastEvent;
    next.value = event.finishedItems;
    next.maximum = event.totalItems;
    next.text = RunCountText(event.finishedItems, event.totalItems, event.failedItems);
    // The estimate divides by the finished count, so it needs at least one item. It is also
    // skipped while paused, because the current pause is not yet in m_pausedSeconds.
    if (!m_paused && event.finishedItems > 0) {
      const long long now = Seconds(m_clock.now());
      // Clamped to zero in case the clock was set back during the run.
      const long long elapsed = std::max(0LL, now - m_runStart - m_pausedSeconds);
      const long remaining = event.totalItems > event.finishedItems ? event.totalItems - event.finishedItems : 0;
      // The pace so far, rounded up to a whole second.
      next.secondsLeft = static_cast<long>((elapsed * remaining + event.finishedItems - 1) / event.finishedItems);
      next.text += "，预计还需 " + DurationText(*next.secondsLeft);
    }
  }
  // The parentheses make a std::string first; kPausedStatus + "，" would add two pointers and not
  // compile.
  if (m_paused) next.text = next.text.empty() ? kPausedStatus : kPausedStatus + ("，" + next.text);
  set(std::move(next));
}

void RunStatus::runEnded(const RunOutcome& outcome) {
  m_inRun = false;
  m_paused = false;
  m_lastEvent.reset();
  RunStatusState ended;
  ended.kind = RunStatusKind::Ended;
  ended.text = RunEndedText(outcome);
  ended.value = outcome.doneItems + outcome.failedItems;
  ended.maximum = outcome.totalItems;
  // Copied here because the next statement moves ended away.
  m_afterListing = ended;
  set(std::move(ended));
}

void RunStatus::listingProgress(const ListingProgress& progress) {
  // A run is never started while a listing reads, but a click that lists
  // nothing must not clear a run's count.
  if (m_inRun) return;
  if (!progress.reading) {
    set(m_afterListing);
    return;
  }
  RunStatusState next;
  next.kind = RunStatusKind::Listing;
  next.value = progress.page;
  next.maximum = progress.lastPage;
  next.text = "正在读取第 " + std::to_string(progress.page) + "/" + std::to_string(progress.lastPage) + " 页";
  set(std::move(next));
}

std::string RunStatus::trayTip(std::string_view title) const {
  if (m_state.kind != RunStatusKind::Running && m_state.kind != RunStatusKind::Paused) return TrayTip(title);
  return TrayTip(std::string(title) + "\n" + m_state.text);
}

void RunStatus::set(RunStatusState state) {
  // Equal states are dropped, so listeners hear of real changes only.
  if (state == m_state) return;
  m_state = std::move(state);
  m_changed.emit(m_state);
}

}  // namespace jhc
