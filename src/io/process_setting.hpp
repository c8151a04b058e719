#pragma once
// A setting the whole process shares: set from the start-up configuration
// before the work starts and read by every thread, as a copy under a mutex.
#include <mutex>
#include <utility>

namespace jhc {

template <typename T>
class ProcessSetting {
 public:
  void set(T value) {
    std::lock_guard lock(m_mutex);
    m_value = std::move(value);
  }
  T get() const {
    std::lock_guard lock(m_mutex);
    return m_value;
  }
  // Changes one part of the value, the rest kept.
  template <typename Change>
  void update(Change&& change) {
    std::lock_guard lock(m_mutex);
    std::forward<Change>(change)(m_value);
  }

 private:
  mutable std::mutex m_mutex;
  T m_value{};
};

// The one setting of type T in the process, made on first use.
template <typename T>
ProcessSetting<T>& ProcessWide() {
  static ProcessSetting<T> setting;
  return setting;
}

}  // namespace jhc
