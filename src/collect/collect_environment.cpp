#include "collect/collect_environment.hpp"

namespace jhc {

CollectEnvironment::CollectEnvironment(CollectNetwork& network, LogSink log, CheckPoint proceed, const Clock& clock)
    : m_network(network), m_log(std::move(log)), m_proceed(std::move(proceed)), m_clock(clock) {}

void CollectEnvironment::log(std::string_view message) const {
  if (m_log) m_log(message);
}

bool CollectEnvironment::proceed() {
  if (m_stopped) return false;
  if (m_proceed && !m_proceed()) m_stopped = true;
  return !m_stopped;
}

std::string CollectEnvironment::downloadBytes(std::string_view address, std::string_view method,
                                              std::string_view body) {
  if (!proceed() || address.empty()) return {};
  return route().downloadBytes(address, method, body);
}

std::string CollectEnvironment::fetchPage(std::string_view address, std::string_view extraHeaders) {
  if (!proceed() || address.empty()) return {};
  return route().fetchPage(address, extraHeaders);
}

std::string CollectEnvironment::fetchWithHttpObject(std::string_view address) {
  if (!proceed() || address.empty()) return {};
  return route().fetchWithHttpObject(address);
}

}  // namespace jhc
