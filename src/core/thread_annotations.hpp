#pragma once
// Clang's thread-safety analysis for the state threads share: a mutex type
// the analysis knows, a scoped lock, and the attributes that name which
// mutex guards a member. The clang build checks them (-Wthread-safety);
// other compilers see plain std::mutex.
#include <mutex>

#if defined(__clang__)
#define JHC_THREAD_ATTRIBUTE(x) __attribute__((x))
#else
#define JHC_THREAD_ATTRIBUTE(x)
#endif

#define JHC_CAPABILITY(x) JHC_THREAD_ATTRIBUTE(capability(x))
#define JHC_SCOPED_CAPABILITY JHC_THREAD_ATTRIBUTE(scoped_lockable)
#define JHC_GUARDED_BY(x) JHC_THREAD_ATTRIBUTE(guarded_by(x))
#define JHC_PT_GUARDED_BY(x) JHC_THREAD_ATTRIBUTE(pt_guarded_by(x))
#define JHC_REQUIRES(...) JHC_THREAD_ATTRIBUTE(requires_capability(__VA_ARGS__))
#define JHC_EXCLUDES(...) JHC_THREAD_ATTRIBUTE(locks_excluded(__VA_ARGS__))
#define JHC_ACQUIRE(...) JHC_THREAD_ATTRIBUTE(acquire_capability(__VA_ARGS__))
#define JHC_RELEASE(...) JHC_THREAD_ATTRIBUTE(release_capability(__VA_ARGS__))

namespace jhc {

class JHC_CAPABILITY("mutex") Mutex {
 public:
  void lock() JHC_ACQUIRE() { m_mutex.lock(); }
  void unlock() JHC_RELEASE() { m_mutex.unlock(); }

 private:
  std::mutex m_mutex;
};

// Holds the mutex for its scope; also a lock a std::condition_variable_any
// waits with (it unlocks and locks again around the wait).
class JHC_SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(Mutex& mutex) JHC_ACQUIRE(mutex) : m_mutex(mutex) { m_mutex.lock(); }
  ~MutexLock() JHC_RELEASE() { m_mutex.unlock(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

  // For the condition variable only.
  void lock() JHC_ACQUIRE() { m_mutex.lock(); }
  void unlock() JHC_RELEASE() { m_mutex.unlock(); }

 private:
  Mutex& m_mutex;
};

}  // namespace jhc
