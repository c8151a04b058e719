#include "collect/net_collect_network.hpp"

#include "net/download_bytes.hpp"
#include "net/fetch_page.hpp"
#include "net/http_object_fetch.hpp"

namespace jhc {

std::string NetCollectNetwork::downloadBytes(std::string_view address, std::string_view method,
                                             std::string_view body) {
  DownloadOptions options;
  options.address = std::string(address);
  options.method = std::string(method);
  options.body = std::string(body);
  options.timeoutOverride = m_timeouts.download;
  return DownloadBytes(options);
}

std::string NetCollectNetwork::fetchPage(std::string_view address, std::string_view extraHeaders) {
  FetchOptions options;
  options.address = std::string(address);
  options.extraHeaders = std::string(extraHeaders);
  options.timeoutOverride = m_timeouts.page;
  return FetchPage(options);
}

std::string NetCollectNetwork::fetchWithHttpObject(std::string_view address) {
  HttpObjectOptions options;
  options.address = std::string(address);
  options.timeoutOverride = m_timeouts.httpObject;
  return FetchWithHttpObject(options);
}

}  // namespace jhc
