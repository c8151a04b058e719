#pragma once
// The window thread of a Qt program: the thread that runs the Qt event loop.
// Tasks from other threads travel as queued events, so they run in between
// the browser's own events, in the order they were posted.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <mutex>

#include "core/window_thread.hpp"

namespace jhc {

class QtWindowThread final : public WindowThread {
 public:
  // The thread that constructs it (the one running QCoreApplication) is the window thread.
  QtWindowThread();
  ~QtWindowThread() override;

  void post(std::function<void()> task) override;
  bool call(std::function<void()> task) override;
  void processPendingEvents() override;
  bool isCurrent() const override;

  // Runs the event loop until done() holds; checks it after every event
  // batch and at least every `poll` milliseconds.
  void runUntil(const std::function<bool()>& done, int pollMilliseconds = 20);
  // Refuses further tasks; callers blocked in call() are released with false.
  void shutdown();
  // Callers of call() from other threads whose task has not run yet.
  std::size_t waitingCalls() const;

 private:
  struct Shared;
  std::shared_ptr<Shared> m_shared;
};

}  // namespace jhc
