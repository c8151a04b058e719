#include "shell/run_status.hpp"

#include "session/app_session.hpp"
#include "shell/tray_tip.hpp"

namespace jhc {
namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
long long DaysFromCivil(int year, int month, int day) {
  const int y = year - (month <= 2 ? 1 : 0);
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

void RunStatus::watch(AppSession& session) {
  m_subscriptions.push_back(session.subscribeProgress([this](const RunProgressEvent& e) { runProgress(e); }));
  m_subscriptions.push_back(session.subscribeOutcome([this](const RunOutcome&) { runEnded(); }));
  m_subscriptions.push_back(session.subscribeListing([this](const ListingProgress& p) { listingProgress(p); }));
}

void RunStatus::runProgress(const RunProgressEvent& event) {
  const long long now = Seconds(m_clock.now());
  if (m_state.kind != RunStatusKind::Running) m_runStart = now;
  RunStatusState next;
  next.kind = RunStatusKind::Running;
  next.value = event.finishedItems;
  next.maximum = event.totalItems;
  next.text = RunCountText(event.finishedItems, event.totalItems, event.failedItems);
  if (event.finishedItems > 0) {
    const long long elapsed = now > m_runStart ? now - m_runStart : 0;
    const long remaining = event.totalItems > event.finishedItems ? event.totalItems - event.finishedItems : 0;
    // The pace so far, rounded up to a whole second.
    next.secondsLeft = static_cast<long>((elapsed * remaining + event.finishedItems - 1) / event.finishedItems);
    next.text += "，预计还需 " + DurationText(*next.secondsLeft);
  }
  set(std::move(next));
}

void RunStatus::runEnded() { set(RunStatusState{}); }

void RunStatus::listingProgress(const ListingProgress& progress) {
  // A run is never started while a listing reads, but a click that lists
  // nothing must not clear a run's count.
  if (m_state.kind == RunStatusKind::Running) return;
  if (!progress.reading) {
    set(RunStatusState{});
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
  if (m_state.kind != RunStatusKind::Running) return TrayTip(title);
  return TrayTip(std::string(title) + "\n" + m_state.text);
}

void RunStatus::set(RunStatusState state) {
  if (state == m_state) return;
  m_state = std::move(state);
  m_changed.emit(m_state);
}

}  // namespace jhc
