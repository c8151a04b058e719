#pragma once
// The one thread that owns the models the window shows. Other threads reach
// it only through post (asynchronous) and call (synchronous).
#include <functional>

namespace jhc {

class WindowThread {
 public:
  virtual ~WindowThread() = default;
  // Runs task on the window thread later, in the order of the posts.
  virtual void post(std::function<void()> task) = 0;
  // Runs task on the window thread and returns once it has run. On the window
  // thread itself it runs at once. Returns false when the window thread has
  // shut down and the task did not run.
  virtual bool call(std::function<void()> task) = 0;
  // Runs the tasks that are waiting; only on the window thread.
  virtual void processPendingEvents() = 0;
  virtual bool isCurrent() const = 0;
};

}  // namespace jhc
