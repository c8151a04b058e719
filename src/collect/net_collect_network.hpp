#pragma once
// The collection's network over the web layer: raw download, page fetch and
// the HTTP-object fetch with their default options. Workers wait blocking;
// the time-outs can be made finer (tests, benchmarks). Answers are capped by
// the configured caps (NetConfig).
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

#include "collect/collect_network.hpp"
#include "net/download_bytes.hpp"
#include "net/fetch_page.hpp"
#include "net/http_object_fetch.hpp"
#include "net/http_session.hpp"

namespace jhc {

struct CollectTimeouts {
  std::optional<std::chrono::milliseconds> download;    // default 90 s
  std::optional<std::chrono::milliseconds> page;        // default 60 s
  std::optional<std::chrono::milliseconds> httpObject;  // default 15 s per phase
};

class NetCollectNetwork final : public CollectNetwork {
 public:
  explicit NetCollectNetwork(CollectTimeouts timeouts = {}) : m_timeouts(timeouts) {}
  TransferOutcome download(std::string_view address, std::string_view method, std::string_view body,
                           AnswerKind kind) override;
  TransferOutcome page(std::string_view address, std::string_view extraHeaders) override;
  TransferOutcome httpObject(std::string_view address) override;
  // On the transfer loop: no thread of its own, done runs on the loop's.
  void start(const NetworkRequest& request, TransferDone done) override;
  void stopTransfers() override;
  void resumeTransfers() override;

 private:
  std::shared_ptr<TransferCancel> currentStop() const;
  DownloadOptions downloadOptions(std::string_view address, std::string_view method, std::string_view body,
                                  AnswerKind kind) const;
  FetchOptions pageOptions(std::string_view address, std::string_view extraHeaders) const;
  HttpObjectOptions objectOptions(std::string_view address) const;

  CollectTimeouts m_timeouts;
  mutable std::mutex m_stopMutex;
  std::shared_ptr<TransferCancel> m_stop = std::make_shared<TransferCancel>();
};

}  // namespace jhc
