#include "core/queue_window_thread.hpp"

#include <future>
#include <memory>

namespace jhc {

QueueWindowThread::QueueWindowThread() : m_owner(std::this_thread::get_id()) {}

QueueWindowThread::~QueueWindowThread() { shutdown(); }

void QueueWindowThread::post(std::function<void()> task) {
  {
    std::lock_guard lock(m_mutex);
    if (m_closed) return;
    m_tasks.push_back(std::move(task));
  }
  m_wake.notify_all();
}

bool QueueWindowThread::call(std::function<void()> task) {
  if (isCurrent()) {
    task();
    return true;
  }
  auto done = std::make_shared<std::promise<bool>>();
  std::future<bool> result = done->get_future();
  {
    std::lock_guard lock(m_mutex);
    if (m_closed) return false;
    // Only the queued task owns the promise: a task dropped at shutdown
    // breaks it, which releases the caller with false.
    m_tasks.push_back([task = std::move(task), done = std::move(done)]() mutable {
      task();
      done->set_value(true);
    });
  }
  m_wake.notify_all();
  try {
    return result.get();
  } catch (const std::future_error&) {
    return false;
  }
}

bool QueueWindowThread::runOne(std::unique_lock<std::mutex>& lock) {
  if (m_tasks.empty()) return false;
  std::function<void()> task = std::move(m_tasks.front());
  m_tasks.pop_front();
  lock.unlock();
  task();
  lock.lock();
  return true;
}

void QueueWindowThread::processPendingEvents() {
  if (!isCurrent()) return;
  std::unique_lock lock(m_mutex);
  // Only the tasks queued so far: a task that posts again does not starve the caller.
  std::size_t n = m_tasks.size();
  while (n-- > 0 && runOne(lock)) {
  }
}

std::size_t QueueWindowThread::pendingTasks() const {
  std::lock_guard lock(m_mutex);
  return m_tasks.size();
}

bool QueueWindowThread::isCurrent() const { return std::this_thread::get_id() == m_owner; }

void QueueWindowThread::run() {
  std::unique_lock lock(m_mutex);
  m_quit = false;
  while (!m_quit) {
    if (!runOne(lock)) m_wake.wait(lock, [&] { return m_quit || !m_tasks.empty(); });
  }
}

void QueueWindowThread::quit() {
  {
    std::lock_guard lock(m_mutex);
    m_quit = true;
  }
  m_wake.notify_all();
}

bool QueueWindowThread::runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::unique_lock lock(m_mutex);
  for (;;) {
    while (runOne(lock)) {
      lock.unlock();
      bool finished = done();
      lock.lock();
      if (finished) return true;
    }
    lock.unlock();
    if (done()) return true;
    lock.lock();
    if (!m_wake.wait_until(lock, deadline, [&] { return !m_tasks.empty(); })) {
      lock.unlock();
      return done();
    }
  }
}

void QueueWindowThread::shutdown() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(m_mutex);
    m_closed = true;
    m_quit = true;
    dropped.swap(m_tasks);
  }
  m_wake.notify_all();
  dropped.clear();  // breaks the promises of waiting callers outside the lock
}

}  // namespace jhc
