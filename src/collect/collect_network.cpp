#include "collect/collect_network.hpp"

#include "net/fetch_page.hpp"

namespace jhc {

TransferOutcome CollectNetwork::send(const NetworkRequest& request) {
  switch (request.via) {
    case NetworkRequest::Via::Page:
      return page(request.address, request.extraHeaders);
    case NetworkRequest::Via::HttpObject:
      return httpObject(request.address);
    case NetworkRequest::Via::Download:
      break;
  }
  return download(request.address, {}, {}, request.kind);
}

void CollectNetwork::start(const NetworkRequest& request, TransferDone done) {
  const TransferDone tell = std::move(done);
  tell(send(request));
}

std::string CollectNetwork::downloadBytes(std::string_view address, std::string_view method, std::string_view body) {
  return std::move(download(address, method, body, AnswerKind::Service).body);
}

std::string CollectNetwork::downloadPicture(std::string_view address) {
  return std::move(download(address, {}, {}, AnswerKind::Picture).body);
}

std::string CollectNetwork::fetchPage(std::string_view address, std::string_view extraHeaders) {
  return PageText(page(address, extraHeaders));
}

std::string CollectNetwork::fetchWithHttpObject(std::string_view address) {
  return std::move(httpObject(address).body);
}

}  // namespace jhc
