/*
 * Turns each transfer request into the option struct of the web layer and sends it, either
 * blocking or started with a callback. Both ways share the same three option builders, so
 * time-outs and the stop handle do not depend on how a transfer is sent. Each builder takes the
 * stop handle current at that moment: stopTransfers() cancels that handle, and options built
 * afterwards still carry the cancelled one until resumeTransfers() puts a fresh one in its place.
 */
#include "collect/net_collect_network.hpp"

#include "io/read_limits.hpp"
#include "net/download_bytes.hpp"
#include "net/fetch_page.hpp"
#include "net/http_object_fetch.hpp"

namespace jhc {

DownloadOptions NetCollectNetwork::downloadOptions(std::string_view address, std::string_view method,
                                                   std::string_view body, AnswerKind kind) const {
  DownloadOptions options;
  options.address = std::string(address);
  options.method = std::string(method);
  options.body = std::string(body);
  options.timeoutOverride = m_timeouts.download;
  // Read anew for each download, and only this route sets a byte cap here.
  const ReadLimits limits = CurrentReadLimits();
  options.maxBytes = kind == AnswerKind::Picture ? limits.pictureBytes : limits.serviceBytes;
  options.stop = currentStop();
  return options;
}

FetchOptions NetCollectNetwork::pageOptions(std::string_view address, std::string_view extraHeaders) const {
  FetchOptions options;
  options.address = std::string(address);
  options.extraHeaders = std::string(extraHeaders);
  options.timeoutOverride = m_timeouts.page;
  options.stop = currentStop();
  return options;
}

HttpObjectOptions NetCollectNetwork::objectOptions(std::string_view address) const {
  HttpObjectOptions options;
  options.address = std::string(address);
  options.timeoutOverride = m_timeouts.httpObject;
  options.stop = currentStop();
  return options;
}

TransferOutcome NetCollectNetwork::download(std::string_view address, std::string_view method, std::string_view body,
                                            AnswerKind kind) {
  return DownloadOutcome(downloadOptions(address, method, body, kind));
}

TransferOutcome NetCollectNetwork::page(std::string_view address, std::string_view extraHeaders) {
  return FetchPageOutcome(pageOptions(address, extraHeaders));
}

TransferOutcome NetCollectNetwork::httpObject(std::string_view address) {
  return HttpObjectOutcome(objectOptions(address));
}

void NetCollectNetwork::start(const NetworkRequest& request, TransferDone done) {
  switch (request.via) {
    case NetworkRequest::Via::Page:
      StartFetchPage(pageOptions(request.address, request.extraHeaders), std::move(done));
      return;
    case NetworkRequest::Via::HttpObject:
      StartHttpObject(objectOptions(request.address), std::move(done));
      return;
    case NetworkRequest::Via::Download:
      // The kind matters on this route alone, where it picks the byte cap.
      StartDownload(downloadOptions(request.address, {}, {}, request.kind), std::move(done));
      return;
  }
}

// currentStop() gives up m_stopMutex before cancel() runs, so code reached from cancel() may build
// options or resume without a deadlock.
void NetCollectNetwork::stopTransfers() { currentStop()->cancel(); }

void NetCollectNetwork::resumeTransfers() {
  std::lock_guard lock(m_stopMutex);
  // A cancelled handle is replaced, not reset, so transfers still holding it stay cancelled. One
  // not cancelled is kept, since a new one would put transfers under way out of reach of the next
  // stop.
  if (m_stop->cancelled()) m_stop = std::make_shared<TransferCancel>();
}

std::shared_ptr<TransferCancel> NetCollectNetwork::currentStop() const {
  std::lock_guard lock(m_stopMutex);
  return m_stop;
}

}  // namespace jhc
