#include "faults.hpp"

#include <cmath>
#include <random>

#include <httplib.h>

namespace market {

bool ShareCounter::next(double share) {
  if (share <= 0) return false;
  if (share >= 1) return true;
  const std::uint64_t n = ++m_count;
  return std::floor(static_cast<double>(n) * share) > std::floor(static_cast<double>(n - 1) * share);
}

Fault Faults::next(const httplib::Request& req) {
  const bool eligible = m_knobs.faultMatch.empty() || req.target.find(m_knobs.faultMatch) != std::string::npos;
  if (!eligible) return Fault::None;
  if (m_stallCounter.next(m_knobs.stallShare)) return Fault::Stall;
  if (m_dropCounter.next(m_knobs.dropShare)) return Fault::Drop;
  if (m_garbageCounter.next(m_knobs.garbageShare)) return Fault::Garbage;
  return Fault::None;
}

void Faults::pause(std::chrono::milliseconds duration) {
  std::unique_lock lock(m_stopMutex);
  m_stopCondition.wait_for(lock, duration, [this] { return m_stopping; });
}

void Faults::stop() {
  {
    std::lock_guard lock(m_stopMutex);
    m_stopping = true;
  }
  m_stopCondition.notify_all();
}

void Faults::stall(httplib::Response& res) {
  pause(std::chrono::seconds(m_knobs.stallSeconds));
  drop(res);
}

void Faults::drop(httplib::Response& res) {
  // The client sees a transfer that broke off.
  res.status = 200;
  res.set_content_provider(1024, "text/html", [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
}

void Faults::garbage(httplib::Response& res) {
  std::mt19937_64 random(m_knobs.seed + m_garbageRound++);
  std::string bytes(512 + random() % 1024, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xff);
  res.status = 200;
  res.set_content(bytes, "text/html");
}

}  // namespace market
