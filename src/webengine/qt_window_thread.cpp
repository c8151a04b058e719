/*
 * Carries tasks to the thread that constructed the object by queueing them on a QObject living
 * there. post returns at once, while call from another thread blocks on a promise that the task or
 * shutdown fulfils. Queued lambdas hold the shared state weakly, so one that comes up late finds
 * it gone or closed and skips its task.
 */
#include "webengine/qt_window_thread.hpp"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <future>

namespace jhc {

struct QtWindowThread::Shared {
  std::mutex mutex;
  bool closed = false;
  QObject* context = nullptr;  // lives on the window thread; deleted by the owner
  QThread* thread = nullptr;
  // Promises of call()s still queued, broken at shutdown so their callers return.
  std::vector<std::weak_ptr<std::promise<bool>>> pendingCalls;

  // Takes the mutex itself, so code already holding it must not call this.
  bool isClosed() {
    std::lock_guard lock(mutex);
    return closed;
  }
};

QtWindowThread::QtWindowThread() : m_shared(std::make_shared<Shared>()) {
  m_shared->context = new QObject();
  m_shared->thread = QThread::currentThread();
}

QtWindowThread::~QtWindowThread() {
  // Closing comes before the delete: post and call test closed and use context under one lock, so
  // neither can reach a deleted context.
  shutdown();
  delete m_shared->context;
}

void QtWindowThread::post(std::function<void()> task) {
  std::lock_guard lock(m_shared->mutex);
  if (m_shared->closed) return;
  std::weak_ptr<Shared> shared = m_shared;
  QMetaObject::invokeMethod(
      m_shared->context,
      [task = std::move(task), shared] {
        // Tasks still queued at shutdown are dropped, as a closed window drops its messages.
        if (auto s = shared.lock(); s && !s->isClosed()) task();
      },
      Qt::QueuedConnection);
}

bool QtWindowThread::call(std::function<void()> task) {
  // Waiting here for a queued task would block the very loop that has to run it. The direct run
  // does not test closed, so it also works after shutdown.
  if (isCurrent()) {
    task();
    return true;
  }
  auto done = std::make_shared<std::promise<bool>>();
  std::future<bool> result = done->get_future();
  {
    std::lock_guard lock(m_shared->mutex);
    if (m_shared->closed) return false;
    std::erase_if(m_shared->pendingCalls, [](const auto& weak) { return weak.expired(); });
    m_shared->pendingCalls.push_back(done);
    std::weak_ptr<Shared> shared = m_shared;
    QMetaObject::invokeMethod(
        m_shared->context,
        [task = std::move(task), done, shared]() mutable {
          auto s = shared.lock();
          if (!s || s->isClosed()) return;  // the caller was released with false
          task();
          try {
            // If the task itself called shutdown, false is already set and this throws; the caller
            // then gets false although the task ran.
            done->set_value(true);
          } catch (const std::future_error&) {
            // Already released by shutdown.
          }
        },
        Qt::QueuedConnection);
  }
  try {
    return result.get();
  } catch (const std::future_error&) {
    return false;
  }
}

void QtWindowThread::processPendingEvents() {
  if (!isCurrent()) return;
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool QtWindowThread::isCurrent() const { return QThread::currentThread() == m_shared->thread; }

void QtWindowThread::runUntil(const std::function<bool()>& done, int pollMilliseconds) {
  if (!isCurrent()) return;
  while (!done()) {
    // Each round runs a fresh loop that the timer ends, so by default done() is asked again about
    // every 20 ms, later if an event handler takes longer.
    QEventLoop loop;
    QTimer::singleShot(pollMilliseconds, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

std::size_t QtWindowThread::waitingCalls() const {
  std::lock_guard lock(m_shared->mutex);
  std::size_t n = 0;
  // An entry expires once both the caller and the queued lambda have let go of the promise.
  for (const auto& weak : m_shared->pendingCalls)
    if (!weak.expired()) ++n;
  return n;
}

void QtWindowThread::shutdown() {
  std::vector<std::weak_ptr<std::promise<bool>>> pending;
  {
    std::lock_guard lock(m_shared->mutex);
    m_shared->closed = true;
    // Swapping the list out lets the promises be set without the lock, and a repeated shutdown
    // finds nothing left to release.
    pending.swap(m_shared->pendingCalls);
  }
  for (auto& weak : pending) {
    if (auto promise = weak.lock()) {
      try {
        promise->set_value(false);
      } catch (const std::future_error&) {
        // The task ran meanwhile.
      }
    }
  }
}

}  // namespace jhc
