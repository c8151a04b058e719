#include "collect/net_collect_network.hpp"

#include "io/read_limits.hpp"
#include "net/download_bytes.hpp"
#include "net/fetch_page.hpp"
#include "net/http_object_fetch.hpp"

namespace jhc {

TransferOutcome NetCollectNetwork::download(std::string_view address, std::string_view method, std::string_view body,
                                            AnswerKind kind) {
  DownloadOptions options;
  options.address = std::string(address);
  options.method = std::string(method);
  options.body = std::string(body);
  options.timeoutOverride = m_timeouts.download;
  const ReadLimits limits = CurrentReadLimits();
  options.maxBytes = kind == AnswerKind::Picture ? limits.pictureBytes : limits.serviceBytes;
  options.stop = currentStop();
  return DownloadOutcome(options);
}

TransferOutcome NetCollectNetwork::page(std::string_view address, std::string_view extraHeaders) {
  FetchOptions options;
  options.address = std::string(address);
  options.extraHeaders = std::string(extraHeaders);
  options.timeoutOverride = m_timeouts.page;
  options.stop = currentStop();
  return FetchPageOutcome(options);
}

TransferOutcome NetCollectNetwork::httpObject(std::string_view address) {
  HttpObjectOptions options;
  options.address = std::string(address);
  options.timeoutOverride = m_timeouts.httpObject;
  options.stop = currentStop();
  return HttpObjectOutcome(options);
}

void NetCollectNetwork::stopTransfers() { currentStop()->cancel(); }

void NetCollectNetwork::resumeTransfers() {
  std::lock_guard lock(m_stopMutex);
  if (m_stop->cancelled()) m_stop = std::make_shared<TransferCancel>();
}

std::shared_ptr<TransferCancel> NetCollectNetwork::currentStop() const {
  std::lock_guard lock(m_stopMutex);
  return m_stop;
}

}  // namespace jhc
