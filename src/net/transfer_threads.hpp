#pragma once
// The owner of the threads that run single transfers. A caller that stops
// waiting cancels its transfer and leaves; the thread ends by itself soon
// after and is joined here. At exit every transfer still running is cancelled
// and joined, so no thread outlives the process's statics.
#include <chrono>
#include <functional>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "core/window_thread.hpp"
#include "net/http_session.hpp"

namespace jhc {

void StartTransferThread(std::shared_ptr<TransferCancel> cancel, std::function<void()> work);

// Transfer threads still alive (finished ones not yet joined included).
std::size_t TransferThreadCount();

// Waits until done() holds or the deadline passes; true when done() held.
// When window is given and current, its pending events are processed about
// every 10 ms while waiting; otherwise the wait simply blocks.
class TransferSignal {
 public:
  void notify();
  bool waitUntil(std::chrono::steady_clock::time_point deadline, WindowThread* window);
  bool done() const;

 private:
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_done = false;
};

}  // namespace jhc
