#pragma once
// The controls a batch run enables and disables, whether the run is paused
// and the pause button's caption, as a model the window binds to. Window
// thread only.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/signal.hpp"

namespace jhc {

inline constexpr const char* kPauseCaption = "暂停";
inline constexpr const char* kResumeCaption = "继续";

// The pause button's state; a run ending leaves it as it is.
enum class PauseState {
  NotPaused,  // caption "暂停"
  Paused,     // caption "继续"
};

struct RunControlState {
  bool generateEnabled = true;   // "生成数据包"
  bool pauseEnabled = false;     // "暂停" / "继续"
  bool stopEnabled = false;      // "停止"
  bool addToListEnabled = true;  // "添加到列表"
  bool importEnabled = true;     // "导入列表"
  bool changeEnabled = true;     // "更改"
  bool listEnabled = true;       // the item list
  bool deleteEnabled = true;     // "删除"
  bool clearEnabled = true;      // "清空"
  bool exportEnabled = true;     // "导出列表" stays usable during a run
  PauseState pause = PauseState::NotPaused;
  std::string pauseCaption = kPauseCaption;  // follows pause

  bool operator==(const RunControlState&) const = default;
};

class RunControls {
 public:
  using Listener = std::function<void(const RunControlState&)>;

  const RunControlState& state() const { return m_state; }
  // Running: only pause and stop (and export) usable.
  void setRunning();
  // Idle: everything but pause and stop. The pause state is left as it is.
  void setIdle();
  // The pause state, with the caption that goes with it.
  void setPause(PauseState pause);
  // A listing adds rows while the window goes on: "生成数据包" waits for
  // its end, so a run never starts on a list still growing.
  void setListing(bool listing);

  // Watching changes nothing, so a read-only holder may watch too.
  [[nodiscard]] Subscription subscribe(Listener listener) const { return m_changed.connect(std::move(listener)); }

 private:
  // A run in progress disables what must not be used meanwhile, and back.
  void setBusy(bool running);
  void notify();
  RunControlState m_state;
  bool m_running = false;
  bool m_listing = false;
  mutable Signal<const RunControlState&> m_changed;
};

}  // namespace jhc
