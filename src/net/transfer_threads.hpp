#pragma once
// The owner of the threads that run single transfers. A caller that stops
// waiting cancels its transfer and leaves; the thread ends by itself soon
// after and is joined here. At exit every transfer still running is cancelled
// and joined, so no thread outlives the process's statics.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "core/window_thread.hpp"
#include "net/http_session.hpp"

namespace jhc {

void StartTransferThread(std::shared_ptr<TransferCancel> cancel, std::function<void()> work);

// Transfer threads still alive (finished ones not yet joined included).
std::size_t TransferThreadCount();

enum class WaitEnd { Done, TimedOut, Cancelled };

// Waits until the transfer is done, the deadline passes or the transfer is
// cancelled, whichever comes first. When window is given and current, its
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

// The cancel of one call, tied to the caller's wait and to an outside stop:
// cancelling either one closes the call's handles and ends its wait. Null
// when the stop has already been given (nothing is then started).
struct CallCancel {
  std::shared_ptr<TransferCancel> cancel;
  std::shared_ptr<HandleBase> waitWaker;  // kept alive by the caller for the call's length
};
CallCancel MakeCallCancel(const std::shared_ptr<TransferSignal>& signal, const std::shared_ptr<TransferCancel>& stop);

}  // namespace jhc
