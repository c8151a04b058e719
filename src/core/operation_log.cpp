#include "core/operation_log.hpp"

namespace jhc {

OperationLog::OperationLog(WindowThread& window, const Clock& clock) : m_window(window), m_clock(clock) {}

void OperationLog::appendLog(std::string_view message) { queue(LogTimestamp(m_clock) + std::string(message)); }

void OperationLog::appendRaw(std::string_view text) { queue(std::string(text)); }

void OperationLog::queue(std::string line) {
  bool post = false;
  {
    // The pending list fixes the order at the moment of the request.
    MutexLock lock(m_pendingMutex);
    m_pending.push_back(std::move(line));
    // One hand-off to the window thread takes every line queued before it runs.
    post = !m_flushPosted && !m_window.isCurrent();
    if (post) m_flushPosted = true;
  }
  if (m_window.isCurrent())
    flush();
  else if (post)
    m_window.post([this] { flush(); });
}

void OperationLog::flush() {
  std::vector<std::string> lines;
  {
    MutexLock lock(m_pendingMutex);
    lines.swap(m_pending);
    m_flushPosted = false;
  }
  for (const std::string& line : lines) {
    m_text += line;
    m_appended.emit(line);
  }
}

}  // namespace jhc
