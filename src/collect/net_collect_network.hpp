#pragma once
// The collection's network over the web layer: raw download, page fetch and
// the HTTP-object fetch with their default options. Workers wait blocking;
// the time-outs can be made finer (tests, benchmarks).
#include <chrono>
#include <optional>

#include "collect/collect_network.hpp"

namespace jhc {

struct CollectTimeouts {
  std::optional<std::chrono::milliseconds> download;    // default 90 s
  std::optional<std::chrono::milliseconds> page;        // default 60 s
  std::optional<std::chrono::milliseconds> httpObject;  // default 15 s per phase
};

class NetCollectNetwork final : public CollectNetwork {
 public:
  explicit NetCollectNetwork(CollectTimeouts timeouts = {}) : m_timeouts(timeouts) {}
  std::string downloadBytes(std::string_view address, std::string_view method, std::string_view body) override;
  std::string fetchPage(std::string_view address, std::string_view extraHeaders) override;
  std::string fetchWithHttpObject(std::string_view address) override;

 private:
  CollectTimeouts m_timeouts;
};

}  // namespace jhc
