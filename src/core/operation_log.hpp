#pragma once
// The operation log the window shows: time stamp + message, appended on the
// window thread in the order the requests were made; text is never removed.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/signal.hpp"
#include "core/thread_annotations.hpp"
#include "core/window_thread.hpp"
#include "text/clock.hpp"

namespace jhc {

class OperationLog {
 public:
  using Listener = std::function<void(std::string_view appended)>;

  explicit OperationLog(WindowThread& window, const Clock& clock = SystemClock());

  // From any thread. The message carries its own leading spaces and "\r\n".
  void appendLog(std::string_view message);
  // Appends without a time stamp (the completion summary, say).
  void appendRaw(std::string_view text);

  // Window thread only.
  const std::string& text() const { return m_text; }
  [[nodiscard]] Subscription subscribe(Listener listener) { return m_appended.connect(std::move(listener)); }

 private:
  void queue(std::string line);
  void flush();

  WindowThread& m_window;
  const Clock& m_clock;
  Mutex m_pendingMutex;
  std::vector<std::string> m_pending JHC_GUARDED_BY(m_pendingMutex);
  bool m_flushPosted JHC_GUARDED_BY(m_pendingMutex) = false;  // a flush is queued on the window thread
  std::string m_text;
  Signal<std::string_view> m_appended;
};

}  // namespace jhc
