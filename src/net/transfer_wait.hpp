#pragma once
// How a caller waits on its own transfer: a signal the transfer loop gives
// when the transfer has ended, a deadline, and the window thread's events
// processed while waiting when the caller is that thread.
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "core/window_thread.hpp"

namespace jhc {

enum class WaitEnd { Done, TimedOut, Cancelled };

// Waits until the transfer is done, the deadline passes or the wait is
// abandoned, whichever comes first. When window is given and current, its
// pending events are processed about every 10 ms while waiting; otherwise
// the wait simply blocks.
class TransferSignal {
 public:
  void notify();
  // Ends a wait at once (the transfer's cancel calls it).
  void abandon();
  WaitEnd waitUntil(std::chrono::steady_clock::time_point deadline, WindowThread* window);
  bool done() const;

 private:
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_done = false;
  bool m_abandoned = false;
};

// The bound of one caller's wait on its transfer.
struct TransferWait {
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
  WindowThread* window = nullptr;  // processed while waiting when it is the caller's thread
};

}  // namespace jhc
