#include "net/transfer_wait.hpp"

#include <algorithm>

namespace jhc {

void TransferSignal::notify() {
  {
    std::lock_guard lock(m_mutex);
    m_done = true;
  }
  m_wake.notify_all();
}

void TransferSignal::abandon() {
  {
    std::lock_guard lock(m_mutex);
    m_abandoned = true;
  }
  m_wake.notify_all();
}

bool TransferSignal::done() const {
  std::lock_guard lock(m_mutex);
  return m_done;
}

WaitEnd TransferSignal::waitUntil(std::chrono::steady_clock::time_point deadline, WindowThread* window) {
  bool pump = window && window->isCurrent();
  std::unique_lock lock(m_mutex);
  const auto over = [&] { return m_done || m_abandoned; };
  while (!over()) {
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return WaitEnd::TimedOut;
    if (pump) {
      m_wake.wait_until(lock, std::min(deadline, now + std::chrono::milliseconds(10)), over);
      lock.unlock();
      window->processPendingEvents();
      lock.lock();
    } else if (deadline == std::chrono::steady_clock::time_point::max()) {
      m_wake.wait(lock, over);
    } else {
      m_wake.wait_until(lock, deadline, over);
    }
  }
  return m_done ? WaitEnd::Done : WaitEnd::Cancelled;
}

}  // namespace jhc
