#pragma once
// A window thread made of a plain task queue: the command-line program and the
// tests run it. The thread that constructs it is the window thread.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "core/window_thread.hpp"

namespace jhc {

class QueueWindowThread final : public WindowThread {
 public:
  QueueWindowThread();
  ~QueueWindowThread() override;

  void post(std::function<void()> task) override;
  bool call(std::function<void()> task) override;
  void processPendingEvents() override;
  bool isCurrent() const override;

  // Runs tasks until quit() is asked.
  void run();
  void quit();
  // Runs tasks until done() holds or the time passes; true when done() held.
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(30));
  std::size_t pendingTasks() const;
  // Refuses further tasks; callers blocked in call() are released.
  void shutdown();

 private:
  bool runOne(std::unique_lock<std::mutex>& lock);

  const std::thread::id m_owner;
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<std::function<void()>> m_tasks;
  bool m_quit = false;
  bool m_closed = false;
};

}  // namespace jhc
